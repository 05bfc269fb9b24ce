#include "mkvorn/hosts/qt/key_map.h"

#include "mkvorn/host/events.h"
#include "mkvorn/hosts/box/keystroke.h"

#include <QKeyCombination>
#include <QKeySequence>
#include <QList>

#include <optional>

namespace mkvorn::qt {

namespace keys = host::keys;

namespace {

struct KeyCodeEntry {
  int Key;
  int16_t KeyCode;
};

// Keys that have a code of their own, beyond digits and letters.
constexpr KeyCodeEntry kKeyCodes[] = {
    {Qt::Key_Backspace, keys::kBack},
    {Qt::Key_Tab, 9},
    {Qt::Key_Backtab, 9},
    {Qt::Key_Clear, 12},
    {Qt::Key_Return, keys::kReturn},
    {Qt::Key_Enter, keys::kReturn},
    {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},
    {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, 27},
    {Qt::Key_Space, keys::kSpace},
    {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},
    {Qt::Key_End, keys::kEnd},
    {Qt::Key_Home, keys::kHome},
    {Qt::Key_Left, keys::kLeft},
    {Qt::Key_Up, 38},
    {Qt::Key_Right, keys::kRight},
    {Qt::Key_Down, 40},
    {Qt::Key_Print, 44},
    {Qt::Key_Insert, 45},
    {Qt::Key_Delete, keys::kDelete},
    {Qt::Key_Help, 47},
    {Qt::Key_Menu, 93},
    {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145},
    {Qt::Key_Semicolon, 186},
    {Qt::Key_Equal, 187},
    {Qt::Key_Comma, keys::kComma},
    {Qt::Key_Minus, keys::kMinus},
    {Qt::Key_Period, keys::kPeriod},
    {Qt::Key_Slash, keys::kSlash},
    {Qt::Key_QuoteLeft, 192},
    {Qt::Key_BracketLeft, 219},
    {Qt::Key_Backslash, 220},
    {Qt::Key_BracketRight, 221},
    {Qt::Key_Apostrophe, 222},
};

constexpr int16_t kFirstFunctionKeyCode = 112;
constexpr int kFunctionKeys = 24;

/// A modifier key pressed or released by itself: it modifies the key pressed with it, which
/// carries it in its shift state, and is no keystroke of its own.
bool isModifierKey(int key) {
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
      return true;
    default:
      return false;
  }
}

bool isPrintable(QChar ch) {
  return ch.unicode() >= 0x20 && ch.unicode() != 0x7F;
}

/// In a numeric box (`decimalSep` not null) the keypad's decimal key is the decimal separator's
/// key, whatever the layout prints on it ("." or ","): it types the locale's separator.
std::optional<Keystroke> keypadDecimalStroke(Qt::KeyboardModifiers modifiers, const QString& text,
                                             const host::Locale& locale, QChar decimalSep) {
  const bool keypadDecimal = modifiers.testFlag(Qt::KeypadModifier) &&
                             !modifiers.testAnyFlags(Qt::ControlModifier | Qt::AltModifier) &&
                             text.size() == 1 &&
                             (text.front() == QLatin1Char('.') || text.front() == QLatin1Char(','));
  if (decimalSep.isNull() || !keypadDecimal) {
    return std::nullopt;
  }
  return box::typing(decimalSep.unicode(), locale);
}

struct CommandEntry {
  QKeySequence::StandardKey Command;
  int16_t KeyAscii;
};

// The editing commands that the control's keys carry out.
constexpr CommandEntry kCommands[] = {
    {QKeySequence::Undo, keys::kCtrlZ},      {QKeySequence::Redo, keys::kCtrlY},
    {QKeySequence::SelectAll, keys::kCtrlA}, {QKeySequence::Copy, keys::kCtrlC},
    {QKeySequence::Cut, keys::kCtrlX},       {QKeySequence::Paste, keys::kCtrlV},
};

/// The code of the editing command that the platform binds to the key, if any.
std::optional<int16_t> commandOf(int key, Qt::KeyboardModifiers modifiers) {
  // As QKeyEvent::matches: the keypad and group switch modifiers make no difference.
  const QKeySequence pressed(QKeyCombination(
      modifiers & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier), static_cast<Qt::Key>(key)));
  for (const CommandEntry& entry : kCommands) {
    if (QKeySequence::keyBindings(entry.Command).contains(pressed)) {
      return entry.KeyAscii;
    }
  }
  return std::nullopt;
}

}  // namespace

