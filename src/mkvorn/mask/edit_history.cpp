#include "mkvorn/mask/edit_history.h"

#include <utility>

namespace mkvorn::mask {

void EditHistory::clear() {
  m_count = 0;
  m_done = 0;
}

const EditState* EditHistory::undo() {
  if (m_done == 0) {
    return nullptr;
  }
  --m_done;
  return &slot(m_done).Before;
}

const EditState* EditHistory::redo() {
  if (m_done == m_count) {
    return nullptr;
  }
  ++m_done;
  return &slot(m_done - 1).After;
}

void EditHistory::record() {
  // A new step forgets the steps that were undone; beyond the limit the oldest goes.
  m_count = m_done;
  if (m_count == kMaxSteps) {
    m_first = (m_first + 1) % kMaxSteps;
    --m_count;
  }
  const size_t index = (m_first + m_count) % kMaxSteps;
  if (index >= m_ring.size()) {
    m_ring.resize(index + 1);
  }
  // Swapping keeps both texts' storage for later keystrokes; the texts are swapped one by one,
  // which is cheaper than moving whole steps through a temporary.
  EditStep& step = m_ring[index];
  step.Before.Text.swap(m_pending.Before.Text);
  step.After.Text.swap(m_pending.After.Text);
  std::swap(step.Before.Caret, m_pending.Before.Caret);
  std::swap(step.Before.DecimalEntry, m_pending.Before.DecimalEntry);
  std::swap(step.After.Caret, m_pending.After.Caret);
  std::swap(step.After.DecimalEntry, m_pending.After.DecimalEntry);
  ++m_count;
  m_done = m_count;
}

}  // namespace mkvorn::mask
