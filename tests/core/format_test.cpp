// FormatNumber on compiled numeric states, filled in directly so that the formatting is checked
// apart from mask compilation.
#include "mkvorn/host/utf.h"
#include "mkvorn/mask/number_format.h"
#include "mkvorn/mask/state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace {

using mkvorn::toUtf8;
using mkvorn::mask::FormatNumber;
using mkvorn::mask::State;

// The fields of a compiled numeric mask that formatting reads.
struct Compiled {
  // ReversedMask is the mask named in each constant's comment, read right to left. Template holds
  // the value shown with it, e.g. 00,0 for #.##0,00. DecimalPlaces is the digit count after the
  // decimal separator.
  std::u16string_view DecimalSep, ThousandsSep, ReversedMask, Template;
  int16_t DecimalPlaces;
};

// These fields are filled in by hand, so the tests below check FormatNumber without running a mask
// compiler.
constexpr Compiled kMoneyComma{u",", u".", u"00,0##.#", u"00,0", 2};  // #.##0,00
constexpr Compiled kMoneyPoint{u".", u",", u"00.0##,#", u"00.0", 2};  // #,##0.00
constexpr Compiled kMoneyBlank{u",", u" ", u"00,0## #", u"00,0", 2};  // # ##0,00
constexpr Compiled kTwoZeros{u",", u".", u"00,00#.#", u"00,00", 2};   // #.#00,00
constexpr Compiled kNoUnits{u",", u".", u"##,###.#", u"", 2};         // #.###,##
constexpr Compiled kCentsOnly{u",", u".", u"00,#", u"00,", 2};        // #,00
constexpr Compiled kWhole{u",", u".", u"0##.#", u"0", 0};             // #.##0
constexpr Compiled kThreeZeros{u",", u".", u"000", u"000", 0};        // 000
constexpr Compiled kThreeHashes{u",", u".", u"###", u"", 0};          // ###

struct FormatCase {
  std::string_view Name;
  const Compiled* Mask;
  std::u16string_view Text;
  std::u16string_view Shown;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << c.Name << ": \"" << toUtf8(c.Text) << "\" -> \"" << toUtf8(c.Shown) << "\"";
}

