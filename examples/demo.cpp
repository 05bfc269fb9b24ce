// A tour of the control's masks on the headless reference host: for a few masks and values it
// shows what the control displays when a value is written as Text and when it is handed to
// SetText, and the raw value that GetText returns afterwards.
#include "mkvorn/host/error.h"
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/reference/instance.h"
#include "mkvorn/hosts/reference/reference_host.h"
#include "mkvorn/shell/mask_vorn.h"

#include <cstddef>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Example {
  std::u16string_view Mask;
  std::vector<std::u16string_view> Values;
};

/// `text` quoted, so that blanks show, and padded to `width` characters (0: no padding).
std::string cell(std::u16string_view text, size_t width = 0) {
  const std::string out = "\"" + mkvorn::toUtf8(text) + "\"";
  const size_t shown = text.size() + 2;
  if (width == 0) {
    return out;
  }
  return out + std::string(shown < width ? width - shown : 1, ' ');
}

/// Shows each value of `example` under its mask, on a control that uses `locale`.
void show(const mkvorn::host::Locale& locale, const Example& example) {
  mkvorn::reference::Instance instance(locale);
  mkvorn::maskVorn& control = instance.control();
  control.Mask(example.Mask);
  const mkvorn::mask::State& state = control.state();
  const char* mode = state.NumericMode        ? "numeric"
                     : state.Template.empty() ? "plain entry"
                                              : "character mask";
  std::cout << "Mask " << cell(example.Mask) << " (" << mode << "), empty display "
            << cell(control.Text()) << "\n";
  std::cout
      << "  value             Text := value     GetText           SetText(value)    GetText\n";
  for (const std::u16string_view value : example.Values) {
    control.Text(value);
    const std::u16string asText = control.Text();
    const std::u16string rawAfterText = control.GetText();
    control.SetText(value);
    std::cout << "  " << cell(value, 18) << cell(asText, 18) << cell(rawAfterText, 18)
              << cell(control.Text(), 18) << cell(control.GetText()) << "\n";
  }
  std::cout << "\n";
}

}  // namespace

int main() {
  const mkvorn::box::FixedLocale commaDecimal(u",", u".");
  const mkvorn::box::FixedLocale pointDecimal(u".", u",");
  const std::vector<Example> examples{
      {u"#.##0,00", {u"5", u"1234", u"123456", u"1234,5"}},
      {u"99/99/9999", {u"25/12/2024", u"25/12", u"25122024"}},
      {u"(999) 999-9999", {u"(555) 123-4567"}},
      {u"?\?\?-9999", {u"ABC-1234", u"AB -1234"}},
      {u"", {u"  free text  "}},
  };
  const Example pointAmounts{u"#.##0,00", {u"5", u"1234", u"123456", u"1234.5"}};
  try {
    std::cout << "Each value is written to the Text property, then handed to SetText; the columns\n"
                 "show what Text reads and what GetText returns after each.\n\n";
    std::cout << "Decimal separator \",\", thousands separator \".\"\n\n";
    for (const Example& example : examples) {
      show(commaDecimal, example);
    }
    std::cout << "Decimal separator \".\", thousands separator \",\": the same mask, the other "
                 "locale\n\n";
    show(pointDecimal, pointAmounts);
  } catch (const mkvorn::Error& error) {
    std::cerr << "mkvorn-demo: error " << error.number() << ": " << error.description() << " ("
              << error.source() << ")\n";
    return 1;
  }
  return 0;
}
