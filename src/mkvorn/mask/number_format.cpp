#include "mkvorn/mask/number_format.h"

#include "mkvorn/mask/state.h"
#include "mkvorn/mask/text.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace mkvorn::mask {

namespace {

// Whether `text` is a view into the characters of `out`.
bool overlaps(std::u16string_view text, const std::u16string& out) {
  const std::less<> before;
  return !text.empty() && !before(text.data(), out.data()) &&
         before(text.data(), out.data() + out.capacity());
}

// The characters formatting tells apart: the locale's two separators and the blank. They are
// compared as 32-bit values, so that a separator the locale does not have (one that is not a
// single character) can be kNone, which no character equals. A character above the highest of
// them is none of them, which one comparison tells: a digit under the usual separators.
class FormatChars {
 public:
  static constexpr uint32_t kNone = 0x10000;

  explicit FormatChars(const State& state)
      : m_decimal(single(state.DecimalSep)),
        m_thousands(single(state.ThousandsSep)),
        m_highest(std::max({uint32_t{u' '}, orZero(m_decimal), orZero(m_thousands)})) {}

  uint32_t decimal() const { return m_decimal; }
  uint32_t thousands() const { return m_thousands; }
  bool isDecimal(char16_t ch) const { return ch == m_decimal; }
  bool isSeparator(char16_t ch) const {
    return ch <= m_highest && (ch == m_decimal || ch == m_thousands);
  }
  /// Separators and blanks: the characters of a text that are no digits. (A blank that is kept
  /// is a separator.)
  bool isPassedOver(char16_t ch) const {
    return ch <= m_highest && (ch == u' ' || ch == m_decimal || ch == m_thousands);
  }

 private:
  static uint32_t single(const std::u16string& separator) {
    return separator.size() == 1 ? separator[0] : kNone;
  }
  static uint32_t orZero(uint32_t ch) { return ch == kNone ? 0 : ch; }

