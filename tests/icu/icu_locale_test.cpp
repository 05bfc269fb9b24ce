#include "mkvorn/hosts/icu/icu_locale.h"

#include "mkvorn/host/error.h"
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/box/keystroke.h"
#include "mkvorn/hosts/reference/reference_host.h"
#include "mkvorn/shell/mask_vorn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/locid.h>
#include <unicode/uchar.h>

namespace mkvorn::icu {
namespace {

std::string utf8(std::u16string_view text) {
  return mkvorn::toUtf8(text);
}

template <typename Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
  return std::string(info.param.Name);
}

// The number of the error that `action` raises, or 0 when it raises none.
template <typename Action>
int32_t errorOf(Action&& action) {
  try {
    action();
  } catch (const Error& error) {
    return error.number();
  }
  return 0;
}

// Start-up: the separators a control learns from 1636.32 formatted with "#,###.##".
struct StartUpCase {
  std::string_view Name;
  std::string_view Locale;
  std::u16string_view Formatted;
  std::u16string_view DecimalSep;
  std::u16string_view ThousandsSep;
};

void PrintTo(const StartUpCase& c, std::ostream* os) {
  *os << c.Locale << " -> " << utf8(c.Formatted);
}

constexpr StartUpCase kStartUpCases[] = {
    {"EnUS", "en_US", u"1,636.32", u".", u","},
    {"DeDE", "de_DE", u"1.636,32", u",", u"."},
    {"FrFR", "fr_FR", u"1\u202F636,32", u",", u"\u202F"},
    {"DeCH", "de_CH", u"1\u2019636.32", u".", u"\u2019"},
    {"RuRU", "ru_RU", u"1\u00A0636,32", u",", u"\u00A0"},
    // Grouped although the locale groups only from five digits on by itself.
    {"EsES", "es_ES", u"1.636,32", u",", u"."},
    // Native digits are not used: the separators are those that go with 0-9.
    {"ArEG", "ar_EG", u"1,636.32", u".", u","},
};

class StartUpTest : public testing::TestWithParam<StartUpCase> {};

TEST_P(StartUpTest, FormatsTheProbeNumber) {
  const StartUpCase& c = GetParam();
  const IcuLocale locale{c.Locale};
  EXPECT_EQ(utf8(locale.formatNumber(1636.32, u"#,###.##")), utf8(c.Formatted));
}

TEST_P(StartUpTest, ControlLearnsSeparators) {
  const StartUpCase& c = GetParam();
  const IcuLocale locale{c.Locale};
  reference::Host host(locale);
  maskVorn ctl(host.site());
  ctl.UserControl_Initialize();
  EXPECT_EQ(utf8(ctl.state().DecimalSep), utf8(c.DecimalSep));
  EXPECT_EQ(utf8(ctl.state().ThousandsSep), utf8(c.ThousandsSep));
}

INSTANTIATE_TEST_SUITE_P(Locales, StartUpTest, testing::ValuesIn(kStartUpCases),
                         caseName<StartUpCase>);

TEST(IcuLocaleFormat, PatternsRoundingAndErrors) {
  struct Case {
    std::string_view Locale;
    double Value;
    std::u16string_view Format;
    std::u16string_view Expected;
  };
  constexpr Case kCases[] = {
      {"en_US", 0.125, u"0.00", u"0.13"},  // half away from zero, not to even
      {"en_US", -0.125, u"0.00", u"-0.13"},
      {"de_DE", 1234567.5, u"#,##0.00", u"1.234.567,50"},
      {"de_DE", 0, u"#,###.##", u"0"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.Locale) + " " + utf8(c.Format));
    EXPECT_EQ(utf8(IcuLocale(c.Locale).formatNumber(c.Value, c.Format)), utf8(c.Expected));
  }
  const IcuLocale locale("en_US");
  for (std::u16string_view format : {u"#,##0.0#0", u"'abc", u"#.#.#"}) {
    SCOPED_TRACE(utf8(format));
    EXPECT_EQ(errorOf([&] { locale.formatNumber(1, format); }), kErrInvalidCall);
  }
}

// Parsing: capacity texts and values in display form, everything else is no number.
struct ParseCase {
  std::string_view Name;
  std::string_view Locale;
  std::u16string_view Text;
  bool Valid;
  double Value;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << c.Locale << " \"" << utf8(c.Text) << "\"";
}

