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

  friend bool operator==(const Keystroke&, const Keystroke&) = default;
};

/// The key code and shift state that typing `ch` produces, without a character code: digits
/// 48..57, letters their upper-case code (Shift 1 for an upper-case letter), space 32, "," 188,
/// "-" 189, "." 190, "/" 191; Backspace (U+0008) 8 and Enter (U+000D) 13; the control codes of
/// the editing keys U+0001, U+0003, U+0016, U+0018, U+0019 and U+001A are Ctrl+A, Ctrl+C, Ctrl+V,
/// Ctrl+X, Ctrl+Y and Ctrl+Z (their letter's key code with Shift 2). KeyCode 0 and Shift 0 for
/// any other character.
Keystroke keyForChar(char16_t ch);

/// The keystroke that types `ch`: its key from keyForChar and its code in `locale`'s code page.
Keystroke typing(char16_t ch, const host::Locale& locale);

/// The keystroke of a key that produces no character (Delete, the caret keys, ...).
constexpr Keystroke pressing(int16_t KeyCode, int16_t Shift = 0) {
  return {KeyCode, Shift, std::nullopt};
}

}  // namespace mkvorn::box