  uint32_t m_decimal;
  uint32_t m_thousands;
  uint32_t m_highest;
};

// Whether none of `chars` is `a`, `b` or `c`. Written without an early exit, so that the
// compiler compares many characters at once.
bool noneOf(std::u16string_view chars, char16_t a, char16_t b, char16_t c) {
  uint16_t found = 0;
  for (const char16_t ch : chars) {
    found |= static_cast<uint16_t>(static_cast<uint16_t>(ch == a) | static_cast<uint16_t>(ch == b) |
                                   static_cast<uint16_t>(ch == c));
  }
  return found == 0;
}

// Texts from this length on are laid out a stretch at a time where they can.
constexpr size_t kLongText = 16;

// Where laying digits into a numeric mask from its right end has got to: the leftmost character
// written, and the position in the mask (read from its right end) that the next digit takes.
struct Laying {
  char16_t* Write;
  size_t MaskAt;
};

// Lays the digits of the characters [from, to) of `text`, from the last one on, into
// `reversedMask` from `at`, as formatWithInserted does, for a long text: a stretch of it without
// any character to pass over, laid where the mask has no separator (or beyond its end), is
// copied as it is, and any other stretch of the shortest length is laid character by character.
// Returns where the laying has got to.
Laying layInStretches(Laying at, const FormatChars& chars, std::u16string_view reversedMask,
                      const char16_t* text, size_t from, size_t to) {
  constexpr size_t kShortest = kLongText;
  constexpr size_t kLongest = 256;
  // A separator the locale does not have stands in for by the blank in the text, which is
  // passed over as well, and by the other separator in the mask, which has none when both are
  // missing.
  const auto orElse = [](uint32_t ch, uint32_t other) {
    return static_cast<char16_t>(ch != FormatChars::kNone ? ch : other);
  };
  const uint32_t decimal = chars.decimal();
  const uint32_t thousands = chars.thousands();
  const char16_t textDecimal = orElse(decimal, u' ');
  const char16_t textThousands = orElse(thousands, u' ');
  const bool maskHasSeparators = decimal != FormatChars::kNone || thousands != FormatChars::kNone;
  const char16_t maskDecimal = orElse(decimal, thousands);
  const char16_t maskThousands = orElse(thousands, decimal);
  const auto plain = [&](std::u16string_view part) {
    return noneOf(part, u' ', textDecimal, textThousands) &&
           (at.MaskAt >= reversedMask.size() || !maskHasSeparators ||
            noneOf(reversedMask.substr(at.MaskAt, part.size()), maskDecimal, maskThousands,
                   maskThousands));
  };
  size_t i = to;
  while (i > from) {
    const size_t room =
        at.MaskAt < reversedMask.size() ? reversedMask.size() - at.MaskAt : kLongest;
    const size_t stretch = std::min({i - from, kLongest, room});
    if (stretch >= kShortest && plain(std::u16string_view(text + i - stretch, stretch))) {
      i -= stretch;
      at.Write -= stretch;
      std::copy_n(text + i, stretch, at.Write);
      at.MaskAt += stretch;
      continue;
    }
    const size_t next = i - from > kShortest ? i - kShortest : from;
    for (; i > next; --i) {
      const char16_t ch = text[i - 1];
      if (chars.isPassedOver(ch)) {
        continue;
      }
      while (at.MaskAt < reversedMask.size() && chars.isSeparator(reversedMask[at.MaskAt])) {
        *--at.Write = reversedMask[at.MaskAt++];
      }
      *--at.Write = ch;
      ++at.MaskAt;
    }
  }
  return at;
}

// formatNumberInto of `text` with `digit` inserted at `at`, the text put together first.
void formatAssembled(const State& state, std::u16string_view text, size_t at, char16_t digit,
                     std::u16string& out) {
  std::u16string whole(text.substr(0, at));
  whole += digit;
  whole += text.substr(at);
  formatNumberInto(state, whole, out);
}

// Where the decimal part of a text is: the text split at its first decimal separator (at `at`
// or after it), the decimals brought to exactly DecimalPlaces characters: surplus is cut, never
// rounded, and the missing ones are zeros to pad with. A text without a decimal separator is
// whole units. Blanks are dropped, unless a blank is one of the separators, and count for
// nothing, not even as decimals.
struct DecimalPart {
  size_t IntegerEnd;   // The decimal separator, or the text's end.
  size_t DecimalsEnd;  // The end of the kept decimals.
  size_t PadZeros;
};

inline DecimalPart decimalPartOf(const State& state, const FormatChars& chars,
                                 std::u16string_view text, size_t at) {
  const size_t places = state.DecimalPlaces > 0 ? static_cast<size_t>(state.DecimalPlaces) : 0;
  DecimalPart part{text.size(), text.size(), places};
  // Without decimal places a decimal separator in the text is simply passed over.
  if (places == 0) {
    return part;
  }
  const bool dropBlanks = !chars.isSeparator(u' ');
  part.IntegerEnd = at;
  while (part.IntegerEnd < text.size() && !chars.isDecimal(text[part.IntegerEnd])) {
    ++part.IntegerEnd;
  }
  size_t kept = 0;
  for (part.DecimalsEnd = part.IntegerEnd + 1; part.DecimalsEnd < text.size() && kept < places;
       ++part.DecimalsEnd) {
    kept += dropBlanks && text[part.DecimalsEnd] == u' ' ? size_t{0} : size_t{1};
  }
  part.PadZeros = places - kept;
  return part;
}

// Whether the decimal part of a text starts in `left` or with `inserted` right after it.
inline bool startsDecimalPart(const FormatChars& chars, std::u16string_view left,
                              char16_t inserted) {
  return chars.isDecimal(inserted) || std::any_of(left.begin(), left.end(), [&chars](char16_t ch) {
           return chars.isDecimal(ch);
         });
}

// How many characters at the left of `display` go: leading zeros down to the zero display's
// length, each with a separator right after it. A zero just before the decimal separator stays,
// so values below one keep their units digit.
inline size_t leadingZerosToDrop(const char16_t* display, size_t size, size_t zeroDisplaySize,
                                 const FormatChars& chars) {
  size_t p = 0;
  while (p < size && display[p] == u'0' && size - p > zeroDisplaySize &&
         !(p + 1 < size && chars.isDecimal(display[p + 1]))) {
    ++p;
    if (p < size && chars.isSeparator(display[p])) {
      ++p;
    }
  }
  return p;
}

// Copies the characters of `text` from `at` on, as they are, to the left of `write`; returns
// where they start. The tail of a short text is copied one character at a time, which costs
// less than a call.
template <bool Long>
char16_t* copyTail(std::u16string_view text, size_t at, char16_t* write) {
  if constexpr (Long) {
    write -= text.size() - at;
    std::copy(text.begin() + static_cast<ptrdiff_t>(at), text.end(), write);
  } else {
    for (size_t i = text.size(); i > at; --i) {
      *--write = text[i - 1];
    }
  }
  return write;
}

// The display into `out` of `text`, which is no view of `out`, with `*inserted` (when there is
// one: a character that is no blank) inserted at `at`, where the text's decimal part, if it has
// one, starts at `at` or after it. Only a `Long` text, of kLongText characters or more, may have
// stretches long enough for layInStretches: a short one is laid out with nothing to call.
//
// With `KeepsTail` set, `text` is a display of this mask and `at` lies in its integer part, at or
// after its first significant digit: the characters from `at` on keep their places counted from
// the right, so they are copied as they are and only the digits before `at` are laid again.
// Returns how many characters of `out` stand right of the inserted character.
template <bool Long, bool KeepsTail>
size_t formatWithInserted(const State& state, std::u16string_view text, size_t at,
                          const char16_t* inserted, std::u16string& out) {
  const FormatChars chars(state);
  // The inserted character is laid between the two pieces of the text around it, unless the
  // decimal part starts in the left one or with that character: then the text is put together
  // first.
  if (!KeepsTail && inserted != nullptr &&
      startsDecimalPart(chars, text.substr(0, at), *inserted)) {
    formatAssembled(state, text, at, *inserted, out);
    return 0;
  }
  const DecimalPart decimalPart =
      KeepsTail ? DecimalPart{text.size(), text.size(), 0} : decimalPartOf(state, chars, text, at);
  const char16_t* const chs = text.data();

  // The display is written from its right end to the left: the digits from the least
  // significant one on (the zeros that pad the decimal part, the kept decimals, the integer
  // part), each laid into the mask read from its right end. A mask separator is written only
  // when a digit follows it, and digits beyond the mask's left end go on without separators.
  const std::u16string& zeroTemplate = state.Template;
  const char16_t* const mask = state.ReversedMask.data();
  const size_t maskSize = state.ReversedMask.size();
  const size_t room =
      std::max(text.size() + 1 + decimalPart.PadZeros + maskSize, zeroTemplate.size());
  // The display of a mask of up to 255 characters, a digit inserted, is laid out on the stack
  // and copied into `out` once; a longer one is laid out in the end of `out`.
  std::array<char16_t, 512> local;  // NOLINT(cppcoreguidelines-pro-type-member-init)
  const bool onStack = room <= local.size();
  if (!onStack) {
    out.resize(room);
  }
  char16_t* const first = onStack ? local.data() : out.data();
  char16_t* const last = first + room;
  char16_t* write = last;
  size_t maskAt = 0;
  const auto lay = [&](char16_t ch) {
    while (maskAt < maskSize && chars.isSeparator(mask[maskAt])) {
      *--write = mask[maskAt++];
    }
    *--write = ch;
    ++maskAt;
  };
  // The characters [from, to) of the text, from the last one on.
  const auto layDigitsOf = [&](size_t from, size_t to) {
    if constexpr (Long) {
      if (to - from >= kLongText) {
        const Laying laid =
            layInStretches({write, maskAt}, chars, state.ReversedMask, chs, from, to);
        write = laid.Write;
        maskAt = laid.MaskAt;
        return;
      }
    }
    for (size_t i = to; i > from; --i) {
      if (!chars.isPassedOver(chs[i - 1])) {
        lay(chs[i - 1]);
      }
    }
  };
  if constexpr (KeepsTail) {
    write = copyTail<Long>(text, at, write);
    maskAt = text.size() - at;
  } else {
    for (size_t i = 0; i < decimalPart.PadZeros; ++i) {
      lay(u'0');
    }
    if (decimalPart.IntegerEnd < text.size()) {
      layDigitsOf(decimalPart.IntegerEnd + 1, decimalPart.DecimalsEnd);
    }
    layDigitsOf(at, decimalPart.IntegerEnd);
  }
  size_t rightOfInserted = 0;
  if (inserted != nullptr && !chars.isPassedOver(*inserted)) {
    lay(*inserted);
    rightOfInserted = static_cast<size_t>(last - write) - 1;
  }
  layDigitsOf(0, at);

  // Complete the left side from the zero display (written backwards).
  while (static_cast<size_t>(last - write) < zeroTemplate.size()) {
    const auto laid = static_cast<size_t>(last - write);
    *--write = zeroTemplate[laid];
  }

  const auto laid = static_cast<size_t>(last - write);
  const size_t dropped = leadingZerosToDrop(write, laid, zeroTemplate.size(), chars);
  if (onStack) {
    copyText(out, std::u16string_view(write + dropped, laid - dropped));
  } else {
    out.erase(0, static_cast<size_t>(write - first) + dropped);
  }
  return rightOfInserted;
}

// formatWithInserted for a text of any length.
template <bool KeepsTail>
size_t formatAnyLength(const State& state, std::u16string_view text, size_t at,
                       const char16_t* inserted, std::u16string& out) {
  if (text.size() < kLongText) {
    return formatWithInserted<false, KeepsTail>(state, text, at, inserted, out);
  }
  return formatWithInserted<true, KeepsTail>(state, text, at, inserted, out);
}

}  // namespace

