// The control in a Qt widget against the control on the reference host: the same key scripts,
// typed through the widget's window as a user types, must leave the same display and selection
// and raise the same events, key by key.
#include "mkvorn/host/events.h"
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/qt/mask_vorn_widget.h"
#include "mkvorn/hosts/reference/instance.h"
#include "mkvorn/hosts/reference/reference_host.h"
#include "mkvorn/mask/state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "qt_support.h"

namespace {

using mkvorn::toUtf8;
using mkvorn::box::EventRecorder;
using mkvorn::box::FixedLocale;
using mkvorn::qt::MaskVornWidget;
using mkvorn::reference::Instance;
namespace qtt = mkvorn::qt_testing;

// Keys without a character are written as qt_support's private-use characters: \uE000 Delete,
// \uE001 Left, \uE002 Right, \uE003 Home, \uE004 End, \uE005 Shift held for the next key,
// \uE006 Shift and \uE007 Ctrl pressed and released by themselves; the context menu's
// commands as \uE010 Undo, \uE011 Redo, \uE012 Cut, \uE013 Copy, \uE014 Paste, \uE015 Delete,
// \uE016 Select All. The editing keys are their codes: 1 Ctrl+A, 3 Ctrl+C, 22 Ctrl+V, 24 Ctrl+X,
// 25 Ctrl+Y, 26 Ctrl+Z.

/// What the container does with the keys it is told about.
enum class Container { Watches, CancelsFive, UpperCases, CancelsUndo, CancelsDelete };

/// A container that changes or cancels typed characters, as an application's handler may.
struct KeyRewriter : mkvorn::host::NullEventSink {
  Container Kind = Container::Watches;
  void KeyDown(int16_t& KeyCode, int16_t& /*Shift*/) override {
    if (Kind == Container::CancelsDelete && KeyCode == mkvorn::host::keys::kDelete) {
      KeyCode = 0;
    }
  }
  void KeyPress(int16_t& KeyAscii) override {
    if (Kind == Container::CancelsFive && KeyAscii == '5') {
      KeyAscii = 0;
    }
    if (Kind == Container::CancelsUndo && KeyAscii == mkvorn::host::keys::kCtrlZ) {
      KeyAscii = 0;
    }
    if (Kind == Container::UpperCases && KeyAscii >= 'a' && KeyAscii <= 'z') {
      KeyAscii = static_cast<int16_t>(KeyAscii - 'a' + 'A');
    }
  }
};

struct ScriptCase {
  std::string_view Name;
  std::u16string_view Mask;
  /// Written through Text after the mask when not empty.
  std::u16string_view Text;
  int32_t SelStart, SelLength;
  std::u16string_view Clipboard;
  std::u16string_view Keys;
  /// What both hosts show after the last key.
  std::u16string_view Display;
  Container Receiver = Container::Watches;
  bool Locked = false;
};

void PrintTo(const ScriptCase& c, std::ostream* os) {
  *os << c.Name << ": mask \"" << toUtf8(c.Mask) << "\" text \"" << toUtf8(c.Text) << "\" ["
      << c.SelStart << "+" << c.SelLength << "] keys \"" << qtt::scriptText(c.Keys) << "\"";
}

template <typename Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
  return std::string(info.param.Name);
}

