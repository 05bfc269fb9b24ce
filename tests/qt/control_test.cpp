// The control in a Qt widget against the control on the reference host: the same key scripts,
// typed through the widget's window as a user types, must leave the same display and selection
// and raise the same events, key by key.
#include "mkvorn/host/events.h"
#include "mkvorn/hosts/qt/mask_vorn_widget.h"
#include "mkvorn/hosts/reference/instance.h"
#include "mkvorn/hosts/reference/reference_host.h"
#include "mkvorn/host/utf.h"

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
using mkvorn::qt::MaskVornWidget;
using mkvorn::box::EventRecorder;
using mkvorn::box::FixedLocale;
using mkvorn::reference::Instance;
namespace qtt = mkvorn::qt_testing;

// Keys without a character are written as qt_support's private-use characters: \uE000 Delete,
// \uE001 Left, \uE004 End, \uE005 Shift held for the next key.

/// What the container does with the keys it is told about.
enum class Container { Watches, CancelsFive, UpperCases };

/// A container that changes or cancels typed characters, as an application's handler may.
struct KeyRewriter : mkvorn::host::NullEventSink {
  Container Kind = Container::Watches;
  void KeyPress(int16_t& KeyAscii) override {
    if (Kind == Container::CancelsFive && KeyAscii == '5') {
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
  mkvorn::reference::EditBox& box =
      instance.activeBox();
  box.setSelStart(c.SelStart);
  box.setSelLength(c.SelLength);
  instance.host().clipboard.Text = c.Clipboard;
  recorder.take();

  std::vector<std::string> frames;
  for (const std::u16string_view key : qtt::keysOf(c.Keys)) {
    qtt::typeOnReference(box, key);
    frames.push_back(qtt::frame(box, recorder.take()));
  }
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
  EXPECT_FALSE(widget.lastError().has_value()) << widget.lastError()->Description.toStdString();
  return frames;
}

class ScriptTest : public testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptTest, WidgetMatchesReferenceKeyByKey) {
  const ScriptCase& c = GetParam();
  const std::vector<std::string> reference = onReference(c);
  const std::vector<std::string> qt = onQt(c);
  EXPECT_EQ(qt, reference);
  ASSERT_FALSE(reference.empty());
  EXPECT_EQ(reference.back().substr(0, reference.back().find(" [")), toUtf8(c.Display));
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptTest, testing::ValuesIn(kScripts), caseName);

}  // namespace
