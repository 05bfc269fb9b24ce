#include "mkvorn/mask/number_format.h"

#include "mkvorn/mask/state.h"
#include "mkvorn/mask/text.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>

namespace mkvorn::mask {

namespace {

// Whether `text` is a view into the characters of `out`.
bool overlaps(std::u16string_view text, const std::u16string& out) {
  const std::less<> before;
  return !text.empty() && !before(text.data(), out.data()) &&
         before(text.data(), out.data() + out.capacity());
}

// A text split at its first decimal separator, its decimal part brought to exactly `places`
// characters: surplus is cut, never rounded, and the missing ones are zeros to pad with. A text
// without a decimal separator is whole units. Blanks that are dropped count for nothing, not
// even as decimals.
struct DecimalSplit {
  std::u16string_view Integer;
  std::u16string_view Decimals;
  size_t PadZeros = 0;
};

DecimalSplit splitDecimals(std::u16string_view text, size_t places, const SeparatorChars& seps,
                           bool dropBlanks) {
  DecimalSplit split{text, {}, places};
  // Without decimal places a decimal separator in the text is simply passed over.
  if (places == 0 || !seps.hasDecimal()) {
    return split;
  }
  const size_t decimalAt = text.find(seps.decimal());
  if (decimalAt == std::u16string_view::npos) {
    return split;
  }
  size_t end = decimalAt + 1;
  size_t kept = 0;
  while (end < text.size() && kept < places) {
    if (!(dropBlanks && text[end] == u' ')) {
      ++kept;
    }
    ++end;
  }
  split.Integer = text.substr(0, decimalAt);
  split.Decimals = text.substr(decimalAt + 1, end - decimalAt - 1);
  split.PadZeros = places - kept;
  return split;
}

// How many characters at the left of `display` go: leading zeros down to the zero display's
// length, each with a separator right after it. A zero just before the decimal separator stays,
// so values below one keep their units digit.
size_t leadingZerosToDrop(const char16_t* display, size_t size, size_t zeroDisplaySize,
                          const SeparatorChars& seps) {
  size_t p = 0;
  while (p < size && display[p] == u'0' && size - p > zeroDisplaySize &&
         !(p + 1 < size && seps.isDecimal(display[p + 1]))) {
    ++p;
    if (p < size && seps.isSeparator(display[p])) {
      ++p;
    }
  }
  return p;
}

}  // namespace

void formatNumberInto(const State& state, std::u16string_view text, std::u16string& out) {
  if (overlaps(text, out)) {
    const std::u16string copy(text);
    formatNumberInto(state, copy, out);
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
  // separators. Separators are passed over too.
  const bool dropBlanks = !seps.isSeparator(u' ');
  const auto passedOver = [&seps, dropBlanks](char16_t ch) {
    return (dropBlanks && ch == u' ') || seps.isSeparator(ch);
  };
  const DecimalSplit split = splitDecimals(
      text, static_cast<size_t>(std::max<int16_t>(state.DecimalPlaces, 0)), seps, dropBlanks);

  // The display is written from its right end to the left: the digits from the least
  // significant one on (the zeros that pad the decimal part, the kept decimals, the integer
  // part), each laid into the mask read from its right end. A mask separator is written only
  // when a digit follows it, and digits beyond the mask's left end go on without separators.
  const std::u16string& reversedMask = state.ReversedMask;
  const size_t maskSize = reversedMask.size();
  const size_t room = std::max(text.size() + split.PadZeros + maskSize, zeroTemplate.size());
  // A display of the usual length is laid out on the stack and copied into `out` once; a longer
  // one is laid out in the end of `out`.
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
  const auto layDigitsOf = [&](std::u16string_view part) {
    for (size_t i = part.size(); i > 0; --i) {
      const char16_t ch = part[i - 1];
      if (!passedOver(ch)) {
        lay(ch);
      }
    }
  };
  for (size_t i = 0; i < split.PadZeros; ++i) {
    lay(u'0');
  }
  layDigitsOf(split.Decimals);
  layDigitsOf(split.Integer);

  // Complete the left side from the zero display (written backwards).
  while (static_cast<size_t>(last - write) < zeroTemplate.size()) {
    const auto laid = static_cast<size_t>(last - write);
    *--write = zeroTemplate[laid];
  }

  const auto size = static_cast<size_t>(last - write);
  const size_t dropped = leadingZerosToDrop(write, size, zeroTemplate.size(), seps);
  if (onStack) {
    // Written over in place, which costs less than assigning a new text of about the same length.
    out.resize(size - dropped);
    std::copy(write + dropped, last, out.begin());
  } else {
    out.erase(0, static_cast<size_t>(write - first) + dropped);
  }
}

std::u16string FormatNumber(const State& state, std::u16string_view text) {
  std::u16string result;
  formatNumberInto(state, text, result);
  return result;
}

}  // namespace mkvorn::mask
