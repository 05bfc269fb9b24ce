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
  // Swapping keeps both texts' storage for later keystrokes.
  std::swap(m_ring[index], m_pending);
  ++m_count;
  m_done = m_count;
}

}  // namespace mkvorn::mask
