#include "mkvorn/hosts/box/fixed_locale.h"

#include "mkvorn/host/error.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace mkvorn::box {

namespace {

// Code page 1252 from 0x80 to 0x9F. The five codes without a character of their own map to the
// control characters of the same value, so that every code has a character and back.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

constexpr int16_t kQuestionMark = 63;
constexpr char16_t kReplacementChar = 0xFFFD;

// The shape of a format text: "#" and "0" digit places, "," grouping, "." the decimal point.
struct NumberPattern {
  size_t MinIntegerDigits = 0;
  size_t MinFractionDigits = 0;
  size_t MaxFractionDigits = 0;
  size_t GroupSize = 0;  // 0: no grouping
};

NumberPattern readPattern(std::u16string_view format) {
  NumberPattern pattern;
  const size_t point = format.find(u'.');
  const std::u16string_view integerPart = format.substr(0, point);
  size_t placesSinceComma = 0;
  bool grouped = false;
  for (const char16_t ch : integerPart) {
    if (ch == u',') {
      grouped = true;
      placesSinceComma = 0;
    } else if (ch == u'#' || ch == u'0') {
      ++placesSinceComma;
      pattern.MinIntegerDigits += ch == u'0' ? 1 : 0;
    }
  }
  pattern.GroupSize = grouped ? placesSinceComma : 0;
  if (point != std::u16string_view::npos) {
    for (const char16_t ch : format.substr(point + 1)) {
      if (ch == u'0') {
        ++pattern.MinFractionDigits;
        ++pattern.MaxFractionDigits;
      } else if (ch == u'#') {
        ++pattern.MaxFractionDigits;
      }
    }
  }
  return pattern;
}

// Adds one unit in the last place of a string of decimal digits; returns true on a carry out.
bool incrementDigits(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return false;
    }
    *it = '0';
  }
  return true;
}

bool isBlank(char16_t ch) {
  return ch == u' ';
}

std::u16string_view trimBlanks(std::u16string_view text) {
  while (!text.empty() && isBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && isBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

std::u16string removeAll(std::u16string_view text, std::u16string_view what) {
  std::u16string result;
  result.reserve(text.size());
  size_t from = 0;
  while (!what.empty()) {
    const size_t found = text.find(what, from);
    if (found == std::u16string_view::npos) {
      break;
    }
    result.append(text.substr(from, found - from));
    from = found + what.size();
  }
  result.append(text.substr(from));
  return result;
}

}  // namespace

char16_t cp1252ToChar(uint8_t code) {
  if (code >= 0x80 && code <= 0x9F) {
    return kCp1252High[code - 0x80U];
  }
  return code;
}

std::optional<uint8_t> cp1252FromChar(char16_t ch) {
  if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) {
    return static_cast<uint8_t>(ch);
  }
  for (size_t i = 0; i < kCp1252High.size(); ++i) {
    if (kCp1252High[i] == ch) {
      return static_cast<uint8_t>(0x80U + i);
    }
  }
  return std::nullopt;
}

FixedLocale::FixedLocale(std::u16string decimalSep, std::u16string thousandsSep)
    : m_decimalSep(std::move(decimalSep)), m_thousandsSep(std::move(thousandsSep)) {}

