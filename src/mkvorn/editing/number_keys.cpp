// The handlers of txtNumber. Digits go in next to the caret and the whole display is formatted
// again, so the thousands separators move as the number grows; in the decimal part digits are
// written over. Backspace and Delete remove digits and format what is left. Each key handler only
// works out the display and the caret; the box then edits in its own way and the change handler
// puts the computed display in place of whatever the box made of the key.
#include "mkvorn/editing/handlers.h"
#include "mkvorn/host/error.h"
#include "mkvorn/host/events.h"
#include "mkvorn/mask/number_format.h"
#include "mkvorn/mask/state.h"
#include "mkvorn/mask/text.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <string>
#include <string_view>

namespace mkvorn::editing {

namespace {

constexpr int16_t kDigitZero = 48;
constexpr int16_t kDigitNine = 57;
constexpr int16_t kCommaKey = 44;
constexpr int16_t kPointKey = 46;

/// The 1-based position of the first decimal separator in `text`, 0 when there is none.
int64_t decimalSepPos(const mask::Control& ctl, std::u16string_view text) {
  if (ctl.DecimalSep.empty()) {
    return 0;
  }
  const size_t found = text.find(ctl.DecimalSep);
  return found == std::u16string_view::npos ? 0 : static_cast<int64_t>(found) + 1;
}

bool isDecimalSepAt(const mask::Control& ctl, std::u16string_view text, int64_t pos) {
  const std::u16string_view ch = mask::charAt(text, pos);
  return !ch.empty() && ch == ctl.DecimalSep;
}

/// The key that sends the caret to the decimal part: "," or "." as the locale's decimal
/// separator is; no key under any other separator.
bool isDecimalKey(const mask::Control& ctl, int16_t KeyAscii) {
  return (KeyAscii == kCommaKey && ctl.DecimalSep == u",") ||
         (KeyAscii == kPointKey && ctl.DecimalSep == u".");
}

/// Whether the display holds no digit other than "0" (the value zero).
bool isZeroValue(std::u16string_view text) {
  return std::none_of(text.begin(), text.end(),
                      [](char16_t ch) { return ch >= u'1' && ch <= u'9'; });
}

/// `text` with "0" put in front of it until it has `width` characters.
std::u16string padWithZeros(std::u16string_view text, int64_t width) {
  std::u16string out;
  if (mask::len(text) < width) {
    out.assign(static_cast<size_t>(width - mask::len(text)), u'0');
  }
  out += text;
  return out;
}

/// Replaces the character at 1-based `pos` of `text`.
void replaceAt(std::u16string& text, int64_t pos, char16_t ch) {
  text[static_cast<size_t>(pos - 1)] = ch;
}

/// The digits of `text` (separators not counted) before 1-based `pos1`.
int64_t digitsBefore(const mask::Control& ctl, std::u16string_view text, int64_t pos1) {
  int64_t digits = 0;
  for (int64_t q1 = 1; q1 < pos1; ++q1) {
    digits += mask::IsSeparatorAt(ctl, text, q1) ? 0 : 1;
  }
  return digits;
}

/// The caret right after the first `digits` digits of `text`: 0 for none, and right before the
/// decimal separator (the end of a text without one) when the text holds fewer digits.
int16_t caretAfterDigits(const mask::Control& ctl, std::u16string_view text, int64_t digits) {
  if (digits == 0) {
    return 0;
  }
  int64_t seen = 0;
  for (int64_t q1 = 1; q1 <= mask::len(text); ++q1) {
    if (!mask::IsSeparatorAt(ctl, text, q1) && ++seen == digits) {
      return toInt16Checked(q1);
    }
  }
  const int64_t decimalAt1 = decimalSepPos(ctl, text);
  return toInt16Checked(decimalAt1 == 0 ? mask::len(text) : decimalAt1 - 1);
}

/// Backspace: the digit before the caret goes (after a separator, the digit after it), and what
/// is left is formatted again. A display as short as the zero display turns the digit into "0".
void backspaceKey(mask::Control& ctl) {
  const host::EditBox& box = ctl.txtNumber;
  const std::u16string Shown = box.text();
  const int64_t Start = box.selStart();
  if (Start == 0) {
    return;
  }

  int64_t Pos = Start;
  while (mask::IsSeparatorAt(ctl, Shown, Pos)) {
    ++Pos;
  }
  if (Pos > mask::len(Shown)) {
    // Only separators from the caret to the end (a display that ends in one): the last digit
    // before the caret goes instead; with none, there is nothing to remove.
    Pos = Start < mask::len(Shown) ? Start : mask::len(Shown);
    while (Pos >= 1 && mask::IsSeparatorAt(ctl, Shown, Pos)) {
      --Pos;
    }
    if (Pos == 0) {
      return;
    }
  }

  if (mask::len(Shown) == mask::len(ctl.Template)) {
    std::u16string shorter = Shown;
    replaceAt(shorter, Pos, u'0');
    ctl.EditBuffer = std::move(shorter);
  } else {
    std::u16string Left(mask::left(Shown, Pos - 1));
    if (Left.empty()) {
      Left = u"0";
    }
    const std::u16string_view Right = mask::right(Shown, mask::len(Shown) - Pos);
    ctl.EditBuffer = mask::FormatNumber(ctl, Left.append(Right));
  }

  ctl.CaretPos = caretAfterDigits(ctl, ctl.EditBuffer, digitsBefore(ctl, Shown, Pos));
}

/// Delete: the selection goes, or the digit after the caret. Returns false on the paths that
/// raise no KeyDown: everything selected, and a separator after the caret (the caret steps over
/// it and the display of the last edit stays).
bool deleteKey(mask::Control& ctl) {
  host::EditBox& box = ctl.txtNumber;
  const std::u16string Shown = box.text();
  const int64_t Start = box.selStart();

  if (box.selLength() == mask::len(Shown)) {
    ctl.CaretPos = 0;
    ctl.EditBuffer = mask::ReverseString(ctl.Template);
    return false;
  }

  if (box.selLength() <= 1) {
    const int64_t next = toInt32Checked(Start + 1);
    if (mask::IsSeparatorAt(ctl, Shown, next)) {
      ctl.CaretPos = toInt16Checked(next);
      return false;
    }
    box.setSelLength(1);  // Stays 0 at the end of the text, where there is nothing to select.
  }
  const int64_t Length = box.selLength();

  std::u16string Left(mask::left(Shown, Start));
  if (Left.empty()) {
    Left = u"0";
  }
  const std::u16string_view Right = mask::right(Shown, mask::len(Shown) - (Start + Length));
  const int64_t places = ctl.DecimalPlaces;

  std::u16string Work;
  if (places == 0) {
    Work = Left;
    Work += Right;
  } else {
    std::u16string joined = Left;
    joined += Right;
    if (decimalSepPos(ctl, joined) == 0 && mask::len(Right) <= places) {
      // The decimal separator went: the remaining digits are read again, their last
      // DecimalPlaces digits as the decimals.
      const std::u16string digits = mask::StripSeparators(ctl, joined);
      if (mask::len(digits) > places) {
        Work = mask::left(digits, mask::len(digits) - places);
        Work += ctl.DecimalSep;
        Work += mask::right(digits, places);
      } else {
        Work = u"0" + ctl.DecimalSep + padWithZeros(digits, places);
      }
    } else {
      // In the decimal part the deleted digit becomes "0" and the digits after it stay put.
      Work = Left;
      Work += padWithZeros(Right, places);
    }
  }

  ctl.EditBuffer = mask::FormatNumber(ctl, Work);
  ctl.CaretPos = toInt16Checked(mask::len(ctl.EditBuffer) == mask::len(Shown) ? Start + 1 : Start);
  return true;
}

}  // namespace

void txtNumber_KeyDown(mask::Control& ctl, int16_t& KeyCode, int16_t& Shift) {
  if (ctl.NumericMode && KeyCode == host::keys::kBack) {
    backspaceKey(ctl);
  } else if (ctl.NumericMode && KeyCode == host::keys::kDelete) {
    if (!deleteKey(ctl)) {
      return;
    }
  }
  ctl.events().KeyDown(KeyCode, Shift);
}

namespace {

/// Room for the two texts a typed digit works on (the display, where the box cannot lend its own
/// text, and the working text), kept from one digit to the next, so that typing allocates nothing
/// once the room has grown to the display's length. A digit typed while another one is being
/// placed (by a receiver of the change that a full box raises) reuses the room; by then the first
/// digit no longer reads it.
std::u16string& digitRoom(size_t which) {
  thread_local std::array<std::u16string, 2> room;
  return room[which];
}

std::u16string_view readShown(const host::EditBox& box) {
  return box.textView(digitRoom(0));
}

/// The working text starts as a copy of the display.
std::u16string& startWork(const host::EditBox& box) {
  std::u16string& work = digitRoom(1);
  box.readText(work);
  return work;
}

/// One digit typed into the numeric box: the display and the selection it meets, and the working
/// text it makes. `Pos1` is 1-based (1 is the first character of the display, 0 stands before
/// it); the box's selection start `Start` is 0-based, so the character after the caret is at
/// Pos1 = Start + 1.
struct DigitTyping {
  DigitTyping(mask::Control& control, char16_t typed)
      : Ctl(control),
        Box(control.txtNumber),
        Digit(typed),
        Shown(readShown(Box)),
        Start(Box.selStart()),
        Length(Box.selLength()),
        // Only a selection of several characters is read (OverSelection).
        Selected(Length > 1 ? Box.selText() : std::u16string()),
        OverSelection(Length != mask::len(Shown) && Length > 1),
        Full(mask::len(Shown) >= mask::len(control.MappedMask)),
        ReplacesDigits(OverSelection && mask::len(mask::StripSeparators(control, Selected)) > 1),
        Work(startWork(Box)),
        Pos1(Start + 1) {}

