// The handlers of txtText. With a display template the box behaves as a fixed form: a typed
// character overwrites the next input position at or after the caret, literals are skipped, and
// Backspace and Delete put "_" back instead of removing characters. Without a template the box is
// a plain text box and the handlers only pass the notifications on.
#include "mkvorn/editing/handlers.h"
#include "mkvorn/host/error.h"
#include "mkvorn/host/events.h"
#include "mkvorn/mask/compile.h"
#include "mkvorn/mask/state.h"
#include "mkvorn/mask/text.h"

namespace mkvorn::editing {

namespace {

constexpr std::u16string_view kInputPosition = u"_";

/// Whether 1-based `pos` of the template is an input position.
bool isInputPosition(const mask::Control& ctl, int64_t pos) {
  return mask::charAt(ctl.Template, pos) == kInputPosition;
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

}  // namespace

void txtText_KeyDown(mask::Control& ctl, int16_t& KeyCode, int16_t& Shift) {
  host::EditBox& box = ctl.txtText;
  if (ctl.Template.empty()) {
    ctl.events().KeyDown(KeyCode, Shift);
    return;
  }

  box.readText(ctl.EditBuffer);
  const int64_t s = box.selStart();

  // Backspace blanks the input position left of the caret; a literal there only moves the caret.
  if (KeyCode == host::keys::kBack && box.selStart() >= 1) {
    if (isInputPosition(ctl, s)) {
      putAt(ctl, s, u'_');
    }
    ctl.CaretPos = toInt16Checked(s - 1);
  }

  if (KeyCode == host::keys::kDelete) {
    if (box.selLength() == mask::len(box.text())) {
      // Everything selected (or nothing there): the empty form comes back.
      ctl.CaretPos = 0;
      ctl.EditBuffer = ctl.Template;
    } else {
      const int64_t length = box.selLength();
      const int64_t n = length <= 1 ? 1 : length;
      for (int64_t i = 1; i <= n; ++i) {
        if (isInputPosition(ctl, s + i)) {
          putAt(ctl, s + i, u'_');
        }
      }
      const int64_t limit = box.maxLength();
      ctl.CaretPos = toInt16Checked(s + n < limit ? s + n : limit);
    }
  }

  ctl.events().KeyDown(KeyCode, Shift);

  // One more character of room, taken back by the key-press of a character key: keys without a
  // character leave the box room to make its own edit, which the change handler then replaces.
  box.setMaxLength(toInt32Checked(int64_t{box.maxLength()} + 1));
}

void txtText_KeyPress(mask::Control& ctl, int16_t& KeyAscii) {
  host::EditBox& box = ctl.txtText;
  if (KeyAscii == host::keys::kCtrlZ || KeyAscii == host::keys::kCtrlY) {
    ctl.events().KeyPress(KeyAscii);
    if (!ctl.Template.empty()) {
      box.setMaxLength(toInt32Checked(int64_t{box.maxLength()} - 1));
    }
    undoOrRedo(ctl, KeyAscii);
    return;
  }
  if (KeyAscii == host::keys::kReturn || KeyAscii == host::keys::kBack || ctl.Template.empty()) {
    ctl.events().KeyPress(KeyAscii);
    return;
  }

  box.setMaxLength(toInt32Checked(int64_t{box.maxLength()} - 1));

  // Select all and the clipboard keys are the box's own: a paste types the clipboard's
  // characters through this handler, a cut deletes with a Delete keystroke.
  if (isBoxKey(KeyAscii)) {
    ctl.events().KeyPress(KeyAscii);
    return;
  }

  // A locked control takes no typing: the container still sees the key, the text stays as it is.
  if (ctl.Locked) {
    ctl.events().KeyPress(KeyAscii);
    return;
  }

  // The character goes into the first input position at or after the one right of the caret; a
  // caret at the end of the form writes the last position again.
  const int64_t s = box.selStart();
  int64_t p = s == mask::len(ctl.Template) ? s : s + 1;
  while (p < mask::len(ctl.MappedMask) && !isInputPosition(ctl, p)) {
    ++p;
  }

  if (!mask::AcceptsKey(ctl.MappedMask, p, KeyAscii)) {
    // Refused silently: the container does not see the key-press.
    ctl.EditBuffer = box.text();
    ctl.CaretPos = toInt16Checked(box.selStart());
    return;
  }

  // A walk that ended on a literal at the last position accepts any key and writes nothing.
  if (isInputPosition(ctl, p)) {
    putAt(ctl, p, ctl.LocaleService.charFromCode(KeyAscii));
  }
  ctl.CaretPos = toInt16Checked(p);

  box.setText(ctl.EditBuffer);
  box.setSelStart(ctl.CaretPos);

  ctl.events().KeyPress(KeyAscii);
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
