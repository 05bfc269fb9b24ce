/*
 * Converts Variant values to the property types. Every numeric conversion starts from numberOf,
 * which turns each kind into a double: Empty is 0, True is -1, text goes through the locale's
 * parseNumber, a colour counts by its bits and a font raises error 13. The integer and colour
 * conversions then round with roundChecked, halves to the even neighbour, and raise error 6
 * outside the target's range. toString writes doubles through std::to_chars and swaps in the
 * locale's decimal separator, which decimalSeparator reads off a formatted 1.5. toBoolean tries
 * the words "True" and "False" before numbers.
 */
#include "mkvorn/host/variant.h"

#include "mkvorn/host/error.h"
#include "mkvorn/host/locale.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace mkvorn::host {

namespace {

// Merges the lambdas into one visitor for std::visit, so each call gives one lambda per kind of
// Storage.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

constexpr std::u16string_view kTrue = u"True";
constexpr std::u16string_view kFalse = u"False";

std::u16string_view trimBlanks(std::u16string_view text) {
  // Only U+0020 counts as a blank; a tab around "True" keeps it from being a word.
  while (!text.empty() && text.front() == u' ') {
    text.remove_prefix(1);
  }
  while (!text.empty() && text.back() == u' ') {
    text.remove_suffix(1);
  }
  return text;
}

char16_t asciiLower(char16_t ch) {
  return ch >= u'A' && ch <= u'Z' ? static_cast<char16_t>(ch - u'A' + u'a') : ch;
}

bool equalsIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    // Folds only A to Z, which is enough to match "True" and "False".
    if (asciiLower(a[i]) != asciiLower(b[i])) {
      return false;
    }
  }
  return true;
}

// "True" or "False" in any letter case, with blanks around allowed.
std::optional<bool> booleanWord(std::u16string_view text) {
  const std::u16string_view word = trimBlanks(text);
  if (equalsIgnoringCase(word, kTrue)) {
    return true;
  }
  if (equalsIgnoringCase(word, kFalse)) {
    return false;
  }
  return std::nullopt;
}

// A colour counts as the 32-bit integer with the same bits.
int32_t colourBits(Colour colour) {
  return static_cast<int32_t>(colour.Value);
}

// The numeric value of `v`; error 13 for a font.
double numberOf(const Variant& v, const Locale& locale) {
  // A string that is no number raises error 13 from parseNumber.
  return std::visit(Overloaded{
                        [](std::monostate) { return 0.0; },
                        [](int16_t n) { return static_cast<double>(n); },
                        [](int32_t n) { return static_cast<double>(n); },
                        [](double d) { return d; },
                        [](bool b) { return b ? -1.0 : 0.0; },
                        [&](const std::u16string& s) { return locale.parseNumber(s); },
                        [](Colour c) { return static_cast<double>(colourBits(c)); },
                        [](const FontRef&) -> double { raiseError(kErrTypeMismatch); },
                    },
                    v.storage());
}

// Rounds to the nearest integer, a half to the even neighbour (2.5 -> 2, 3.5 -> 4), and checks
// the range; error 6 when the result leaves [low, high].
int64_t roundChecked(double d, double low, double high) {
  if (std::isnan(d)) {
    raiseError(kErrOverflow);
  }
  double rounded = std::round(d);
  // std::round takes a half away from zero, so a tie is rounded again on half the value: 2.5 gives
  // 2 * round(1.25) = 2, 3.5 gives 2 * round(1.75) = 4, -2.5 gives -2.
  if (std::fabs(d - std::trunc(d)) == 0.5) {
    rounded = 2.0 * std::round(d / 2.0);
  }
  // Infinities fail here too; NaN is caught above because every comparison with it is false.
  if (rounded < low || rounded > high) {
    raiseError(kErrOverflow);
  }
  return static_cast<int64_t>(rounded);
}

// The locale's decimal separator, read off a formatted number.
std::u16string decimalSeparator(const Locale& locale) {
  // A locale whose format gives "1,5" yields ","; a separator of several characters is kept whole,
  // and an unexpected shape falls back to ".".
  const std::u16string sample = locale.formatNumber(1.5, u"0.0");
  if (sample.size() < 3 || sample.front() != u'1' || sample.back() != u'5') {
    return u".";
  }
  return sample.substr(1, sample.size() - 2);
}

