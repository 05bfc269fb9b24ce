#include "mkvorn/shell/mask_vorn.h"

#include "mkvorn/editing/handlers.h"
#include "mkvorn/mask/compile.h"
#include "mkvorn/mask/text.h"
#include "mkvorn/mask/value.h"

namespace mkvorn {

maskVorn::maskVorn(const host::Site& site) : m_ctl(site) {
  m_ctl.txtText.setEvents(&m_txtTextEvents);
  m_ctl.txtNumber.setEvents(&m_txtNumberEvents);
}

maskVorn::~maskVorn() {
  m_ctl.txtText.setEvents(nullptr);
  m_ctl.txtNumber.setEvents(nullptr);
  // The working texts of a field that hides its text are wiped before they are freed.
  if (!m_ctl.PasswordChar.empty()) {
    for (std::u16string* text :
         {&m_ctl.EditBuffer, &m_ctl.KeyRoom.Shown, &m_ctl.KeyRoom.Work, &m_ctl.KeyRoom.Edited}) {
      mask::wipeText(*text);
    }
  }
}

void maskVorn::UserControl_Initialize() {
  // The separators are read off a known number in the locale's own format: a digit, the
  // thousands separator, three digits, the decimal separator and two digits.
  const std::u16string formatted = m_ctl.LocaleService.formatNumber(1636.32, u"#,###.##");
  m_ctl.DecimalSep = std::u16string(mask::charAt(formatted, 6));
  m_ctl.ThousandsSep = std::u16string(mask::charAt(formatted, 2));
}

void maskVorn::UserControl_Terminate() {}

std::u16string maskVorn::Text() const {
  return mask::readText(m_ctl);
}
// A new text or mask starts a new edit history: the steps before it no longer apply. A text the
// mask cannot show is refused before anything changes.
void maskVorn::Text(std::u16string_view NewText) {
  mask::checkText(m_ctl, NewText);
  m_ctl.History.clear();
  mask::writeText(m_ctl, NewText);
}
void maskVorn::Mask(std::u16string_view NewMask) {
  m_ctl.History.clear();
  mask::writeMask(m_ctl, NewMask);
}
std::u16string maskVorn::GetText() const {
  return mask::GetText(m_ctl);
}
void maskVorn::SetText(std::u16string_view sText) {
  mask::checkSetText(m_ctl, sText);
  m_ctl.History.clear();
  mask::SetText(m_ctl, sText);
}

std::optional<double> maskVorn::Value() const {
  return mask::numericValue(m_ctl);
}
void maskVorn::SetValue(double dValue) {
  m_ctl.History.clear();
  mask::writeNumericValue(m_ctl, dValue);
}
bool maskVorn::IsValid() const {
  return mask::isValid(m_ctl);
}
mask::Validity maskVorn::validity() const {
  return mask::validity(m_ctl);
}
bool maskVorn::IsComplete() const {
  return mask::isComplete(m_ctl);
}

bool maskVorn::canUndo() const {
  return m_ctl.History.canUndo();
}
bool maskVorn::canRedo() const {
  return m_ctl.History.canRedo();
}

// The edit history takes the active box's state when the outermost keystroke starts (its
// key-down) and compares it when the keystroke ends (its key-up): only a keystroke that changed
// the text becomes a step, and only then is the text read again. The history hears of every
// change through the boxes' change notifications: a keystroke that starts from the text after the
// latest step reads no text at its start, and one during which no text changed, or the active
// box's changed once, compares nothing at its end. An error ends the keystroke.
void maskVorn::keystrokeStarts() {
  if (mask::EditState* before = m_ctl.History.beginKeystroke()) {
    // A field that hides its text keeps no copy of it, and so no history.
    if (!m_ctl.PasswordChar.empty()) {
      return;
    }
    const host::EditBox& box = m_ctl.activeBox();
    if (!m_ctl.History.startsFromLatest()) {
      box.readText(before->Text);
    }
    before->Caret = box.selStart();
    before->DecimalEntry = m_ctl.DecimalEntry;
  }
}
void maskVorn::keystrokeEnds() {
  mask::EditStep* step = m_ctl.History.endKeystroke();
  if (step == nullptr || !m_ctl.PasswordChar.empty()) {
    return;
  }
  using Change = mask::EditHistory::Change;
  const Change change = m_ctl.History.changeDuringKeystroke();
  if (change == Change::Certain ||
      (change == Change::Possible &&
       m_ctl.History.changedFrom(m_ctl.activeBox().textView(step->After.Text)))) {
    readEditState(step->After);
    m_ctl.History.record();
  }
}
void maskVorn::readEditState(mask::EditState& state) const {
  const host::EditBox& box = m_ctl.activeBox();
  box.readText(state.Text);
  state.Caret = box.selStart();
  state.DecimalEntry = m_ctl.DecimalEntry;
}
template <class Handler>
void maskVorn::withinKeystroke(Handler&& handler) {
  try {
    handler();
  } catch (...) {
    m_ctl.History.abandonKeystroke();
    throw;
  }
}

// txtText notifications.
void maskVorn::txtText_Change() {
  m_ctl.History.noteTextChange(!m_ctl.NumericMode);
  withinKeystroke([this] { editing::txtText_Change(m_ctl); });
}
void maskVorn::txtText_KeyDown(int16_t& KeyCode, int16_t& Shift) {
  keystrokeStarts();
  withinKeystroke([&] { editing::txtText_KeyDown(m_ctl, KeyCode, Shift); });
}
void maskVorn::txtText_KeyPress(int16_t& KeyAscii) {
  withinKeystroke([&] { editing::txtText_KeyPress(m_ctl, KeyAscii); });
}
void maskVorn::txtText_KeyUp(int16_t& KeyCode, int16_t& Shift) {
  keystrokeEnds();
  m_ctl.events().KeyUp(KeyCode, Shift);
}
void maskVorn::txtText_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y) {
  m_ctl.events().MouseDown(Button, Shift, X, Y);
}
void maskVorn::txtText_MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y) {
  m_ctl.events().MouseMove(Button, Shift, X, Y);
}
void maskVorn::txtText_MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y) {
  m_ctl.events().MouseUp(Button, Shift, X, Y);
}
void maskVorn::txtText_Click() {
  m_ctl.events().Click();
}
void maskVorn::txtText_DblClick() {
  m_ctl.events().DblClick();
}

