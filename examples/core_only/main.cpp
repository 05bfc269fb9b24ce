// An amount typed into a control on the headless host, with fixed separators.
#include <mkvorn/host/utf.h>
#include <mkvorn/hosts/box/fixed_locale.h>
#include <mkvorn/hosts/box/instance.h>
#include <mkvorn/shell/mask_vorn.h>

#include <iostream>

int main() {
  const mkvorn::box::FixedLocale locale(u",", u".");
  mkvorn::box::Instance amount(locale);
  amount->Mask(u"#.##0,00");
  for (const char16_t digit : std::u16string_view(u"123456")) {
    amount.host().txtNumber.typeChar(digit);
  }
  std::cout << mkvorn::toUtf8(amount->Text()) << ' ' << mkvorn::toUtf8(amount->GetText()) << '\n';
  return amount->Text() == u"1.234,56" ? 0 : 1;
}
