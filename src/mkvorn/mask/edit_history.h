// The edit history of a control: what the active box showed before and after each keystroke that
// changed it, so that undo and redo can put either back. The oldest steps go beyond 100. Each step
// is made in place: the state before a keystroke is read into the step that it may become, and
// recording it only hands the step over to the ring, so that recording copies no text and
// allocates nothing once the ring has filled its slots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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
  /// A keystroke starts. For the outermost one, returns the state to fill with what the active
  /// box shows now; nullptr for a nested one.
  EditState* beginKeystroke() {
    if (m_depth++ > 0) {
      return nullptr;
    }
    m_historyKey = false;
    if (!m_pending) {
      m_pending = std::make_unique<EditStep>();
    }
    return &m_pending->Before;
  }
  /// A keystroke ends. For the outermost one, unless it undid or redid, returns the step in the
  /// making: its Before holds the state taken when the keystroke started, and the caller fills
  /// its After and records it when the text changed. nullptr otherwise.
  EditStep* endKeystroke() {
    if (m_depth == 0 || --m_depth > 0 || m_historyKey) {
      return nullptr;
    }
    return m_pending.get();
  }
  /// The step that endKeystroke returned becomes the latest step.
  void record();
  /// The keystroke in progress undoes or redoes: it records no step of its own.
  void markHistoryKey() { m_historyKey = true; }
  /// An error ended the keystroke in progress, which records nothing.
  void abandonKeystroke() { m_depth = 0; }

 private:
  /// The slot of the step `index` places after the oldest one (index < kMaxSteps).
  size_t slotOf(size_t index) const {
    const size_t at = m_first + index;
    return at < kMaxSteps ? at : at - kMaxSteps;
  }
  EditStep& slot(size_t index) { return *m_ring[slotOf(index)]; }
  /// Adds a slot at the end of the ring, which grows up to kMaxSteps slots.
  void addSlot();

  // The steps, oldest first from m_first on, in slots added as the ring grows.
  std::vector<std::unique_ptr<EditStep>> m_ring;
  size_t m_first = 0;  // The oldest step's slot.
  size_t m_count = 0;  // Steps kept, undone ones included.
  size_t m_done = 0;   // Steps not undone.
  // The step in the making, made for the first keystroke.
  std::unique_ptr<EditStep> m_pending;
  int m_depth = 0;
  bool m_historyKey = false;
};

}  // namespace mkvorn::mask
