// The handlers of txtText. With a display template the box behaves as a fixed form: a typed
// character overwrites the next input position at or after the caret, literals are skipped,
// nothing is typed past the last input position, and Backspace and Delete put "_" back instead of
// removing characters. Each key handler works out the text and the caret, then writes them into
// the box once; the box makes no edit of its own. Without a template the box is a plain text box
// and the handlers only pass the notifications on.
#include "mkvorn/editing/handlers.h"
#include "mkvorn/host/error.h"
#include "mkvorn/host/events.h"
#include "mkvorn/mask/compile.h"
#include "mkvorn/mask/state.h"
#include "mkvorn/mask/text.h"

namespace mkvorn::editing {

namespace {

/// Whether 1-based `pos` of the template is an input position.
bool isInputPosition(const mask::Control& ctl, int64_t pos) {
  return pos >= 1 &&
         mask::isInputPosition(ctl.Template, ctl.MappedMask, static_cast<size_t>(pos - 1));
}

/// Puts `ch` at 1-based `pos` of EditBuffer. A buffer shorter than `pos` (the box was given a
/// shorter text through Text) is first completed from the template, so the written character
/// lands in its own position and the positions before it keep the form's shape.
void putAt(mask::Control& ctl, int64_t pos, char16_t ch) {
  std::u16string& buffer = ctl.EditBuffer;
  if (mask::len(buffer) < pos) {
    buffer += mask::right(mask::left(ctl.Template, pos), pos - mask::len(buffer));
  }
  buffer[static_cast<size_t>(pos - 1)] = ch;
}

/// Puts "_" back into every input position from 1-based `first` to `last`.
void blankInputs(mask::Control& ctl, int64_t first, int64_t last) {
  for (int64_t pos = first; pos <= last; ++pos) {
    if (isInputPosition(ctl, pos)) {
      putAt(ctl, pos, u'_');
    }
  }
}

/// Writes the text and caret the handler worked out into the box: the text only when it differs
/// (its change raises Change once), then the caret.
void showEdit(mask::Control& ctl, int64_t caret) {
  ctl.CaretPos = toInt16Checked(caret);
  host::EditBox& box = ctl.txtText;
  box.setText(ctl.EditBuffer);
  box.setSelStart(ctl.CaretPos);
}

/// Backspace and Delete. A selection (length 1 or more) puts "_" back into its input positions
/// and leaves the caret at its start; the whole text gives the empty form. Without one, Backspace
/// blanks the input position left of the caret and Delete the one right of it; a literal there
/// only moves the caret.
void deleteKey(mask::Control& ctl, bool backward) {
  const host::EditBox& box = ctl.txtText;
  box.readText(ctl.EditBuffer);
  const int64_t s = box.selStart();
  const int64_t length = box.selLength();
  if (length >= mask::len(ctl.EditBuffer)) {
    // Everything selected (or nothing there): the empty form comes back.
    ctl.EditBuffer = ctl.Template;
    showEdit(ctl, 0);
  } else if (length > 0) {
    blankInputs(ctl, s + 1, s + length);
    showEdit(ctl, s);
  } else if (backward) {
    if (s >= 1) {
      blankInputs(ctl, s, s);
      showEdit(ctl, s - 1);
    }
  } else if (s < mask::len(ctl.Template)) {
    blankInputs(ctl, s + 1, s + 1);
    showEdit(ctl, s + 1);
  }
}

/// The character that `KeyAscii` puts at 1-based input position `p`, 0 for none. Digit and
/// letter positions take the ASCII character the code names. A position that takes any character
/// takes the character the user typed whole, also where the code page has no code for it (the
/// box tells it); one position holds one UTF-16 unit, so a character beyond U+FFFF is refused.
char16_t typedChar(const mask::Control& ctl, int64_t p, int16_t KeyAscii) {
  if (mask::MaskCharClass(ctl.MappedMask, p) == mask::ClassAny) {
    const char32_t typed = ctl.txtText.typedChar(KeyAscii);
    if (typed > 0xFFFF) {
      return 0;
    }
    if (typed != 0) {
      return static_cast<char16_t>(typed);
    }
  }
  return ctl.LocaleService.charFromCode(KeyAscii);
}

/// A character typed into the form: it goes into the first input position at or after the caret,
/// once the selection's input positions are blank again. Past the last input position, or where
/// the mask refuses it, nothing changes.
void typeChar(mask::Control& ctl, int16_t KeyAscii) {
  const host::EditBox& box = ctl.txtText;
  const int64_t s = box.selStart();
  int64_t p = s + 1;
  while (p <= mask::len(ctl.Template) && !isInputPosition(ctl, p)) {
    ++p;
  }
  if (p > mask::len(ctl.Template) || !mask::AcceptsKey(ctl.MappedMask, p, KeyAscii)) {
    return;
  }
  const char16_t ch = typedChar(ctl, p, KeyAscii);
  if (ch == 0) {
    return;
  }
  box.readText(ctl.EditBuffer);
  blankInputs(ctl, s + 1, s + box.selLength());
  putAt(ctl, p, ch);
  showEdit(ctl, p);
}

}  // namespace

void txtText_KeyDown(mask::Control& ctl, int16_t& KeyCode, int16_t& Shift) {
  ctl.events().KeyDown(KeyCode, Shift);
  // Delete is worked out once the container has seen it, and not at all when it cancelled it.
  if (!ctl.Template.empty() && KeyCode == host::keys::kDelete && !ctl.Locked) {
    deleteKey(ctl, false);
  }
}

void txtText_KeyPress(mask::Control& ctl, int16_t& KeyAscii) {
  // The container sees every key before it is placed and may change or cancel it.
  ctl.events().KeyPress(KeyAscii);

  // Select all and the clipboard keys are the box's own: a paste types the clipboard's
  // characters through this handler, a cut deletes with a Delete keystroke.
  if (isBoxKey(KeyAscii) || undoOrRedo(ctl, KeyAscii)) {
    return;
  }
  // Plain entry is the box's own; a locked control takes no typing; Enter edits nothing.
  if (ctl.Template.empty() || ctl.Locked || KeyAscii == 0 || KeyAscii == host::keys::kReturn) {
    return;
  }
  if (KeyAscii == host::keys::kBack) {
    deleteKey(ctl, true);
    return;
  }
  typeChar(ctl, KeyAscii);
}

void txtText_Change(mask::Control& ctl) {
  host::EditBox& box = ctl.txtText;
  if (!ctl.Template.empty()) {
    if (!ctl.EditBuffer.empty()) {
      box.setText(ctl.EditBuffer);
    }
    box.setSelStart(ctl.CaretPos);
  }
  ctl.events().Change();
}

}  // namespace mkvorn::editing