const FormatCase kFormatCases[] = {
    // #.##0,00 with decimal comma and thousands point.
    {"EmptyIsZeroDisplay", &kMoneyComma, u"", u"0,00"},
    {"BlanksAreZeroDisplay", &kMoneyComma, u"   ", u"0,00"},
    {"WholeUnits", &kMoneyComma, u"5", u"5,00"},
    {"BelowOne", &kMoneyComma, u"0,5", u"0,50"},
    {"ZeroDisplayFormatsToItself", &kMoneyComma, u"0,00", u"0,00"},
    {"Zero", &kMoneyComma, u"0", u"0,00"},
    {"Grouped", &kMoneyComma, u"1234", u"1.234,00"},
    {"GroupedWithDecimal", &kMoneyComma, u"1234,5", u"1.234,50"},
    {"SurplusDecimalsCut", &kMoneyComma, u"12,345", u"12,34"},
    {"LeadingZerosAndTheirSeparatorGo", &kMoneyComma, u"00.012,34", u"12,34"},
    {"ManyZerosDownToZeroDisplay", &kMoneyComma, u"000000", u"0,00"},
    {"TextSeparatorsIgnored", &kMoneyComma, u"1.2.3.4", u"1.234,00"},
    {"OnlyTheFirstDecimalSepCounts", &kMoneyComma, u"1,2,3", u"0,12"},
    {"TrailingSeparatorPadded", &kMoneyComma, u"12,", u"12,00"},
    {"DigitsBeyondTheMask", &kMoneyComma, u"1234567", u"1234.567,00"},
    {"OtherCharactersPlacedAsDigits", &kMoneyComma, u"abc", u"abc,00"},
    {"InnerBlankDropped", &kMoneyComma, u"12 34", u"1.234,00"},
    {"OuterBlanksDropped", &kMoneyComma, u" 12 ", u"12,00"},
    {"BlankAfterDecimalDropped", &kMoneyComma, u"1, 5", u"1,50"},
    // The same mask with decimal point and thousands comma.
    {"PointEmpty", &kMoneyPoint, u"", u"0.00"},
    {"PointGrouped", &kMoneyPoint, u"1234.5", u"1,234.50"},
    {"PointBeyondTheMask", &kMoneyPoint, u"1234567", u"1234,567.00"},
    {"PointCommaIsNotDecimal", &kMoneyPoint, u"12,5", u"125.00"},
    // A blank as thousands separator is kept where the mask puts it.
    {"BlankSepGrouped", &kMoneyBlank, u"1234", u"1 234,00"},
    {"BlankSepInTextIgnored", &kMoneyBlank, u"12 34", u"1 234,00"},
    {"BlankSepDecimal", &kMoneyBlank, u" 1 234,5", u"1 234,50"},
    // Other masks.
    {"TwoZerosCompleted", &kTwoZeros, u"0,05", u"00,05"},
    {"TwoZerosLeadingZeroGoes", &kTwoZeros, u"012,3", u"12,30"},
    {"NoUnitsBelowOneKeepsUnitsZero", &kNoUnits, u"0,5", u"0,50"},
    {"NoUnitsZeroKeepsUnitsZero", &kNoUnits, u"0", u"0,00"},
    {"NoUnitsEmpty", &kNoUnits, u"", u""},
    {"NoUnitsGrouped", &kNoUnits, u"1234,56", u"1.234,56"},
    {"NoUnitsLeadingZerosGo", &kNoUnits, u"007,5", u"7,50"},
    {"CentsOnlyBelowOne", &kCentsOnly, u"0,5", u"0,50"},
    {"CentsOnlyZero", &kCentsOnly, u"0", u"0,00"},
    {"CentsOnlyEmpty", &kCentsOnly, u"", u",00"},
    {"CentsOnlyPadded", &kCentsOnly, u",5", u",50"},
    {"WholeDecimalSepJoinsDigits", &kWhole, u"12,5", u"125"},
    {"WholeGrouped", &kWhole, u"1234", u"1.234"},
    {"WholeZero", &kWhole, u"000", u"0"},
    {"ThreeZerosCompleted", &kThreeZeros, u"5", u"005"},
    {"ThreeZerosLonger", &kThreeZeros, u"1234", u"1234"},
    {"ThreeZerosSurplusZeroGoes", &kThreeZeros, u"0005", u"005"},
    {"ThreeZerosItself", &kThreeZeros, u"000", u"000"},
    {"HashesZeroIsEmpty", &kThreeHashes, u"0", u""},
    {"HashesLeadingZeros", &kThreeHashes, u"007", u"7"},
    {"HashesEmpty", &kThreeHashes, u"", u""},
};

std::string caseName(const testing::TestParamInfo<FormatCase>& param) {
  return std::string(param.param.Name);
}

class FormatNumberTest : public testing::TestWithParam<FormatCase> {};

// Only the five fields that formatting reads are set; the rest of State keeps its defaults.
TEST_P(FormatNumberTest, Formats) {
  const FormatCase& c = GetParam();
  State state;
  state.DecimalSep = c.Mask->DecimalSep;
  state.ThousandsSep = c.Mask->ThousandsSep;
  state.ReversedMask = c.Mask->ReversedMask;
  state.Template = c.Mask->Template;
  state.DecimalPlaces = c.Mask->DecimalPlaces;
  EXPECT_EQ(toUtf8(FormatNumber(state, c.Text)), toUtf8(c.Shown));
}

INSTANTIATE_TEST_SUITE_P(Table, FormatNumberTest, testing::ValuesIn(kFormatCases), caseName);

// A long text is laid into the mask and completed like a short one: the mask's separators on the
// right, the surplus digits one after another on the left.
TEST(FormatNumberLong, PlacesEveryDigit) {
  State state;
  state.DecimalSep = u",";
  state.ThousandsSep = u".";
  state.ReversedMask = u"00,0##.#";
  state.Template = u"00,0";
  state.DecimalPlaces = 2;
  // 100000 digits behind three leading zeros and a fraction of 123. The zeros go, the fraction is
  // cut to 12, and the one group of the mask takes the last three digits (777). The other 99997
  // digits run on unseparated to the left.
  const std::u16string digits(100000, u'7');
  const std::u16string shown = FormatNumber(state, u"000" + digits + u",123");
  EXPECT_EQ(shown, digits.substr(0, digits.size() - 3) + u".777,12");
}

}  // namespace
