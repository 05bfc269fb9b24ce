// The fixed-separator locale: formatting with a pattern, strict parsing, and code page 1252.
#include "mkvorn/host/error.h"
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/reference/reference_host.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace {

using mkvorn::toUtf8;
using mkvorn::box::FixedLocale;

// One row of the formatting table: the locale's separators, the value, the pattern and the text
// expected. Name also names the generated test.
struct FormatCase {
  std::string_view Name;
  std::u16string_view DecimalSep, ThousandsSep;
  double Value;
  std::u16string_view Pattern, Expected;
};

// Lets gtest print a failing row as its name, value and pattern instead of raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << c.Name << ": " << c.Value << " with \"" << toUtf8(c.Pattern) << "\"";
}

// Patterns are always written with comma grouping and point decimal; the output uses the locale's
// separators, e.g. CommaDecimal turns 1636.32 into 1.636,32. A # digit drops trailing zeros and a
// bare decimal point, a 0 digit forces one. 2.675 rounds to 2.68 although its double lies just
// below, and -0.001 becomes 0.00 with no sign.
constexpr FormatCase kFormatCases[] = {
    {"PointDecimal", u".", u",", 1636.32, u"#,###.##", u"1,636.32"},
    {"CommaDecimal", u",", u".", 1636.32, u"#,###.##", u"1.636,32"},
    {"NoBreakSpaceGrouping", u",", u"\u00A0", 1636.32, u"#,###.##", u"1\u00A0636,32"},
    {"WholeNumberDropsPoint", u".", u",", 1636, u"#,###.##", u"1,636"},
    {"TrailingZerosDropped", u".", u",", 1636.3, u"#,###.##", u"1,636.3"},
    {"Millions", u".", u",", 1234567.891, u"#,##0.00", u"1,234,567.89"},
    {"ZeroWithZeros", u".", u",", 0, u"#,##0.00", u"0.00"},
    {"BelowOnePadded", u".", u",", 0.5, u"#,##0.00", u"0.50"},
    {"HalfAwayFromZeroAsWritten", u".", u",", 2.675, u"#,##0.00", u"2.68"},
    {"CarryIntoNewGroup", u".", u",", 999.995, u"#,##0.00", u"1,000.00"},
    {"Negative", u".", u",", -1636.32, u"#,###.##", u"-1,636.32"},
    {"NegativeRoundedToZeroHasNoSign", u".", u",", -0.001, u"#,##0.00", u"0.00"},
    {"LeadingZeros", u".", u",", 12, u"0000", u"0012"},
    {"NoGrouping", u".", u",", 1234567, u"0", u"1234567"},
    {"HugeValue", u".", u",", 1e20, u"#,##0", u"100,000,000,000,000,000,000"},
};

class FixedFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FixedFormatTest, Formats) {
  const FormatCase& c = GetParam();
  // The locale takes the decimal separator first, then the thousands separator.
  const FixedLocale locale{std::u16string(c.DecimalSep), std::u16string(c.ThousandsSep)};
  EXPECT_EQ(toUtf8(locale.formatNumber(c.Value, c.Pattern)), toUtf8(c.Expected));
}

std::string formatName(const testing::TestParamInfo<FormatCase>& param) {
  return std::string(param.param.Name);
}

INSTANTIATE_TEST_SUITE_P(Table, FixedFormatTest, testing::ValuesIn(kFormatCases), formatName);

struct ParseCase {
  std::string_view Name;
  std::u16string_view DecimalSep, ThousandsSep, Text;
  std::optional<double> Expected;  // none: error 13
};

void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << c.Name << ": \"" << toUtf8(c.Text) << "\"";
}

