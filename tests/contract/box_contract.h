// What every host's edit box does with the same keys, the same code and the same focus and mouse:
// one table of cases, run against each host's box through that host's own way in (the box kit's
// calls, real Qt key and mouse events through a window, the terminal form's keys). A test file of
// a host defines makeBoxDriver and includes this header once.
#pragma once

#include "mkvorn/host/edit_box.h"
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/reference/reference_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "key_script.h"

namespace mkvorn::contract {

/// One host's box, as a user and as code reach it.
class BoxDriver {
 public:
  virtual ~BoxDriver() = default;
  /// The box that code reads and writes.
  virtual host::EditBox& box() = 0;
  /// Whether the host sends `key` to the box as a keystroke at all (the terminal form takes Enter
  /// for a move to the next field, for one); a case with another key does not apply to it.
  virtual bool carries(char32_t /*key*/) const { return true; }
  /// Presses one key of a script, with Shift held when `shift`; a character beyond U+FFFF is
  /// one key.
  virtual void press(char32_t key, bool shift) = 0;
  virtual void setClipboard(std::u16string_view text) = 0;
  virtual std::u16string clipboard() = 0;
  /// The notifications the box raised since the last call, as the event recorder writes them.
  virtual std::vector<std::string> takeEvents() = 0;
  /// What the host shows of the box's text.
  virtual std::u16string shownText() { return box().text(); }
  /// The focus comes into the box by Tab from the control before it.
  virtual void tabInto() = 0;
  /// The focus leaves the box for another control.
  virtual void leave() = 0;
  /// A left click on character `position` of the box (the focus goes to it).
  virtual void click(int32_t position) = 0;
};

}  // namespace mkvorn::contract

/// Defined by each host's test: a new box of that host, shown and focused where the host shows.
std::unique_ptr<mkvorn::contract::BoxDriver> makeBoxDriver();

namespace mkvorn::contract {
namespace {

/// The keys of `script`, one for each character (a surrogate pair is one character).
std::vector<char32_t> keysOf(std::u16string_view script) {
  std::vector<char32_t> keys;
  for (size_t i = 0; i < script.size(); ++i) {
    char32_t key = script[i];
    if (key >= 0xD800 && key <= 0xDBFF && i + 1 < script.size()) {
      key = 0x10000 + ((key - 0xD800) << 10U) + (script[++i] - 0xDC00);
    }
    keys.push_back(key);
  }
  return keys;
}

void playScript(BoxDriver& driver, std::u16string_view script) {
  bool shift = false;
  for (const char32_t key : keysOf(script)) {
    if (key == kShift) {
      shift = true;
      continue;
    }
    driver.press(key, shift);
    shift = false;
  }
}

bool carriesScript(const BoxDriver& driver, std::u16string_view script) {
  for (const char32_t key : keysOf(script)) {
    if (key != kShift && !driver.carries(key)) {
      return false;
    }
  }
  return true;
}

/// Text, selection, limit and lock, written from code; the changes this makes are forgotten.
void prepare(BoxDriver& driver, std::u16string_view text, int32_t start, int32_t length,
             int32_t maxLength = 0, bool locked = false) {
  host::EditBox& box = driver.box();
  box.setText(text);
  box.setSelStart(start);
  box.setSelLength(length);
  box.setMaxLength(maxLength);
  box.setLocked(locked);
  driver.takeEvents();
}

/// The box kit's own box: what every host's box is to do, key for key.
class KitBox final : public BoxDriver {
 public:
  KitBox() { m_box.setEvents(&m_events); }
  host::EditBox& box() override { return m_box; }
  void press(char32_t key, bool shift) override {
    namespace keys = host::keys;
    const int16_t held = shift ? keys::kShiftMask : 0;
    switch (key) {
      case kDel:
        m_box.pressKey(keys::kDelete, held);
        return;
      case kLeft:
        m_box.pressKey(keys::kLeft, held);
        return;
      case kRight:
        m_box.pressKey(keys::kRight, held);
        return;
      case kHome:
        m_box.pressKey(keys::kHome, held);
        return;
      case kEnd:
        m_box.pressKey(keys::kEnd, held);
        return;
      default:
        m_box.typeChar(key);
        return;
    }
  }
  void setClipboard(std::u16string_view text) override { m_clipboard.Text = text; }
  std::u16string clipboard() override { return m_clipboard.Text; }
  std::vector<std::string> takeEvents() override { return m_events.take(); }
  void tabInto() override { m_box.enterFromKeyboard(); }
  void leave() override { m_box.setHasFocus(false); }
  void click(int32_t position) override { m_box.clickAt(position, 0, 0); }

