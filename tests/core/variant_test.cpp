// Conversions of property-bag values to the property types, under a locale with decimal comma.
#include "mkvorn/host/variant.h"

#include "mkvorn/host/error.h"
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/reference/reference_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using mkvorn::toUtf8;
using mkvorn::host::Colour;
using mkvorn::host::Variant;
namespace host = mkvorn::host;

// Selects which conversion convert() applies to the input.
enum class Target : uint8_t { String, Double, Boolean, Int32, Int16, Colour };

struct ConversionCase {
  std::string Name;
  Variant Input;
  Target To;
  std::string Expected;  // the result as text, or "error N"
};

void PrintTo(const ConversionCase& c, std::ostream* os) {
  *os << c.Name << " -> " << c.Expected;
}

// Comma decimal and dot thousands, so the text "1.234,5" reads as 1234.5 and doubles print with a
// comma.
const mkvorn::box::FixedLocale kLocale{u",", u"."};

// The converted value written out, so that one table holds results of every type.
std::string convert(const Variant& v, Target to) {
  // Errors come back as "error N" text, so refused conversions sit in the table beside successful
  // ones.
  try {
    switch (to) {
      case Target::String:
        return toUtf8(toString(v, kLocale));
      case Target::Double: {
        char buffer[32];
        // %.15g prints up to 15 significant digits, so 9999.99 prints as "9999.99".
        std::snprintf(buffer, sizeof buffer, "%.15g", toDouble(v, kLocale));
        return buffer;
      }
      case Target::Boolean:
        return toBoolean(v, kLocale) ? "True" : "False";
      case Target::Int32:
        return std::to_string(toInt32(v, kLocale));
      case Target::Int16:
        return std::to_string(toInt16(v, kLocale));
      case Target::Colour: {
        char buffer[16];
        // Prints the colour's 32 bits as eight hex digits, so sign-extended inputs show all their
        // bits.
        std::snprintf(buffer, sizeof buffer, "0x%08X", toColour(v, kLocale).Value);
        return buffer;
      }
    }
  } catch (const mkvorn::Error& e) {
    return "error " + std::to_string(e.number());
  }
  // Every Target is handled in the switch; this return is reached only for a value outside them.
  return "unreachable";
}

// The high bit is set: read as a signed 32-bit integer these bits are -2147483643.
const Colour kSystemColour{0x80000005U};

