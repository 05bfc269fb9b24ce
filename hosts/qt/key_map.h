// How a Qt key press becomes the keystrokes of an edit box: the key code and shift state of the
// key-down and key-up notifications, and the character code of the key-press notification for a
// key that produces a character.
#pragma once

#include "mkvorn/host/locale.h"
#include "mkvorn/hosts/box/keystroke.h"

#include <QString>
#include <Qt>

#include <cstdint>
#include <vector>

namespace mkvorn::qt {

using box::Keystroke;

/// The shift state of `modifiers`: Shift 1, Ctrl 2, Alt 4.
int16_t shiftStateOf(Qt::KeyboardModifiers modifiers);

/// The key code of a Qt key as the control knows key codes (Backspace 8, Enter 13, Delete 46,
/// Left 37, Right 39, Home 36, End 35, digits 48..57, letters 65..90, ...); 0 for a key without
/// one.
int16_t keyCodeOf(int key);

/// The keystroke of an editing command, by its character code: select all 1, copy 3, paste 22,
/// cut 24, redo 25, undo 26. It is the command's letter (A, C, V, X, Y, Z) with Ctrl, however the
/// platform binds the command, so that the control sees one keystroke for it everywhere.
Keystroke commandKeystroke(int16_t KeyAscii);

/// The keystrokes of one key press. A key that types text gives one keystroke per character,
/// each with the key code and shift state that typing that character has (its upper-case code
/// for a letter, Shift 1 for an upper-case one; 0 and 0 for a character without a key code) and
/// its code in `locale`'s code page. Backspace and Enter give their codes. The platform's key
/// sequences of the editing commands (QKeySequence::Undo, Redo, SelectAll, Copy, Cut and Paste:
/// Ctrl+Z, Ctrl+Y, Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V and whatever else the platform binds to them,
/// such as Ctrl+Shift+Z or Shift+Insert) give the command's keystroke (commandKeystroke); so do
/// Ctrl+Z, Ctrl+Y and Ctrl+A where the platform binds them to nothing, and Ctrl+C, Ctrl+V and
/// Ctrl+X, with or without Shift, keep their codes 3, 22 and 24 with the shift state held. Every
/// other Ctrl or Alt combination, and every key that types nothing, gives a keystroke without a
/// character. A key without a key code that types nothing gives no keystroke, and neither does a
/// modifier key (Shift, Ctrl, Alt, AltGr, Meta) pressed or released by itself: the key it
/// modifies carries it in its shift state.
///
/// `decimalSep` is the locale's decimal separator while the box is the numeric box of a numeric
/// mask, and null in any other box. There the keypad's decimal key (Qt::KeypadModifier with the
/// text "." or ",", whichever the keyboard layout gives it) types the decimal separator, so that
/// it sends the caret to the decimals as the separator's own key does; elsewhere it types its text.
std::vector<Keystroke> keystrokesOf(int key, Qt::KeyboardModifiers modifiers, const QString& text,
                                    const host::Locale& locale, QChar decimalSep = QChar());

}  // namespace mkvorn::qt
