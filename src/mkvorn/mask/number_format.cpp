#include "mkvorn/mask/number_format.h"

#include "mkvorn/mask/state.h"
#include "mkvorn/mask/text.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>

namespace mkvorn::mask {

namespace {

// The separators as read once for a whole formatting: a separator is one character, and one of
// any other length matches nothing.
class SeparatorChars {
 public:
  explicit SeparatorChars(const State& state)
      : m_hasDecimal(state.DecimalSep.size() == 1),
        m_hasThousands(state.ThousandsSep.size() == 1),
        m_decimal(m_hasDecimal ? state.DecimalSep[0] : u'\0'),
        m_thousands(m_hasThousands ? state.ThousandsSep[0] : u'\0') {}

  bool isDecimal(char16_t ch) const { return m_hasDecimal && ch == m_decimal; }
  bool isSeparator(char16_t ch) const {
    return (m_hasDecimal && ch == m_decimal) || (m_hasThousands && ch == m_thousands);
  }
  bool hasDecimal() const { return m_hasDecimal; }
  char16_t decimal() const { return m_decimal; }

 private:
  bool m_hasDecimal;
  bool m_hasThousands;
  char16_t m_decimal;
  char16_t m_thousands;
};

// Whether `text` is a view into the characters of `out`.
bool overlaps(std::u16string_view text, const std::u16string& out) {
  const std::less<const char16_t*> before;
  return !text.empty() && !before(text.data(), out.data()) &&
         before(text.data(), out.data() + out.capacity());
}

}  // namespace

void FormatNumberInto(const State& state, std::u16string_view text, std::u16string& out) {
  if (overlaps(text, out)) {
    const std::u16string copy(text);
    FormatNumberInto(state, copy, out);
    return;
  }
  const std::u16string& zeroTemplate = state.Template;

  // Nothing but blanks is the value zero.
  if (std::all_of(text.begin(), text.end(), [](char16_t ch) { return ch == u' '; })) {
    out.assign(zeroTemplate.rbegin(), zeroTemplate.rend());
    return;
  }

  const SeparatorChars seps(state);
  // Blanks inside the text are no digits and are dropped, unless a blank is one of the
  // separators; they count for nothing, not even as decimals. Separators are passed over too.
  const bool dropBlanks = !seps.isSeparator(u' ');
  const auto passedOver = [&seps, dropBlanks](char16_t ch) {
    return (dropBlanks && ch == u' ') || seps.isSeparator(ch);
  };

  // Bring the decimal part to exactly DecimalPlaces characters: surplus is cut, never rounded;
  // a text without a decimal separator is whole units. Without decimal places a decimal
  // separator in the text is simply passed over.
  const auto places = static_cast<size_t>(std::max<int16_t>(state.DecimalPlaces, 0));
  std::u16string_view integer = text;
  std::u16string_view decimals;
  size_t padZeros = places;
  if (places > 0 && seps.hasDecimal()) {
    const size_t decimalAt = text.find(seps.decimal());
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

  // The display is written from its right end to the left, into the end of `out`: the digits
  // from the least significant one on (the zeros that pad the decimal part, the kept decimals,
  // the integer part), each laid into the mask read from its right end. A mask separator is
  // written only when a digit follows it, and digits beyond the mask's left end go on without
  // separators.
  const std::u16string& reversedMask = state.ReversedMask;
  const size_t maskSize = reversedMask.size();
  const size_t room = std::max(text.size() + padZeros + maskSize, zeroTemplate.size());
  // A display of the usual length is laid out on the stack and copied into `out` once.
  std::array<char16_t, 256> local;  // NOLINT(cppcoreguidelines-pro-type-member-init)
  const bool onStack = room <= local.size();
  if (!onStack) {
    out.resize(room);
  }
  char16_t* const first = onStack ? local.data() : out.data();
  char16_t* const last = first + room;
  char16_t* write = last;
  size_t k = 0;
  const auto lay = [&](char16_t digit) {
    while (k < maskSize && seps.isSeparator(reversedMask[k])) {
      *--write = reversedMask[k];
      ++k;
    }
    *--write = digit;
    ++k;
  };
  for (size_t i = 0; i < padZeros; ++i) {
    lay(u'0');
  }
  const auto layDigitsOf = [&](std::u16string_view part) {
    for (size_t i = part.size(); i > 0; --i) {
      const char16_t ch = part[i - 1];
      if (!passedOver(ch)) {
        lay(ch);
      }
    }
  };
  layDigitsOf(decimals);
  layDigitsOf(integer);

  // Complete the left side from the zero display (written backwards).
  while (static_cast<size_t>(last - write) < zeroTemplate.size()) {
    const auto laid = static_cast<size_t>(last - write);
    *--write = zeroTemplate[laid];
  }

  // Drop leading zeros down to the zero display's length, each with a separator right after it.
  // A zero just before the decimal separator stays, so values below one keep their units digit.
  const auto size = static_cast<size_t>(last - write);
  size_t p = 0;
  while (p < size && write[p] == u'0' && size - p > zeroTemplate.size() &&
         !(p + 1 < size && seps.isDecimal(write[p + 1]))) {
    ++p;
    if (p < size && seps.isSeparator(write[p])) {
      ++p;
    }
  }
  if (onStack) {
    out.assign(write + p, static_cast<size_t>(last - write) - p);
  } else {
    out.erase(0, static_cast<size_t>(write - first) + p);
  }
}

std::u16string FormatNumber(const State& state, std::u16string_view text) {
  std::u16string result;
  FormatNumberInto(state, text, result);
  return result;
}

}  // namespace mkvorn::mask
