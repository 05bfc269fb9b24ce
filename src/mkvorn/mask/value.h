// Value access: the Text property, GetText and SetText, on the active box.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mkvorn::mask {

struct Control;

/// The Text property read: the active box's text, trimmed.
std::u16string readText(const Control& ctl);
/// The Text property written; reports "Text".
void writeText(Control& ctl, std::u16string_view NewText);
/// The raw value: the characters entered without literals and separators.
std::u16string GetText(const Control& ctl);
/// Shows a raw value through the mask.
void SetText(Control& ctl, std::u16string_view sText);

/// Numeric mode: the number shown (its digits with the mask's implied decimals); none in other
/// modes.
std::optional<double> numericValue(const Control& ctl);
/// Numeric mode: shows `value` rounded to the mask's decimal places, half away from zero. Error
/// 380 for a value that is negative, not finite or beyond the mask's capacity, and outside
/// numeric mode.
void writeNumericValue(Control& ctl, double value);
/// Whether every input position of a character mask is filled; always true in numeric mode and
/// plain entry.
bool isComplete(const Control& ctl);

}  // namespace mkvorn::mask
