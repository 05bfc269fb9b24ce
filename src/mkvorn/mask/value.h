// Value access: the Text property, GetText and SetText, on the active box.
#pragma once

#include "mkvorn/mask/state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mkvorn::mask {

struct Control;

/// The Text property read: the active box's text, trimmed.
std::u16string readText(const Control& ctl);
/// Error 380 unless the Text property can show `NewText` (trimmed) as it is: numeric mode takes
/// the display form (digits, the locale's thousands separators, at most one decimal separator, no
/// more integer digits or decimals than the mask shows); a character mask the display form (the
/// template's literals in their places, possibly shorter) or the raw form (GetText's); plain
/// entry anything. The empty text is always shown.
void checkText(const Control& ctl, std::u16string_view NewText);
/// Error 380 unless SetText can show `sText` as it is: numeric mode takes digits only, no more
/// than the mask's digit positions; a character mask the display or the raw form.
void checkSetText(const Control& ctl, std::u16string_view sText);
/// The Text property written (checkText first; a refused text changes nothing); reports "Text".
void writeText(Control& ctl, std::u16string_view NewText);
/// Shows a compiled mask's empty display (its zero display or template) as it stands, blanks
/// included; reports "Text".
void showEmptyDisplay(Control& ctl, std::u16string_view display);
/// The raw value: the characters entered without literals and separators.
std::u16string GetText(const Control& ctl);
/// Shows a raw value through the mask (checkSetText first; a refused value changes nothing). A
/// character mask's raw form fills its input positions from the left, so SetText(GetText())
/// gives the value back.
void SetText(Control& ctl, std::u16string_view sText);

/// Numeric mode: the number shown (its digits with the mask's implied decimals); none in other
/// modes.
std::optional<double> numericValue(const Control& ctl);
/// Numeric mode: shows `value` rounded to the mask's decimal places, half away from zero. Error
/// 380 for a value that is negative, not finite or beyond the mask's capacity, and outside
/// numeric mode.
void writeNumericValue(Control& ctl, double value);
/// Whether the value is acceptable: complete, and in numeric mode within [ValMin, ValMax] when
/// ValMin <= ValMax and they are not both 0 (a new control's, which set no range). Typing is
/// never held back by the range.
Validity validity(const Control& ctl);
bool isValid(const Control& ctl);
/// Whether every input position of a character mask is filled; always true in numeric mode and
/// plain entry.
bool isComplete(const Control& ctl);

}  // namespace mkvorn::mask
