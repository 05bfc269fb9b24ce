#include "mkvorn/mask/edit_history.h"

#include <memory>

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
    m_first = slotOf(1);
    --m_count;
  }
  // The step in the making takes its slot, and the step that was there (a forgotten or dropped
  // one, or an empty one in a new slot) becomes room for the next keystroke's state.
  const size_t index = slotOf(m_count);
  if (index == m_ring.size()) {
    addSlot();
  }
  m_ring[index].swap(m_pending);
  ++m_count;
  m_done = m_count;
}

void EditHistory::addSlot() {
  m_ring.push_back(std::make_unique<EditStep>());
}

}  // namespace mkvorn::mask
