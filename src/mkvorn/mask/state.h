// The state record of one control instance, with the host objects it works on. Every part of the
// control reads and writes the record through these field names.
#pragma once

#include "mkvorn/host/colour.h"
#include "mkvorn/host/edit_box.h"
#include "mkvorn/host/events.h"
#include "mkvorn/host/font.h"
#include "mkvorn/host/label.h"
#include "mkvorn/host/locale.h"
#include "mkvorn/host/site.h"
#include "mkvorn/host/surface.h"
#include "mkvorn/mask/compiled_mask.h"
#include "mkvorn/mask/edit_history.h"

#include <cstdint>
#include <string>

namespace mkvorn::mask {

/// Why the control's value is not acceptable, or that it is.
enum class Validity : uint8_t { Valid, Incomplete, BelowMinimum, AboveMaximum };

/// The state record. Values are those of a new instance; Booleans are plain `bool` (the
/// container sees them as True -1 / False 0).
struct State {
  /// The text the active box is to show once the edit in progress is complete ("" when unset).
  std::u16string EditBuffer;
  /// The 0-based caret position the change handlers restore after an edit.
  int16_t CaretPos = 0;
  /// Numeric typing: the user is entering the decimal part.
  bool DecimalEntry = false;
  /// True when the compiled mask is numeric and txtNumber is the active box.
  bool NumericMode = false;
  /// The mask exactly as last assigned.
  std::u16string Mask;
  /// The mask with "9", "Z", "," and "." mapped; as long as `Mask`.
  std::u16string MappedMask;
  /// Numeric mode: `MappedMask` written backwards.
  std::u16string ReversedMask;
  /// Character mode: the display template ("" for plain entry). Numeric mode: the zero display
  /// written backwards (CompiledMask names the two DisplayTemplate and ZeroDisplay).
  std::u16string Template;
  /// Numeric mode: digit positions after the decimal separator.
  int16_t DecimalPlaces = 0;
  /// Numeric mode: digit positions before the decimal separator (the integer part's room).
  int16_t IntegerPlaces = 0;
  /// Numeric mode: formatting leaves every display of the mask as it is (see
  /// displaysAreStable), so a digit inserted into the integer part re-lays only the digits
  /// before it.
  bool StableDisplays = false;
  double ValMin = 0;
  double ValMax = 0;
  bool Enabled = false;
  bool Locked = false;
  int16_t SelStart = 0;
  int16_t SelLength = 0;
  host::Colour BackColor{0};
  /// The maximum length the last mask compilation gave both boxes.
  int16_t MaxLen = 0;
  std::u16string PasswordChar;
  host::FontRef Font;
  /// The locale's separators as found at start-up; normally one character each.
  std::u16string DecimalSep;
  std::u16string ThousandsSep;

  /// The two separators as one value.
  Separators separators() const { return {DecimalSep, ThousandsSep}; }
};

/// The record together with the host objects of one instance. The host owns the objects and
/// keeps them alive for the instance's life.
struct Control : State {
  explicit Control(const host::Site& site)
      : UserControl(site.UserControl),
        txtText(site.txtText),
        txtNumber(site.txtNumber),
        Label1(site.Label1),
        LocaleService(site.LocaleService) {}

  host::Surface& UserControl;
  host::EditBox& txtText;
  host::EditBox& txtNumber;
  host::Label& Label1;
  const host::Locale& LocaleService;
  /// The steps that undo and redo walk.
  EditHistory History;
  /// Working texts of the numeric key handlers, kept from one key to the next so that typing
  /// allocates nothing once they have grown to the display's length. A handler is done with them
  /// before it writes the box, whose change may run another key's handler.
  struct {
    std::u16string Shown;
    std::u16string Work;
    std::u16string Edited;
    /// A key handler is writing its result into the box, which then shows EditBuffer already.
    bool Writing = false;
    /// The numeric box shows a display that formatting made, written by a key handler; any
    /// other write of the box (SetText's raw text, undo, a new mask) clears it.
    bool Formatted = false;
    /// The numeric box's change handler has placed the caret at CaretPos.
    bool CaretPlaced = false;
  } KeyRoom;

  /// txtNumber in numeric mode, txtText otherwise.
  host::EditBox& activeBox() const { return NumericMode ? txtNumber : txtText; }
  /// The container's receiver of the control's events.
  host::EventSink& events() const { return UserControl.events(); }
  /// Tells the container that property `name` changed.
  void reportChange(std::u16string_view name) const { UserControl.propertyChanged(name); }
};

}  // namespace mkvorn::mask
