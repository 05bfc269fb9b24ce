// The control in a Qt widget against the control on the reference host: the same key scripts,
// typed through the widget's window as a user types, must leave the same display and selection
// and raise the same events, key by key.
#include "mkvorn/host/events.h"
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/qt/mask_vorn_widget.h"
#include "mkvorn/hosts/reference/instance.h"
#include "mkvorn/hosts/reference/reference_host.h"

#include <gtest/gtest.h>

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
// \uE001 Left, \uE003 Home, \uE004 End, \uE005 Shift held for the next key; the context menu's
// commands as \uE010 Undo, \uE011 Redo, \uE012 Cut, \uE013 Copy, \uE014 Paste, \uE015 Delete,
// \uE016 Select All. The editing keys are their codes: 1 Ctrl+A, 3 Ctrl+C, 22 Ctrl+V, 24 Ctrl+X,
// 25 Ctrl+Y, 26 Ctrl+Z.

/// What the container does with the keys it is told about.
enum class Container { Watches, CancelsFive, UpperCases, CancelsUndo };

/// A container that changes or cancels typed characters, as an application's handler may.
struct KeyRewriter : mkvorn::host::NullEventSink {
  Container Kind = Container::Watches;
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

std::string caseName(const testing::TestParamInfo<ScriptCase>& info) {
  return std::string(info.param.Name);
}

// clang-format off
const ScriptCase kScripts[] = {
    // Numeric entry under "," and ".": digits from the right, moving thousands separators.
    {"AmountTyped", u"#.##0,00", u"", 0, 0, u"", u"12345,678", u"1.234,67"},
    {"AmountBackspaceFromEnd", u"#.##0,00", u"1.234,56", 8, 0, u"", u"\b\b\b\b\b\b\b", u"0,00"},
    {"AmountDeleteFromStart", u"#.##0,00", u"1.234,56", 0, 0, u"",
     {u"\uE000\uE000\uE000\uE000\uE000\uE000\uE000"}, u"0,00"},
    {"AmountDeleteOverComma", u"#.##0,00", u"1.234,56", 5, 0, u"", {u"\uE000\uE000\uE000"},
     u"1.234,00"},
    {"AmountBackspaceAfterPoint", u"#.##0,00", u"1.234,56", 2, 0, u"", u"\b", u"134,56"},
    {"AmountSelectionTypedOver", u"#.##0,00", u"1.234,56", 2, 2, u"", u"7", u"174,56"},
    {"AmountSelectionDeleted", u"#.##0,00", u"1.234,56", 4, 3, u"", {u"\uE000"}, u"12,36"},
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
     u"1_/__/5678"},
    {"DateRefusesLetter", u"99/99/9999", u"", 0, 0, u"", u"1a2", u"12/__/____"},
    {"DatePasteTyped", u"99/99/9999", u"", 0, 0, u"31122024", u"1\x16", u"13/11/2204"},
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
    {"PlainThroughCodePage", u"", u"", 0, 0, u"", u"\u20AC\u00E9\u03A9", u"\u20AC\u00E9?"},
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
    {"AmountMenuCopyPaste", u"#.##0,00", u"1.234,56", 0, 1, u"", u"\uE013\uE004\uE014",
     u"1.234,51"},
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

/// The same, typed into the widget's window.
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

  std::vector<std::string> frames;
  for (const std::u16string_view key : qtt::keysOf(c.Keys)) {
    qtt::typeOnWindow(widget.windowHandle(), key);
    frames.push_back(qtt::frame(box, recorder.take()));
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

INSTANTIATE_TEST_SUITE_P(Table, ScriptTest, testing::ValuesIn(kScripts), caseName);

}  // namespace
