// The editing keys every field has: paste and cut through the mask, copy, select all, undo and
// redo, and where the caret stands after a new number or a Backspace. Scripts are written as
// `mkvorn play` takes them and run on the reference host under "," and "." separators.
#include "core/keys_support.h"
#include "mkvorn/host/error.h"
#include "mkvorn/host/events.h"
#include "mkvorn/host/utf.h"
#include "mkvorn/host/variant.h"
#include "mkvorn/hosts/box/memory_property_bag.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using mkvorn::toUtf8;
using mkvorn::testing_keys::Keyboard;
namespace keys = mkvorn::host::keys;

struct NamedKey {
  std::string_view Name;
  int16_t KeyCode, Shift, KeyAscii;  // KeyAscii -1: no character
};

constexpr NamedKey kKeys[] = {
    {"BS", 8, 0, 8},       {"DEL", 46, 0, -1},    {"SHIFT+HOME", 36, 1, -1},
    {"CTRL+A", 65, 2, 1},  {"CTRL+C", 67, 2, 3},  {"CTRL+V", 86, 2, 22},
    {"CTRL+X", 88, 2, 24}, {"CTRL+Y", 89, 2, 25}, {"CTRL+Z", 90, 2, 26},
};

int32_t number(std::string_view text) {
  int32_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

/// Runs one action of a script: mask=, text=, settext=, type=, key=, caret=, select=S,L, clip=.
void run(Keyboard& kb, std::string_view action) {
  const size_t eq = action.find('=');
  const std::string_view verb = action.substr(0, eq);
  const std::string_view rest = action.substr(eq + 1);
  const std::u16string text = mkvorn::fromUtf8(rest);
  if (verb == "mask") {
    kb.control().Mask(text);
  } else if (verb == "text") {
    kb.control().Text(text);
  } else if (verb == "settext") {
    kb.control().SetText(text);
  } else if (verb == "type") {
    kb.type(text);
  } else if (verb == "caret") {
    kb.box().setSelStart(number(rest));
  } else if (verb == "select") {
    const size_t comma = rest.find(',');
    kb.select(number(rest.substr(0, comma)), number(rest.substr(comma + 1)));
  } else if (verb == "clip") {
    kb.host().clipboard.Text = text;
  } else if (verb == "key") {
    for (const NamedKey& key : kKeys) {
      if (key.Name == rest) {
        kb.box().keystroke(key.KeyCode, key.Shift,
                           key.KeyAscii < 0 ? std::nullopt : std::optional<int16_t>(key.KeyAscii));
        return;
      }
    }
    FAIL() << "unknown key " << rest;
  } else {
    FAIL() << "unknown action " << action;
  }
}

struct ScriptCase {
  std::string_view Name;
  std::vector<std::string_view> Script;
  std::u16string_view Text;
  int32_t Caret;  // -1: not checked
  bool DecimalEntry = false;
  std::u16string_view Clipboard = u"";
  int32_t SelLength = 0;
};

void PrintTo(const ScriptCase& c, std::ostream* os) {
  *os << c.Name;
}

const ScriptCase kScripts[] = {
    // A paste types the clipboard's characters through the mask.
    {"PasteDate", {"mask=99/99/9999", "clip=24/12/2025", "key=CTRL+V"}, u"24/12/2025", 10},
    {"PasteTelephone",
     {"mask=(999) 999-9999", "clip=(030) 987-6543", "key=CTRL+V"},
     u"(030) 987-6543",
     14},
    {"PasteAmount", {"mask=#.##0,00", "clip=1.234,56", "key=CTRL+V"}, u"1.234,56", 8, true},
    {"PasteSkipsLineBreaks", {"mask=99/99/9999", "clip=24\r\n12", "key=CTRL+V"}, u"24/12/____", 5},
    {"PasteEmptyClipboard", {"mask=99/99/9999", "clip=", "key=CTRL+V"}, u"__/__/____", 0},
    {"PasteRefusedByTheMask", {"mask=99/99/9999", "clip=ab", "key=CTRL+V"}, u"__/__/____", 0},
    {"PasteInLockedBox", {"mask=99/99/9999", "clip=12", "text=", "key=CTRL+V"}, u"__/__/____", 0},
    // Plain entry keeps the box's own paste.
    // Plain entry keeps one line: a tab or line break pasted becomes a space.
    {"PastePlain", {"mask=", "clip=a\tb\r\nc", "key=CTRL+V"}, u"a b c", 5},
    // Cut: the selection to the clipboard, then a Delete keystroke.
    {"CutAmount",
     {"mask=#.##0,00", "settext=123456", "select=2,2", "key=CTRL+X"},
     u"14,56",
     1,
     false,
     u"23"},
    {"CutDate",
     {"mask=99/99/9999", "settext=24/12/2025", "select=3,2", "key=CTRL+X"},
     u"24/__/2025",
     3,
     false,
     u"12"},
    {"CopyAmount",
     {"mask=#.##0,00", "settext=123456", "select=0,5", "key=CTRL+C"},
     u"1.234,56",
     0,
     false,
     u"1.234",
     5},
    // A new number starts in the integer part.
    {"TypeOverEverything",
     {"mask=#.##0,00", "type=1234", "type=,", "type=89", "key=SHIFT+HOME", "type=987"},
     u"987,00",
     3},
    {"TypeIntoEmptyBox", {"mask=#.###,##", "type=12"}, u"12,00", 2},
    {"SelectAllThenType", {"mask=000", "settext=123", "key=CTRL+A", "type=7"}, u"007", 3},
    // Backspace: the caret after the digits that stood before the removed one.
    {"BackspaceKeepsItsPlace",
     {"mask=#.##0,00", "settext=876500", "caret=3", "key=BS"},
     u"865,00",
     1},
    {"BackspaceThenDelete",
     {"mask=#.##0,00", "settext=876500", "caret=3", "key=BS", "key=DEL"},
     u"85,00",
     1},
    {"BackspaceFirstDigit", {"mask=#.##0,00", "settext=876500", "caret=1", "key=BS"}, u"765,00", 0},
    // Undo and redo.
    {"UndoTwice",
     {"mask=#.##0,00", "type=1", "type=2", "type=3", "key=CTRL+Z", "key=CTRL+Z"},
     u"1,00",
     1},
    {"UndoTwiceRedoOnce",
     {"mask=#.##0,00", "type=1", "type=2", "type=3", "key=CTRL+Z", "key=CTRL+Z", "key=CTRL+Y"},
     u"12,00",
     2},
    {"UndoAPaste",
     {"mask=99/99/9999", "clip=24/12/2025", "key=CTRL+V", "key=CTRL+Z"},
     u"__/__/____",
     0},
    {"UndoDecimalEntry",
     {"mask=#.##0,00", "type=12", "type=,", "type=5", "key=CTRL+Z", "type=7"},
     u"12,70",
     4,
     true},
    {"UndoPlain", {"mask=", "type=ab", "key=CTRL+Z", "key=CTRL+Z", "key=CTRL+Y"}, u"a", 1},
    {"UndoWithNothingDone", {"mask=99/99/9999", "key=CTRL+Z"}, u"__/__/____", 0},
    {"NewStepForgetsRedo",
     {"mask=#.##0,00", "type=1", "type=2", "key=CTRL+Z", "type=5", "key=CTRL+Y"},
     u"15,00",
     2},
    {"TextClearsHistory", {"mask=#.##0,00", "type=12", "text=3", "key=CTRL+Z"}, u"3,00", -1},
    {"SetTextClearsHistory",
     {"mask=#.##0,00", "type=12", "settext=300", "key=CTRL+Z"},
     u"3,00",
     -1},
    {"MaskClearsHistory", {"mask=#.##0,00", "type=12", "mask=#.##0,00", "key=CTRL+Z"}, u"0,00", -1},
};

class EditingScript : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(EditingScript, EndsAsTheRulesSay) {
  const ScriptCase& c = GetParam();
  Keyboard kb;
  for (const std::string_view action : c.Script) {
    // "text=" in the locked paste case locks the control instead of clearing its text.
    if (c.Name == "PasteInLockedBox" && action == "text=") {
      kb.control().Locked(true);
      continue;
    }
    SCOPED_TRACE(std::string(action));
    run(kb, action);
  }
  EXPECT_EQ(toUtf8(kb.box().text()), toUtf8(c.Text));
  if (c.Caret >= 0) {
    EXPECT_EQ(kb.box().selStart(), c.Caret);
  }
  EXPECT_EQ(kb.box().selLength(), c.SelLength);
  EXPECT_EQ(kb.state().DecimalEntry, c.DecimalEntry);
  if (!c.Clipboard.empty()) {
    EXPECT_EQ(toUtf8(kb.host().clipboard.Text), toUtf8(c.Clipboard));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, EditingScript, ::testing::ValuesIn(kScripts),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST(EditingKeys, PasteIsTypedInsideTheCtrlVKeystroke) {
  Keyboard kb;
  run(kb, "mask=99/99/9999");
  run(kb, "clip=1/2");
  kb.take();
  run(kb, "key=CTRL+V");
  EXPECT_EQ(kb.take(),
            (std::vector<std::string>{"KeyDown(86,2)", "KeyPress(22)",                           //
                                      "KeyDown(49,0)", "KeyPress(49)", "Change", "KeyUp(49,0)",  //
                                      "KeyDown(191,0)", "KeyPress(47)", "KeyUp(191,0)",          //
                                      "KeyDown(50,0)", "KeyPress(50)", "Change", "KeyUp(50,0)",  //
                                      "KeyUp(86,2)"}));
}

// A container that sets KeyAscii to 0 cancels the editing keys as it cancels any key.
class Canceller final : public mkvorn::host::EventSink {
 public:
  void Change() override {}
  void KeyDown(int16_t&, int16_t&) override {}
  void KeyPress(int16_t& KeyAscii) override { KeyAscii = 0; }
  void KeyUp(int16_t&, int16_t&) override {}
  void MouseDown(int16_t&, int16_t&, float&, float&) override {}
  void MouseMove(int16_t&, int16_t&, float&, float&) override {}
  void MouseUp(int16_t&, int16_t&, float&, float&) override {}
  void Click() override {}
  void DblClick() override {}
};

TEST(EditingKeys, ContainerCancelsUndoAndPaste) {
  Keyboard kb;
  run(kb, "mask=#.##0,00");
  run(kb, "type=12");
  run(kb, "clip=9");
  Canceller canceller;
  kb.host().UserControl.recorder().connect(&canceller);
  run(kb, "key=CTRL+Z");
  run(kb, "key=CTRL+V");
  EXPECT_EQ(toUtf8(kb.box().text()), "12,00");
  kb.host().UserControl.recorder().connect(nullptr);
  run(kb, "key=CTRL+Z");
  EXPECT_EQ(toUtf8(kb.box().text()), "1,00");
}

// A container that turns every character into the paste key: the characters a paste types are
// then paste keys themselves, which paste nothing, so a paste never nests without end.
class PasteEverywhere final : public mkvorn::host::NullEventSink {
 public:
  void KeyPress(int16_t& KeyAscii) override { KeyAscii = 22; }
};

TEST(EditingKeys, PasteTypedInsideAPastePastesNothing) {
  Keyboard kb;
  run(kb, "mask=0");
  run(kb, "clip=9");
  PasteEverywhere container;
  kb.host().UserControl.recorder().connect(&container);
  run(kb, "type=0");
  kb.host().UserControl.recorder().connect(nullptr);
  EXPECT_EQ(toUtf8(kb.box().text()), "0");
}

TEST(EditingKeys, LockedControlNeitherUndoesNorCuts) {
  Keyboard kb;
  run(kb, "mask=#.##0,00");
  run(kb, "type=12");
  kb.control().Locked(true);
  run(kb, "key=CTRL+Z");
  run(kb, "select=0,1");
  run(kb, "key=CTRL+X");
  EXPECT_EQ(toUtf8(kb.box().text()), "12,00");
  EXPECT_EQ(toUtf8(kb.host().clipboard.Text), "");
}

TEST(EditingKeys, PasswordBoxNeverCuts) {
  Keyboard kb;
  run(kb, "mask=999-9");
  kb.control().PasswordChar(u"*");
  run(kb, "type=123");
  run(kb, "select=0,2");
  run(kb, "key=CTRL+X");
  run(kb, "key=CTRL+C");
  EXPECT_EQ(toUtf8(kb.box().text()), "123-_");
  EXPECT_EQ(toUtf8(kb.host().clipboard.Text), "");
}

// A PIN in a numeric mask hides as a text does: the box holds the password character, no key
// copies or cuts it, and no edit history keeps it (the steps made before are forgotten).
TEST(EditingKeys, PasswordAmountNeitherCopiesNorUndoes) {
  Keyboard kb;
  run(kb, "mask=0000");
  run(kb, "type=1");
  kb.control().PasswordChar(u"*");
  EXPECT_EQ(kb.box().passwordChar(), u"*");
  EXPECT_FALSE(kb.control().canUndo());
  run(kb, "key=CTRL+A");
  run(kb, "type=4711");
  for (const char* action : {"key=CTRL+A", "key=CTRL+C", "key=CTRL+X", "key=CTRL+Z"}) {
    run(kb, action);
  }
  EXPECT_EQ(toUtf8(kb.box().text()), "4711");
  EXPECT_EQ(toUtf8(kb.host().clipboard.Text), "");
  EXPECT_FALSE(kb.control().canUndo());
  // Without the password character the history starts again.
  kb.control().PasswordChar(u"");
  run(kb, "type=2");
  EXPECT_TRUE(kb.control().canUndo());
}

TEST(EditingKeys, HistoryKeepsTheLatestHundredSteps) {
  Keyboard kb;
  run(kb, "mask=");
  for (int i = 0; i < 120; ++i) {
    run(kb, "type=x");
  }
  for (int i = 0; i < 130; ++i) {
    run(kb, "key=CTRL+Z");
  }
  // The 20 oldest steps went: undoing all that is left stops at 20 characters.
  EXPECT_EQ(kb.box().text().size(), 20U);
  EXPECT_FALSE(kb.control().canUndo());
  EXPECT_TRUE(kb.control().canRedo());
}

// A mask write that fails, and loading saved settings, start a new history as any Mask or Text
// write does: neither undo nor redo has a step left to walk.
TEST(EditingKeys, FailedMaskAndLoadingStartANewHistory) {
  Keyboard kb;
  run(kb, "mask=#.##0,00");
  run(kb, "type=12");
  run(kb, "key=CTRL+Z");
  ASSERT_TRUE(kb.control().canUndo());
  ASSERT_TRUE(kb.control().canRedo());
  EXPECT_THROW(kb.control().Mask(std::u16string(32768, u'9')), mkvorn::Error);
  EXPECT_FALSE(kb.control().canUndo());
  EXPECT_FALSE(kb.control().canRedo());
  run(kb, "key=CTRL+Y");
  EXPECT_EQ(toUtf8(kb.box().text()), "1,00");

  run(kb, "mask=#.##0,00");
  run(kb, "type=34");
  ASSERT_TRUE(kb.control().canUndo());
  mkvorn::box::MemoryPropertyBag bag;
  bag.set(u"Mask", mkvorn::host::Variant(u"#.##0,00"));
  bag.set(u"Text", mkvorn::host::Variant(u"5,00"));
  kb.control().UserControl_ReadProperties(bag);
  EXPECT_FALSE(kb.control().canUndo());
  run(kb, "key=CTRL+Z");
  EXPECT_EQ(toUtf8(kb.box().text()), "5,00");
}

}  // namespace

namespace {

TEST(ValueAccess, NumericValueWithItsImpliedDecimals) {
  Keyboard kb;
  run(kb, "mask=#.##0,00");
  EXPECT_EQ(kb.control().Value(), 0.0);
  run(kb, "settext=123456");
  EXPECT_EQ(kb.control().Value(), 1234.56);
  run(kb, "mask=99/99/9999");
  EXPECT_FALSE(kb.control().Value().has_value());
}

TEST(ValueAccess, SetValueRoundsHalfAwayFromZero) {
  struct Case {
    double Value;
    std::u16string_view Shown;
  };
  for (const Case& c : {Case{2.675, u"2,68"}, Case{2.674, u"2,67"}, Case{0.005, u"0,01"},
                        Case{9999.994, u"9.999,99"}, Case{0, u"0,00"}, Case{12, u"12,00"}}) {
    Keyboard kb;
    run(kb, "mask=#.##0,00");
    kb.control().SetValue(c.Value);
    EXPECT_EQ(toUtf8(kb.box().text()), toUtf8(c.Shown)) << c.Value;
  }
}

TEST(ValueAccess, SetValueRefusesWhatTheMaskCannotShow) {
  Keyboard kb;
  run(kb, "mask=#.##0,00");
  for (const double value : {9999.995, 10000.0, -1.0, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
    try {
      kb.control().SetValue(value);
      ADD_FAILURE() << "no error for " << value;
    } catch (const mkvorn::Error& error) {
      EXPECT_EQ(error.number(), mkvorn::kErrInvalidPropertyValue);
    }
  }
  run(kb, "mask=99/99/9999");
  EXPECT_THROW(kb.control().SetValue(1), mkvorn::Error);
}

TEST(ValueAccess, IsCompleteWhenEveryInputPositionIsFilled) {
  Keyboard kb;
  run(kb, "mask=99/99/9999");
  EXPECT_FALSE(kb.control().IsComplete());
  run(kb, "type=2412202");
  EXPECT_FALSE(kb.control().IsComplete());
  run(kb, "type=5");
  EXPECT_TRUE(kb.control().IsComplete());
  run(kb, "mask=#.##0,00");
  EXPECT_TRUE(kb.control().IsComplete());
  run(kb, "mask=");
  EXPECT_TRUE(kb.control().IsComplete());
}

}  // namespace
