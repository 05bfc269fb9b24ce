/*
 * Derives an input method's hints from a mask state: a numeric mask asks for digits, a character
 * mask whose every input position is a digit asks for digits, and any password character adds the
 * secret hints.
 */
#include "mkvorn/hosts/qt/input_hints.h"

#include "mkvorn/hosts/box/spoken_field.h"

#include <cstddef>

namespace mkvorn::qt {

namespace {

/// Whether every input position of a character mask takes digits (and there is one).
bool takesOnlyDigits(const mask::State& state) {
  bool any = false;
  for (size_t i = 0; i < state.Template.size(); ++i) {
    switch (box::inputClassAt(state, i)) {
      case mask::ClassDigit:
        any = true;
        break;
      case mask::ClassLetter:
      case mask::ClassAny:
        return false;
      case mask::ClassLiteral:
        break;
    }
  }
  // A template of literals only gives false, so it asks for no digits.
  return any;
}

}  // namespace

Qt::InputMethodHints inputHintsOf(const mask::State& state) {
  Qt::InputMethodHints hints = Qt::ImhNone;
  // Numeric mode is checked first, so its template is never scanned.
  if (state.NumericMode) {
    hints = Qt::ImhNoPredictiveText |
            (state.DecimalPlaces > 0 ? Qt::ImhFormattedNumbersOnly : Qt::ImhDigitsOnly);
  } else if (!state.Template.empty()) {
    hints = Qt::ImhNoPredictiveText;
    if (takesOnlyDigits(state)) {
      hints |= Qt::ImhDigitsOnly;
    }
  }
  if (!state.PasswordChar.empty()) {
    hints |= kSecretInputHints;
  }
  return hints;
}

}  // namespace mkvorn::qt