  mask::Control& Ctl;
  host::EditBox& Box;
  const char16_t Digit;
  /// The display, read before the digit changes anything; the box keeps it until then.
  const std::u16string_view Shown;
  const int64_t Start;
  const int64_t Length;
  const std::u16string Selected;
  /// A selection of several characters that is not the whole text.
  const bool OverSelection;
  /// The display is as long as the mask: the box refuses further characters.
  const bool Full;
  /// Typing over a selection of several digits writes the digit over the first of them and lets
  /// the rest go; reading it as an insertion could push the typed digit out of the text.
  const bool ReplacesDigits;
  std::u16string& Work;
  int64_t Pos1;
  bool Inserted = false;
  /// The digit replaced the whole text or went into an empty box: a new number starts.
  bool StartsNumber = false;

  void checkPos1() const {
    assert(Pos1 >= 0 && Pos1 <= mask::len(Work) + 1 && "a 1-based position of the working text");
  }
};

/// The refusals: a caret beyond the mask, the end of the decimal part, and a selection across
/// the decimal separator while the decimals are being entered.
bool refusesDigit(DigitTyping& t) {
  mask::Control& ctl = t.Ctl;
  if (t.Start > mask::len(ctl.MappedMask)) {
    return true;
  }
  if (t.Start >= mask::len(t.Shown) && ctl.DecimalEntry) {
    return true;
  }
  if (t.OverSelection && decimalSepPos(ctl, t.Selected) != 0 && ctl.DecimalEntry) {
    t.Box.setSelLength(0);
    return true;
  }
  return false;
}

/// Where the digit goes: after the caret, past separators; at the decimal separator either into
/// the decimal part or back to the last digit of the integer part.
void findDigitPlace(DigitTyping& t) {
  mask::Control& ctl = t.Ctl;
  if (ctl.DecimalPlaces != 0 && t.Start >= toInt32Checked(mask::len(t.Shown) - ctl.DecimalPlaces)) {
    ctl.DecimalEntry = true;  // The caret stands in the decimal part.
  }
  if (!isDecimalSepAt(ctl, t.Shown, t.Pos1)) {
    while (mask::IsSeparatorAt(ctl, t.Shown, t.Pos1)) {
      ++t.Pos1;
    }
  } else if (t.Full || t.ReplacesDigits) {
    // A full box takes the digit as the first decimal; so does a selection that starts at the
    // decimal separator, which must not write over the unselected integer digit before it.
    ctl.DecimalEntry = true;
    ++t.Pos1;
  } else {
    ctl.DecimalEntry = false;  // Back in the integer part: the digit joins its last digit.
    --t.Pos1;
  }
}

/// Over a selection of several digits: the other selected digits go from the integer part, and
/// become "0" in their places in the decimal part.
void dropReplacedDigits(DigitTyping& t) {
  // A display without decimal separator is all integer part.
  int64_t decimalAt1 = decimalSepPos(t.Ctl, t.Shown);
  if (decimalAt1 == 0) {
    decimalAt1 = mask::len(t.Shown) + 1;
  }
  if (t.Pos1 < decimalAt1) {
    const std::u16string rest(mask::right(t.Work, mask::len(t.Work) - (t.Start + t.Length)));
    t.Work.resize(static_cast<size_t>(t.Pos1));
    t.Work += rest;
    return;
  }
  for (int64_t q1 = t.Start + 1; q1 <= t.Start + t.Length; ++q1) {
    if (q1 != t.Pos1 && !mask::IsSeparatorAt(t.Ctl, t.Work, q1)) {
      replaceAt(t.Work, q1, u'0');
    }
  }
}

/// Puts the digit into the working text: in front of a display that begins with the decimal
/// separator, in place of the whole text, over a digit, or inserted after Pos1.
void placeDigit(DigitTyping& t) {
  const mask::Control& ctl = t.Ctl;
  if (t.Pos1 == 0 && t.Length != mask::len(t.Shown)) {
    // The display begins with the decimal separator: the digit becomes the integer part. (A
    // digit typed over the whole text replaces it, as in every other display.)
    t.Work.insert(t.Work.begin(), t.Digit);
    t.Inserted = true;
    return;
  }
  t.Pos1 = std::min(t.Pos1, mask::len(t.Shown));
  if (t.Length == mask::len(t.Shown) || t.Shown.empty()) {
    t.Work = std::u16string(1, t.Digit);
    t.Pos1 = 1;
    t.StartsNumber = true;
  } else if (ctl.DecimalEntry || t.Full || isZeroValue(t.Shown) || t.ReplacesDigits) {
    t.checkPos1();
    replaceAt(t.Work, t.Pos1, t.Digit);
  } else {
    t.checkPos1();
    t.Work.insert(static_cast<size_t>(t.Pos1), 1, t.Digit);
    t.Inserted = true;
  }
  if (t.ReplacesDigits) {
    dropReplacedDigits(t);
  }
}

/// The caret after the typed digit, past separators, and one further when a separator appeared
/// with the digit; at the start when the display became shorter.
int16_t caretAfterDigit(DigitTyping& t) {
  mask::Control& ctl = t.Ctl;
  if (t.StartsNumber) {
    // A new number: the typed digit is the last of the integer part, and the next digits join
    // it there.
    ctl.DecimalEntry = false;
    const int64_t decimalAt1 = decimalSepPos(ctl, ctl.EditBuffer);
    return toInt16Checked(decimalAt1 == 0 ? mask::len(ctl.EditBuffer) : decimalAt1 - 1);
  }
  const int64_t grown = mask::len(ctl.EditBuffer) - mask::len(t.Shown);
  if (t.Inserted && grown > 0) {
    ++t.Pos1;
  }
  while (mask::IsSeparatorAt(ctl, ctl.EditBuffer, t.Pos1)) {
    ++t.Pos1;
  }
  if (grown > 1) {
    ++t.Pos1;
    while (mask::IsSeparatorAt(ctl, ctl.EditBuffer, t.Pos1)) {
      ++t.Pos1;
    }
  } else if (grown < 0) {
    t.Pos1 = 0;
  }
  // The 1-based position of the last character before the caret is the caret itself.
  return toInt16Checked(t.Pos1);
}

}  // namespace

void txtNumber_KeyPress(mask::Control& ctl, int16_t& KeyAscii) {
  host::EditBox& box = ctl.txtNumber;

  // The container sees the key first and may change or cancel it.
  ctl.events().KeyPress(KeyAscii);

  // Select all and the clipboard keys are the box's own: a paste types the clipboard's
  // characters through this handler, a cut deletes with a Delete keystroke.
  if (isBoxKey(KeyAscii) || undoOrRedo(ctl, KeyAscii)) {
    return;
  }
  if (KeyAscii == host::keys::kBack || KeyAscii == host::keys::kReturn) {
    return;
  }
  // A locked control takes no typing; the box refuses the character on its own.
  if (ctl.Locked) {
    return;
  }
  if (isDecimalKey(ctl, KeyAscii) && ctl.DecimalPlaces > 0) {
    ctl.DecimalEntry = true;
    box.setSelStart(toInt32Checked(decimalSepPos(ctl, box.text())));
    KeyAscii = 0;
    return;
  }
  // Everything else that is not a digit is swallowed, the decimal key of a mask without
  // decimals included: it has no decimal part to go to.
  if (KeyAscii < kDigitZero || KeyAscii > kDigitNine) {
    KeyAscii = 0;
    return;
  }

  DigitTyping typing(ctl, static_cast<char16_t>(KeyAscii));
  if (refusesDigit(typing)) {
    KeyAscii = 0;
    return;
  }
  findDigitPlace(typing);
  placeDigit(typing);
  mask::formatNumberInto(ctl, typing.Work, ctl.EditBuffer);
  ctl.CaretPos = caretAfterDigit(typing);

  // A full box would refuse the digit and report no change, so the display is put in place here.
  if (typing.Full) {
    box.setText(ctl.EditBuffer);
    box.setSelStart(ctl.CaretPos);
  }
}

void txtNumber_Change(mask::Control& ctl) {
  host::EditBox& box = ctl.txtNumber;
  if (!ctl.EditBuffer.empty()) {
    box.setText(ctl.EditBuffer);
  }
  box.setSelStart(ctl.CaretPos);
  ctl.events().Change();
}

}  // namespace mkvorn::editing
