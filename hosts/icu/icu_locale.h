// The locale service of a named locale, on ICU: numbers are formatted and parsed with the locale's
// separators, and key-press character codes go through the locale's legacy code page.
#pragma once

#include "mkvorn/host/locale.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>

namespace mkvorn::icu {

/// The locale services of one locale. Digits are always 0-9 (the control types and shows
/// them), so a locale whose own numbering system differs uses the separators that go with
/// 0-9. Copyable (copies share their caches); every operation is const and may be called from
/// several threads at once. The code page's converter and the number formatters are made once
/// per locale object, and the characters of the single-byte codes and the codes of the first
/// 256 characters are looked up in tables made on first use.
class IcuLocale final : public host::Locale {
 public:
  /// The locale called `name` ("de_DE", "en_US", "fr_CH", "de-DE", "de_DE.UTF-8" ...). "C" and
  /// "POSIX" (also "C.UTF-8") are the neutral locale, en_US_POSIX: "." for decimals, "," for
  /// thousands. A name whose language ICU has no data for (including "" and "root"), or whose
  /// region has no data for that language ("de_XX"), raises error 5 with the description
  /// `unknown locale "NAME"`.
  explicit IcuLocale(std::string_view name);

  /// The names of the locales that ICU has data for, sorted: those that the constructor takes
  /// ("de", "de_AT", "de_DE", ...).
  static std::vector<std::string> knownNames();

  /// ICU's default locale, which follows LC_ALL / LC_MESSAGES / LANG when first asked for.
  static IcuLocale processDefault();

  /// `value` formatted with the pattern `format` ("#,###.##": "," groups, "." is the decimal
  /// point) under the locale's symbols, grouping from the first thousand and rounding half away
  /// from zero. Error 5 when ICU rejects the pattern.
  std::u16string formatNumber(double value, std::u16string_view format) const override;

  /// `text` as a number. Leading and trailing blanks are ignored and the locale's thousands
  /// separator may stand anywhere; the rest must be an optional sign, digits and at most one
  /// decimal separator, with at least one digit and a finite value. Error 13 otherwise.
  double parseNumber(std::u16string_view text) const override;

  /// The character of `keyAscii` in the locale's code page: 0..255 a single byte, a negative
  /// code the double-byte character (lead byte high) in a double-byte code page. "?" for a
  /// code without a character.
  char16_t charFromCode(int16_t keyAscii) const override;

  /// The code of `ch` in the locale's code page (negative for a double-byte character); 63
  /// ("?") for a character that the code page lacks.
  int16_t codeFromChar(char16_t ch) const override;

  /// The ICU name of the locale, such as "de_DE".
  std::string name() const;
  /// The number of the locale's legacy code page: 1252, 1250, 1251, ..., 932.
  int codePage() const { return m_codePage; }

 private:
  // The tag keeps this apart from the public constructor, since a name converts to a locale.
  struct FromIcu {};
  IcuLocale(FromIcu /*tag*/, const ::icu::Locale& locale);

  ::icu::Locale m_locale;
  ::icu::DecimalFormatSymbols m_symbols;
  int m_codePage;
  std::string m_converterName;
  // The converter, the formatters and the code tables, shared by copies.
  struct Cache;
  std::shared_ptr<Cache> m_cache;
};

}  // namespace mkvorn::icu