std::u16string FixedLocale::formatNumber(double value, std::u16string_view format) const {
  if (std::isnan(value)) {
    return u"NaN";
  }
  if (std::isinf(value)) {
    return value < 0 ? u"-\u221E" : u"\u221E";
  }
  const NumberPattern pattern = readPattern(format);

  // The shortest decimal text that reads back as `value`, rounded at the last place the pattern
  // allows, so that 2.675 with two places gives 2.68 as it reads.
  std::array<char, 400> buffer{};
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                     std::chars_format::fixed);
  const std::string_view plain(buffer.data(), static_cast<size_t>(written.ptr - buffer.data()));
  const size_t point = plain.find('.');
  std::string integer(plain.substr(0, point));
  std::string fraction(point == std::string_view::npos ? std::string_view{}
                                                       : plain.substr(point + 1));
  if (fraction.size() > pattern.MaxFractionDigits) {
    const bool roundUp = fraction[pattern.MaxFractionDigits] >= '5';
    fraction.resize(pattern.MaxFractionDigits);
    if (roundUp && incrementDigits(fraction) && incrementDigits(integer)) {
      integer.insert(integer.begin(), '1');
    }
  }
  while (fraction.size() > pattern.MinFractionDigits && fraction.back() == '0') {
    fraction.pop_back();
  }
  if (fraction.size() < pattern.MinFractionDigits) {
    fraction.append(pattern.MinFractionDigits - fraction.size(), '0');
  }
  const size_t firstSignificant = integer.find_first_not_of('0');
  integer.erase(0, firstSignificant == std::string::npos ? integer.size() : firstSignificant);
  if (integer.size() < pattern.MinIntegerDigits) {
    integer.insert(0, pattern.MinIntegerDigits - integer.size(), '0');
  }
  if (integer.empty() && fraction.empty()) {
    // Appended rather than assigned: GCC 12 at -O3 reports a false -Wrestrict for the assignment.
    integer.push_back('0');
  }

  std::u16string result;
  const bool zero = integer.find_first_not_of('0') == std::string::npos &&
                    fraction.find_first_not_of('0') == std::string::npos;
  if (value < 0 && !zero) {
    result += u'-';
  }
  for (size_t i = 0; i < integer.size(); ++i) {
    const size_t remaining = integer.size() - i;
    if (pattern.GroupSize != 0 && i != 0 && remaining % pattern.GroupSize == 0) {
      result += m_thousandsSep;
    }
    result += static_cast<char16_t>(integer[i]);
  }
  if (!fraction.empty()) {
    result += m_decimalSep;
    for (const char ch : fraction) {
      result += static_cast<char16_t>(ch);
    }
  }
  return result;
}

double FixedLocale::parseNumber(std::u16string_view text) const {
  // Thousands separators may stand anywhere and are dropped; what is left must be an optional
  // minus, digits and at most one decimal separator, with at least one digit.
  const std::u16string compact = removeAll(trimBlanks(text), m_thousandsSep);
  std::u16string_view rest = compact;
  std::string number;
  number.reserve(rest.size() + 1);
  if (!rest.empty() && rest.front() == u'-') {
    number += '-';
    rest.remove_prefix(1);
  }
  bool seenDecimal = false;
  size_t digits = 0;
  while (!rest.empty()) {
    if (!m_decimalSep.empty() && rest.starts_with(m_decimalSep)) {
      if (seenDecimal) {
        raiseError(kErrTypeMismatch);
      }
      seenDecimal = true;
      number += '.';
      rest.remove_prefix(m_decimalSep.size());
    } else if (rest.front() >= u'0' && rest.front() <= u'9') {
      number += static_cast<char>(rest.front());
      ++digits;
      rest.remove_prefix(1);
    } else {
      raiseError(kErrTypeMismatch);
    }
  }
  if (digits == 0) {
    raiseError(kErrTypeMismatch);
  }
  double value = 0;
  const auto parsed = std::from_chars(number.data(), number.data() + number.size(), value);
  if (parsed.ec == std::errc::result_out_of_range) {
    // Too small to tell from zero is zero; too large is no finite number.
    const size_t firstSignificant = number.find_first_not_of("-0");
    if (firstSignificant != std::string::npos && number[firstSignificant] != '.') {
      raiseError(kErrTypeMismatch);
    }
    return 0.0;
  }
  if (parsed.ec != std::errc{} || !std::isfinite(value)) {
    raiseError(kErrTypeMismatch);
  }
  return value;
}

char16_t FixedLocale::charFromCode(int16_t keyAscii) const {
  if (keyAscii < 0 || keyAscii > 0xFF) {
    return kReplacementChar;
  }
  return cp1252ToChar(static_cast<uint8_t>(keyAscii));
}

int16_t FixedLocale::codeFromChar(char16_t ch) const {
  const std::optional<uint8_t> code = cp1252FromChar(ch);
  return code ? static_cast<int16_t>(*code) : kQuestionMark;
}

}  // namespace mkvorn::box