// Worked cases: 32767.5 rounds to the even 32768, past the top, so error 6; -32768.5 rounds to the
// even -32768, still in range; 2147483653.0 is 2^31 + 5, giving bits 0x80000005; 4294967296.0 is
// 2^32, past the unsigned range.
const std::vector<ConversionCase> kCases = {
    // Numbers to integers round half to even and overflow past the range.
    {"HalfDownToEven", 2.5, Target::Int16, "2"},
    {"HalfUpToEven", 3.5, Target::Int16, "4"},
    {"NegativeHalfToEven", -2.5, Target::Int16, "-2"},
    {"BelowHalf", 2.49, Target::Int16, "2"},
    {"Int16Top", 32767.4, Target::Int16, "32767"},
    {"Int16RoundsOverTop", 32767.5, Target::Int16, "error 6"},
    {"Int16RoundsToBottom", -32768.5, Target::Int16, "-32768"},
    {"Int16BelowBottom", -32769.0, Target::Int16, "error 6"},
    {"Int32IntoInt16", int32_t{40000}, Target::Int16, "error 6"},
    {"NaNOverflows", std::numeric_limits<double>::quiet_NaN(), Target::Int16, "error 6"},
    {"Int32Top", 2147483646.5, Target::Int32, "2147483646"},
    {"Int32RoundsOverTop", 2147483647.5, Target::Int32, "error 6"},
    {"Int16IntoInt32", int16_t{-7}, Target::Int32, "-7"},
    // Booleans are -1 and 0 as numbers, "True" and "False" as text; Empty is 0, "" and False.
    {"TrueAsInt16", true, Target::Int16, "-1"},
    {"FalseAsDouble", false, Target::Double, "0"},
    {"TrueAsText", true, Target::String, "True"},
    {"FalseAsText", false, Target::String, "False"},
    {"EmptyAsInt16", Variant(), Target::Int16, "0"},
    {"EmptyAsDouble", Variant(), Target::Double, "0"},
    {"EmptyAsText", Variant(), Target::String, ""},
    {"EmptyAsBoolean", Variant(), Target::Boolean, "False"},
    {"EmptyAsColour", Variant(), Target::Colour, "0x00000000"},
    // Text converts through the locale.
    {"TextWithLocaleSeparators", u"1.234,5", Target::Double, "1234.5"},
    {"CapacityText", u"9.999,99", Target::Double, "9999.99"},
    {"TextRoundsToInt16", u"1.234,5", Target::Int16, "1234"},
    {"TextTooLargeForInt16", u"40.000", Target::Int16, "error 6"},
    {"TextNoNumber", u"abc", Target::Double, "error 13"},
    {"EmptyTextNoNumber", u"", Target::Int16, "error 13"},
    {"TrueWordIsNoNumber", u"True", Target::Int16, "error 13"},
    {"TrueWordAnyCase", u"tRUE", Target::Boolean, "True"},
    {"FalseWordWithBlanks", u" FALSE ", Target::Boolean, "False"},
    {"NumericTextAsBoolean", u"0,5", Target::Boolean, "True"},
    {"ZeroTextAsBoolean", u"0", Target::Boolean, "False"},
    {"OtherTextAsBoolean", u"yes", Target::Boolean, "error 13"},
    {"NumberAsBoolean", 0.1, Target::Boolean, "True"},
    {"ZeroAsBoolean", int16_t{0}, Target::Boolean, "False"},
    // Numbers as text use the locale's decimal separator and up to 15 significant digits.
    {"DoubleAsText", 1636.32, Target::String, "1636,32"},
    {"FifteenDigits", 0.1 + 0.2, Target::String, "0,3"},
    {"LargeInExponentForm", 1e15, Target::String, "1E+15"},
    {"SmallInExponentForm", 0.00001, Target::String, "1E-05"},
    {"NegativeZero", -0.0, Target::String, "0"},
    {"Int16AsText", int16_t{-5}, Target::String, "-5"},
    {"TextStaysText", u"abc", Target::String, "abc"},
    // A colour is a 32-bit integer with the same bits.
    {"ColourFromInt32", int32_t{-2147483643}, Target::Colour, "0x80000005"},
    {"ColourFromUnsignedDouble", 2147483653.0, Target::Colour, "0x80000005"},
    {"ColourFromInt16", int16_t{-1}, Target::Colour, "0xFFFFFFFF"},
    {"ColourFromText", u"255", Target::Colour, "0x000000FF"},
    {"ColourPastUnsignedRange", 4294967296.0, Target::Colour, "error 6"},
    {"ColourAsInt32", kSystemColour, Target::Int32, "-2147483643"},
    {"ColourAsInt16", kSystemColour, Target::Int16, "error 6"},
    {"ColourAsText", kSystemColour, Target::String, "-2147483643"},
    {"ColourStaysColour", kSystemColour, Target::Colour, "0x80000005"},
    // A font converts to nothing but a font.
    {"FontAsText", host::makeFont(), Target::String, "error 13"},
    {"FontAsDouble", host::makeFont(), Target::Double, "error 13"},
    {"FontAsBoolean", host::makeFont(), Target::Boolean, "error 13"},
    {"FontAsColour", host::makeFont(), Target::Colour, "error 13"},
};

class VariantConversionTest : public testing::TestWithParam<ConversionCase> {};

TEST_P(VariantConversionTest, Converts) {
  const ConversionCase& c = GetParam();
  // The converted text, or "error N", must match the row exactly.
  EXPECT_EQ(convert(c.Input, c.To), c.Expected);
}

// Row names become test suffixes, so each must be a unique identifier.
std::string caseName(const testing::TestParamInfo<ConversionCase>& param) {
  return param.param.Name;
}

INSTANTIATE_TEST_SUITE_P(Table, VariantConversionTest, testing::ValuesIn(kCases), caseName);

// Any value that is not a font (Empty, text, a number or a boolean) is refused with
// kErrTypeMismatch.
TEST(VariantFont, OnlyAFontConvertsToAFont) {
  const host::FontRef font = host::makeFont();
  EXPECT_EQ(toFont(Variant(font)), font);
  // Each non-font value must throw; returning a font counts as a failure.
  for (const Variant& other : {Variant(), Variant(u"Arial"), Variant(int16_t{1}), Variant(true)}) {
    try {
      (void)toFont(other);
      ADD_FAILURE() << "converted to a font";
    } catch (const mkvorn::Error& e) {
      EXPECT_EQ(e.number(), mkvorn::kErrTypeMismatch);
    }
  }
}

}  // namespace
