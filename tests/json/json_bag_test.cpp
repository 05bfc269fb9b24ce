// The values of a form file: colours as people write them, numbers of every width, doubles at
// full precision, fonts, and what the bag refuses.
#include "mkvorn/host/error.h"
#include "mkvorn/host/font.h"
#include "mkvorn/host/variant.h"
#include "mkvorn/hosts/json/json_property_bag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace {

namespace json = mkvorn::json;
using mkvorn::host::Colour;
using mkvorn::host::Variant;
using mkvorn::host::VarType;

// One row of the colour table: Name becomes the test's name, Value is the stored 32-bit colour,
// and Text is how a file writes it.
struct ColourCase {
  std::string_view Name;
  uint32_t Value;
  std::string_view Text;
};

void PrintTo(const ColourCase& c, std::ostream* os) {
  *os << c.Name << " " << c.Text;
}
std::string colourName(const testing::TestParamInfo<ColourCase>& info) {
  return std::string(info.param.Name);
}

// The low byte holds red, so 0x00336699 is written "#996633". With the top bit set, the low bits
// are a system index: 5 has a name, 0x63 is written as the decimal "system:99", and any other high
// bits force 8-digit hex.
constexpr ColourCase kColourCases[] = {
    {"Red", 0x000000FF, "#FF0000"},
    {"Green", 0x0000FF00, "#00FF00"},
    {"Blue", 0x00FF0000, "#0000FF"},
    {"Mixed", 0x00336699, "#996633"},
    {"Black", 0, "#000000"},
    {"WindowBackground", 0x80000005, "system:WindowBackground"},
    {"FirstSystemColour", 0x80000000, "system:ScrollBars"},
    {"LastNamedSystemColour", 0x80000018, "system:InfoBackground"},
    {"UnnamedSystemColour", 0x80000063, "system:99"},
    {"OtherBits", 0x01020304, "0x01020304"},
    {"SystemWithOtherBits", 0x81000005, "0x81000005"},
};

class ColourTextTest : public testing::TestWithParam<ColourCase> {};

TEST_P(ColourTextTest, WrittenAndReadBack) {
  const ColourCase& c = GetParam();
  EXPECT_EQ(json::colourToText(Colour{c.Value}), c.Text);
  EXPECT_EQ(json::colourFromText(c.Text), Colour{c.Value});
}

// colourName makes each row's Name the suffix of its test name, so names must be unique and valid
// as identifiers.
INSTANTIATE_TEST_SUITE_P(Table, ColourTextTest, testing::ValuesIn(kColourCases), colourName);

// Reading accepts lowercase hex, a decimal system index and short hex. It refuses a wrong digit
// count, non-hex digits, colour words, system names in another case, an index above 16777215 or
// below zero, an empty 0x, more than eight hex digits and a leading blank.
TEST(ColourText, OtherSpellingsAndRefusals) {
  struct Row {
    std::string_view Text;
    std::optional<uint32_t> Value;
  };
  constexpr Row kRows[] = {
      {"#ff0000", 0x000000FF},
      {"system:5", 0x80000005},
      {"0x1", 1},
      {"0xFFFFFFFF", 0xFFFFFFFF},
      {"system:16777215", 0x80FFFFFF},
      {"#12345", std::nullopt},
      {"#1234567", std::nullopt},
      {"#GG0000", std::nullopt},
      {"red", std::nullopt},
      {"system:", std::nullopt},
      {"system:windowbackground", std::nullopt},
      {"system:16777216", std::nullopt},
      {"system:-1", std::nullopt},
      {"0x", std::nullopt},
      {"0x123456789", std::nullopt},
      {"", std::nullopt},
      {" #FF0000", std::nullopt},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.Text));
    const std::optional<Colour> colour = json::colourFromText(row.Text);
    // ASSERT stops the row here, so *row.Value is never dereferenced when the expectation is
    // nullopt.
    ASSERT_EQ(colour.has_value(), row.Value.has_value());
    if (colour) {
      EXPECT_EQ(colour->Value, *row.Value);
    }
  }
}

