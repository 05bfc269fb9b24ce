// Small helpers that let the control's algorithms read as they are described: 1-based
// positions, "the character at a position, empty beyond the end", and the separator tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace mkvorn::mask {

struct State;

/// The character at 1-based `pos` as a one-character view; empty when `pos` is below 1 or past
/// the end.
constexpr std::u16string_view charAt(std::u16string_view text, int64_t pos) {
  if (pos < 1 || pos > static_cast<int64_t>(text.size())) {
    return {};
  }
  return text.substr(static_cast<size_t>(pos - 1), 1);
}

/// The length of `text` as a signed number, for arithmetic with positions.
constexpr int64_t len(std::u16string_view text) {
  return static_cast<int64_t>(text.size());
}

/// The first `n` characters (all of them when `n` exceeds the length; none for n <= 0).
std::u16string_view left(std::u16string_view text, int64_t n);
/// The last `n` characters.
std::u16string_view right(std::u16string_view text, int64_t n);
/// `text` without leading and trailing blanks (U+0020 only).
std::u16string_view trim(std::u16string_view text);

/// Equal texts, compared as whole blocks of memory rather than character by character.
inline bool sameText(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0);
}

/// `to` becomes a copy of `text`, which is no view of `to`, in the storage it has when that is
/// large enough: a display copied per keystroke takes this shorter path than `assign`, which
/// allows for the text being a view of itself.
inline void copyText(std::u16string& to, std::u16string_view text) {
  to.clear();
  to.append(text);
}

/// Overwrites the characters of `text` and empties it, keeping its storage: a secret is wiped
/// before the memory that held it can be freed.
inline void wipeText(std::u16string& text) {
  std::fill(text.begin(), text.end(), u'\0');
  text.clear();
}

/// The locale's separators of `state` read once, for work over a whole text. A separator is one
/// character; one of any other length matches no character at all.
class SeparatorChars {
 public:
  SeparatorChars(std::u16string_view decimal, std::u16string_view thousands)
      : m_hasDecimal(decimal.size() == 1),
        m_hasThousands(thousands.size() == 1),
        m_decimal(m_hasDecimal ? decimal[0] : u'\0'),
        m_thousands(m_hasThousands ? thousands[0] : u'\0') {}
  /// The separators of a state record (anything with DecimalSep and ThousandsSep).
  template <class Record>
  static SeparatorChars of(const Record& state) {
    return {state.DecimalSep, state.ThousandsSep};
  }

  bool hasDecimal() const { return m_hasDecimal; }
  char16_t decimal() const { return m_decimal; }
  bool hasThousands() const { return m_hasThousands; }
  char16_t thousands() const { return m_thousands; }
  // The character is compared first: most characters are digits, which fail at once.
  bool isDecimal(char16_t ch) const { return ch == m_decimal && m_hasDecimal; }
  bool isSeparator(char16_t ch) const {
    return (ch == m_decimal && m_hasDecimal) || (ch == m_thousands && m_hasThousands);
  }
  /// The index of the first decimal separator of `text`, or its length when there is none: where
  /// the integer part of a display ends.
  size_t integerEnd(std::u16string_view text) const {
    for (size_t i = 0; i < text.size(); ++i) {
      if (isDecimal(text[i])) {
        return i;
      }
    }
    return text.size();
  }

 private:
  bool m_hasDecimal;
  bool m_hasThousands;
  char16_t m_decimal;
  char16_t m_thousands;
};

/// The characters of `text` in reverse order.
std::u16string ReverseString(std::u16string_view text);
/// `text` without every character equal to the decimal or thousands separator.
std::u16string StripSeparators(const State& state, std::u16string_view text);
/// True when the character at 1-based `pos` equals the decimal or thousands separator.
bool IsSeparatorAt(const State& state, std::u16string_view text, int64_t pos);
/// True when the character at 1-based `pos` is a literal "." or ",".
bool IsMaskSeparatorAt(std::u16string_view text, int64_t pos);

}  // namespace mkvorn::mask