// clang-format off
const ScriptCase kScripts[] = {
    // Numeric entry under "," and ".": digits from the right, moving thousands separators.
    // Deleting never rescales: integer digits go, a decimal becomes 0 in its place.
    {"AmountTyped", u"#.##0,00", u"", 0, 0, u"", u"12345,678", u"1.234,67"},
    {"AmountBackspaceFromEnd", u"#.##0,00", u"1.234,56", 8, 0, u"", u"\b\b\b\b\b\b\b", u"0,00"},
    {"AmountDeleteFromStart", u"#.##0,00", u"1.234,56", 0, 0, u"",
     {u"\uE000\uE000\uE000\uE000\uE000\uE000\uE000"}, u"0,06"},
    {"AmountDeleteOverComma", u"#.##0,00", u"1.234,56", 5, 0, u"", {u"\uE000\uE000\uE000"},
     u"1.234,06"},
    {"AmountBackspaceAfterPoint", u"#.##0,00", u"1.234,56", 2, 0, u"", u"\b", u"234,56"},
    {"AmountSelectionTypedOver", u"#.##0,00", u"1.234,56", 2, 2, u"", u"7", u"174,56"},
    {"AmountSelectionDeleted", u"#.##0,00", u"1.234,56", 4, 3, u"", {u"\uE000"}, u"123,06"},
    {"AmountRefusesOtherKeys", u"#.##0,00", u"12,00", 2, 0, u"", u"a-. x", u"12,00"},
    {"AmountArrowsAndShift", u"#.##0,00", u"1.234,56", 8, 0, u"",
     {u"\uE001\uE001\uE001\uE005\uE001\uE005\uE0019"}, u"129,56"},
    // A paste types the clipboard's characters, as typing them would.
    {"AmountPasteTyped", u"#.##0,00", u"12,00", 2, 0, u"999", u"\x16", u"1.299,90"},
    {"AmountSlotCancelsKey", u"#.##0,00", u"", 0, 0, u"", u"152", u"12,00", Container::CancelsFive},
    {"AmountLocked", u"#.##0,00", u"12,00", 2, 0, u"", u"3\b", u"12,00", Container::Watches, true},
    // Character masks: literals skipped, "_" put back by Backspace and Delete.
    {"DateTyped", u"99/99/9999", u"", 0, 0, u"", u"01022024", u"01/02/2024"},
    {"DateBackspaceAcrossSeparators", u"99/99/9999", u"12/34/5678", 7, 0, u"", u"\b\b\b\b",
     u"12/__/_678"},
    {"DateDeleteAcrossSeparators", u"99/99/9999", u"12/34/5678", 1, 3, u"", {u"\uE000\uE000"},
     u"1_/_4/5678"},
    {"DateRefusesLetter", u"99/99/9999", u"", 0, 0, u"", u"1a2", u"12/__/____"},
    // The clipboard's last digit finds no input position left and is refused.
    {"DatePasteTyped", u"99/99/9999", u"", 0, 0, u"31122024", u"1\x16", u"13/11/2202"},
    {"DateDeleteAll", u"99/99/9999", u"12/34/5678", 0, 0, u"", {u"\uE005\uE004\uE000"},
     u"__/__/____"},
    {"PhoneTyped", u"(999) 999-9999", u"", 0, 0, u"", u"5551234567", u"(555) 123-4567"},
    {"DocumentLettersAndDigits", u"?\?-999999-?", u"", 0, 0, u"", u"ab1234561c", u"ab-123456-c"},
    // Plain entry: the box edits by itself, within the mask's length.
    {"PlainTyping", u"", u"", 0, 0, u"", u"Hello\uE001\uE001X\b", u"Hello"},
    {"PlainCutAndPaste", u"", u"abcdef", 1, 2, u"", u"\x18\uE004\x16", u"adefbc"},
    {"PlainCopyAndPaste", u"", u"abc", 0, 3, u"", u"\x03\uE004\x16", u"abcabc"},
    {"PlainFreeMaskLimit", u"XXXX", u"", 0, 0, u"", u"abcdef", u"abcd"},
    {"PlainPasteCutToRoom", u"XXXX", u"ab", 2, 0, u"123", u"\x16", u"ab12"},
    {"PlainSlotChangesKey", u"", u"", 0, 0, u"", u"abc", u"ABC", Container::UpperCases},
    {"PlainThroughCodePage", u"", u"", 0, 0, u"", u"\u20AC\u00E9\u03A9", u"\u20AC\u00E9\u03A9"},
    // Qt's own keys for the editing commands: Ctrl+V types the clipboard (its "/" included),
    // Ctrl+X copies and deletes by Delete, Ctrl+A selects all, Ctrl+Z and Ctrl+Y walk back and
    // forth over the edit history, one step for each paste or cut.
    {"DatePasteByCtrlV", u"99/99/9999", u"", 0, 0, u"24/12/2025", u"\x16", u"24/12/2025"},
    {"DatePasteUndoneAndRedone", u"99/99/9999", u"", 0, 0, u"24/12/2025", u"\x16\x1A\x1A\x19",
     u"24/12/2025"},
    {"AmountCutByCtrlX", u"#.##0,00", u"1.234,56", 2, 2, u"old", u"\x18", u"14,56"},
    {"AmountCutPastedUndoneRedone", u"#.##0,00", u"1.234,56", 2, 2, u"",
     u"\x18\uE003\x16\x1A\x1A\x19", u"14,56"},
    {"AmountTypingUndoneRedone", u"#.##0,00", u"", 0, 0, u"", u"123\x1A\x1A\x19", u"12,00"},
    {"AmountSelectAllTypesNewNumber", u"#.##0,00", u"", 0, 0, u"", u"1234,89\x01" u"987",
     u"987,00"},
    {"ZerosSelectAllTypedOver", u"000", u"123", 0, 0, u"", u"\x01" u"7", u"007"},
    {"LockedSelectsAllButNeitherUndoesNorPastes", u"#.##0,00", u"12,00", 2, 0, u"9",
     u"\x01\x1A\x16\x18", u"12,00", Container::Watches, true},
    {"PlainUndoRedo", u"", u"", 0, 0, u"", u"abc\x1A\x1A\x19\x01\x03", u"ab"},
    {"PlainUndoCancelledByContainer", u"", u"", 0, 0, u"", u"abc\x1A\uE010", u"abc",
     Container::CancelsUndo},
    // The same commands from the box's context menu.
    {"DateMenuUndoRedo", u"99/99/9999", u"", 0, 0, u"", u"12\uE010\uE010\uE011", u"1_/__/____"},
    {"DateMenuPasteAndSelectAllDelete", u"99/99/9999", u"", 0, 0, u"3112", u"\uE014\uE016\uE015",
     u"__/__/____"},
    {"AmountMenuCutPasteUndo", u"#.##0,00", u"1.234,56", 2, 2, u"", u"\uE012\uE003\uE014\uE010",
     u"14,56"},
    // A digit pasted at the end of a full amount is refused, as it is when typed there.
    {"AmountMenuCopyPaste", u"#.##0,00", u"1.234,56", 0, 1, u"", u"\uE013\uE004\uE014",
     u"1.234,56"},
    {"PlainMenuCommands", u"", u"abcdef", 1, 2, u"",
     u"\uE012\uE004\uE014\uE010\uE011\uE016\uE015", u""},
};
// clang-format on

