// The handlers of txtNumber. The display is an amount: an integer part, whose thousands
// separators move as the number grows, and a fixed number of decimals. A typed digit goes in at
// the caret; a deletion removes the integer digits of its range and turns its decimals into
// zeros in place, so it never rescales the amount. Each key handler works out the display and the
// caret, then writes them into the box once; the box makes no edit of its own.
#include "mkvorn/editing/handlers.h"
#include "mkvorn/host/error.h"
#include "mkvorn/host/events.h"
#include "mkvorn/mask/number_format.h"
#include "mkvorn/mask/state.h"
#include "mkvorn/mask/text.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace mkvorn::editing {

namespace {

constexpr int16_t kDigitZero = 48;
constexpr int16_t kDigitNine = 57;
constexpr int16_t kCommaKey = 44;
constexpr int16_t kPointKey = 46;

/// The key that sends the caret to the decimal part: "," or "." as the locale's decimal
/// separator is; no key under any other separator.
bool isDecimalKey(const mask::Control& ctl, int16_t KeyAscii) {
  return (KeyAscii == kCommaKey && ctl.DecimalSep == u",") ||
         (KeyAscii == kPointKey && ctl.DecimalSep == u".");
}

/// A display and the caret that goes with it.
struct Edit {
  std::u16string& Display;
  size_t Caret = 0;
  /// Formatting made the display (or one it made, with a digit written over a digit).
  bool Formatted = true;
};

// A long display is looked through a block of characters at a time, each block compared
// without branches, which the compiler does for many characters at once; a short one, one
// character at a time.
constexpr size_t kBlock = 16;

/// How many of the characters of `text` are separators, for a text of at least kBlock
/// characters.
size_t countSeparators(const mask::SeparatorChars& seps, std::u16string_view text) {
  const char16_t decimal = seps.decimal();
  const char16_t thousands = seps.thousands();
  // A separator the locale lacks matches with no weight.
  const auto decimalWeight = static_cast<uint16_t>(seps.hasDecimal() ? 1 : 0);
  const auto thousandsWeight = static_cast<uint16_t>(seps.hasThousands() ? 1 : 0);
  size_t count = 0;
  size_t i = 0;
  for (; i + kBlock <= text.size(); i += kBlock) {
    uint16_t inBlock = 0;
    for (size_t j = i; j < i + kBlock; ++j) {
      const char16_t ch = text[j];
      inBlock += static_cast<uint16_t>((static_cast<uint16_t>(ch == decimal) & decimalWeight) |
                                       (static_cast<uint16_t>(ch == thousands) & thousandsWeight));
    }
    count += inBlock;
  }
  for (; i < text.size(); ++i) {
    count += seps.isSeparator(text[i]) ? size_t{1} : size_t{0};
  }
  return count;
}

/// The index of the first decimal separator of `text`, or its length when there is none
/// (SeparatorChars::integerEnd), for a text of at least kBlock characters: blocks without one
/// are passed whole.
size_t firstDecimalInBlocks(const mask::SeparatorChars& seps, std::u16string_view text) {
  if (!seps.hasDecimal()) {
    return text.size();
  }
  size_t i = 0;
  for (; i + kBlock <= text.size(); i += kBlock) {
    uint16_t found = 0;
    for (size_t j = i; j < i + kBlock; ++j) {
      found |= static_cast<uint16_t>(text[j] == seps.decimal());
    }
    if (found != 0) {
      break;
    }
  }
  return i + seps.integerEnd(text.substr(i));
}

/// Where the integer part of `text` ends: at its decimal separator, or at its end without one.
/// A display of the mask has its decimals at its end, which is looked at first.
inline size_t integerEnd(const mask::Control& ctl, const mask::SeparatorChars& seps,
                         std::u16string_view text) {
  const auto places = static_cast<size_t>(ctl.DecimalPlaces);
  if (text.size() > places && seps.isDecimal(text[text.size() - places - 1])) {
    return text.size() - places - 1;
  }
  return text.size() < kBlock ? seps.integerEnd(text) : firstDecimalInBlocks(seps, text);
}

/// caretBeforeIntegerDigits from `caret`, the end of the integer part, for kBlock digits or more:
/// each step passes as many characters as digits are left to pass, and the separators among
/// them are digits still to pass.
size_t caretBeforeManyDigits(const mask::SeparatorChars& seps, std::u16string_view display,
                             size_t caret, size_t digits) {
  while (digits >= kBlock && caret >= kBlock) {
    const size_t stretch = std::min(digits, caret);
    caret -= stretch;
    digits -= stretch - countSeparators(seps, display.substr(caret, stretch));
  }
  while (digits > 0 && caret > 0) {
    --caret;
    if (!seps.isSeparator(display[caret])) {
      --digits;
    }
  }
  return caret;
}

/// The caret right before the last `digits` digits of the integer part of `display`, counted
/// leftwards from the decimal separator; at the separator (the end of a display without one)
/// for none, and at the start when the integer part holds fewer.
size_t caretBeforeIntegerDigits(const mask::Control& ctl, const mask::SeparatorChars& seps,
                                std::u16string_view display, size_t digits) {
  size_t caret = integerEnd(ctl, seps, display);
  if (digits >= kBlock) {
    return caretBeforeManyDigits(seps, display, caret, digits);
  }
  while (digits > 0 && caret > 0) {
    --caret;
    if (!seps.isSeparator(display[caret])) {
      --digits;
    }
  }
  return caret;
}

/// Deletes the characters [from, to) of `shown` (not the whole of it) as an amount: the integer
/// digits of the range go, its decimals become "0" in their places, the decimal separator stays.
/// The caret stands where the range started: in the integer part right before the digits that
/// followed the range, in the decimals at the range's start, right after the decimal separator
/// for a range that starts there.
void deleteRange(mask::Control& ctl, const mask::SeparatorChars& seps, std::u16string_view shown,
                 size_t from, size_t to, Edit& out) {
  std::u16string& work = ctl.KeyRoom.Work;
  work.clear();
  const size_t end = integerEnd(ctl, seps, shown);
  size_t following = 0;
  for (size_t i = 0; i < end; ++i) {
    if (seps.isSeparator(shown[i]) || (i >= from && i < to)) {
      continue;
    }
    work += shown[i];
    following += i >= to ? 1 : 0;
  }
  if (end < shown.size()) {
    if (work.empty() && seps.integerEnd(ctl.Template) == ctl.Template.size()) {
      // No integer digit left, and a zero display without the decimal separator: a units zero
      // keeps the separator in the display.
      work += u'0';
    }
    work += shown[end];
    for (size_t i = end + 1; i < shown.size(); ++i) {
      work += i >= from && i < to ? u'0' : shown[i];
    }
  }
  mask::formatNumberInto(ctl, work, out.Display);
  if (from < end) {
    out.Caret = caretBeforeIntegerDigits(ctl, seps, out.Display, following);
  } else {
    out.Caret = integerEnd(ctl, seps, out.Display) + std::max<size_t>(from - end, 1);
  }
}

/// The digits of an integer part: the zeros that lead them (up to the first significant digit,
/// at FirstSignificant), the significant ones, and how many of all stand right of a caret.
struct IntegerDigits {
  size_t FirstSignificant = 0;
  size_t LeadingZeros = 0;
  size_t Significant = 0;
  size_t Right = 0;
};

/// The digits of `integerPart`, with `caret` inside it or at its end.
IntegerDigits integerDigits(const mask::SeparatorChars& seps, std::u16string_view integerPart,
                            size_t caret) {
  // A copy of its own keeps the separators at hand through the loops.
  const mask::SeparatorChars local = seps;
  const size_t end = integerPart.size();
  IntegerDigits counted;
  size_t& at = counted.FirstSignificant;
  for (; at < end; ++at) {
    const char16_t ch = integerPart[at];
    if (ch == u'0') {
      ++counted.LeadingZeros;
      counted.Right += at >= caret ? 1 : 0;
    } else if (!local.isSeparator(ch)) {
      break;
    }
  }
  // From the first significant digit on, every character but a separator is a digit: many of
  // them are counted a block at a time.
  if (end - at >= kBlock) {
    const auto digitsFrom = [&](size_t from) {
      return end - from - countSeparators(local, integerPart.substr(from));
    };
    counted.Significant = digitsFrom(at);
    counted.Right += caret <= at ? counted.Significant : digitsFrom(caret);
    return counted;
  }
  for (size_t i = at; i < end; ++i) {
    if (!local.isSeparator(integerPart[i])) {
      ++counted.Significant;
      counted.Right += i >= caret ? 1 : 0;
    }
  }
  return counted;
}

/// `digit` written over the digit at `at` of `shown`, whose place the display keeps: the display
/// is formatted already, unless a zero lands first in the integer part (`leading`), where
/// formatting drops it (the caret then stands before the `after` integer digits that followed
/// it).
void overwriteDigit(mask::Control& ctl, const mask::SeparatorChars& seps, std::u16string_view shown,
                    size_t at, char16_t digit, bool leading, size_t after, Edit& out) {
  mask::copyText(out.Display, shown);
  out.Display[at] = digit;
  out.Caret = at + 1;
  if (leading && digit == u'0') {
    out.Formatted = true;
    std::u16string& work = ctl.KeyRoom.Work;
    work.assign(out.Display);
    mask::formatNumberInto(ctl, work, out.Display);
    out.Caret = caretBeforeIntegerDigits(ctl, seps, out.Display, after);
  }
}

/// A digit typed at `caret` of `shown`, with nothing selected. In the integer part it goes in
/// exactly at the caret: inserted while the integer part has room (zeros that only pad the mask
/// take none), written over the digit right of the caret when it is full, and on into the first
/// decimal from the end of a full integer part. In the decimals it is written over the digit
/// right of the caret. DecimalEntry becomes whether the caret stands in the decimals. Returns
/// false for a digit that has no place: at the end of the decimals, or at the end of a full
/// amount without them.
/// `out.Formatted` says, when called, whether formatting made `shown`, and on return whether it
/// made the display.
bool placeDigit(mask::Control& ctl, const mask::SeparatorChars& seps, std::u16string_view shown,
                size_t caret, char16_t digit, Edit& out) {
  const size_t end = integerEnd(ctl, seps, shown);
  const bool shownFormatted = out.Formatted;
  const auto overwrite = [&](size_t at, bool leading, size_t after) {
    overwriteDigit(ctl, seps, shown, at, digit, leading, after, out);
  };
  if (caret > end) {
    ctl.DecimalEntry = true;
    if (caret >= shown.size()) {
      return false;
    }
    overwrite(caret, false, 0);
    return true;
  }
  ctl.DecimalEntry = false;

  const IntegerDigits counted = integerDigits(seps, shown.substr(0, end), caret);
  const size_t firstSignificant = counted.FirstSignificant;
  const size_t significant = counted.Significant;
  const size_t right = counted.Right;
  const size_t digits = counted.LeadingZeros + significant;

  if (significant >= static_cast<size_t>(std::max<int16_t>(ctl.IntegerPlaces, 0))) {
    if (right == 0) {
      // A full integer part moves on into the decimals.
      if (end + 1 >= shown.size()) {
        return false;
      }
      ctl.DecimalEntry = true;
      overwrite(end + 1, false, 0);
      return true;
    }
    // Full: the digit is written over the one right of the caret, past a separator.
    size_t at = caret;
    while (seps.isSeparator(shown[at])) {
      ++at;
    }
    overwrite(at, right == digits, right - 1);
    return true;
  }

  // Room left: the digit is inserted at the caret, or before the first significant digit when
  // the caret stands among the zeros that only pad the mask; formatting drops those zeros.
  const size_t after = std::min(right, significant);
  const size_t at = std::max(caret, firstSignificant);
  size_t placed = std::u16string::npos;
  // A display that formatting made keeps the digits right of the new one in place, under a mask
  // whose displays formatting leaves as they are.
  if (ctl.StableDisplays && shownFormatted) {
    placed = mask::insertIntegerDigit(ctl, shown, at, digit, out.Display);
  } else {
    mask::formatInsertedInto(ctl, shown, at, digit, out.Display);
  }
  out.Formatted = true;
  if (digit == u'0' && after == significant) {
    // A zero in front of every significant digit only pads: formatting drops it, and the caret
    // stays before the digits that follow.
    out.Caret = caretBeforeIntegerDigits(ctl, seps, out.Display, after);
  } else if (placed != std::u16string::npos) {
    out.Caret = placed;
  } else {
    out.Caret = caretBeforeIntegerDigits(ctl, seps, out.Display, after + 1) + 1;
  }
  return true;
}

/// Writes the display and caret the handler worked out into the numeric box: the text only when
/// it differs (its change places the caret and raises Change once), else the caret. `formatted`:
/// formatting made the display (or it is one that did, with a digit written over a digit).
void showEdit(mask::Control& ctl, size_t caret, bool formatted) {
  ctl.CaretPos = toInt16Checked(static_cast<int64_t>(caret));
  ctl.KeyRoom.Formatted = formatted;
  host::EditBox& box = ctl.txtNumber;
  struct Writing {
    bool& Flag;
    bool Was;
    explicit Writing(bool& flag) : Flag(flag), Was(std::exchange(flag, true)) {}
    ~Writing() { Flag = Was; }
    Writing(const Writing&) = delete;
    Writing& operator=(const Writing&) = delete;
    Writing(Writing&&) = delete;
    Writing& operator=(Writing&&) = delete;
  };
  ctl.KeyRoom.CaretPlaced = false;
  {
    const Writing writing(ctl.KeyRoom.Writing);
    box.setText(ctl.EditBuffer);
  }
  // A change of the text has placed the caret already, before the container heard of it; where
  // the container moved it then, it stays.
  if (!ctl.KeyRoom.CaretPlaced) {
    box.setSelStart(ctl.CaretPos);
  }
}

/// What a key meets in the numeric box: its text, the selection, and the separators. The text
/// is read before the key changes anything.
struct BoxRead {
  explicit BoxRead(mask::Control& ctl)
      : Shown(ctl.txtNumber.textView(ctl.KeyRoom.Shown)),
        Start(static_cast<size_t>(ctl.txtNumber.selStart())),
        Length(static_cast<size_t>(ctl.txtNumber.selLength())),
        Seps(mask::SeparatorChars::of(ctl)) {}

