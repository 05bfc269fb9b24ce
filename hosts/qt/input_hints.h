// What a box tells an input method about the keyboard it needs: digits for a mask that takes
// only digits, nothing remembered or predicted for a password.
#pragma once

#include "mkvorn/mask/state.h"

#include <Qt>

namespace mkvorn::qt {

/// What a box with a password character asks of an input method: to show nothing, remember
/// nothing and predict nothing.
inline constexpr Qt::InputMethodHints kSecretInputHints =
    Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;

/// The input method hints of the box in use under the control's mask and password character.
/// A numeric mask asks for digits (Qt::ImhFormattedNumbersOnly when it has decimals, so that the
/// decimal separator can be typed; Qt::ImhDigitsOnly otherwise); a character mask whose input
/// positions all take digits asks for Qt::ImhDigitsOnly. Every masked box adds
/// Qt::ImhNoPredictiveText, since a mask takes characters one at a time and a prediction replaces
/// whole words. A box with a password character adds kSecretInputHints, whatever its mask. Plain
/// entry without a password character asks for nothing.
Qt::InputMethodHints inputHintsOf(const mask::State& state);

}  // namespace mkvorn::qt
