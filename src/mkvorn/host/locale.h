// The locale services of the host: number formatting and conversion under the user's regional
// settings, and the legacy code page in which key-press notifications report characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mkvorn::host {

/// Locale-aware services. Implementations: the ICU locale and the fixed-separator locale.
class Locale {
 public:
  virtual ~Locale() = default;

  /// `value` formatted with a format text such as "#,###.##" under the locale's separators.
  virtual std::u16string formatNumber(double value, std::u16string_view format) const = 0;

  /// `text` as a number, accepting the locale's decimal and thousands separators; error 13
  /// "Type mismatch" for text that is no number.
  virtual double parseNumber(std::u16string_view text) const = 0;

  /// The character whose code in the locale's code page is `keyAscii`.
  virtual char16_t charFromCode(int16_t keyAscii) const = 0;

  /// The code of `ch` in the locale's code page; 63 ("?") for a character outside it.
  virtual int16_t codeFromChar(char16_t ch) const = 0;

 protected:
  Locale() = default;
  Locale(const Locale&) = default;
  Locale& operator=(const Locale&) = default;
  Locale(Locale&&) = default;
  Locale& operator=(Locale&&) = default;
};

/// True when `ch` may be a decimal or thousands separator: a blank, a punctuation mark or a
/// symbol, but no letter, no digit and none of "#", "?" and "_", which mean input positions in a
/// mask. The command line and form files accept the same separators.
bool isSeparatorChar(char16_t ch);

/// Whether `ch` is a character that text may hold as typed: U+0020 and up, except the control
/// characters U+007F to U+009F, the surrogates (halves of characters beyond U+FFFF) and what
/// lies past U+10FFFF.
constexpr bool isTypableChar(char32_t ch) {
  return ch >= 0x20 && !(ch >= 0x7F && ch <= 0x9F) && !(ch >= 0xD800 && ch <= 0xDFFF) &&
         ch <= 0x10FFFF;
}

}  // namespace mkvorn::host