 private:
  box::FixedLocale m_locale{u".", u","};
  reference::Clipboard m_clipboard;
  reference::EditBox m_box{m_locale, m_clipboard};
  box::EventRecorder m_events;
};

// ---------------------------------------------------------------------------------------------
// The box's own edits and caret keys.

struct KeyCase {
  std::string_view Name;
  std::u16string_view Text;
  int32_t SelStart, SelLength, MaxLength;
  bool Locked;
  std::u16string_view Clipboard, Keys;
  std::u16string_view After;
  int32_t SelStartAfter, SelLengthAfter;
  std::u16string_view ClipboardAfter;
  int Changes;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.Name << ": \"" << toUtf8(c.Text) << "\" [" << c.SelStart << "+" << c.SelLength
      << "] max " << c.MaxLength << (c.Locked ? " locked" : "");
}

// clang-format off
const KeyCase kKeyCases[] = {
    // Name, text, start, length, max, locked, clipboard, keys -> text, start, length, clip, changes
    {"TypeInserts", u"ac", 1, 0, 0, false, u"", u"b", u"abc", 2, 0, u"", 1},
    {"TypeReplacesSelection", u"abcd", 1, 2, 0, false, u"", u"x", u"axd", 2, 0, u"", 1},
    {"TypeSameCharacterOverItself", u"abc", 1, 1, 0, false, u"", u"b", u"abc", 2, 0, u"", 0},
    {"TypeAtLimitRefused", u"abc", 3, 0, 3, false, u"", u"x", u"abc", 3, 0, u"", 0},
    {"TypeOverSelectionAtLimit", u"abc", 0, 1, 3, false, u"", u"x", u"xbc", 1, 0, u"", 1},
    {"TypeIntoTextAlreadyTooLong", u"abcd", 4, 0, 3, false, u"", u"x", u"abcd", 4, 0, u"", 0},
    // Every character is typed whole, in the code page or not, beyond U+FFFF too.
    {"TypeAnyCharacter", u"", 0, 0, 0, false, u"", u"\u20AC\u00E9\u03A9\u6771\U0001F600",
     u"\u20AC\u00E9\u03A9\u6771\U0001F600", 6, 0, u"", 5},
    {"TypeBeyondSixteenBitsAtLimitRefused", u"abc", 3, 0, 4, false, u"", u"\U0001F600", u"abc", 3,
     0, u"", 0},
    {"ControlCodesAndDelCharDoNothing", u"ab", 1, 0, 0, false, u"", u"\t\n\x02\x7F", u"ab", 1,
     0, u"", 0},
    {"SelectAll", u"abc", 1, 0, 0, false, u"", u"\x01", u"abc", 0, 3, u"", 0},
    {"SelectAllLocked", u"abc", 1, 0, 0, true, u"", u"\x01", u"abc", 0, 3, u"", 0},
    {"BackspaceBeforeCaret", u"abc", 2, 0, 0, false, u"", u"\b", u"ac", 1, 0, u"", 1},
    {"BackspaceAtStart", u"abc", 0, 0, 0, false, u"", u"\b", u"abc", 0, 0, u"", 0},
    {"BackspaceSelection", u"abcd", 1, 2, 0, false, u"", u"\b", u"ad", 1, 0, u"", 1},
    {"BackspaceOverTooLongText", u"abcd", 4, 0, 3, false, u"", u"\b", u"abc", 3, 0, u"", 1},
    {"DeleteAfterCaret", u"abc", 1, 0, 0, false, u"", {u"\uE000"}, u"ac", 1, 0, u"", 1},
    {"DeleteAtEnd", u"abc", 3, 0, 0, false, u"", {u"\uE000"}, u"abc", 3, 0, u"", 0},
    {"DeleteSelection", u"abcd", 1, 2, 0, false, u"", {u"\uE000"}, u"ad", 1, 0, u"", 1},
    // Every box is a single line: Enter edits nothing.
    {"EnterInsertsNothing", u"ab", 1, 0, 0, false, u"", u"\r", u"ab", 1, 0, u"", 0},
    {"EnterWithRoomForOneRefused", u"ab", 1, 0, 3, false, u"", u"\r", u"ab", 1, 0, u"", 0},
    {"PasteKeepsOneLine", u"", 0, 0, 0, false, u"a\r\nb\tc\nd\re", u"\x16", u"a b c d e", 9, 0,
     u"a\r\nb\tc\nd\re", 1},
    {"PasteReplacesSelection", u"abcd", 1, 2, 0, false, u"XYZ", u"\x16", u"aXYZd", 4, 0, u"XYZ", 1},
    {"PasteCutToRoom", u"abcd", 4, 0, 5, false, u"XYZ", u"\x16", u"abcdX", 5, 0, u"XYZ", 1},
    {"PasteWithoutRoomDeletesSelection", u"abcd", 1, 1, 3, false, u"XYZ", u"\x16", u"acd", 1, 0,
     u"XYZ", 1},
    {"PasteEmptyClipboardKeepsSelection", u"abcd", 1, 2, 0, false, u"", u"\x16", u"abcd", 1, 2,
     u"", 0},
    {"CutMovesSelection", u"abcd", 1, 2, 0, false, u"old", u"\x18", u"ad", 1, 0, u"bc", 1},
    {"CutWithoutSelection", u"abcd", 2, 0, 0, false, u"old", u"\x18", u"abcd", 2, 0, u"old", 0},
    {"CopyKeepsTextAndSelection", u"abcd", 1, 2, 0, false, u"old", u"\x03", u"abcd", 1, 2, u"bc",
     0},
    {"CopyWithoutSelection", u"abcd", 2, 0, 0, false, u"old", u"\x03", u"abcd", 2, 0, u"old", 0},
    {"LockedRefusesEdits", u"abcd", 2, 0, 0, true, u"XY", {u"x\b\x16\uE000"}, u"abcd", 2, 0, u"XY",
     0},
    {"LockedDoesNotCut", u"abcd", 1, 2, 0, true, u"old", u"\x18", u"abcd", 1, 2, u"old", 0},
    {"LockedCopies", u"abcd", 1, 2, 0, true, u"old", u"\x03", u"abcd", 1, 2, u"bc", 0},
    // Caret keys: the caret moves by one or to an end; without Shift the selection collapses onto
    // it, with Shift the anchor stays. After a selection of 3 from 2 the caret is at 5.
    {"LeftFromSelectionEnd", u"abcdefg", 2, 3, 0, false, u"", {u"\uE001"}, u"abcdefg", 4, 0, u"",
     0},
    {"RightFromSelectionEnd", u"abcdefg", 2, 3, 0, false, u"", {u"\uE002"}, u"abcdefg", 6, 0, u"",
     0},
    {"ShiftLeftShrinks", u"abcdefg", 2, 3, 0, false, u"", {u"\uE005\uE001"}, u"abcdefg", 2, 2, u"",
     0},
    {"ShiftLeftCrossesAnchor", u"abcdefg", 2, 1, 0, false, u"", {u"\uE005\uE001\uE005\uE001"},
     u"abcdefg", 1, 1, u"", 0},
    {"ShiftRightExtends", u"abcdefg", 2, 0, 0, false, u"", {u"\uE005\uE002\uE005\uE002"},
     u"abcdefg", 2, 2, u"", 0},
    {"LeftStopsAtStart", u"abcdefg", 0, 0, 0, false, u"", {u"\uE001"}, u"abcdefg", 0, 0, u"", 0},
    {"RightStopsAtEnd", u"abcdefg", 7, 0, 0, false, u"", {u"\uE002"}, u"abcdefg", 7, 0, u"", 0},
    {"Home", u"abcdefg", 3, 2, 0, false, u"", {u"\uE003"}, u"abcdefg", 0, 0, u"", 0},
    {"End", u"abcdefg", 3, 2, 0, false, u"", {u"\uE004"}, u"abcdefg", 7, 0, u"", 0},
    {"ShiftHome", u"abcdefg", 3, 2, 0, false, u"", {u"\uE005\uE003"}, u"abcdefg", 0, 3, u"", 0},
    {"ShiftEnd", u"abcdefg", 2, 0, 0, false, u"", {u"\uE005\uE004"}, u"abcdefg", 2, 5, u"", 0},
    {"LockedStillMoves", u"abcdefg", 2, 0, 0, true, u"", {u"\uE002\uE005\uE002"}, u"abcdefg", 3, 1,
     u"", 0},
    {"ShiftKeepsAnchorThenTypes", u"abcdef", 2, 3, 0, false, u"", {u"\uE005\uE001\uE005\uE001x"},
     u"abxdef", 3, 0, u"", 1},
};
// clang-format on

class BoxKeyContract : public testing::TestWithParam<KeyCase> {};

TEST_P(BoxKeyContract, EditsAsTheKeysSay) {
  const KeyCase& c = GetParam();
  const std::unique_ptr<BoxDriver> driver = makeBoxDriver();
  if (!carriesScript(*driver, c.Keys)) {
    GTEST_SKIP() << "the host sends these keys to no box";
  }
  prepare(*driver, c.Text, c.SelStart, c.SelLength, c.MaxLength, c.Locked);
  driver->setClipboard(c.Clipboard);

  playScript(*driver, c.Keys);
  KitBox kit;
  prepare(kit, c.Text, c.SelStart, c.SelLength, c.MaxLength, c.Locked);
  kit.setClipboard(c.Clipboard);
  playScript(kit, c.Keys);

  const std::vector<std::string> events = driver->takeEvents();
  EXPECT_EQ(events, kit.takeEvents()) << "the box kit's notifications, in its order";
  EXPECT_EQ(std::count(events.begin(), events.end(), "Change"), c.Changes);
  EXPECT_EQ(toUtf8(driver->box().text()), toUtf8(c.After));
  EXPECT_EQ(toUtf8(driver->shownText()), toUtf8(c.After)) << "what the host shows";
  EXPECT_EQ(driver->box().selStart(), c.SelStartAfter);
  EXPECT_EQ(driver->box().selLength(), c.SelLengthAfter);
  EXPECT_EQ(toUtf8(driver->clipboard()), toUtf8(c.ClipboardAfter));
}

INSTANTIATE_TEST_SUITE_P(Table, BoxKeyContract, testing::ValuesIn(kKeyCases),
                         [](const testing::TestParamInfo<KeyCase>& param) {
                           return std::string(param.param.Name);
                         });

// ---------------------------------------------------------------------------------------------
// Focus and mouse.

enum class Move : uint8_t { Tab, Leave, Disable, Click };

struct FocusCase {
  std::string_view Name;
  std::u16string_view Text;
  bool Masked;
  int32_t SelStart, SelLength;
  Move What;
  int32_t ClickAt;
  int32_t SelStartAfter, SelLengthAfter;
};

void PrintTo(const FocusCase& c, std::ostream* os) {
  *os << c.Name << ": \"" << toUtf8(c.Text) << "\" [" << c.SelStart << "+" << c.SelLength << "]";
}

// clang-format off
const FocusCase kFocusCases[] = {
    // Name, text, masked, start, length, what (click at) -> start, length
    // A Tab into a box selects its whole text, whatever was selected before.
    {"TabSelectsAll", u"1.234,00", true, 2, 1, Move::Tab, 0, 0, 8},
    {"TabSelectsAllOfPlainText", u"abc", false, 3, 0, Move::Tab, 0, 0, 3},
    // Leaving or disabling never changes the selection.
    {"LeavingKeepsSelection", u"24/12/2025", true, 3, 2, Move::Leave, 0, 3, 2},
    {"DisablingKeepsSelection", u"24/12/2025", true, 3, 2, Move::Disable, 0, 3, 2},
    // A click in a character mask stops at the first blank input position.
    {"ClickPastBlanksStopsAtFirstBlank", u"24/1_/____", true, 0, 0, Move::Click, 8, 4, 0},
    {"ClickOnFilledPositionStays", u"24/1_/____", true, 4, 0, Move::Click, 1, 1, 0},
    {"ClickOnEmptyFormGoesToStart", u"__/__/____", true, 0, 0, Move::Click, 6, 0, 0},
    {"ClickInFullMaskStays", u"24/12/2025", true, 0, 0, Move::Click, 7, 7, 0},
    {"ClickInPlainTextStays", u"ab_cd", false, 0, 0, Move::Click, 4, 4, 0},
    {"ClickPastEndGoesToEnd", u"abc", false, 0, 0, Move::Click, 9, 3, 0},
};
// clang-format on

class BoxFocusContract : public testing::TestWithParam<FocusCase> {};

TEST_P(BoxFocusContract, SelectsAsFocusAndMouseSay) {
  const FocusCase& c = GetParam();
  const std::unique_ptr<BoxDriver> driver = makeBoxDriver();
  driver->box().setMasked(c.Masked);
  prepare(*driver, c.Text, c.SelStart, c.SelLength);
  switch (c.What) {
    case Move::Tab:
      driver->leave();
      driver->box().setSelStart(c.SelStart);
      driver->box().setSelLength(c.SelLength);
      driver->tabInto();
      break;
    case Move::Leave:
      driver->leave();
      break;
    case Move::Disable:
      driver->box().setEnabled(false);
      break;
    case Move::Click:
      driver->click(c.ClickAt);
      break;
  }
  EXPECT_EQ(driver->box().selStart(), c.SelStartAfter);
  EXPECT_EQ(driver->box().selLength(), c.SelLengthAfter);
  EXPECT_EQ(toUtf8(driver->box().text()), toUtf8(c.Text));
}

INSTANTIATE_TEST_SUITE_P(Table, BoxFocusContract, testing::ValuesIn(kFocusCases),
                         [](const testing::TestParamInfo<FocusCase>& param) {
                           return std::string(param.param.Name);
                         });

}  // namespace
}  // namespace mkvorn::contract
