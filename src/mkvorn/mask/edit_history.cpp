#include "mkvorn/mask/edit_history.h"

#include "mkvorn/mask/text.h"

#include <cassert>
#include <memory>

namespace mkvorn::mask {

void EditHistory::clear() {
  // A keystroke in progress keeps the text it started from, which the steps no longer do.
  if (m_depth > 0 && m_pending && m_pending->SharesBeforeText) {
    m_pending->Before.Text = *latestText();
    m_pending->SharesBeforeText = false;
  }
  m_unsure = m_unsure || m_depth > 0;
  m_count = 0;
  m_done = 0;
}

void EditHistory::forget() {
  const auto overwrite = [](EditStep& step) {
    wipeText(step.Before.Text);
    wipeText(step.After.Text);
  };
  for (const std::unique_ptr<EditStep>& step : m_ring) {
    overwrite(*step);
  }
  if (m_pending) {
    overwrite(*m_pending);
  }
  clear();
}

const EditState* EditHistory::undo() {
  if (m_done == 0) {
    return nullptr;
  }
  --m_done;
  m_stale = true;
  unshareBeforeText(m_done);
  return &slot(m_done).Before;
}

const EditState* EditHistory::redo() {
  if (m_done == m_count) {
    return nullptr;
  }
  ++m_done;
  m_stale = true;
  return &slot(m_done - 1).After;
}

bool EditHistory::changedFrom(std::u16string_view shown) const {
  const std::u16string* latest = m_pending->SharesBeforeText ? latestText() : nullptr;
  const std::u16string& before = latest != nullptr ? *latest : m_pending->Before.Text;
  return !sameText(before, shown);
}

void EditHistory::record() {
  // A new step forgets the steps that were undone; beyond the limit the oldest goes, and stays in
  // the slot before the new oldest one as long as that one shares its text after.
  m_count = m_done;
  assert((!m_pending->SharesBeforeText || m_count > 0) && "a shared text has a step before it");
  if (m_count == kMaxSteps) {
    m_first = slotOf(1);
    --m_count;
  }
  // The step in the making takes its slot, and the step that was there (a forgotten one, the one
  // dropped before, or an empty one in a new slot) becomes room for the next keystroke's state.
  const size_t index = slotOf(m_count);
  if (index == m_ring.size()) {
    addSlot();
  }
  m_ring[index].swap(m_pending);
  ++m_count;
  m_done = m_count;
  m_stale = false;
}

void EditHistory::unshareBeforeText(size_t index) {
  EditStep& step = slot(index);
  if (step.SharesBeforeText) {
    // The oldest step shares with the step dropped last, in the slot before it.
    const size_t before = index > 0 ? slotOf(index - 1) : (m_first > 0 ? m_first : kSlots) - 1;
    step.Before.Text = m_ring[before]->After.Text;
    step.SharesBeforeText = false;
  }
}

void EditHistory::addSlot() {
  m_ring.push_back(std::make_unique<EditStep>());
}

}  // namespace mkvorn::mask
