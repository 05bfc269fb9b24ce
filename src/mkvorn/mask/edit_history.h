// The edit history of a control: what the active box showed before and after each keystroke that
// changed it, so that undo and redo can put either back. The oldest steps go beyond 100. Each step
// is made in place: the state before a keystroke is read into the step that it may become, and
// recording it only hands the step over to the ring, so that recording copies no text and
// allocates nothing once the ring has filled its slots. The history also hears of every change of
// the boxes' texts: a keystroke that starts from the text after the latest step, with no change
// since, shares that text instead of reading it, and one that changed nothing reads nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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
  /// Before.Text is not held when SharesBeforeText is set.
  EditState Before;
  EditState After;
  /// The text before the step is the text after the step before it, which Before.Text leaves
  /// to that step.
  bool SharesBeforeText = false;
};

class EditHistory {
 public:
  static constexpr size_t kMaxSteps = 100;

  /// Forgets every step.
  void clear();
  /// Forgets every step and overwrites every text the history holds, the step in the making's
  /// included, so that no copy of a secret stays behind in memory.
  void forget();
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
  /// box shows now, its text included unless startsFromLatest; nullptr for a nested one.
  EditState* beginKeystroke() {
    if (m_depth++ > 0) {
      return nullptr;
    }
    m_historyKey = false;
    m_activeChanges = 0;
    m_unsure = false;
    if (!m_pending) {
      m_pending = std::make_unique<EditStep>();
    }
    m_pending->SharesBeforeText = false;
    return &m_pending->Before;
  }
  /// Whether the outermost keystroke, just started, starts from the text after the latest step:
  /// no text has changed since that step was recorded. The step in the making then shares that
  /// text, and its Before.Text is left as it is.
  bool startsFromLatest() {
    m_pending->SharesBeforeText = !m_stale && m_done > 0;
    return m_pending->SharesBeforeText;
  }
  /// A box's text changed (the active box's when `activeBox` is set): during a keystroke, which
  /// may then have changed the active box; outside one, so that the next keystroke reads the text
  /// it starts from.
  void noteTextChange(bool activeBox) {
    if (m_depth == 0) {
      m_stale = true;
    } else if (activeBox) {
      ++m_activeChanges;
    } else {
      m_unsure = true;
    }
  }
  /// A keystroke ends. For the outermost one, unless it undid or redid, returns the step in the
  /// making: its Before holds the state taken when the keystroke started, and the caller fills
  /// its After and records it when the text changed (changedFrom). nullptr otherwise.
  EditStep* endKeystroke() {
    if (m_depth == 0 || --m_depth > 0) {
      return nullptr;
    }
    if (m_historyKey) {
      m_stale = true;
      return nullptr;
    }
    return m_pending.get();
  }
  /// What the change notifications tell of the outermost keystroke, which endKeystroke just
  /// ended: that it changed no text; that it changed the active box's, which changed once (a
  /// change is to another text); or only that it may have changed it, which changedFrom tells.
  enum class Change : uint8_t { None, Certain, Possible };
  Change changeDuringKeystroke() const {
    if (m_unsure || m_activeChanges > 1) {
      return Change::Possible;
    }
    return m_activeChanges == 1 ? Change::Certain : Change::None;
  }
  /// Whether `shown` differs from the text the active box showed as the outermost keystroke
  /// started.
  bool changedFrom(std::u16string_view shown) const;
  /// The step that endKeystroke returned becomes the latest step; the active box shows its text
  /// after.
  void record();
  /// The keystroke in progress undoes or redoes: it records no step of its own.
  void markHistoryKey() { m_historyKey = true; }
  /// An error ended the keystroke in progress, which records nothing and may have changed the
  /// text.
  void abandonKeystroke() {
    m_depth = 0;
    m_stale = true;
  }

 private:
  /// The ring's slots once it has grown: the steps, and the step dropped last before the oldest
  /// one, whose text after it the oldest step may share.
  static constexpr size_t kSlots = kMaxSteps + 1;

  /// The slot of the step `index` places after the oldest one (index < kMaxSteps).
  size_t slotOf(size_t index) const {
    const size_t at = m_first + index;
    return at < kSlots ? at : at - kSlots;
  }
  EditStep& slot(size_t index) { return *m_ring[slotOf(index)]; }
  const EditStep& slot(size_t index) const { return *m_ring[slotOf(index)]; }
  /// The text after the latest step that is not undone; none without one.
  const std::u16string* latestText() const {
    return m_done > 0 ? &slot(m_done - 1).After.Text : nullptr;
  }
  /// Gives the step at `index` a Before.Text of its own, when it shares it.
  void unshareBeforeText(size_t index);
  /// Adds a slot at the end of the ring, which grows up to kSlots slots.
  void addSlot();

  // The steps, oldest first from m_first on, in slots added as the ring grows. Once steps have
  // been dropped, the slot before m_first keeps the step dropped last.
  std::vector<std::unique_ptr<EditStep>> m_ring;
  size_t m_first = 0;  // The oldest step's slot.
  size_t m_count = 0;  // Steps kept, undone ones included.
  size_t m_done = 0;   // Steps not undone.
  // The step in the making, made for the first keystroke.
  std::unique_ptr<EditStep> m_pending;
  int m_depth = 0;
  bool m_historyKey = false;
  // The active box's text changes during the outermost keystroke in progress, and whether
  // something else may have changed it (another box's text changed, or the steps were
  // forgotten).
  int m_activeChanges = 0;
  bool m_unsure = false;
  // The active box may show another text than the one after the latest step.
  bool m_stale = true;
};

}  // namespace mkvorn::mask