// txtNumber notifications.
void maskVorn::txtNumber_Change() {
  m_ctl.History.noteTextChange(m_ctl.NumericMode);
  withinKeystroke([this] { editing::txtNumber_Change(m_ctl); });
}
void maskVorn::txtNumber_KeyDown(int16_t& KeyCode, int16_t& Shift) {
  keystrokeStarts();
  withinKeystroke([&] { editing::txtNumber_KeyDown(m_ctl, KeyCode, Shift); });
}
void maskVorn::txtNumber_KeyPress(int16_t& KeyAscii) {
  withinKeystroke([&] { editing::txtNumber_KeyPress(m_ctl, KeyAscii); });
}
void maskVorn::txtNumber_KeyUp(int16_t& KeyCode, int16_t& Shift) {
  keystrokeEnds();
  m_ctl.events().KeyUp(KeyCode, Shift);
}
void maskVorn::txtNumber_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y) {
  m_ctl.events().MouseDown(Button, Shift, X, Y);
}
void maskVorn::txtNumber_MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y) {
  m_ctl.events().MouseMove(Button, Shift, X, Y);
}
void maskVorn::txtNumber_MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y) {
  m_ctl.events().MouseUp(Button, Shift, X, Y);
}
void maskVorn::txtNumber_Click() {
  m_ctl.events().Click();
}
void maskVorn::txtNumber_DblClick() {
  m_ctl.events().DblClick();
}

// Each box's notifications go to the handlers named after that box.
#define MKVORN_ROUTE(name, params, args)               \
  template <bool IsNumberBox>                          \
  void maskVorn::BoxEvents<IsNumberBox>::name params { \
    if constexpr (IsNumberBox) {                       \
      m_owner.txtNumber_##name args;                   \
    } else {                                           \
      m_owner.txtText_##name args;                     \
    }                                                  \
  }
MKVORN_ROUTE(Change, (), ())
MKVORN_ROUTE(KeyDown, (int16_t & KeyCode, int16_t& Shift), (KeyCode, Shift))
MKVORN_ROUTE(KeyPress, (int16_t & KeyAscii), (KeyAscii))
MKVORN_ROUTE(KeyUp, (int16_t & KeyCode, int16_t& Shift), (KeyCode, Shift))
MKVORN_ROUTE(MouseDown, (int16_t & Button, int16_t& Shift, float& X, float& Y),
             (Button, Shift, X, Y))
MKVORN_ROUTE(MouseMove, (int16_t & Button, int16_t& Shift, float& X, float& Y),
             (Button, Shift, X, Y))
MKVORN_ROUTE(MouseUp, (int16_t & Button, int16_t& Shift, float& X, float& Y), (Button, Shift, X, Y))
MKVORN_ROUTE(Click, (), ())
MKVORN_ROUTE(DblClick, (), ())
#undef MKVORN_ROUTE

template class maskVorn::BoxEvents<false>;
template class maskVorn::BoxEvents<true>;

}  // namespace mkvorn