constexpr ParseCase kParseCases[] = {
    {"DeCapacity", "de_DE", u"9.999,99", true, 9999.99},
    {"DeUngrouped", "de_DE", u"9999,99", true, 9999.99},
    {"DeGroupingAnywhere", "de_DE", u"1.2.3,5", true, 123.5},
    {"DeBlanks", "de_DE", u"  12,5  ", true, 12.5},
    {"DeNegative", "de_DE", u"-12,5", true, -12.5},
    {"DeInteger", "de_DE", u"007", true, 7},
    {"EnCapacity", "en_US", u"9,999.99", true, 9999.99},
    {"FrCapacity", "fr_FR", u"9\u202F999,99", true, 9999.99},
    {"ChCapacity", "de_CH", u"9\u2019999.99", true, 9999.99},
    {"RuCapacity", "ru_RU", u"9\u00A0999,99", true, 9999.99},
    {"EsCapacity", "es_ES", u"9.999,99", true, 9999.99},
    {"DeTwoDecimalSeps", "de_DE", u"9,999,99", false, 0},
    {"Letters", "de_DE", u"abc", false, 0},
    {"TrailingLetter", "de_DE", u"12a", false, 0},
    {"InnerBlank", "de_DE", u"12 3", false, 0},
    {"Empty", "de_DE", u"", false, 0},
    {"OnlyBlanks", "de_DE", u"   ", false, 0},
    {"Exponent", "en_US", u"1e5", false, 0},
    {"ExponentUpper", "en_US", u"1E5", false, 0},
    {"SignOnly", "de_DE", u"-", false, 0},
    {"DecimalSepOnly", "de_DE", u",", false, 0},
    {"GroupingOnly", "de_DE", u"...", false, 0},
    {"Infinity", "en_US", u"\u221E", false, 0},
    {"NotANumber", "en_US", u"NaN", false, 0},
};

class ParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, ParsesStrictly) {
  const ParseCase& c = GetParam();
  const IcuLocale locale{c.Locale};
  if (c.Valid) {
    EXPECT_DOUBLE_EQ(locale.parseNumber(c.Text), c.Value);
  } else {
    EXPECT_EQ(errorOf([&] { locale.parseNumber(c.Text); }), kErrTypeMismatch);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseTest, testing::ValuesIn(kParseCases), caseName<ParseCase>);

TEST(IcuLocaleParse, NumberBeyondDoubleIsRejected) {
  const std::u16string huge = u"1" + std::u16string(400, u'0');
  EXPECT_EQ(errorOf([&] { IcuLocale("en_US").parseNumber(huge); }), kErrTypeMismatch);
}

// Code pages: the code of a character and back. Code 63 marks a character the page lacks.
struct CodePageCase {
  std::string_view Name;
  std::string_view Locale;
  int CodePage;
  char16_t Char;
  int16_t Code;
};

void PrintTo(const CodePageCase& c, std::ostream* os) {
  *os << c.Locale << " U+" << std::hex << static_cast<int>(c.Char) << std::dec << " <-> " << c.Code;
}

constexpr CodePageCase kCodePageCases[] = {
    {"EnEuro", "en_US", 1252, u'\u20AC', 128},
    {"EnEAcute", "en_US", 1252, u'\u00E9', 233},
    {"EnAscii", "en_US", 1252, u'A', 65},
    {"EnUndefinedByte", "en_US", 1252, u'\u0081', 0x81},
    {"EnCyrillicMissing", "en_US", 1252, u'\u0416', 63},
    {"DeEuro", "de_DE", 1252, u'\u20AC', 128},
    {"RuZhe", "ru_RU", 1251, u'\u0416', 198},
    {"RuEAcuteMissing", "ru_RU", 1251, u'\u00E9', 63},
    {"UkYi", "uk_UA", 1251, u'\u0457', 191},
    {"PlLStroke", "pl_PL", 1250, u'\u0142', 179},
    {"CsRCaron", "cs_CZ", 1250, u'\u0159', 248},
    {"SrCyrillic", "sr_RS", 1251, u'\u0452', 144},
    {"SrLatin", "sr_Latn_RS", 1250, u'\u0111', 240},
    {"ElOmega", "el_GR", 1253, u'\u03A9', 217},
    {"TrGBreve", "tr_TR", 1254, u'\u011F', 240},
    {"HeAlef", "he_IL", 1255, u'\u05D0', 224},
    {"ArAin", "ar_EG", 1256, u'\u0639', 218},
    {"LtUOgonek", "lt_LT", 1257, u'\u0173', 248},
    {"JaHiragana", "ja_JP", 932, u'\u3042', static_cast<int16_t>(0x82A0)},
    {"ZhSimplified", "zh_CN", 936, u'\u4E2D', static_cast<int16_t>(0xD6D0)},
    {"ZhTraditional", "zh_TW", 950, u'\u4E2D', static_cast<int16_t>(0xA4A4)},
    {"KoGa", "ko_KR", 949, u'\uAC00', static_cast<int16_t>(0xB0A1)},
    {"JaSurrogateMissing", "ja_JP", 932, u'\xD83D', 63},
};

class CodePageTest : public testing::TestWithParam<CodePageCase> {};

TEST_P(CodePageTest, ConvertsBothWays) {
  const CodePageCase& c = GetParam();
  const IcuLocale locale{c.Locale};
  EXPECT_EQ(locale.codePage(), c.CodePage);
  EXPECT_EQ(locale.codeFromChar(c.Char), c.Code);
  if (c.Code != 63) {
    EXPECT_EQ(locale.charFromCode(c.Code), c.Char);
  }
}

INSTANTIATE_TEST_SUITE_P(Characters, CodePageTest, testing::ValuesIn(kCodePageCases),
                         caseName<CodePageCase>);

TEST(IcuLocaleCodePage, EverySingleByteCharacterRoundTrips) {
  for (std::string_view name : {"en_US", "pl_PL", "ru_RU", "el_GR", "ar_EG", "ja_JP"}) {
    const IcuLocale locale(name);
    for (int16_t code = 0; code <= 255; ++code) {
      const char16_t ch = locale.charFromCode(code);
      if (ch == u'?' && code != 63) {
        continue;  // a byte without a character of its own (a lead byte, a gap in the page)
      }
      SCOPED_TRACE(std::string(name) + " code " + std::to_string(code));
      EXPECT_EQ(locale.codeFromChar(ch), code);
    }
  }
}

TEST(IcuLocaleCodePage, CodesWithoutCharacterGiveQuestionMark) {
  struct Case {
    std::string_view Locale;
    int16_t Code;
  };
  constexpr Case kCases[] = {
      {"en_US", 256},                           // beyond one byte
      {"en_US", static_cast<int16_t>(0x82A0)},  // double-byte code in a single-byte page
      {"ja_JP", 0x82},                          // a lead byte alone
      {"ja_JP", static_cast<int16_t>(0x82FF)},  // lead byte with an invalid trail byte
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.Locale) + " " + std::to_string(c.Code));
    EXPECT_EQ(IcuLocale(c.Locale).charFromCode(c.Code), u'?');
  }
}

