// The keys that every mode shares: the box's own editing keys, and undo and redo over the
// control's edit history.
#include "mkvorn/editing/handlers.h"
#include "mkvorn/host/error.h"
#include "mkvorn/host/events.h"
#include "mkvorn/mask/state.h"

namespace mkvorn::editing {

namespace keys = host::keys;

bool undoOrRedo(mask::Control& ctl, int16_t& KeyAscii) {
  if (KeyAscii != keys::kCtrlZ && KeyAscii != keys::kCtrlY) {
    return false;
  }
  ctl.History.markHistoryKey();
  const mask::EditState* found = nullptr;
  if (!ctl.Locked) {
    found = KeyAscii == keys::kCtrlZ ? ctl.History.undo() : ctl.History.redo();
  }
  KeyAscii = 0;
  if (found == nullptr) {
    return true;
  }
  // Writing the box runs its change handler and the container's; the state is copied first.
  const mask::EditState state = *found;
  host::EditBox& box = ctl.activeBox();
  if (ctl.NumericMode) {
    ctl.DecimalEntry = state.DecimalEntry;
  }
  ctl.EditBuffer = state.Text;
  box.setText(state.Text);
  ctl.CaretPos = toInt16Checked(state.Caret);
  box.setSelStart(state.Caret);
  return true;
}

}  // namespace mkvorn::editing
