// The mask language and the compilation of an assigned mask.
#pragma once

#include "mkvorn/mask/compiled_mask.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace mkvorn::mask {

struct Control;

/// The longest mask, in UTF-16 units: mask positions are 16-bit numbers.
inline constexpr int16_t kMaxMaskLength = 32767;

/// Classes of mask positions.
enum MaskClass : uint8_t { ClassLiteral = 0, ClassDigit = 1, ClassLetter = 2, ClassAny = 3 };

/// The mask with "Z" -> "#", "9" -> "0", "," -> DecimalSep, "." -> ThousandsSep.
std::u16string MapMask(const Separators& separators, std::u16string_view mask);
/// Whether a mapped mask selects numeric entry.
bool IsNumericMask(const Separators& separators, std::u16string_view mask);
/// The class of the character at 1-based `pos` of a mapped mask.
MaskClass MaskCharClass(std::u16string_view mask, int64_t pos);
/// Whether the typed character code fits the class at `pos` of a mapped mask.
bool AcceptsKey(std::u16string_view mask, int64_t pos, int16_t KeyAscii);
/// Whether 0-based `i` of a character mask's display template is an input position: a "_" that
/// stands for a digit, letter or any-character position of the mapped mask. A "_" that the mask
/// itself holds, escaped or not, is a literal of the form and takes no typing.
inline bool isInputPosition(std::u16string_view displayTemplate, std::u16string_view mappedMask,
                            size_t i) {
  return i < displayTemplate.size() && displayTemplate[i] == u'_' && i < mappedMask.size() &&
         mappedMask[i] != u'_';
}
/// Whether a character mask needs a display template.
bool NeedsTemplate(std::u16string_view mask);

/// The Mask property written: compiles `NewMask` under the control's separators, applies the
/// result to its state and boxes and shows the empty display. Error 6 for a mask longer than
/// kMaxMaskLength, with a description that names the limit; error 13 when the capacity text of a
/// numeric mask cannot be converted.
void writeMask(Control& ctl, std::u16string_view NewMask);

}  // namespace mkvorn::mask