/// The display, selection and events after each key of `script`, on the reference host.
std::vector<std::string> onReference(const ScriptCase& c) {
  const FixedLocale locale(u",", u".");
  Instance instance(locale);
  KeyRewriter container;
  container.Kind = c.Receiver;
  EventRecorder& recorder = instance.host().UserControl.recorder();
  recorder.connect(&container);
  instance->Mask(c.Mask);
  if (!c.Text.empty()) {
    instance->Text(c.Text);
  }
  instance->Locked(c.Locked);
  mkvorn::reference::EditBox& box = instance.activeBox();
  box.setSelStart(c.SelStart);
  box.setSelLength(c.SelLength);
  instance.host().clipboard.Text = c.Clipboard;
  recorder.take();

  std::vector<std::string> frames;
  for (const std::u16string_view key : qtt::keysOf(c.Keys)) {
    qtt::typeOnReference(box, key);
    frames.push_back(qtt::frame(box, recorder.take()));
  }
  frames.push_back("clipboard " + toUtf8(instance.host().clipboard.Text));
  return frames;
}

/// Enter, and Shift or Ctrl by themselves: keys that never edit.
bool editsNothing(char16_t key) {
  return key == u'\r' || key == qtt::kShiftAlone || key == qtt::kCtrlAlone;
}

/// The box's text and selection with the control's working text and caret.
std::string withState(const mkvorn::host::EditBox& box, const mkvorn::mask::State& state) {
  return qtt::frame(box, {}) + " EditBuffer " + toUtf8(state.EditBuffer) + " CaretPos " +
         std::to_string(state.CaretPos);
}

/// What every key keeps: the box's maximum length stays the one the mask gave it, and a key that
/// never edits leaves the text, the selection, EditBuffer and CaretPos as they were before it
/// (`before`) and raises no Change.
void expectKeyKeeps(std::u16string_view key, const std::string& before,
                    const std::vector<std::string>& events, const mkvorn::host::EditBox& box,
                    const mkvorn::mask::State& state) {
  SCOPED_TRACE(qtt::scriptText(key));
  EXPECT_EQ(box.maxLength(), state.MaxLen);
  if (editsNothing(key.back())) {
    EXPECT_EQ(withState(box, state), before);
    EXPECT_EQ(std::count(events.begin(), events.end(), "Change"), 0);
  }
}

