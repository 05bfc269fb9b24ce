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
}

void maskVorn::UserControl_Initialize() {
  // The separators are read off a known number in the locale's own format: a digit, the
  // thousands separator, three digits, the decimal separator and two digits.
  const std::u16string formatted = m_ctl.LocaleService.formatNumber(1636.32, u"#,###.##");
  m_ctl.DecimalSep = std::u16string(mask::charAt(formatted, 6));
  m_ctl.ThousandsSep = std::u16string(mask::charAt(formatted, 2));
}

void maskVorn::UserControl_Terminate() {}

std::u16string maskVorn::Text() const { return mask::readText(m_ctl); }
void maskVorn::Text(std::u16string_view NewText) { mask::writeText(m_ctl, NewText); }
void maskVorn::Mask(std::u16string_view NewMask) { mask::writeMask(m_ctl, NewMask); }
std::u16string maskVorn::GetText() const { return mask::GetText(m_ctl); }
void maskVorn::SetText(std::u16string_view sText) { mask::SetText(m_ctl, sText); }

// txtText notifications.
void maskVorn::txtText_Change() { editing::txtText_Change(m_ctl); }
void maskVorn::txtText_KeyDown(int16_t& KeyCode, int16_t& Shift) {
  editing::txtText_KeyDown(m_ctl, KeyCode, Shift);
}
void maskVorn::txtText_KeyPress(int16_t& KeyAscii) { editing::txtText_KeyPress(m_ctl, KeyAscii); }
void maskVorn::txtText_KeyUp(int16_t& KeyCode, int16_t& Shift) {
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
void maskVorn::txtText_Click() { m_ctl.events().Click(); }
void maskVorn::txtText_DblClick() { m_ctl.events().DblClick(); }

// txtNumber notifications.
void maskVorn::txtNumber_Change() { editing::txtNumber_Change(m_ctl); }
void maskVorn::txtNumber_KeyDown(int16_t& KeyCode, int16_t& Shift) {
  editing::txtNumber_KeyDown(m_ctl, KeyCode, Shift);
}
void maskVorn::txtNumber_KeyPress(int16_t& KeyAscii) {
  editing::txtNumber_KeyPress(m_ctl, KeyAscii);
}
void maskVorn::txtNumber_KeyUp(int16_t& KeyCode, int16_t& Shift) {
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
void maskVorn::txtNumber_Click() { m_ctl.events().Click(); }
void maskVorn::txtNumber_DblClick() { m_ctl.events().DblClick(); }

// Each box's notifications go to the handlers named after that box.
#define MKVORN_ROUTE(name, params, args)                         \
  template <bool IsNumberBox>                                    \
  void maskVorn::BoxEvents<IsNumberBox>::name params {           \
    if constexpr (IsNumberBox) {                                 \
      m_owner.txtNumber_##name args;                             \
    } else {                                                     \
      m_owner.txtText_##name args;                               \
    }                                                            \
  }
MKVORN_ROUTE(Change, (), ())
MKVORN_ROUTE(KeyDown, (int16_t & KeyCode, int16_t & Shift), (KeyCode, Shift))
MKVORN_ROUTE(KeyPress, (int16_t & KeyAscii), (KeyAscii))
MKVORN_ROUTE(KeyUp, (int16_t & KeyCode, int16_t & Shift), (KeyCode, Shift))
MKVORN_ROUTE(MouseDown, (int16_t & Button, int16_t & Shift, float& X, float& Y), (Button, Shift, X, Y))
MKVORN_ROUTE(MouseMove, (int16_t & Button, int16_t & Shift, float& X, float& Y), (Button, Shift, X, Y))
MKVORN_ROUTE(MouseUp, (int16_t & Button, int16_t & Shift, float& X, float& Y), (Button, Shift, X, Y))
MKVORN_ROUTE(Click, (), ())
MKVORN_ROUTE(DblClick, (), ())
#undef MKVORN_ROUTE

template class maskVorn::BoxEvents<false>;
template class maskVorn::BoxEvents<true>;

}  // namespace mkvorn
