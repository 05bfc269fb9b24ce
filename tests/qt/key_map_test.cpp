// Qt key presses as the keystrokes of an edit box: key codes, shift states, and the character
// codes of the keys that produce a character.
#include "mkvorn/hosts/qt/key_map.h"

#include "mkvorn/hosts/reference/reference_host.h"

#include <QKeyCombination>
#include <QKeySequence>
#include <QList>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace mkvorn::qt {

// Found by argument-dependent lookup when a comparison of keystrokes fails.
void PrintTo(const Keystroke& s, std::ostream* os);
void PrintTo(const Keystroke& s, std::ostream* os) {
  *os << "{" << s.KeyCode << "," << s.Shift << ","
      << (s.KeyAscii ? std::to_string(*s.KeyAscii) : std::string("none")) << "}";
}

}  // namespace mkvorn::qt

namespace {

using mkvorn::qt::Keystroke;
using mkvorn::qt::keystrokesOf;

struct KeyMapCase {
  std::string_view Name;
  int Key;
  Qt::KeyboardModifiers Modifiers;
  QString Text;
  std::vector<Keystroke> Strokes;
};

void PrintTo(const KeyMapCase& c, std::ostream* os) {
  *os << c.Name << ": key 0x" << std::hex << c.Key << " text";
  for (const QChar ch : c.Text) {
    *os << " U+" << static_cast<unsigned>(ch.unicode());
  }
  *os << std::dec;
}

std::string caseName(const testing::TestParamInfo<KeyMapCase>& info) {
  return std::string(info.param.Name);
}

constexpr auto kNone = Qt::NoModifier;
constexpr auto kShift = Qt::ShiftModifier;
constexpr auto kCtrl = Qt::ControlModifier;
constexpr auto kAlt = Qt::AltModifier;
constexpr std::optional<int16_t> kNoChar = std::nullopt;

const KeyMapCase kCases[] = {
    {"Digit", Qt::Key_5, kNone, "5", {{53, 0, 53, U'5'}}},
    {"KeypadDigit", Qt::Key_5, Qt::KeypadModifier, "5", {{53, 0, 53, U'5'}}},
    {"LowerCaseLetter", Qt::Key_A, kNone, "a", {{65, 0, 97, U'a'}}},
    {"UpperCaseLetterWithShift", Qt::Key_A, kShift, "A", {{65, 1, 65, U'A'}}},
    // Caps Lock: an upper-case letter counts as shifted however it was typed.
    {"UpperCaseLetterWithoutShift", Qt::Key_A, kNone, "A", {{65, 1, 65, U'A'}}},
    {"Comma", Qt::Key_Comma, kNone, ",", {{188, 0, 44, U','}}},
    {"Slash", Qt::Key_Slash, kNone, "/", {{191, 0, 47, U'/'}}},
    {"CharacterWithoutKeyCode", Qt::Key_Question, kShift, "?", {{0, 0, 63, U'?'}}},
    {"CodePageCharacter", Qt::Key_unknown, kNone, QString(QChar(0x20AC)), {{0, 0, 128, U'\u20AC'}}},
    {"OutsideCodePage", Qt::Key_unknown, kNone, QString(QChar(0x3A9)), {{0, 0, 63, U'\u03A9'}}},
    {"OutsideSixteenBits",
     Qt::Key_unknown,
     kNone,
     QString::fromUcs4(U"\U0001F600"),
     {{0, 0, 63, U'\U0001F600'}}},
    {"CommittedText", 0, kNone, "ab", {{65, 0, 97, U'a'}, {66, 0, 98, U'b'}}},
    {"Backspace", Qt::Key_Backspace, kNone, "\b", {{8, 0, 8}}},
    {"Enter", Qt::Key_Return, kNone, "\r", {{13, 0, 13}}},
    {"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, "\r", {{13, 0, 13}}},
    {"CtrlBackspaceTypesNothing", Qt::Key_Backspace, kCtrl, "", {{8, 2, kNoChar}}},
    {"CtrlC", Qt::Key_C, kCtrl, "\x03", {{67, 2, 3}}},
    {"CtrlV", Qt::Key_V, kCtrl, "\x16", {{86, 2, 22}}},
    {"CtrlShiftX", Qt::Key_X, kCtrl | kShift, "\x18", {{88, 3, 24}}},
    {"CtrlA", Qt::Key_A, kCtrl, "\x01", {{65, 2, 1}}},
    {"CtrlZ", Qt::Key_Z, kCtrl, "\x1A", {{90, 2, 26}}},
    {"CtrlY", Qt::Key_Y, kCtrl, "\x19", {{89, 2, 25}}},
    {"KeypadCtrlZ", Qt::Key_Z, kCtrl | Qt::KeypadModifier, "\x1A", {{90, 2, 26}}},
    {"CtrlShiftATypesNothing", Qt::Key_A, kCtrl | kShift, "\x01", {{65, 3, kNoChar}}},
    {"CtrlAltZTypesNothing", Qt::Key_Z, kCtrl | kAlt, "", {{90, 6, kNoChar}}},
    {"AltYTypesNothing", Qt::Key_Y, kAlt, "y", {{89, 4, kNoChar}}},
    {"AltVTypesNothing", Qt::Key_V, kAlt, "v", {{86, 4, kNoChar}}},
    // Ctrl and Alt together type a key's third level (AltGr) on some platforms.
    {"ThirdLevelCharacter",
     Qt::Key_E,
     kCtrl | kAlt,
     QString(QChar(0x20AC)),
     {{0, 0, 128, U'\u20AC'}}},
    {"Delete", Qt::Key_Delete, kNone, "\x7F", {{46, 0, kNoChar}}},
    {"ShiftLeft", Qt::Key_Left, kShift, "", {{37, 1, kNoChar}}},
    {"Home", Qt::Key_Home, kNone, "", {{36, 0, kNoChar}}},
    {"End", Qt::Key_End, kNone, "", {{35, 0, kNoChar}}},
    {"Escape", Qt::Key_Escape, kNone, "\x1B", {{27, 0, kNoChar}}},
    {"FunctionKey", Qt::Key_F5, kNone, "", {{116, 0, kNoChar}}},
    // A modifier key by itself is no keystroke: the key it modifies carries it.
    {"ShiftKeyItself", Qt::Key_Shift, kShift, "", {}},
    {"ControlKeyItself", Qt::Key_Control, kCtrl, "", {}},
    {"AltKeyItself", Qt::Key_Alt, kAlt, "", {}},
    {"MetaKeyItself", Qt::Key_Meta, kNone, "", {}},
    {"UnknownKeyWithoutText", Qt::Key_unknown, kNone, "", {}},
};

class KeyMapTest : public testing::TestWithParam<KeyMapCase> {};

TEST_P(KeyMapTest, GivesKeystrokes) {
  const KeyMapCase& c = GetParam();
  const mkvorn::box::FixedLocale locale(u".", u",");
  EXPECT_EQ(keystrokesOf(c.Key, c.Modifiers, c.Text, locale), c.Strokes);
}

INSTANTIATE_TEST_SUITE_P(Table, KeyMapTest, testing::ValuesIn(kCases), caseName);

// In a numeric box the keypad's decimal key types the locale's decimal separator, whichever of
// "." and "," the layout gives it; elsewhere, and off the keypad, a key types its own text.
TEST(KeyMapKeypad, DecimalKeyTypesTheSeparatorOfANumericBox) {
  struct Case {
    const char* Name;
    int Key;
    Qt::KeyboardModifiers Modifiers;
    QString Text;
    QChar DecimalSep;
    Keystroke Stroke;
  };
  constexpr auto kKeypad = Qt::KeypadModifier;
  const Case cases[] = {
      {"PointUnderComma", Qt::Key_Period, kKeypad, ".", QLatin1Char(','), {188, 0, 44, U','}},
      {"CommaUnderPoint", Qt::Key_Comma, kKeypad, ",", QLatin1Char('.'), {190, 0, 46, U'.'}},
      {"CommaUnderComma", Qt::Key_Comma, kKeypad, ",", QLatin1Char(','), {188, 0, 44, U','}},
      {"TextBox", Qt::Key_Period, kKeypad, ".", QChar(), {190, 0, 46, U'.'}},
      {"MainKeyboard", Qt::Key_Period, kNone, ".", QLatin1Char(','), {190, 0, 46, U'.'}},
      {"KeypadDigit", Qt::Key_5, kKeypad, "5", QLatin1Char(','), {53, 0, 53, U'5'}},
  };
  const mkvorn::box::FixedLocale locale(u",", u".");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(keystrokesOf(c.Key, c.Modifiers, c.Text, locale, c.DecimalSep),
              std::vector<Keystroke>{c.Stroke});
  }
}

// Every key sequence the platform binds to an editing command gives that command's keystroke,
// its letter with Ctrl: Ctrl+Shift+Z or Alt+Backspace for undo and redo, Shift+Insert for paste,
// Shift+Delete for cut, wherever Qt's conventions for the platform say so.
TEST(KeyMapCommands, PlatformKeySequencesGiveTheCommandsKeystroke) {
  struct Command {
    QKeySequence::StandardKey Key;
    Keystroke Stroke;
  };
  const Command commands[] = {
      {QKeySequence::Undo, {90, 2, 26}},     {QKeySequence::Redo, {89, 2, 25}},
      {QKeySequence::SelectAll, {65, 2, 1}}, {QKeySequence::Copy, {67, 2, 3}},
      {QKeySequence::Cut, {88, 2, 24}},      {QKeySequence::Paste, {86, 2, 22}},
  };
  const mkvorn::box::FixedLocale locale(u".", u",");
  int bindings = 0;
  for (const Command& command : commands) {
    EXPECT_EQ(mkvorn::qt::commandKeystroke(*command.Stroke.KeyAscii), command.Stroke);
    for (const QKeySequence& sequence : QKeySequence::keyBindings(command.Key)) {
      if (sequence.count() != 1) {
        continue;
      }
      ++bindings;
      const QKeyCombination pressed = sequence[0];
      SCOPED_TRACE(sequence.toString().toStdString());
      // The text a key event carries for the combination does not matter.
      for (const QString& text : {QString(), QString(QChar(*command.Stroke.KeyAscii))}) {
        EXPECT_EQ(keystrokesOf(pressed.key(), pressed.keyboardModifiers(), text, locale),
                  std::vector<Keystroke>{command.Stroke});
      }
    }
  }
  EXPECT_GE(bindings, 6);
}

}  // namespace