  std::u16string_view Shown;
  size_t Start;
  size_t Length;
  mask::SeparatorChars Seps;
};

/// Backspace and Delete. A selection (not the whole text) is deleted as an amount by either key;
/// the whole text gives the zero display. Without a selection Delete takes the digit right of the
/// caret (a separator there: the caret only moves past it) and Backspace the nearest digit left
/// of it.
void deleteKey(mask::Control& ctl, bool backward) {
  const auto& [shown, start, length, seps] = BoxRead(ctl);

  if (length > 0 && length >= shown.size()) {
    ctl.EditBuffer = mask::ReverseString(ctl.Template);
    showEdit(ctl, 0, false);
    return;
  }
  size_t from = start;
  size_t to = start + length;
  if (length == 0 && backward) {
    from = std::min(start, shown.size());
    while (from > 0 && seps.isSeparator(shown[from - 1])) {
      --from;
    }
    if (from == 0) {
      return;  // No digit left of the caret.
    }
    to = from--;
  } else if (length == 0) {
    if (start >= shown.size()) {
      return;  // No digit right of the caret.
    }
    if (seps.isSeparator(shown[start])) {
      ctl.EditBuffer.assign(shown);
      showEdit(ctl, start + 1, ctl.KeyRoom.Formatted);
      return;
    }
    to = start + 1;
  }
  Edit edit{ctl.EditBuffer};
  deleteRange(ctl, seps, shown, from, to, edit);
  showEdit(ctl, edit.Caret, true);
}

/// A digit typed into the numeric box. Over the whole text, or into an empty box, it starts a
/// new number; over part of the text it first deletes that part as Delete does and then goes in
/// at the caret that leaves.
void typeDigit(mask::Control& ctl, char16_t digit) {
  const auto& [shown, start, length, seps] = BoxRead(ctl);

  if (shown.empty() || length >= shown.size()) {
    mask::formatNumberInto(ctl, std::u16string_view(&digit, 1), ctl.EditBuffer);
    ctl.DecimalEntry = false;
    showEdit(ctl, integerEnd(ctl, seps, ctl.EditBuffer), true);
    return;
  }
  Edit edit{ctl.EditBuffer};
  if (length == 0) {
    edit.Formatted = ctl.KeyRoom.Formatted;
    if (placeDigit(ctl, seps, shown, start, digit, edit)) {
      showEdit(ctl, edit.Caret, edit.Formatted);
    }
    return;
  }
  Edit cleared{ctl.KeyRoom.Edited};
  deleteRange(ctl, seps, shown, start, start + length, cleared);
  if (placeDigit(ctl, seps, cleared.Display, cleared.Caret, digit, edit)) {
    showEdit(ctl, edit.Caret, edit.Formatted);
  }
}

}  // namespace

