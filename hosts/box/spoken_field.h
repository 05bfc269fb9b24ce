// What a screen reader hears of a field: its value, the data entered without the blanks of the
// mask's form, and a description of the format and of how much of it is filled. Plain functions
// of the control's state and the box's display, with no toolkit in them, so that every host
// words a field the same.
#pragma once

#include "mkvorn/mask/compile.h"
#include "mkvorn/mask/state.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace mkvorn::box {

/// What position `i` (0-based) of a character mask's display takes: mask::ClassDigit,
/// ClassLetter or ClassAny for an input position (a "_" of the display template), ClassLiteral
/// for a literal, the mask's own or one that an escape fixed (a fixed "_" included), and for
/// every position of a numeric mask or plain entry.
mask::MaskClass inputClassAt(const mask::State& state, size_t i);

/// The data entered in a character mask's display: the display cut after its last filled input
/// position, without the blanks ("_") of the input positions left empty before it; "" when no
/// input position is filled. Literals before the last filled position stay, so `24/12/____`
/// gives `24/12`, `24/__/2025` gives `24//2025`, `(12_) ___-____` gives `(12` and an empty
/// `(___) ___-____` gives "". A display that is no character mask's is given back as it is.
std::u16string enteredData(const mask::State& state, std::u16string_view display);

/// The value a screen reader reads for a box that shows `display`: nothing for a box with a
/// password character; the entered data under a character mask (enteredData); the display as
/// it stands under a numeric mask and in plain entry.
std::u16string spokenValue(const mask::State& state, std::u16string_view display);

/// The format of the field and how much of it is filled, in plain words. A character mask
/// names its input positions by kind, in the order they first appear, the form with 9 for a
/// digit, ? for a letter and X for any character, and the count filled: "8 digits, as
/// 99/99/9999, 4 of 8 entered"; "3 letters and 4 digits, as ???-9999, 0 of 7 entered". A
/// numeric mask: "amount with 2 decimals", "amount with 1 decimal", "amount without decimals".
/// Plain entry under a mask of X's: "up to 20 characters"; without a mask, or under a mask
/// without input positions: "". A box with a password character gets the format without the
/// count.
std::u16string spokenFormat(const mask::State& state, std::u16string_view display);

}  // namespace mkvorn::box
