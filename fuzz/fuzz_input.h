// Reads a fuzzer's bytes as a script: small numbers, texts drawn mostly from the characters that
// masks, numbers and the locales' separators are made of, and the locale to run under.
#pragma once

#include "mkvorn/host/locale.h"
#include "mkvorn/hosts/reference/reference_host.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace mkvorn::fuzz {

/// A cursor over the input. Reading past the end gives zeros, so every input is a whole script.
class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

  bool empty() const { return m_pos >= m_size; }

  uint8_t byte() { return empty() ? uint8_t{0} : m_data[m_pos++]; }

  int16_t int16() {
    const auto high = static_cast<uint16_t>(byte() << 8);
    return static_cast<int16_t>(high | byte());
  }

  /// A small number from 0 to `limit` - 1, biased to small values by its byte.
  int32_t below(int32_t limit) { return limit <= 0 ? 0 : byte() % limit; }

  /// One character: most bytes pick from the characters masks and numbers are made of (digits
  /// of other scripts and characters outside any one code page among them); the rest give any
  /// UTF-16 code unit (lone surrogates included).
  char16_t character() {
    static constexpr std::u16string_view kAlphabet =
        u"0123456789#Z?Xx,. _/-()Aaz\u00A0\u202F'\u2019\u20AC\u00E9\r\n\t"
        u"\uFF13\u0663\u0967\u6771\u03A9\uFF0C\uFF0E";
    const uint8_t b = byte();
    if (b < 0xF0) {
      return kAlphabet[b % kAlphabet.size()];
    }
    return static_cast<char16_t>(static_cast<uint16_t>(int16()));
  }

  /// A text of up to `maxLength` characters.
  std::u16string text(size_t maxLength) {
    const size_t length = byte() % (maxLength + 1);
    std::u16string out;
    out.reserve(length);
    for (size_t i = 0; i < length && !empty(); ++i) {
      out.push_back(character());
    }
    return out;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

/// The locale of one run: the usual separator pairs, a blank thousands separator, and one pair
/// of characters that are no separators anywhere.
inline std::unique_ptr<host::Locale> makeLocale(uint8_t choice) {
  struct Pair {
    std::u16string_view DecimalSep;
    std::u16string_view ThousandsSep;
  };
  static constexpr std::array<Pair, 7> kPairs = {{
      {u",", u"."},
      {u".", u","},
      {u",", u"\u00A0"},
      {u".", u"\u2019"},
      {u",", u" "},
      {u",", u"\u202F"},
      {u"a", u"b"},
  }};
  const Pair& pair = kPairs[choice % kPairs.size()];
  return std::make_unique<box::FixedLocale>(std::u16string(pair.DecimalSep),
                                            std::u16string(pair.ThousandsSep));
}

}  // namespace mkvorn::fuzz
