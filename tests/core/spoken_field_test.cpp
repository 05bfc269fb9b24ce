// What a screen reader hears of a field, worked out from a control on the headless host: the
// value is the data entered without the blanks of the mask's form, the description names the
// format and how much of it is filled, and a password box tells neither its data nor its count.
#include "mkvorn/hosts/box/spoken_field.h"

#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/box/fixed_locale.h"
#include "mkvorn/hosts/box/instance.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace {

using mkvorn::toUtf8;

struct SpokenCase {
  std::string_view Name;
  std::u16string_view Mask;
  /// Written as the Text property.
  std::u16string_view Text;
  std::u16string_view PasswordChar;
  std::u16string_view Value;
  std::u16string_view Format;
};

void PrintTo(const SpokenCase& c, std::ostream* os) {
  *os << c.Name << ": mask \"" << toUtf8(c.Mask) << "\" text \"" << toUtf8(c.Text) << '"';
}

std::string caseName(const testing::TestParamInfo<SpokenCase>& info) {
  return std::string(info.param.Name);
}

constexpr SpokenCase kSpokenCases[] = {
    {"DateEmpty", u"99/99/9999", u"", u"", u"", u"8 digits, as 99/99/9999, 0 of 8 entered"},
    {"DateHalfFilled", u"99/99/9999", u"24/12", u"", u"24/12",
     u"8 digits, as 99/99/9999, 4 of 8 entered"},
    {"DateWithAGap", u"99/99/9999", u"24/__/2025", u"", u"24//2025",
     u"8 digits, as 99/99/9999, 6 of 8 entered"},
    {"DateFull", u"99/99/9999", u"24/12/2025", u"", u"24/12/2025",
     u"8 digits, as 99/99/9999, 8 of 8 entered"},
    // Literals that lead or trail without entered data are not read.
    {"TelephoneEmpty", u"(999) 999-9999", u"", u"", u"",
     u"10 digits, as (999) 999-9999, 0 of 10 entered"},
    {"TelephoneStarted", u"(999) 999-9999", u"(12", u"", u"(12",
     u"10 digits, as (999) 999-9999, 2 of 10 entered"},
    {"TelephoneAfterTheAreaCode", u"(999) 999-9999", u"(123) 4", u"", u"(123) 4",
     u"10 digits, as (999) 999-9999, 4 of 10 entered"},
    // Kinds in the order they first appear; Z and # are digits as 9 is.
    {"LettersThenDigits", u"??? ZZ##", u"AB", u"", u"AB",
     u"3 letters and 4 digits, as ??? 9999, 2 of 7 entered"},
    {"ThreeKinds", u"XX-99-?", u"a", u"", u"a",
     u"2 characters, 2 digits and 1 letter, as XX-99-?, 1 of 5 entered"},
    // Escaped literals are read as shown, a fixed "_" as a literal of its own.
    {"FixedLiterals", u"999\\.999\\.999-99", u"123.45", u"", u"123.45",
     u"11 digits, as 999.999.999-99, 5 of 11 entered"},
    {"FixedUnderscore", u"99\\_99", u"12_3", u"", u"12_3", u"4 digits, as 99_99, 3 of 4 entered"},
    {"Amount", u"#.##0,00", u"1234,5", u"", u"1.234,50", u"amount with 2 decimals"},
    {"AmountZero", u"#.##0,00", u"", u"", u"0,00", u"amount with 2 decimals"},
    {"AmountOfOneDecimal", u"#0,0", u"5", u"", u"5,0", u"amount with 1 decimal"},
    {"WholeAmount", u"#.##0", u"1234", u"", u"1.234", u"amount without decimals"},
    {"PlainEntry", u"", u"hello", u"", u"hello", u""},
    {"PlainEntryOfFourCharacters", u"XXXX", u"ab", u"", u"ab", u"up to 4 characters"},
    // A password box has no value, and its format leaves out how much is entered.
    {"PasswordDate", u"99/99/9999", u"24/12", u"*", u"", u"8 digits, as 99/99/9999"},
    {"PasswordAmount", u"#.##0,00", u"12", u"*", u"", u"amount with 2 decimals"},
    {"PasswordPlain", u"", u"secret", u"*", u"", u""},
};

class SpokenFieldTest : public testing::TestWithParam<SpokenCase> {
 protected:
  mkvorn::box::FixedLocale locale{u",", u"."};
};

TEST_P(SpokenFieldTest, ValueAndFormat) {
  const SpokenCase& c = GetParam();
  mkvorn::box::Instance field(locale);
  field->Mask(c.Mask);
  field->Text(c.Text);
  field->PasswordChar(c.PasswordChar);
  const std::u16string display = field.activeBox().text();
  EXPECT_EQ(toUtf8(mkvorn::box::spokenValue(field->state(), display)), toUtf8(c.Value))
      << "display " << toUtf8(display);
  EXPECT_EQ(toUtf8(mkvorn::box::spokenFormat(field->state(), display)), toUtf8(c.Format));
}

INSTANTIATE_TEST_SUITE_P(Table, SpokenFieldTest, testing::ValuesIn(kSpokenCases), caseName);

}  // namespace