// What a JSON value reads as, given the kind the reader expects.
TEST(FromJson, KindsOfValue) {
  struct Row {
    std::string_view Json;
    VarType Expected;
    Variant Value;
  };
  // The integer kind follows the value's size, whatever is expected: 5 is Int16, 40000 is Int32,
  // and anything past Int32 is a Double. Only an expected Colour changes the outcome, turning a
  // colour text or 4294967295 into a Colour, while "blue" and -1 keep their own kind.
  const Row kRows[] = {
      {"5", VarType::Int16, int16_t{5}},
      {"-32768", VarType::Double, int16_t{-32768}},
      {"40000", VarType::Int16, int32_t{40000}},
      {"5000000000", VarType::Int32, 5e9},
      {"18446744073709551615", VarType::Int32, 18446744073709551615.0},
      {"5.0", VarType::Int16, 5.0},
      {"true", VarType::String, true},
      {"\"#FF0000\"", VarType::Colour, Colour{0xFF}},
      {"\"#FF0000\"", VarType::String, u"#FF0000"},
      {"\"blue\"", VarType::Colour, u"blue"},
      {"4294967295", VarType::Colour, Colour{0xFFFFFFFF}},
      {"-1", VarType::Colour, int16_t{-1}},
      {"\"\u00e4\u20ac\"", VarType::String, u"\u00e4\u20ac"},
      {"null", VarType::String, Variant()},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.Json));
    EXPECT_EQ(json::fromJson(json::Json::parse(row.Json), row.Expected), row.Value);
  }
}

TEST(FromJson, FontsAndRefusals) {
  // Flags the object leaves out read as false; only bold and strikethrough are set here.
  const Variant font = json::fromJson(
      json::Json::parse(R"({"name": "Arial", "size": 9.75, "bold": true, "strikethrough": true})"),
      VarType::Font);
  ASSERT_EQ(font.type(), VarType::Font);
  const mkvorn::host::Font expected{u"Arial", 9.75, true, false, false, true};
  EXPECT_EQ(*std::get<mkvorn::host::FontRef>(font.storage()), expected);

  // Every refusal is a type mismatch: an array, a missing name or size, a name that is not a
  // string, a flag that is not a boolean, a tagged double, and an empty object.
  for (const std::string_view text :
       {"[1]", R"({"size": 9})", R"({"name": "Arial"})", R"({"name": 1, "size": 9})",
        R"({"name": "Arial", "size": 9, "bold": "yes"})", R"({"double": "nan"})", "{}"}) {
    SCOPED_TRACE(std::string(text));
    // Any exception other than mkvorn::Error escapes and fails the test.
    try {
      json::fromJson(json::Json::parse(text), VarType::Font);
      ADD_FAILURE() << "no error";
    } catch (const mkvorn::Error& e) {
      EXPECT_EQ(e.number(), mkvorn::kErrTypeMismatch);
    }
  }
}

// Doubles keep every bit through the text of a file; NaN and the infinities are tagged.
TEST(ToJson, DoublesAtFullPrecision) {
  // 0.1 + 0.2 is not 0.3 in binary, 5e-324 is the smallest subnormal, and -0.0 needs the sign
  // check because it compares equal to 0.0.
  constexpr double kValues[] = {0.1 + 0.2,
                                1e300,
                                -1e-300,
                                5e-324,
                                -0.0,
                                9999.99,
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()};
  for (const double value : kValues) {
    SCOPED_TRACE(value);
    // The round trip goes through dump and parse, so it is the written text that must carry every
    // bit.
    const json::Json back = json::Json::parse(json::toJson(value).dump());
    const Variant read = json::fromJson(back, VarType::Double);
    ASSERT_EQ(read.type(), VarType::Double);
    const double got = std::get<double>(read.storage());
    EXPECT_EQ(got, value);
    EXPECT_EQ(std::signbit(got), std::signbit(value));
  }
  // NaN never equals itself, so it is checked with isnan after reading back its tagged form.
  const json::Json nan = json::toJson(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(nan.dump(), R"({"double":"NaN"})");
  EXPECT_TRUE(std::isnan(std::get<double>(json::fromJson(nan, VarType::Double).storage())));
  // Zero is written "0.0", because a bare "0" would read back as an Int16 under the rules of
  // KindsOfValue.
  EXPECT_EQ(json::toJson(0.0).dump(), "0.0");
}

// A missing key returns its default. A colour text is decoded because the default is a Colour.
// Names are matched case-sensitively, so "text" misses "Text".
TEST(JsonPropertyBag, ReadsDefaultsAndWritesInPlace) {
  json::Json properties = json::Json::parse(R"({"Text": "a", "BackColor": "system:8"})");
  json::JsonPropertyBag bag(properties);
  EXPECT_EQ(bag.read(u"Missing", int16_t{7}), Variant(int16_t{7}));
  EXPECT_EQ(bag.read(u"BackColor", Colour{0x80000005}), Variant(Colour{0x80000008}));
  EXPECT_EQ(bag.read(u"text", u"none"), Variant(u"none"));
  bag.write(u"Zoom", 1.5, int16_t{0});
  bag.write(u"Text", u"b", u"");
  // Text is replaced where it stood and Zoom is appended, so the keys keep their insertion order
  // rather than being sorted.
  EXPECT_EQ(properties.dump(), R"({"Text":"b","BackColor":"system:8","Zoom":1.5})");
}

}  // namespace