// A thousands separator is dropped wherever it stands, so 1,2,,3 gives 123. Blanks are allowed
// only around the number and a minus only in front; plus, exponent and inner blanks are refused.
// OtherLocalesDecimal reads . as grouping, giving 15. The over-long text is refused rather than
// read as infinity.
const ParseCase kParseCases[] = {
    {"CapacityText", u",", u".", u"9.999,99", 9999.99},
    {"TwoDecimalSeparators", u",", u".", u"9,999,99", std::nullopt},
    {"PointDecimal", u".", u",", u"1,636.32", 1636.32},
    {"ThousandsAnywhere", u".", u",", u"1,2,,3", 123},
    {"BlanksAround", u".", u",", u"  -12.5  ", -12.5},
    {"NoBreakSpaceGrouping", u",", u"\u00A0", u"1\u00A0234,5", 1234.5},
    {"DecimalFirst", u".", u",", u".5", 0.5},
    {"DecimalLast", u".", u",", u"5.", 5},
    {"LongFraction", u".", u",", u"0.000000000000000000000000000001", 1e-30},
    {"Empty", u".", u",", u"", std::nullopt},
    {"OnlyBlanks", u".", u",", u"   ", std::nullopt},
    {"OnlySign", u".", u",", u"-", std::nullopt},
    {"OnlyDecimal", u".", u",", u".", std::nullopt},
    {"OnlyThousands", u".", u",", u",", std::nullopt},
    {"PlusSign", u".", u",", u"+5", std::nullopt},
    {"TwoSigns", u".", u",", u"--5", std::nullopt},
    {"TrailingSign", u".", u",", u"5-", std::nullopt},
    {"Exponent", u".", u",", u"1e5", std::nullopt},
    {"Letters", u".", u",", u"12a", std::nullopt},
    {"InnerBlank", u".", u",", u"1 2", std::nullopt},
    {"OtherLocalesDecimal", u",", u".", u"1.5", 15},
    {"Infinite", u".", u",",
     u"1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     u"0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     u"0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     u"000000000000000000000000000000000000000000000000000",
     std::nullopt},
};

class FixedParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(FixedParseTest, ParsesStrictly) {
  const ParseCase& c = GetParam();
  const FixedLocale locale{std::u16string(c.DecimalSep), std::u16string(c.ThousandsSep)};
  if (c.Expected) {
    // EXPECT_DOUBLE_EQ allows a few units in the last place, which cases such as LongFraction
    // (1e-30) need.
    EXPECT_DOUBLE_EQ(locale.parseNumber(c.Text), *c.Expected);
    return;
  }
  // Rows without a value must throw; any value returned fails the test. The error must carry
  // number kErrTypeMismatch and its description.
  try {
    const double value = locale.parseNumber(c.Text);
    ADD_FAILURE() << "parsed as " << value;
  } catch (const mkvorn::Error& e) {
    EXPECT_EQ(e.number(), mkvorn::kErrTypeMismatch);
    EXPECT_EQ(e.description(), "Type mismatch");
  }
}

std::string parseName(const testing::TestParamInfo<ParseCase>& param) {
  return std::string(param.param.Name);
}

INSTANTIATE_TEST_SUITE_P(Table, FixedParseTest, testing::ValuesIn(kParseCases), parseName);

TEST(FixedLocaleCodePage, MapsCodePage1252BothWays) {
  struct Case {
    int16_t Code;
    char16_t Char;
  };
  // Codes such as 0x81, 0x8D, 0x8F, 0x90 and 0x9D map to the code point of the same number. Every
  // row is checked in both directions.
  constexpr Case kCases[] = {
      {65, u'A'},        {0x80, u'€'}, {0x81, 0x81}, {0x8A, u'Š'}, {0x8D, 0x8D},
      {0x8F, 0x8F},      {0x90, 0x90}, {0x99, u'™'}, {0x9D, 0x9D}, {0x9F, u'Ÿ'},
      {0xA0, u'\u00A0'}, {0xE9, u'é'}, {0xFF, u'ÿ'}, {0, 0},
  };
  const FixedLocale locale{u".", u","};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Code);
    EXPECT_EQ(locale.charFromCode(c.Code), c.Char);
    EXPECT_EQ(locale.codeFromChar(c.Char), c.Code);
  }
  // Each code from 0 to 255 must come back unchanged through charFromCode and then codeFromChar.
  for (int16_t code = 0; code <= 255; ++code) {
    EXPECT_EQ(locale.codeFromChar(locale.charFromCode(code)), code);
  }
  // Characters outside the code page type as "?"; codes outside it have no character.
  EXPECT_EQ(locale.codeFromChar(u'Ω'), 63);
  EXPECT_EQ(locale.codeFromChar(u'\u0080'), 63);
  EXPECT_EQ(locale.codeFromChar(u'\u0100'), 63);
  // Negative codes and codes above 255 give the replacement character U+FFFD.
  EXPECT_EQ(locale.charFromCode(-1), u'\uFFFD');
  EXPECT_EQ(locale.charFromCode(-32768), u'\uFFFD');
  EXPECT_EQ(locale.charFromCode(256), u'\uFFFD');
}

}  // namespace
