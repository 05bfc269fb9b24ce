// A locale service with two given separators and code page 1252, for hosts and tests that need
// no locale data, and the code page 1252 conversions that such hosts share.
#pragma once

#include "mkvorn/host/locale.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mkvorn::box {

/// A locale given its two separators directly, with code page 1252.
class FixedLocale final : public host::Locale {
 public:
  FixedLocale(std::u16string decimalSep, std::u16string thousandsSep);

  /// Formats with a pattern of "#", "0", "," (grouping) and "." (decimal point), such as
  /// "#,###.##" or "#,##0.00". The number is rounded as it is written, half away from zero
  /// (2.675 with two places gives 2.68).
  std::u16string formatNumber(double value, std::u16string_view format) const override;
  /// Strict: optional sign, digits with thousands separators anywhere, one decimal separator;
  /// leading and trailing blanks allowed; error 13 otherwise.
  double parseNumber(std::u16string_view text) const override;
  char16_t charFromCode(int16_t keyAscii) const override;
  int16_t codeFromChar(char16_t ch) const override;

 private:
  std::u16string m_decimalSep;
  std::u16string m_thousandsSep;
};

/// Code page 1252 conversions, shared by hosts that have no code page of their own.
char16_t cp1252ToChar(uint8_t code);
/// The code of `ch` in code page 1252, or std::nullopt when it has none.
std::optional<uint8_t> cp1252FromChar(char16_t ch);

}  // namespace mkvorn::box
