// The control object maskVorn: its state, its public properties, methods and events, the
// persistence of its settings and its layout in the container.
#pragma once

#include "mkvorn/host/colour.h"
#include "mkvorn/host/events.h"
#include "mkvorn/host/font.h"
#include "mkvorn/host/property_bag.h"
#include "mkvorn/host/site.h"
#include "mkvorn/mask/state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mkvorn {

/// A masked edit control. The host creates it on a site, calls UserControl_Initialize, then
/// either UserControl_InitProperties or UserControl_ReadProperties, and sizes it.
class maskVorn {
 public:
  /// Wires the control to the site's boxes; the site's objects must outlive the control.
  explicit maskVorn(const host::Site& site);
  ~maskVorn();
  maskVorn(const maskVorn&) = delete;
  maskVorn& operator=(const maskVorn&) = delete;
  maskVorn(maskVorn&&) = delete;
  maskVorn& operator=(maskVorn&&) = delete;

  // Host notifications.
  /// Learns the locale's decimal and thousands separators.
  void UserControl_Initialize();
  /// Initialises a newly placed control with defaults; errors are raised again with the
  /// source "MaskVorn".
  void UserControl_InitProperties();
  void UserControl_ReadProperties(host::PropertyBag& PropBag);
  void UserControl_WriteProperties(host::PropertyBag& PropBag) const;
  void UserControl_Resize();
  void UserControl_AmbientChanged(std::u16string_view PropertyName);
  void UserControl_Terminate();

  // Properties of the default interface; each setter stores, applies, then reports.
  std::u16string Text() const;
  void Text(std::u16string_view NewText);
  const std::u16string& Mask() const { return m_ctl.Mask; }
  void Mask(std::u16string_view NewMask);
  double ValMin() const { return m_ctl.ValMin; }
  void ValMin(double dValMin);
  bool Enabled() const { return m_ctl.Enabled; }
  void Enabled(bool bNewValue);
  const host::FontRef& Font() const { return m_ctl.Font; }
  void Font(host::FontRef fFont);
  bool Locked() const { return m_ctl.Locked; }
  void Locked(bool bLocked);
  host::Colour BackColor() const { return m_ctl.BackColor; }
  void BackColor(host::Colour oBackColor);
  int16_t SelStart() const { return m_ctl.SelStart; }
  void SelStart(int16_t iSelStart);
  int16_t SelLength() const { return m_ctl.SelLength; }
  void SelLength(int16_t iSelLength);
  const std::u16string& PasswordChar() const { return m_ctl.PasswordChar; }
  void PasswordChar(std::u16string_view sPasswordChar);
  double ValMax() const { return m_ctl.ValMax; }
  void ValMax(double dValMax);

  // Methods of the default interface.
  void SetFocus();
  void Refresh();
  std::u16string GetText() const;
  void SetText(std::u16string_view sText);

  /// The number shown in numeric mode; none in other modes.
  std::optional<double> Value() const;
  /// Shows `dValue` rounded to the mask's decimal places (half away from zero); error 380 for a
  /// value beyond the mask's capacity, negative or not finite, and outside numeric mode.
  void SetValue(double dValue);
  /// Whether every input position of a character mask is filled (numeric masks and plain entry:
  /// always).
  bool IsComplete() const;
  /// Whether the value is acceptable: complete, and in numeric mode within [ValMin, ValMax]
  /// whenever ValMin <= ValMax and they are not both 0 (no range set). Typing is never held back
  /// by the range.
  bool IsValid() const;
  /// Why the value is not acceptable (Incomplete, BelowMinimum, AboveMaximum), or Valid.
  mask::Validity validity() const;

  /// Whether an undo (redo) key would change the active box now.
  bool canUndo() const;
  bool canRedo() const;

  /// The container's scale mode for its current scale units.
  int16_t ScaleModeFromUnits() const;

  /// The state record, for hosts, tools and tests that show it.
  const mask::State& state() const { return m_ctl; }
  /// The box in use: txtNumber while a numeric mask is compiled, txtText otherwise (and before
  /// the first compilation).
  host::EditBox& activeBox() const { return m_ctl.activeBox(); }

  // Notifications of txtText.
  void txtText_Change();
  void txtText_KeyDown(int16_t& KeyCode, int16_t& Shift);
  void txtText_KeyPress(int16_t& KeyAscii);
  void txtText_KeyUp(int16_t& KeyCode, int16_t& Shift);
  void txtText_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y);
  void txtText_MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y);
  void txtText_MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y);
  void txtText_Click();
  void txtText_DblClick();

  // Notifications of txtNumber.
  void txtNumber_Change();
  void txtNumber_KeyDown(int16_t& KeyCode, int16_t& Shift);
  void txtNumber_KeyPress(int16_t& KeyAscii);
  void txtNumber_KeyUp(int16_t& KeyCode, int16_t& Shift);
  void txtNumber_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y);
  void txtNumber_MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y);
  void txtNumber_MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y);
  void txtNumber_Click();
  void txtNumber_DblClick();

 private:
  void keystrokeStarts();
  void keystrokeEnds();
  void readEditState(mask::EditState& state) const;
  template <class Handler>
  void withinKeystroke(Handler&& handler);

  /// Routes one box's notifications to the handlers named after it.
  template <bool IsNumberBox>
  class BoxEvents final : public host::EventSink {
   public:
    explicit BoxEvents(maskVorn& owner) : m_owner(owner) {}
    void Change() override;
    void KeyDown(int16_t& KeyCode, int16_t& Shift) override;
    void KeyPress(int16_t& KeyAscii) override;
    void KeyUp(int16_t& KeyCode, int16_t& Shift) override;
    void MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
    void Click() override;
    void DblClick() override;

   private:
    maskVorn& m_owner;
  };

  mask::Control m_ctl;
  BoxEvents<false> m_txtTextEvents{*this};
  BoxEvents<true> m_txtNumberEvents{*this};
};

}  // namespace mkvorn
