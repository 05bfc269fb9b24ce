// One keystroke of an edit box, in the one form every host, tool and test uses: the key code and
// shift state of the key-down and key-up notifications, and the character code of the key-press
// notification for a key that produces a character.
#pragma once

#include "mkvorn/host/locale.h"

#include <cstdint>
#include <optional>

namespace mkvorn::box {

/// One keystroke of an edit box.
struct Keystroke {
  int16_t KeyCode = 0;
  int16_t Shift = 0;
  /// The character code for a key that produces one (a printable character in the locale's code
  /// page, Backspace 8, Enter 13, Ctrl+C 3, Ctrl+V 22, Ctrl+X 24); none for any other key.
  std::optional<int16_t> KeyAscii;
  /// The character the key types, whole (a character beyond U+FFFF too), when it types one: the
  /// box takes this character where the code page has no code for it (KeyAscii 63) and the
  /// receivers of the key-press notification left its code as it was. 0: none.
  char32_t Char = 0;

  friend bool operator==(const Keystroke&, const Keystroke&) = default;
};

/// The key code and shift state that typing `ch` produces, without a character code: digits
/// 48..57, letters their upper-case code (Shift 1 for an upper-case letter), space 32, "," 188,
/// "-" 189, "." 190, "/" 191; Backspace (U+0008) 8 and Enter (U+000D) 13; the control codes of
/// the editing keys U+0001, U+0003, U+0016, U+0018, U+0019 and U+001A are Ctrl+A, Ctrl+C, Ctrl+V,
/// Ctrl+X, Ctrl+Y and Ctrl+Z (their letter's key code with Shift 2). KeyCode 0 and Shift 0 for
/// any other character.
Keystroke keyForChar(char16_t ch);

/// The keystroke that types `ch`: its key from keyForChar, its code in `locale`'s code page (63
/// for a character beyond U+FFFF, which no code page has) and, for a character that is no
/// control character (host::isTypableChar), `ch` itself as the character typed.
Keystroke typing(char32_t ch, const host::Locale& locale);

/// The value of `ch` as a decimal digit (0 to 9) when it is one in any script (general category
/// Nd); -1 otherwise.
int decimalDigitValue(char32_t ch);

/// What a masked box reads a typed character as: a decimal digit of any script (full-width,
/// Arabic-Indic, Devanagari, Thai, ...) as its ASCII digit, and the full-width comma, full stop,
/// hyphen-minus and solidus as their ASCII forms, so that an input method typing full-width
/// text or a keyboard of another script fills digit positions and amounts. Any other character
/// as it is.
char32_t maskedFormOf(char32_t ch);

/// The keystroke of a key that produces no character (Delete, the caret keys, ...).
constexpr Keystroke pressing(int16_t KeyCode, int16_t Shift = 0) {
  return {KeyCode, Shift, std::nullopt};
}

}  // namespace mkvorn::box