// Up to 15 significant digits, in exponent form outside the usual range (1E+15, 1E-05).
std::u16string doubleText(double d, const Locale& locale) {
  if (std::isnan(d)) {
    return u"NaN";
  }
  if (std::isinf(d)) {
    return d < 0 ? u"-Infinity" : u"Infinity";
  }
  if (d == 0) {
    return u"0";  // also for -0
  }
  std::array<char, 64> buffer{};
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), d,
                                     std::chars_format::general, 15);
  const std::u16string decimalSep = decimalSeparator(locale);
  std::u16string text;
  for (const char* p = buffer.data(); p != written.ptr; ++p) {
    // Only the point and the exponent letter change; digits and signs pass as they are.
    if (*p == '.') {
      text += decimalSep;
    } else if (*p == 'e') {
      text += u'E';
    } else {
      text += static_cast<char16_t>(*p);
    }
  }
  return text;
}

std::u16string integerText(int64_t n) {
  std::array<char, 24> buffer{};
  // 24 characters hold any int64_t, whose longest form, the minimum with its sign, has 20.
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), n);
  return {buffer.data(), written.ptr};
}

}  // namespace

// Empty gives empty text, and a Boolean its word rather than -1 or 0.
std::u16string toString(const Variant& v, const Locale& locale) {
  return std::visit(Overloaded{
                        [](std::monostate) { return std::u16string(); },
                        [](int16_t n) { return integerText(n); },
                        [](int32_t n) { return integerText(n); },
                        [&](double d) { return doubleText(d, locale); },
                        [](bool b) { return std::u16string(b ? kTrue : kFalse); },
                        [](const std::u16string& s) { return s; },
                        [](Colour c) { return integerText(colourBits(c)); },
                        [](const FontRef&) -> std::u16string { raiseError(kErrTypeMismatch); },
                    },
                    v.storage());
}

double toDouble(const Variant& v, const Locale& locale) {
  return numberOf(v, locale);
}

// A Boolean is read directly and text is tried as a word first; otherwise any nonzero number is
// True: "-1" gives True, "0" and Empty give False.
bool toBoolean(const Variant& v, const Locale& locale) {
  if (v.type() == VarType::Boolean) {
    return std::get<bool>(v.storage());
  }
  if (v.type() == VarType::String) {
    if (const std::optional<bool> word = booleanWord(std::get<std::u16string>(v.storage()))) {
      return *word;
    }
  }
  return numberOf(v, locale) != 0;
}

int32_t toInt32(const Variant& v, const Locale& locale) {
  // Rounding comes before the check: 2147483647.5 rounds to 2147483648 and raises error 6.
  constexpr double kLow = std::numeric_limits<int32_t>::min();
  constexpr double kHigh = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(roundChecked(numberOf(v, locale), kLow, kHigh));
}

int16_t toInt16(const Variant& v, const Locale& locale) {
  constexpr double kLow = std::numeric_limits<int16_t>::min();
  constexpr double kHigh = std::numeric_limits<int16_t>::max();
  // 32767.5 rounds to 32768 and raises error 6, while -32768.5 rounds to -32768 and passes.
  return static_cast<int16_t>(roundChecked(numberOf(v, locale), kLow, kHigh));
}

Colour toColour(const Variant& v, const Locale& locale) {
  if (v.type() == VarType::Colour) {
    return std::get<Colour>(v.storage());
  }
  // Negative numbers give their 32-bit pattern; numbers up to 0xFFFFFFFF are taken as they are,
  // so a system colour written as an unsigned number reads back too.
  constexpr double kLow = std::numeric_limits<int32_t>::min();
  // The range spans both readings of 32 bits: -1 and 4294967295 both become 0xFFFFFFFF.
  constexpr double kHigh = std::numeric_limits<uint32_t>::max();
  const int64_t n = roundChecked(numberOf(v, locale), kLow, kHigh);
  return Colour{static_cast<uint32_t>(n)};
}

FontRef toFont(const Variant& v) {
  // Empty and every other kind raise error 13; no locale is needed since nothing is parsed.
  if (v.type() != VarType::Font) {
    raiseError(kErrTypeMismatch);
  }
  return std::get<FontRef>(v.storage());
}

}  // namespace mkvorn::host