// A name is refused rather than quietly replaced by the data of another locale: an unknown
// language, and a known language in a region it has no data for. The description names it.
TEST(IcuLocaleName, UnknownNamesAreRejected) {
  using namespace std::string_view_literals;
  for (std::string_view name : {"xx_YY"sv, "zz"sv, ""sv, "root"sv, "no such locale"sv, "en\0US"sv,
                                "de_XX"sv, "en_XX"sv, "fr_ZZ.UTF-8"sv}) {
    SCOPED_TRACE(std::string(name));
    EXPECT_EQ(errorOf([&] { IcuLocale{name}; }), kErrInvalidCall);
  }
  try {
    IcuLocale locale("de_XX");
    ADD_FAILURE() << "de_XX was taken as " << locale.name();
  } catch (const Error& error) {
    EXPECT_EQ(error.description(), "unknown locale \"de_XX\"");
  }
}

TEST(IcuLocaleName, SpellingsOfKnownLocalesAreAccepted) {
  struct Case {
    std::string_view Requested;
    std::string_view Name;
  };
  constexpr Case kCases[] = {
      {"de_DE", "de_DE"},
      {"de-DE", "de_DE"},
      {"de_DE.UTF-8", "de_DE"},
      // An old language code ICU maps to its current one.
      {"iw_IL", "he_IL"},
      {"de_AT", "de_AT"},
      // A region that ICU keeps under a script (zh_Hans_CN).
      {"zh_CN", "zh_CN"},
      // The C library's neutral locale.
      {"C", "en_US_POSIX"},
      {"POSIX", "en_US_POSIX"},
      {"C.UTF-8", "en_US_POSIX"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.Requested));
    EXPECT_EQ(IcuLocale(c.Requested).name(), c.Name);
  }
}

// The neutral locale has the separators of the C library's: "." for decimals, "," for thousands.
TEST(IcuLocaleName, NeutralLocaleSeparators) {
  EXPECT_EQ(utf8(IcuLocale("C").formatNumber(1636.32, u"#,###.##")), "1,636.32");
}

// Every name that `mkvorn locales` lists is accepted.
TEST(IcuLocaleName, KnownNamesAreAccepted) {
  const std::vector<std::string> names = IcuLocale::knownNames();
  EXPECT_GT(names.size(), 100U);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_NO_THROW(IcuLocale{name});
  }
}

TEST(IcuLocaleName, ProcessDefaultFollowsIcuDefault) {
  const ::icu::Locale saved = ::icu::Locale::getDefault();
  UErrorCode status = U_ZERO_ERROR;
  ::icu::Locale::setDefault(::icu::Locale("de_CH"), status);
  ASSERT_TRUE(U_SUCCESS(status));
  const IcuLocale locale = IcuLocale::processDefault();
  ::icu::Locale::setDefault(saved, status);
  EXPECT_EQ(locale.name(), "de_CH");
  EXPECT_EQ(utf8(locale.formatNumber(1636.32, u"#,###.##")), utf8(u"1\u2019636.32"));
}

}  // namespace
// The box kit's own table of decimal digits agrees with ICU's character data on every code point:
// a masked box reads exactly the characters of general category Nd as digits.
TEST(IcuCharacterData, DecimalDigitsAreTheBoxKitsDigits) {
  int differences = 0;
  for (UChar32 ch = 0; ch <= 0x10FFFF; ++ch) {
    const int expected = u_charType(ch) == U_DECIMAL_DIGIT_NUMBER ? u_charDigitValue(ch) : -1;
    const int actual = mkvorn::box::decimalDigitValue(static_cast<char32_t>(ch));
    if (actual != expected && ++differences <= 5) {
      ADD_FAILURE() << "U+" << std::hex << ch << std::dec << ": " << actual << ", ICU " << expected;
    }
  }
  EXPECT_EQ(differences, 0);
}

}  // namespace mkvorn::icu