/// The same, typed into the widget's window, each key checked by expectKeyKeeps.
std::vector<std::string> onQt(const ScriptCase& c) {
  MaskVornWidget widget(std::make_shared<FixedLocale>(u",", u"."), nullptr);
  KeyRewriter container;
  container.Kind = c.Receiver;
  EventRecorder recorder;
  recorder.connect(&container);
  qtt::connectRecorder(widget, recorder);
  widget.Mask(qtt::toQ(c.Mask));
  if (!c.Text.empty()) {
    widget.Text(qtt::toQ(c.Text));
  }
  widget.Locked(c.Locked);
  EXPECT_TRUE(qtt::showAndFocus(widget));
  mkvorn::host::EditBox& box = widget.control().activeBox();
  box.setSelStart(c.SelStart);
  box.setSelLength(c.SelLength);
  qtt::setClipboard(c.Clipboard);
  recorder.take();

  const auto& state = widget.control().state();
  std::vector<std::string> frames;
  for (const std::u16string_view key : qtt::keysOf(c.Keys)) {
    const std::string before = withState(box, state);
    qtt::typeOnWindow(widget.windowHandle(), key);
    const std::vector<std::string> events = recorder.take();
    expectKeyKeeps(key, before, events, box, state);
    frames.push_back(qtt::frame(box, events));
  }
  frames.push_back("clipboard " + QGuiApplication::clipboard()->text().toStdString());
  EXPECT_FALSE(widget.lastError().has_value()) << widget.lastError()->Description.toStdString();
  return frames;
}

class ScriptTest : public testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptTest, WidgetMatchesReferenceKeyByKey) {
  const ScriptCase& c = GetParam();
  const std::vector<std::string> reference = onReference(c);
  const std::vector<std::string> qt = onQt(c);
  EXPECT_EQ(qt, reference);
  ASSERT_GE(reference.size(), 2U);
  const std::string& last = reference[reference.size() - 2];
  EXPECT_EQ(last.substr(0, last.find(" [")), toUtf8(c.Display));
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptTest, testing::ValuesIn(kScripts), caseName<ScriptCase>);

// ---------------------------------------------------------------------------------------------
// How keystrokes edit: each example typed into the widget gives the display, the selection and
// the events of its last key, and the reference host gives the same frames key by key.

struct KeystrokeCase {
  std::string_view Name;
  std::u16string_view Mask;
  /// Written through Text after the mask when not empty.
  std::u16string_view Text;
  int32_t SelStart, SelLength;
  std::u16string_view Clipboard;
  std::u16string_view Keys;
  /// The last key's frame: display, [selStart+selLength] and the events it raised.
  std::string_view Last;
  Container Receiver = Container::Watches;

  ScriptCase script() const {
    return {Name, Mask, Text, SelStart, SelLength, Clipboard, Keys, {}, Receiver};
  }
};

void PrintTo(const KeystrokeCase& c, std::ostream* os) {
  PrintTo(c.script(), os);
}

