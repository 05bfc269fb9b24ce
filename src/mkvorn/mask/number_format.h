// Formatting of digit strings into the compiled numeric mask.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mkvorn::mask {

struct State;

/// The display of `text` under the compiled numeric mask of `state`: the decimal part brought to
/// DecimalPlaces digits (surplus cut, never rounded), the digits laid into the mask from the right
/// with the mask's separators, the left completed from the zero display, surplus leading zeros
/// removed. Pure; costs time in proportion to the text and the mask.
std::u16string FormatNumber(const State& state, std::u16string_view text);
/// FormatNumber into `out`, whose storage is reused: no allocation once `out` has room for the
/// display. `text` may be a view of `out`.
void formatNumberInto(const State& state, std::u16string_view text, std::u16string& out);
/// formatNumberInto of `text` with `digit` (a character that is not a blank) inserted at `at`,
/// without a copy of the text made for it.
void formatInsertedInto(const State& state, std::u16string_view text, size_t at, char16_t digit,
                        std::u16string& out);
/// Whether formatting leaves every display of the compiled numeric mask of `state` as it is: the
/// mask has one decimal separator at most and no separator among its decimals, and its zero
/// display ends in a decimal part of exactly DecimalPlaces digits (none, and no decimal
/// separator, without decimal places). A mask whose decimal point the locale does not share, or
/// with a second decimal separator, has displays that formatting changes.
bool displaysAreStable(const State& state);
/// formatInsertedInto for a display of a mask whose displays are stable, with `at` in its integer
/// part at or after its first significant digit: the characters from `at` on keep their places, and
/// only those before it are laid again. `out` is no view of `display`. Returns the position right
/// after the inserted digit, unless formatting dropped it (a zero in front of every significant
/// digit).
size_t insertIntegerDigit(const State& state, std::u16string_view display, size_t at,
                          char16_t digit, std::u16string& out);

}  // namespace mkvorn::mask
