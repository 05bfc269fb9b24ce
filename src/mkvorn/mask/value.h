// Value access: the Text property, GetText and SetText, on the active box.
#pragma once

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

}  // namespace mkvorn::mask