// clang-format off
const KeystrokeCase kKeystrokes[] = {
    // Enter edits nothing in any box; the container still sees it.
    {"EnterInPlainField", u"", u"ab", 1, 0, u"", u"\r",
     "ab [1+0] KeyDown(13,0) KeyPress(13) KeyUp(13,0)"},
    {"EnterInDate", u"99/99/9999", u"24/12/2025", 3, 2, u"", u"\r",
     "24/12/2025 [3+2] KeyDown(13,0) KeyPress(13) KeyUp(13,0)"},
    {"EnterInAmount", u"#.##0,00", u"1.234,56", 2, 0, u"", u"\r",
     "1.234,56 [2+0] KeyDown(13,0) KeyPress(13) KeyUp(13,0)"},
    // One write per keystroke: a digit raises Change once; Shift and Ctrl by themselves are
    // no keystroke at all; a Delete the container cancels in
    // KeyDown leaves the box as it was.
    {"AmountDigitChangesOnce", u"#.##0,00", u"", 0, 0, u"", u"1",
     "1,00 [1+0] KeyDown(49,0) KeyPress(49) Change KeyUp(49,0)"},
    {"AmountModifierKeysAlone", u"#.##0,00", u"1.234,56", 2, 0, u"",
     u"\uE006\uE0079\uE006\uE007", "1.934,56 [3+0]"},
    {"DateModifierKeysAlone", u"99/99/9999", u"", 0, 0, u"", u"\uE006\uE0071\uE006\uE007",
     "1_/__/____ [1+0]"},
    {"AmountDeleteCancelledInKeyDown", u"#.##0,00", u"1.234,56", 2, 0, u"", u"\uE000",
     "1.234,56 [2+0] KeyDown(46,0) KeyUp(0,0)", Container::CancelsDelete},
    // Nothing is typed past the form.
    {"DateFullRefusesDigit", u"99/99/9999", u"", 0, 0, u"", u"241220257",
     "24/12/2025 [10+0] KeyDown(55,0) KeyPress(55) KeyUp(55,0)"},
    {"DateCaretAtEndTypesNothing", u"99/99/9999", u"", 10, 0, u"", u"2412",
     "__/__/____ [10+0] KeyDown(50,0) KeyPress(50) KeyUp(50,0)"},
    {"PhoneExtraDigitsRefused", u"(999) 999-9999", u"", 0, 0, u"", u"555123456789",
     "(555) 123-4567 [14+0] KeyDown(57,0) KeyPress(57) KeyUp(57,0)"},
    // Typing over a selection clears it first.
    {"DateSelectAllTypedOver", u"99/99/9999", u"24/12/2025", 0, 0, u"", u"\x01" u"3",
     "3_/__/____ [1+0] KeyDown(51,0) KeyPress(51) Change KeyUp(51,0)"},
    {"PhoneSelectAllPasted", u"(999) 999-9999", u"(115) 551-2345", 0, 0, u"555-1234", u"\x01\x16",
     "(555) 123-4___ [11+0] KeyDown(86,2) KeyPress(22) "
     "KeyDown(53,0) KeyPress(53) Change KeyUp(53,0) KeyDown(53,0) KeyPress(53) Change KeyUp(53,0) "
     "KeyDown(53,0) KeyPress(53) Change KeyUp(53,0) KeyDown(189,0) KeyPress(45) KeyUp(189,0) "
     "KeyDown(49,0) KeyPress(49) Change KeyUp(49,0) KeyDown(50,0) KeyPress(50) Change KeyUp(50,0) "
     "KeyDown(51,0) KeyPress(51) Change KeyUp(51,0) KeyDown(52,0) KeyPress(52) Change KeyUp(52,0) "
     "KeyUp(86,2)"},
    // The container sees each character before it is placed, refused ones too.
    {"DateRefusedLetterSeen", u"99/99/9999", u"", 0, 0, u"", u"a",
     "__/__/____ [0+0] KeyDown(65,0) KeyPress(97) KeyUp(65,0)"},
    {"DateDigitCancelled", u"99/99/9999", u"", 0, 0, u"", u"5",
     "__/__/____ [0+0] KeyDown(53,0) KeyPress(53) KeyUp(53,0)", Container::CancelsFive},
    {"LettersChangedByContainer", u"???", u"", 0, 0, u"", u"ab",
     "AB_ [2+0] KeyDown(66,0) KeyPress(98) Change KeyUp(66,0)", Container::UpperCases},
    // Backspace and Delete with a selection delete it and leave the caret at its start.
    {"DateSelectionDeletedThenTyped", u"99/99/9999", u"24/12/2025", 3, 2, u"", u"\uE000" u"01",
     "24/01/2025 [5+0] KeyDown(49,0) KeyPress(49) Change KeyUp(49,0)"},
    {"AmountSelectAllBackspace", u"#.##0,00", u"1.234,56", 0, 0, u"", u"\x01\b",
     "0,00 [0+0] KeyDown(8,0) KeyPress(8) Change KeyUp(8,0)"},
    // Deleting never rescales an amount.
    {"AmountDecimalsDeleted", u"#.##0,00", u"1.234,56", 5, 3, u"", u"\uE000",
     "1.234,00 [6+0] KeyDown(46,0) Change KeyUp(46,0)"},
    {"AmountCutAcrossComma", u"#.##0,00", u"1.234,56", 4, 4, u"", u"\x18",
     "123,00 [3+0] KeyDown(88,2) KeyPress(24) KeyDown(46,0) Change "
     "KeyUp(46,0) KeyUp(88,2)"},
    {"AmountBackspaceInDecimals", u"#.##0,00", u"1.234,56", 7, 0, u"", u"\b",
     "1.234,06 [6+0] KeyDown(8,0) KeyPress(8) Change KeyUp(8,0)"},
    {"AmountBackspaceOverComma", u"#.##0,00", u"1.234,56", 6, 0, u"", u"\b",
     "123,56 [3+0] KeyDown(8,0) KeyPress(8) Change KeyUp(8,0)"},
    {"AmountDeleteIntegerDigit", u"#.##0,00", u"1.234,56", 2, 0, u"", u"\uE000",
     "134,56 [1+0] KeyDown(46,0) Change KeyUp(46,0)"},
    {"AmountDecimalDeletedThenTyped", u"#.##0,00", u"1.234,56", 6, 0, u"", u"\uE000" u"9",
     "1.234,96 [7+0] KeyDown(57,0) KeyPress(57) Change KeyUp(57,0)"},
    {"ThreeDecimalsDelete", u"#.##0,000", u"4,447", 3, 0, u"", u"\uE000",
     "4,407 [3+0] KeyDown(46,0) Change KeyUp(46,0)"},
    {"ZerosBackspace", u"000", u"123", 2, 0, u"", u"\b",
     "013 [2+0] KeyDown(8,0) KeyPress(8) Change KeyUp(8,0)"},
    // A digit goes in at the caret: inserted while there is room, over the next digit when full.
    {"AmountDigitInsertedAtCaret", u"#.##0,00", u"134,56", 1, 0, u"", u"9",
     "1.934,56 [3+0] KeyDown(57,0) KeyPress(57) Change KeyUp(57,0)"},
    {"AmountZeroIsPlaceholder", u"#.##0,00", u"0,50", 0, 0, u"", u"7",
     "7,50 [1+0] KeyDown(55,0) KeyPress(55) Change KeyUp(55,0)"},
    {"AmountFullIntegerMovesToDecimals", u"#.##0,00", u"", 0, 0, u"", u"12345",
     "1.234,50 [7+0] KeyDown(53,0) KeyPress(53) Change KeyUp(53,0)"},
    {"AmountFullBoxRefusesDigit", u"#.##0", u"1.234", 5, 0, u"", u"9",
     "1.234 [5+0] KeyDown(57,0) KeyPress(57) KeyUp(57,0)"},
    {"ZerosPaddingNeverFull", u"000", u"", 0, 0, u"", u"573",
     "573 [3+0] KeyDown(51,0) KeyPress(51) Change KeyUp(51,0)"},
    // Decimal entry follows the caret back into the integer part.
    {"DecimalEntryFollowsCaret", u"#.##0,00", u"1.234,00", 0, 0, u"",
     u",96\uE003\uE002\uE002\uE000" u"5",
     "1.534,96 [3+0] KeyDown(53,0) KeyPress(53) Change KeyUp(53,0)"},
    // A paste into plain entry keeps one line.
    {"PlainPasteKeepsOneLine", u"", u"", 0, 0, u"a\r\nb\rc\nd\te", u"\x16",
     "a b c d e [9+0] KeyDown(86,2) KeyPress(22) Change KeyUp(86,2)"},
    // Typing over part of an amount deletes that part, then types at the caret.
    {"AmountTypedOverAcrossComma", u"#.##0,00", u"1.234,56", 4, 3, u"", u"7",
     "1.237,06 [5+0] KeyDown(55,0) KeyPress(55) Change KeyUp(55,0)"},
    {"AmountTypedOverIntegerDigits", u"#.##0,00", u"1.234,56", 2, 2, u"", u"9",
     "194,56 [2+0] KeyDown(57,0) KeyPress(57) Change KeyUp(57,0)"},
    {"AmountTypedOverDecimals", u"#.##0,00", u"1.234,56", 5, 3, u"", u"7",
     "1.234,70 [7+0] KeyDown(55,0) KeyPress(55) Change KeyUp(55,0)"},
    {"ZerosTypedOverLastDigit", u"000", u"877", 2, 1, u"", u"5",
     "875 [3+0] KeyDown(53,0) KeyPress(53) Change KeyUp(53,0)"},
    {"AmountTypedOverWholeText", u"#.##0,00", u"1.234,89", 0, 0, u"", u"\x01" u"987",
     "987,00 [3+0] KeyDown(55,0) KeyPress(55) Change KeyUp(55,0)"},
};
// clang-format on

class KeystrokeTest : public testing::TestWithParam<KeystrokeCase> {};

TEST_P(KeystrokeTest, WidgetEditsAsTheRulesSay) {
  const KeystrokeCase& c = GetParam();
  const std::vector<std::string> qt = onQt(c.script());
  EXPECT_EQ(qt, onReference(c.script()));
  ASSERT_GE(qt.size(), 2U);
  EXPECT_EQ(qt[qt.size() - 2], c.Last);
}

INSTANTIATE_TEST_SUITE_P(Table, KeystrokeTest, testing::ValuesIn(kKeystrokes),
                         caseName<KeystrokeCase>);

}  // namespace
