#include "mkvorn/mask/number_format.h"

#include "mkvorn/mask/state.h"
#include "mkvorn/mask/text.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace mkvorn::mask {

namespace {

// A separator is one character; a separator of any other length matches nothing.
bool isOneChar(const std::u16string& sep, char16_t ch) {
  return sep.size() == 1 && ch == sep[0];
}

bool isSeparator(const State& state, char16_t ch) {
  return isOneChar(state.DecimalSep, ch) || isOneChar(state.ThousandsSep, ch);
}

// The digits of the text from the least significant one on: the zeros that pad the decimal
// part, then the kept decimals read backwards, then the integer part read backwards. Separators
// and dropped blanks are passed over. Reading the text in place keeps long texts to a few passes.
class DigitsFromRight {
 public:
  DigitsFromRight(const State& state, bool dropBlanks, size_t zeros, std::u16string_view decimals,
                  std::u16string_view integer)
      : m_state(state),
        m_dropBlanks(dropBlanks),
        m_zeros(zeros),
        m_parts{decimals, integer},
        m_left(decimals.size()) {
    settle();
  }

  bool done() const { return m_zeros == 0 && m_part == m_parts.size(); }

  char16_t next() {
    if (m_zeros > 0) {
      --m_zeros;
      return u'0';
    }
    --m_left;
    const char16_t ch = m_parts[m_part][m_left];
    settle();
    return ch;
  }

 private:
  bool passedOver(char16_t ch) const {
    return isSeparator(m_state, ch) || (m_dropBlanks && ch == u' ');
  }

  // Moves to the next character that is a digit of the text, or past the end.
  void settle() {
    while (m_part < m_parts.size()) {
      while (m_left > 0 && passedOver(m_parts[m_part][m_left - 1])) {
        --m_left;
      }
      if (m_left > 0) {
        return;
      }
      ++m_part;
      if (m_part < m_parts.size()) {
        m_left = m_parts[m_part].size();
      }
    }
  }

  const State& m_state;
  bool m_dropBlanks;
  size_t m_zeros;
  std::array<std::u16string_view, 2> m_parts;
  size_t m_part = 0;
  size_t m_left;
};

}  // namespace

std::u16string FormatNumber(const State& state, std::u16string_view text) {
  // Nothing but blanks is the value zero.
  if (trim(text).empty()) {
    return ReverseString(state.Template);
  }

  // Blanks inside the text are no digits and are dropped, unless a blank is one of the
  // separators; they count for nothing, not even as decimals.
  const bool dropBlanks = !isSeparator(state, u' ');

  // Bring the decimal part to exactly DecimalPlaces characters: surplus is cut, never rounded;
  // a text without a decimal separator is whole units. Without decimal places a decimal
  // separator in the text is simply passed over.
  const auto places = static_cast<size_t>(std::max<int16_t>(state.DecimalPlaces, 0));
  std::u16string_view integer = text;
  std::u16string_view decimals;
  size_t padZeros = places;
  if (places > 0 && state.DecimalSep.size() == 1) {
    const size_t decimalAt = text.find(state.DecimalSep[0]);
    if (decimalAt != std::u16string_view::npos) {
      integer = text.substr(0, decimalAt);
      size_t end = decimalAt + 1;
      size_t kept = 0;
      while (end < text.size() && kept < places) {
        if (!(dropBlanks && text[end] == u' ')) {
          ++kept;
        }
        ++end;
      }
      decimals = text.substr(decimalAt + 1, end - decimalAt - 1);
      padZeros = places - kept;
    }
  }
  DigitsFromRight digits(state, dropBlanks, padZeros, decimals, integer);

  // Lay the digits into the mask from its right end; a mask separator is written only when a
  // digit follows it, and digits beyond the mask's left end go on without separators.
  const std::u16string& reversedMask = state.ReversedMask;
  const std::u16string& zeroTemplate = state.Template;
  std::u16string result;
  result.reserve(text.size() + places + reversedMask.size() + zeroTemplate.size());
  for (size_t k = 0; !digits.done(); ++k) {
    if (k < reversedMask.size() && isSeparator(state, reversedMask[k])) {
      result.push_back(reversedMask[k]);
    } else {
      result.push_back(digits.next());
    }
  }

  // Complete the left side from the zero display (both are still written backwards).
  while (result.size() < zeroTemplate.size()) {
    result.push_back(zeroTemplate[result.size()]);
  }

  // Drop leading zeros down to the zero display's length, each with a separator right after it.
  // A zero just before the decimal separator stays, so values below one keep their units digit.
  // The result is still backwards here: displayed position p is at index size - 1 - p.
  const size_t size = result.size();
  const auto shownAt = [&](size_t p) { return result[size - 1 - p]; };
  size_t p = 0;
  while (p < size && shownAt(p) == u'0' && size - p > zeroTemplate.size() &&
         !(p + 1 < size && isOneChar(state.DecimalSep, shownAt(p + 1)))) {
    ++p;
    if (p < size && isSeparator(state, shownAt(p))) {
      ++p;
    }
  }
  result.resize(size - p);
  std::reverse(result.begin(), result.end());
  return result;
}

}  // namespace mkvorn::mask
