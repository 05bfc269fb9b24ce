// The edit history of a control: what the active box showed before and after each keystroke that
// changed it, so that undo and redo can put either back. The oldest steps go beyond 100. Steps
// live in a ring whose texts keep their storage, so recording allocates nothing once the ring has
// filled its slots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mkvorn::mask {

/// What the active box shows at one moment, as undo puts it back.
struct EditState {
  std::u16string Text;
  /// The selection start: undo and redo put back a caret, never a selection.
  int32_t Caret = 0;
  /// Numeric mode only.
  bool DecimalEntry = false;
};

/// One keystroke that changed the active box.
struct EditStep {
  EditState Before;
  EditState After;
};

class EditHistory {
 public:
  static constexpr size_t kMaxSteps = 100;

  /// Forgets every step.
  void clear();
  bool canUndo() const { return m_done > 0; }
  bool canRedo() const { return m_done < m_count; }
  /// The state before the latest step, which becomes undone; nullptr when there is none.
  const EditState* undo();
  /// The state after the step undone last, which is done again; nullptr when there is none.
  const EditState* redo();

  // The bracket of one keystroke. Nested keystrokes (those a paste or a cut types) belong to
  // the outermost one; the active box's state is taken when it starts and compared when it ends.
  /// Whether no keystroke is in progress.
  bool idle() const { return m_depth == 0; }
  /// A keystroke starts; `before` is read only for the outermost one.
  template <class ReadState>
  void beginKeystroke(ReadState&& before) {
    if (m_depth++ == 0) {
      before(m_pending.Before);
      m_historyKey = false;
    }
  }
  /// A keystroke ends. For the outermost one, `after` reads the state now; a step is recorded
  /// when the text changed, unless the keystroke was an undo or redo.
  template <class ReadState>
  void endKeystroke(ReadState&& after) {
    if (m_depth == 0 || --m_depth > 0 || m_historyKey) {
      return;
    }
    after(m_pending.After);
    if (m_pending.After.Text != m_pending.Before.Text) {
      record();
    }
  }
  /// The keystroke in progress undoes or redoes: it records no step of its own.
  void markHistoryKey() { m_historyKey = true; }
  /// An error ended the keystroke in progress, which records nothing.
  void abandonKeystroke() { m_depth = 0; }

 private:
  EditStep& slot(size_t index) { return m_ring[(m_first + index) % kMaxSteps]; }
  void record();

  std::vector<EditStep> m_ring;
  size_t m_first = 0;  // The oldest step's slot.
  size_t m_count = 0;  // Steps kept, undone ones included.
  size_t m_done = 0;   // Steps not undone.
  EditStep m_pending;
  int m_depth = 0;
  bool m_historyKey = false;
};

}  // namespace mkvorn::mask
