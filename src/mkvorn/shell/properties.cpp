// The simple properties and the two plain methods. A setter stores its field first, then applies
// the value to the boxes, and reports the change last; a box that refuses the value ends the
// setter with the field already stored and nothing reported.
#include "mkvorn/shell/mask_vorn.h"

#include <utility>

namespace mkvorn {

void maskVorn::ValMin(double dValMin) {
  m_ctl.ValMin = dValMin;
  m_ctl.reportChange(u"ValMin");
}

void maskVorn::ValMax(double dValMax) {
  m_ctl.ValMax = dValMax;
  m_ctl.reportChange(u"ValMax");
}

void maskVorn::Enabled(bool bNewValue) {
  m_ctl.Enabled = bNewValue;
  m_ctl.activeBox().setEnabled(bNewValue);
  m_ctl.reportChange(u"Enabled");
}

void maskVorn::Font(host::FontRef fFont) {
  m_ctl.Font = std::move(fFont);
  m_ctl.txtNumber.setFont(m_ctl.Font);
  m_ctl.txtText.setFont(m_ctl.Font);
  m_ctl.reportChange(u"Font");
}

void maskVorn::Locked(bool bLocked) {
  m_ctl.Locked = bLocked;
  m_ctl.txtNumber.setLocked(bLocked);
  m_ctl.txtText.setLocked(bLocked);
  m_ctl.reportChange(u"Locked");
}

void maskVorn::BackColor(host::Colour oBackColor) {
  m_ctl.BackColor = oBackColor;
  m_ctl.txtNumber.setBackColor(oBackColor);
  m_ctl.txtText.setBackColor(oBackColor);
  m_ctl.reportChange(u"BackColor");
}

void maskVorn::SelStart(int16_t iSelStart) {
  // The selection is a run-time setting: a designer's assignment is ignored entirely.
  if (!m_ctl.UserControl.ambientUserMode()) {
    return;
  }
  const int16_t previousCaret = m_ctl.CaretPos;
  m_ctl.SelStart = iSelStart;
  m_ctl.CaretPos = iSelStart;
  try {
    m_ctl.txtNumber.setSelStart(iSelStart);
    m_ctl.txtText.setSelStart(iSelStart);
  } catch (...) {
    // A caret the boxes refuse would be put back by every later edit and make each one fail:
    // the property keeps the value assigned, the caret to restore does not.
    m_ctl.CaretPos = previousCaret;
    throw;
  }
  m_ctl.reportChange(u"SelStart");
}

void maskVorn::SelLength(int16_t iSelLength) {
  if (!m_ctl.UserControl.ambientUserMode()) {
    return;
  }
  m_ctl.SelLength = iSelLength;
  m_ctl.txtNumber.setSelLength(iSelLength);
  m_ctl.txtText.setSelLength(iSelLength);
  m_ctl.reportChange(u"SelLength");
}

void maskVorn::PasswordChar(std::u16string_view sPasswordChar) {
  // The argument may view the stored value itself, so the box is given the stored copy.
  m_ctl.PasswordChar = std::u16string(sPasswordChar);
  // Both boxes hide what they show: an amount or a PIN is as secret as a text. A field that
  // hides its text keeps no history of it.
  m_ctl.txtText.setPasswordChar(m_ctl.PasswordChar);
  m_ctl.txtNumber.setPasswordChar(m_ctl.PasswordChar);
  if (!m_ctl.PasswordChar.empty()) {
    m_ctl.History.forget();
  }
  m_ctl.reportChange(u"PasswordChar");
}

void maskVorn::SetFocus() {
  m_ctl.activeBox().setFocus();
}

void maskVorn::Refresh() {
  m_ctl.UserControl.repaint();
}

}  // namespace mkvorn
