// The keystroke handlers of the two edit boxes. A key handler works out the display the box must
// show after the key into EditBuffer and the caret into CaretPos; the box edits in its own way and
// reports a change; the change handler writes EditBuffer back.
#pragma once

#include "mkvorn/host/events.h"

#include <cstdint>

namespace mkvorn::mask {
struct Control;
}

namespace mkvorn::editing {

/// txtText: character masks (with a template) and plain entry (without one).
void txtText_KeyDown(mask::Control& ctl, int16_t& KeyCode, int16_t& Shift);
void txtText_KeyPress(mask::Control& ctl, int16_t& KeyAscii);
void txtText_Change(mask::Control& ctl);

/// txtNumber: numeric masks.
void txtNumber_KeyDown(mask::Control& ctl, int16_t& KeyCode, int16_t& Shift);
void txtNumber_KeyPress(mask::Control& ctl, int16_t& KeyAscii);
void txtNumber_Change(mask::Control& ctl);

/// Whether `KeyAscii` is a key the box acts on itself in every mode: select all (1), copy (3),
/// paste (22) and cut (24).
constexpr bool isBoxKey(int16_t KeyAscii) {
  return KeyAscii == host::keys::kCtrlA || KeyAscii == host::keys::kCtrlC ||
         KeyAscii == host::keys::kCtrlV || KeyAscii == host::keys::kCtrlX;
}
/// Undo (26) and redo (25): unless the control is locked, puts back the active box's state from
/// before the latest step (undo) or after the step undone last (redo), and sets KeyAscii to 0.
/// Returns false, doing nothing, for any other code (a key the container cancelled included).
bool undoOrRedo(mask::Control& ctl, int16_t& KeyAscii);

}  // namespace mkvorn::editing