Keystroke commandKeystroke(int16_t KeyAscii) {
  Keystroke stroke = box::keyForChar(static_cast<char16_t>(KeyAscii));
  stroke.KeyAscii = KeyAscii;
  return stroke;
}

int16_t shiftStateOf(Qt::KeyboardModifiers modifiers) {
  int16_t shift = 0;
  if (modifiers.testFlag(Qt::ShiftModifier)) {
    shift |= keys::kShiftMask;
  }
  if (modifiers.testFlag(Qt::ControlModifier)) {
    shift |= keys::kCtrlMask;
  }
  if (modifiers.testFlag(Qt::AltModifier)) {
    shift |= keys::kAltMask;
  }
  return shift;
}

int16_t keyCodeOf(int key) {
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) {
    // Qt numbers these keys by their ASCII codes, as the control does.
    return static_cast<int16_t>(key);
  }
  if (key >= Qt::Key_F1 && key < Qt::Key_F1 + kFunctionKeys) {
    return static_cast<int16_t>(kFirstFunctionKeyCode + (key - Qt::Key_F1));
  }
  for (const KeyCodeEntry& entry : kKeyCodes) {
    if (entry.Key == key) {
      return entry.KeyCode;
    }
  }
  return 0;
}

std::vector<Keystroke> keystrokesOf(int key, Qt::KeyboardModifiers modifiers, const QString& text,
                                    const host::Locale& locale, QChar decimalSep) {
  if (isModifierKey(key)) {
    return {};
  }
  if (const std::optional<Keystroke> decimal =
          keypadDecimalStroke(modifiers, text, locale, decimalSep)) {
    return {*decimal};
  }
  const int16_t shift = shiftStateOf(modifiers);
  const int16_t keyCode = keyCodeOf(key);
  const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
  const bool alt = modifiers.testFlag(Qt::AltModifier);
  // Ctrl and Alt together type the third level of a key (AltGr) on some platforms.
  const bool thirdLevel = ctrl && alt && !text.isEmpty() && isPrintable(text.front());
  const bool typesText = !text.isEmpty() && isPrintable(text.front()) && !ctrl && !alt;

  // A key that types text binds no command; the lookup is left out for typing.
  if (!typesText && key != 0 && key != Qt::Key_unknown) {
    if (const std::optional<int16_t> command = commandOf(key, modifiers)) {
      return {commandKeystroke(*command)};
    }
  }
  if (key == Qt::Key_Backspace || key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (ctrl || alt) {
      return {{keyCode, shift, std::nullopt}};
    }
    return {{keyCode, shift, keyCode}};
  }
  if (ctrl && !alt) {
    switch (key) {
      case Qt::Key_C:
        return {{keyCode, shift, keys::kCtrlC}};
      case Qt::Key_V:
        return {{keyCode, shift, keys::kCtrlV}};
      case Qt::Key_X:
        return {{keyCode, shift, keys::kCtrlX}};
      default:
        break;
    }
    if (shift == keys::kCtrlMask) {
      switch (key) {
        case Qt::Key_A:
          return {commandKeystroke(keys::kCtrlA)};
        case Qt::Key_Y:
          return {commandKeystroke(keys::kCtrlY)};
        case Qt::Key_Z:
          return {commandKeystroke(keys::kCtrlZ)};
        default:
          break;
      }
    }
  }
  if ((ctrl || alt) && !thirdLevel) {
    return {{keyCode, shift, std::nullopt}};
  }
  if (!text.isEmpty() && isPrintable(text.front())) {
    std::vector<Keystroke> strokes;
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar ch = text.at(i);
      if (!isPrintable(ch)) {
        continue;
      }
      // A character beyond the 16-bit range is one keystroke; the code page has no code for it.
      char32_t typed = ch.unicode();
      if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        typed = QChar::surrogateToUcs4(ch, text.at(i + 1));
        ++i;
      }
      strokes.push_back(box::typing(typed, locale));
    }
    return strokes;
  }
  if (keyCode == 0) {
    return {};
  }
  return {{keyCode, shift, std::nullopt}};
}

}  // namespace mkvorn::qt