void txtNumber_KeyDown(mask::Control& ctl, int16_t& KeyCode, int16_t& Shift) {
  ctl.events().KeyDown(KeyCode, Shift);
  // Delete is worked out once the container has seen it, and not at all when it cancelled it.
  if (ctl.NumericMode && KeyCode == host::keys::kDelete && !ctl.Locked) {
    deleteKey(ctl, false);
  }
}

void txtNumber_KeyPress(mask::Control& ctl, int16_t& KeyAscii) {
  host::EditBox& box = ctl.txtNumber;

  // The container sees the key first and may change or cancel it.
  ctl.events().KeyPress(KeyAscii);

  // A digit, the key typed most, is none of the keys below.
  if (KeyAscii >= kDigitZero && KeyAscii <= kDigitNine) {
    if (ctl.NumericMode && !ctl.Locked) {
      typeDigit(ctl, static_cast<char16_t>(KeyAscii));
    }
    return;
  }
  // Select all and the clipboard keys are the box's own: a paste types the clipboard's
  // characters through this handler, a cut deletes with a Delete keystroke.
  if (isBoxKey(KeyAscii) || undoOrRedo(ctl, KeyAscii)) {
    return;
  }
  // A locked control takes no typing, and Enter edits nothing.
  if (!ctl.NumericMode || ctl.Locked || KeyAscii == host::keys::kReturn) {
    return;
  }
  if (KeyAscii == host::keys::kBack) {
    deleteKey(ctl, true);
    return;
  }
  if (isDecimalKey(ctl, KeyAscii) && ctl.DecimalPlaces > 0) {
    ctl.DecimalEntry = true;
    const std::u16string_view shown = box.textView(ctl.KeyRoom.Shown);
    const size_t end = mask::SeparatorChars::of(ctl).integerEnd(shown);
    box.setSelStart(toInt32Checked(static_cast<int64_t>(end < shown.size() ? end + 1 : 0)));
    KeyAscii = 0;
    return;
  }
  // Everything else is swallowed, the decimal key of a mask without decimals included: it has no
  // decimal part to go to.
  KeyAscii = 0;
}

void txtNumber_Change(mask::Control& ctl) {
  host::EditBox& box = ctl.txtNumber;
  // Every change shows EditBuffer, the display of the last edit, with the caret at CaretPos; a
  // key handler's own write shows it already. Any other write may show any text.
  if (!ctl.KeyRoom.Writing) {
    ctl.KeyRoom.Formatted = false;
    if (!ctl.EditBuffer.empty()) {
      box.setText(ctl.EditBuffer);
    }
  }
  box.setSelStart(ctl.CaretPos);
  ctl.KeyRoom.CaretPlaced = true;
  ctl.events().Change();
}

}  // namespace mkvorn::editing