void formatNumberInto(const State& state, std::u16string_view text, std::u16string& out) {
  if (overlaps(text, out)) {
    const std::u16string copy(text);
    formatNumberInto(state, copy, out);
    return;
  }
  // Nothing but blanks is the value zero.
  if (std::all_of(text.begin(), text.end(), [](char16_t ch) { return ch == u' '; })) {
    out.assign(state.Template.rbegin(), state.Template.rend());
    return;
  }
  formatAnyLength<false>(state, text, 0, nullptr, out);
}

bool displaysAreStable(const State& state) {
  const FormatChars chars(state);
  const auto places = static_cast<size_t>(std::max<int16_t>(state.DecimalPlaces, 0));
  // A text read from its right end: the decimals, then (with decimal places) the decimal
  // separator, and no other decimal separator.
  const auto laidOut = [&](std::u16string_view backwards) {
    for (size_t i = 0; i < backwards.size(); ++i) {
      const bool decimal = chars.isDecimal(backwards[i]);
      if (i < places ? chars.isSeparator(backwards[i]) : decimal != (places > 0 && i == places)) {
        return false;
      }
    }
    return true;
  };
  // The zero display (kept backwards) likewise, and without a blank that formatting would drop.
  const std::u16string_view zeros = state.Template;
  const bool dropsBlank = std::any_of(zeros.begin(), zeros.end(), [&chars](char16_t ch) {
    return chars.isPassedOver(ch) && !chars.isSeparator(ch);
  });
  return laidOut(state.ReversedMask) && laidOut(zeros) && !dropsBlank &&
         (places == 0 || zeros.size() > places);
}

void formatInsertedInto(const State& state, std::u16string_view text, size_t at, char16_t digit,
                        std::u16string& out) {
  assert(at <= text.size() && digit != u' ' && "a digit inside the text");
  if (overlaps(text, out)) {
    formatAssembled(state, text, at, digit, out);
    return;
  }
  formatAnyLength<false>(state, text, at, &digit, out);
}

size_t insertIntegerDigit(const State& state, std::u16string_view display, size_t at,
                          char16_t digit, std::u16string& out) {
  assert(at <= display.size() && digit >= u'0' && digit <= u'9' && !overlaps(display, out) &&
         "a digit inside a display kept apart from the result");
  const size_t right = formatAnyLength<true>(state, display, at, &digit, out);
#ifndef NDEBUG
  // The display is one this mask formatted: the whole of it laid again gives the same.
  std::u16string whole;
  formatAssembled(state, display, at, digit, whole);
  assert(whole == out && "the display keeps its tail");
#endif
  return out.size() - right;
}

std::u16string FormatNumber(const State& state, std::u16string_view text) {
  std::u16string result;
  formatNumberInto(state, text, result);
  return result;
}

}  // namespace mkvorn::mask
