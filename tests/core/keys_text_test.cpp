// Typing and deleting in the text box, key by key through the reference host's keystroke
// pipeline: character masks keep the template's shape; plain entry passes every key on.
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/reference/reference_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "keys_support.h"

namespace {

using mkvorn::toUtf8;
using mkvorn::testing_keys::kBs;
using mkvorn::testing_keys::kDel;
using mkvorn::testing_keys::kEnter;
using mkvorn::testing_keys::Keyboard;
using mkvorn::testing_keys::keyName;
using mkvorn::testing_keys::kLeft;

constexpr char16_t kCtrlV = u'\u0016';

// ---------------------------------------------------------------------------------------------
// Scripts: each row starts from the display the row before it left.

struct Row {
  std::u16string_view Before;
  int32_t Caret;
  int32_t Length;
  char16_t Key;
  std::u16string_view After;
  int32_t CaretAfter;
};

struct Script {
  std::string_view Name;
  std::u16string_view Mask;
  /// Written through Text before the first row when not empty.
  std::u16string_view Text;
  std::vector<Row> Rows;
};

void PrintTo(const Script& s, std::ostream* os) {
  *os << s.Name << " (mask \"" << toUtf8(s.Mask) << "\", " << s.Rows.size() << " keys)";
}

// clang-format off
const Script kScripts[] = {
    {"TypingADate", u"99/99/9999", u"", {
        {u"__/__/____", 0, 0, u'1', u"1_/__/____", 1},
        {u"1_/__/____", 1, 0, u'2', u"12/__/____", 2},
        // The literal is skipped.
        {u"12/__/____", 2, 0, u'3', u"12/3_/____", 4},
        {u"12/3_/____", 4, 0, u'a', u"12/3_/____", 4},
        {u"12/3_/____", 4, 0, u'4', u"12/34/____", 5},
        {u"12/34/____", 5, 0, u'5', u"12/34/5___", 7},
        {u"12/34/5___", 7, 0, u'6', u"12/34/56__", 8},
        {u"12/34/56__", 8, 0, u'7', u"12/34/567_", 9},
        {u"12/34/567_", 9, 0, u'8', u"12/34/5678", 10},
        // Past the last input position nothing is typed.
        {u"12/34/5678", 10, 0, u'9', u"12/34/5678", 10},
        // A filled position is overwritten.
        {u"12/34/5678", 0, 0, u'0', u"02/34/5678", 1}}},
    {"NothingTypedPastTheForm", u"99/99/9999", u"", {
        {u"__/__/____", 10, 0, u'2', u"__/__/____", 10}}},
    {"BackspaceAndDelete", u"99/99/9999", u"12/34/5678", {
        {u"12/34/5678", 10, 0, kBs, u"12/34/567_", 9},
        // A literal left of the caret stays; the caret moves over it.
        {u"12/34/567_", 6, 0, kBs, u"12/34/567_", 5},
        {u"12/34/567_", 0, 0, kBs, u"12/34/567_", 0},
        {u"12/34/567_", 10, 0, kDel, u"12/34/567_", 10},
        // A selection is deleted whole: its input positions are blank again, the caret at its start.
        {u"12/34/567_", 4, 3, kBs, u"12/3_/_67_", 4},
        {u"12/3_/_67_", 1, 0, kDel, u"1_/3_/_67_", 2},
        {u"1_/3_/_67_", 0, 10, kBs, u"__/__/____", 0}}},
    {"DeleteASelection", u"99/99/9999", u"12/34/5678", {
        {u"12/34/5678", 1, 3, kDel, u"1_/_4/5678", 1}}},
    {"DeleteTheMonthAndTypeIt", u"99/99/9999", u"24/12/2025", {
        {u"24/12/2025", 3, 2, kDel, u"24/__/2025", 3},
        {u"24/__/2025", 3, 0, u'0', u"24/0_/2025", 4},
        {u"24/0_/2025", 4, 0, u'1', u"24/01/2025", 5}}},
    // Typing over a selection blanks it first.
    {"TypingOverASelection", u"99/99/9999", u"24/12/2025", {
        {u"24/12/2025", 0, 10, u'3', u"3_/__/____", 1}}},
    {"TypingOverPartOfATelephoneNumber", u"(999) 999-9999", u"(115) 551-2345", {
        {u"(115) 551-2345", 6, 8, u'7', u"(115) 7__-____", 7}}},
    // A text shorter than the template is completed from it up to the written position.
    {"ShortTextCompleted", u"99/99/9999", u"12", {
        {u"12", 2, 0, u'3', u"12/3", 4},
        {u"12/3", 4, 0, u'4', u"12/34", 5}}},
    {"LiteralAtTheEnd", u"99-A", u"", {
        {u"__-A", 0, 0, u'1', u"1_-A", 1},
        {u"1_-A", 1, 0, u'2', u"12-A", 2},
        {u"12-A", 2, 0, u'x', u"12-A", 2}}},
    {"LetterAndAnyPositions", u"?X", u"", {
        {u"__", 0, 0, u'1', u"__", 0},
        {u"__", 0, 0, u'\u00E9', u"__", 0},
        {u"__", 0, 0, u'b', u"b_", 1},
        {u"b_", 1, 0, u'\u00E9', u"b\u00E9", 2},
        {u"b\u00E9", 1, 0, u'~', u"b~", 2}}},
    // A "_" that the mask holds, escaped or not, is a literal of the form: typing skips it and
    // Backspace leaves it.
    {"UnderscoreLiterals", u"99\\_9_9", u"", {
        {u"______", 0, 0, u'1', u"1_____", 1},
        {u"1_____", 1, 0, u'2', u"12____", 2},
        {u"12____", 2, 0, u'3', u"12_3__", 4},
        {u"12_3__", 4, 0, u'4', u"12_3_4", 6},
        {u"12_3_4", 6, 0, u'5', u"12_3_4", 6},
        {u"12_3_4", 6, 0, kBs, u"12_3__", 5},
        {u"12_3__", 5, 0, kBs, u"12_3__", 4}}},
    {"PlainEntry", u"", u"", {
        {u"", 0, 0, u'a', u"a", 1},
        {u"a", 1, 0, u'1', u"a1", 2},
        {u"a1", 2, 0, kBs, u"a", 1},
        {u"a", 0, 0, kDel, u"", 0}}},
};
// clang-format on

std::string scriptName(const testing::TestParamInfo<Script>& param) {
  return std::string(param.param.Name);
}

class TextKeysScript : public testing::TestWithParam<Script> {};

TEST_P(TextKeysScript, EachKeyFromTheDisplayBefore) {
  const Script& script = GetParam();
  Keyboard kb;
  kb.setMask(script.Mask);
  if (!script.Text.empty()) {
    kb.control().Text(script.Text);
  }
  for (size_t i = 0; i < script.Rows.size(); ++i) {
    const Row& row = script.Rows[i];
    SCOPED_TRACE("row " + std::to_string(i + 1) + ": " + toUtf8(row.Before) + " caret " +
                 std::to_string(row.Caret) + "+" + std::to_string(row.Length) + " key " +
                 keyName(row.Key));
    ASSERT_EQ(toUtf8(kb.box().text()), toUtf8(row.Before));
    kb.select(row.Caret, row.Length);
    kb.press(row.Key);
    EXPECT_EQ(toUtf8(kb.box().text()), toUtf8(row.After));
    EXPECT_EQ(kb.box().selStart(), row.CaretAfter);
    EXPECT_EQ(kb.box().selLength(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, TextKeysScript, testing::ValuesIn(kScripts), scriptName);

// ---------------------------------------------------------------------------------------------
// The events of one key, in the order the container sees them.

struct EventCase {
  std::string_view Name;
  std::u16string_view Mask;
  std::u16string_view Text;
  int32_t Caret;
  int32_t Length;
  char16_t Key;
  std::vector<std::string_view> Events;
  std::u16string_view After;
  std::u16string_view Clipboard = u"";
};

void PrintTo(const EventCase& c, std::ostream* os) {
  *os << c.Name << ": " << toUtf8(c.Text) << " key " << keyName(c.Key);
}

// clang-format off
const EventCase kEventCases[] = {
    // The container sees the character before it is placed.
    {"AcceptedCharacter", u"99/99/9999", u"", 0, 0, u'1',
     {"KeyDown(49,0)", "KeyPress(49)", "Change", "KeyUp(49,0)"}, u"1_/__/____"},
    {"SameCharacterAgain", u"99/99/9999", u"1_/__/____", 0, 0, u'1',
     {"KeyDown(49,0)", "KeyPress(49)", "KeyUp(49,0)"}, u"1_/__/____"},
    // A refused character is seen too, and changes nothing.
    {"RefusedCharacter", u"99/99/9999", u"", 0, 0, u'a',
     {"KeyDown(65,0)", "KeyPress(97)", "KeyUp(65,0)"}, u"__/__/____"},
    {"CharacterPastTheForm", u"99/99/9999", u"24/12/2025", 10, 0, u'7',
     {"KeyDown(55,0)", "KeyPress(55)", "KeyUp(55,0)"}, u"24/12/2025"},
    {"Backspace", u"99/99/9999", u"12/__/____", 2, 0, kBs,
     {"KeyDown(8,0)", "KeyPress(8)", "Change", "KeyUp(8,0)"}, u"1_/__/____"},
    {"BackspaceOverALiteral", u"99/99/9999", u"12/__/____", 3, 0, kBs,
     {"KeyDown(8,0)", "KeyPress(8)", "KeyUp(8,0)"}, u"12/__/____"},
    {"Delete", u"99/99/9999", u"12/__/____", 0, 0, kDel,
     {"KeyDown(46,0)", "Change", "KeyUp(46,0)"}, u"_2/__/____"},
    {"DeleteOnALiteral", u"99/99/9999", u"12/__/____", 2, 0, kDel,
     {"KeyDown(46,0)", "KeyUp(46,0)"}, u"12/__/____"},
    // Enter edits nothing, in a form and in plain entry.
    {"PlainEnter", u"", u"ab", 2, 0, kEnter,
     {"KeyDown(13,0)", "KeyPress(13)", "KeyUp(13,0)"}, u"ab"},
    {"Enter", u"99/99/9999", u"12/__/____", 2, 0, kEnter,
     {"KeyDown(13,0)", "KeyPress(13)", "KeyUp(13,0)"}, u"12/__/____"},
    // A paste types the clipboard's characters, each a whole keystroke inside the Ctrl+V one;
    // the first meets the selection as a typed character does.
    {"Paste", u"99/99/9999", u"12/34/5678", 0, 2, kCtrlV,
     {"KeyDown(86,2)", "KeyPress(22)", "KeyDown(55,0)", "KeyPress(55)", "Change", "KeyUp(55,0)",
      "KeyDown(55,0)", "KeyPress(55)", "Change", "KeyUp(55,0)", "KeyUp(86,2)"},
     u"77/34/5678", u"77"},
    {"PlainCharacter", u"", u"", 0, 0, u'a',
     {"KeyDown(65,0)", "KeyPress(97)", "Change", "KeyUp(65,0)"}, u"a"},
    {"PlainBackspace", u"", u"ab", 2, 0, kBs,
     {"KeyDown(8,0)", "KeyPress(8)", "Change", "KeyUp(8,0)"}, u"a"},
};
// clang-format on

std::string eventCaseName(const testing::TestParamInfo<EventCase>& param) {
  return std::string(param.param.Name);
}

class TextKeyEvents : public testing::TestWithParam<EventCase> {};

TEST_P(TextKeyEvents, RaisedInOrder) {
  const EventCase& c = GetParam();
  Keyboard kb;
  kb.prepare(c.Mask, c.Text, c.Caret, c.Length);
  kb.host().clipboard.Text = c.Clipboard;
  kb.press(c.Key);
  const std::vector<std::string> expected(c.Events.begin(), c.Events.end());
  EXPECT_EQ(kb.take(), expected);
  EXPECT_EQ(toUtf8(kb.box().text()), toUtf8(c.After));
}

INSTANTIATE_TEST_SUITE_P(Table, TextKeyEvents, testing::ValuesIn(kEventCases), eventCaseName);

// ---------------------------------------------------------------------------------------------

// The box's maximum length is the one the mask gave it, whatever keys come: keys without a
// character (caret keys, Delete, modifier keys) and Enter leave it, and the next character is
// still placed with one Change.
TEST(TextKeys, KeysNeverMoveTheLengthLimit) {
  Keyboard kb;
  kb.setMask(u"99/99/9999");
  kb.select(0, 0);
  kb.press(kLeft);
  kb.press(kDel);
  kb.press(kEnter);
  kb.press(kBs);
  kb.host().txtText.pressKey(16, 1);  // Shift alone
  kb.host().txtText.pressKey(17, 2);  // Ctrl alone
  EXPECT_EQ(kb.box().maxLength(), 10);
  kb.take();
  kb.press(u'1');
  EXPECT_EQ(kb.take(),
            (std::vector<std::string>{"KeyDown(49,0)", "KeyPress(49)", "Change", "KeyUp(49,0)"}));
  EXPECT_EQ(toUtf8(kb.box().text()), "1_/__/____");
  EXPECT_EQ(kb.box().selStart(), 1);
  EXPECT_EQ(kb.box().maxLength(), 10);
}

// In plain entry the box's length limit never moves.
TEST(TextKeys, PlainEntryKeepsItsLimit) {
  Keyboard kb;
  kb.setMask(u"XXX");
  kb.type(u"ab\b");
  kb.press(kDel);
  kb.press(kLeft);
  EXPECT_EQ(kb.box().maxLength(), 3);
  kb.type(u"cde");
  EXPECT_EQ(toUtf8(kb.box().text()), "cda");
}

// Delete right of the last character of a text shorter than the template: the text is completed
// from the template up to the blanked position.
TEST(TextKeys, DeleteBeyondAShortText) {
  Keyboard kb;
  kb.setMask(u"99/99/9999");
  kb.control().Text(u"1");
  kb.select(1, 0);
  kb.press(kDel);
  EXPECT_EQ(toUtf8(kb.box().text()), "1_");
  EXPECT_EQ(toUtf8(kb.state().EditBuffer), "1_");
  EXPECT_EQ(kb.state().CaretPos, 2);
}

}  // namespace

namespace mkvorn::testing_keys {
namespace {

// A locked control takes no typing in either box, a full numeric box and a character mask
// included (both would otherwise write the box themselves); the container still sees the keys.
struct LockedCase {
  std::string_view Name;
  std::u16string_view Mask, Text;
  int32_t Caret;
  std::u16string_view Keys;
};

void PrintTo(const LockedCase& c, std::ostream* os) {
  *os << c.Name;
}

const LockedCase kLockedCases[] = {
    {"DateMask", u"99/99/9999", u"12/34/5678", 0, u"9"},
    {"EmptyDateMask", u"99/99/9999", u"", 0, u"1"},
    {"FullNumericBox", u"#.##0,00", u"1234,56", 5, u"9"},
    {"NumericBoxNotFull", u"#.##0,00", u"12", 2, u"3,4"},
};

class LockedKeys : public testing::TestWithParam<LockedCase> {};

TEST_P(LockedKeys, LeaveTheTextAsItIs) {
  const LockedCase& c = GetParam();
  Keyboard kb;
  kb.prepare(c.Mask, c.Text, c.Caret, 0);
  kb.control().Locked(true);
  const std::u16string before = kb.box().text();
  kb.take();

  kb.type(c.Keys);

  EXPECT_EQ(mkvorn::toUtf8(kb.box().text()), mkvorn::toUtf8(before));
  const std::vector<std::string> events = kb.take();
  EXPECT_EQ(std::count_if(events.begin(), events.end(),
                          [](const std::string& e) { return e.rfind("KeyPress(", 0) == 0; }),
            static_cast<std::ptrdiff_t>(c.Keys.size()));
  EXPECT_EQ(std::count(events.begin(), events.end(), "Change"), 0);
}

std::string lockedName(const testing::TestParamInfo<LockedCase>& info) {
  return std::string(info.param.Name);
}

INSTANTIATE_TEST_SUITE_P(Table, LockedKeys, testing::ValuesIn(kLockedCases), lockedName);

}  // namespace
}  // namespace mkvorn::testing_keys
