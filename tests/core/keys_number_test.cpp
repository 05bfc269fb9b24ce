// Typing and deleting in the numeric box, key by key through the reference host's keystroke
// pipeline: the display and caret after each key, DecimalEntry, and the events each key raises.
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/reference/reference_host.h"

#include <gtest/gtest.h>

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
using mkvorn::testing_keys::Keyboard;
using mkvorn::testing_keys::keyName;

enum class Separators { CommaDecimal, PointDecimal };

Keyboard makeKeyboard(Separators separators) {
  return separators == Separators::CommaDecimal ? Keyboard(u",", u".") : Keyboard(u".", u",");
}

// ---------------------------------------------------------------------------------------------
// Scripts: each row starts from the display the row before it left.

struct Row {
  std::u16string_view Before;
  int32_t Caret;
  int32_t Length;
  char16_t Key;
  std::u16string_view After;
  int32_t CaretAfter;
  bool DecimalEntry;
  int32_t LengthAfter = 0;
};

struct Script {
  std::string_view Name;
  std::u16string_view Mask;
  /// Written through Text before the first row when not empty.
  std::u16string_view Text;
  std::vector<Row> Rows;
  Separators Locale = Separators::CommaDecimal;
};

void PrintTo(const Script& s, std::ostream* os) {
  *os << s.Name << " (mask \"" << toUtf8(s.Mask) << "\", " << s.Rows.size() << " keys)";
}

// clang-format off
const Script kScripts[] = {
    {"TypingAnAmount", u"#.##0,00", u"", {
        {u"0,00", 0, 0, u'1', u"1,00", 1, false},
        {u"1,00", 1, 0, u'2', u"12,00", 2, false},
        {u"12,00", 2, 0, u'3', u"123,00", 3, false},
        {u"123,00", 3, 0, u'4', u"1.234,00", 5, false},
        // Full: the digit goes to the first decimal place.
        {u"1.234,00", 5, 0, u'5', u"1.234,50", 7, true},
        {u"1.234,50", 7, 0, u',', u"1.234,50", 6, true},
        {u"1.234,50", 6, 0, u'6', u"1.234,60", 7, true},
        {u"1.234,60", 7, 0, u'7', u"1.234,67", 8, true},
        {u"1.234,67", 8, 0, u'8', u"1.234,67", 8, true}}},
    {"TwoGroupsOfThousands", u"#.###.##0,00", u"12345", {
        {u"12.345,00", 6, 0, u'6', u"123.456,00", 7, false},
        {u"123.456,00", 7, 0, u'7', u"1.234.567,00", 9, false},
        {u"1.234.567,00", 0, 0, u'9', u"9.234.567,00", 1, false},
        // Right after a separator Backspace removes the digit before it; the caret stays after
        // the digits that stood before the removed one (none).
        {u"9.234.567,00", 2, 0, kBs, u"234.567,00", 0, false}}},
    // Past the last decimal a digit has no place: it is refused, never written over the last one.
    {"DigitsAtTheEndOfZero", u"#.##0,00", u"", {
        {u"0,00", 4, 0, u'1', u"0,00", 4, true},
        {u"0,00", 3, 0, u'2', u"0,02", 4, true},
        {u"0,02", 4, 0, u'3', u"0,02", 4, true}}},
    {"DigitAfterTheComma", u"#.##0,00", u"", {
        {u"0,00", 2, 0, u'5', u"0,50", 3, true}}},
    {"DigitAfterTheLastDecimal", u"#.##0,00", u"12,50", {
        {u"12,50", 5, 0, u'5', u"12,50", 5, true}}},
    {"WholeTextSelected", u"#.##0,00", u"1234,56", {
        // A new number: the caret after the digit, the decimals not being entered.
        {u"1.234,56", 0, 8, u'7', u"7,00", 1, false}}},
    {"TwoIntegerDigitsSelected", u"#.##0,00", u"1234,56", {
        {u"1.234,56", 2, 2, u'7', u"174,56", 2, false}}},
    // Over part of an amount the selection is deleted first (its integer digits go, its decimals
    // become 0), then the digit goes in at the caret that leaves, whatever was being entered.
    {"SelectionAcrossTheComma", u"#.##0,00", u"1234,56", {
        {u"1.234,56", 0, 0, u',', u"1.234,56", 6, true},
        {u"1.234,56", 4, 3, u'7', u"1.237,06", 5, false}}},
    {"OtherKeysSwallowed", u"#.##0,00", u"", {
        {u"0,00", 0, 0, u'1', u"1,00", 1, false},
        {u"1,00", 1, 0, u'.', u"1,00", 1, false},
        {u"1,00", 1, 0, u'a', u"1,00", 1, false},
        {u"1,00", 1, 0, u'-', u"1,00", 1, false},
        {u"1,00", 1, 0, u' ', u"1,00", 1, false},
        {u"1,00", 0, 2, u'x', u"1,00", 0, false, 2},
        // Enter edits nothing.
        {u"1,00", 1, 0, mkvorn::testing_keys::kEnter, u"1,00", 1, false}}},
    {"WholeUnits", u"#.##0", u"", {
        {u"0", 0, 0, u'1', u"1", 1, false},
        {u"1", 1, 0, u'2', u"12", 2, false},
        {u"12", 2, 0, u'3', u"123", 3, false},
        // A digit goes in exactly at the caret; at the end of a full box it is refused.
        {u"123", 0, 0, u'9', u"9.123", 1, false},
        {u"9.123", 5, 0, u'4', u"9.123", 5, false}}},
    // A mask without decimals has no decimal part to go to: the key is swallowed and digits at
    // the end still go in afterwards.
    {"DecimalKeyWithoutDecimals", u"#.##0", u"123", {
        {u"123", 3, 0, u',', u"123", 3, false},
        {u"123", 3, 0, u'4', u"1.234", 5, false}}},
    // An empty box starts a new number: the digits join the integer part.
    {"EmptyZeroDisplay", u"#.###,##", u"", {
        {u"", 0, 0, u'1', u"1,00", 1, false},
        {u"1,00", 1, 0, u'2', u"12,00", 2, false},
        {u"12,00", 2, 0, u'3', u"123,00", 3, false}}},
    // A display that begins with the decimal separator takes the digit as its integer part.
    {"DisplayBeginningWithComma", u"#,00", u"", {
        {u",00", 0, 0, u'5', u"5,00", 1, false},
        {u"5,00", 1, 0, u'6', u"5,60", 3, true}}},
    {"WholeTextBeginningWithCommaSelected", u"#,00", u",5", {
        {u",50", 0, 3, u'7', u"7,00", 1, false}}},
    // Typing over a selection of several digits replaces them all with the typed digit.
    {"SelectedIntegerDigitsOfAShortDisplay", u"#.##0,00", u"123,45", {
        {u"123,45", 1, 2, u'7', u"17,45", 2, false}}},
    {"SelectedDigitsWithoutDecimalPart", u"#.##0", u"123", {
        {u"123", 1, 2, u'7', u"17", 2, false}}},
    // A digit the selection made room for is never refused.
    {"SelectionOfAFullBox", u"000", u"877", {
        {u"877", 2, 1, u'5', u"875", 3, false}}},
    // Zeros that only pad the mask never make the box full.
    {"PaddingZeros", u"000", u"", {
        {u"000", 0, 0, u'5', u"005", 3, false},
        {u"005", 3, 0, u'7', u"057", 3, false},
        {u"057", 3, 0, u'3', u"573", 3, false},
        {u"573", 3, 0, u'1', u"573", 3, false}}},
    // The integer part of value zero is a placeholder the digit replaces.
    {"ZeroIntegerPart", u"#.#00,00", u"0,5", {
        {u"00,50", 0, 0, u'7', u"07,50", 2, false}}},
    // The decimals are being entered only while the caret stands in them.
    {"DecimalEntryFollowsTheCaret", u"#.##0,00", u"1234", {
        {u"1.234,00", 5, 0, u',', u"1.234,00", 6, true},
        {u"1.234,00", 6, 0, u'9', u"1.234,90", 7, true},
        {u"1.234,90", 2, 0, kDel, u"134,90", 1, true},
        {u"134,90", 1, 0, u'5', u"1.534,90", 3, false}}},
    {"BothDecimalsSelected", u"#.##0,00", u"1234,56", {
        {u"1.234,56", 6, 2, u'7', u"1.234,70", 7, true}}},
    {"CommaAndDecimalsSelected", u"#.##0,00", u"1234,56", {
        {u"1.234,56", 5, 3, u'7', u"1.234,70", 7, true}}},
    // The digit goes to the first decimal, never over the unselected integer digit before it.
    {"CommaAndDecimalsOfAShortDisplaySelected", u"#.##0,00", u"12,5", {
        {u"12,50", 2, 3, u'7', u"12,70", 4, true}}},
    {"PointAsDecimalSeparator", u"#.##0,00", u"", {
        {u"0.00", 0, 0, u'1', u"1.00", 1, false},
        {u"1.00", 1, 0, u'2', u"12.00", 2, false},
        {u"12.00", 2, 0, u',', u"12.00", 2, false},
        {u"12.00", 0, 0, u'.', u"12.00", 3, true},
        {u"12.00", 3, 0, u'9', u"12.90", 4, true}}, Separators::PointDecimal},

    {"BackspaceFromTheEnd", u"#.##0,00", u"1234,56", {
        {u"1.234,56", 8, 0, kBs, u"1.234,50", 7, false},
        {u"1.234,50", 7, 0, kBs, u"1.234,00", 6, false},
        {u"1.234,00", 5, 0, kBs, u"123,00", 3, false},
        {u"123,00", 3, 0, kBs, u"12,00", 2, false},
        {u"12,00", 2, 0, kBs, u"1,00", 1, false},
        {u"1,00", 1, 0, kBs, u"0,00", 1, false},
        {u"0,00", 0, 0, kBs, u"0,00", 0, false}}},
    {"DeleteFromTheStart", u"#.##0,00", u"1234,56", {
        {u"1.234,56", 0, 0, kDel, u"234,56", 0, false},
        {u"234,56", 0, 0, kDel, u"34,56", 0, false},
        {u"34,56", 0, 0, kDel, u"4,56", 0, false},
        {u"4,56", 0, 0, kDel, u"0,56", 1, false},
        {u"0,56", 1, 0, kDel, u"0,56", 2, false},
        {u"0,56", 2, 0, kDel, u"0,06", 2, false},
        {u"0,06", 3, 0, kDel, u"0,00", 3, false}}},
    {"DeleteAcrossTheComma", u"#.##0,00", u"1234,56", {
        {u"1.234,56", 5, 0, kDel, u"1.234,56", 6, false},
        {u"1.234,56", 6, 0, kDel, u"1.234,06", 6, false},
        {u"1.234,06", 7, 0, kDel, u"1.234,00", 7, false},
        // At the end nothing goes.
        {u"1.234,00", 8, 0, kDel, u"1.234,00", 8, false}}},
    {"BackspaceAfterAPoint", u"#.##0,00", u"1234,56", {
        {u"1.234,56", 2, 0, kBs, u"234,56", 0, false}}},
    {"BackspaceAfterTheComma", u"#.##0,00", u"1234,56", {
        {u"1.234,56", 6, 0, kBs, u"123,56", 3, false}}},
    {"DeleteBeforeAPoint", u"#.##0,00", u"1234,56", {
        {u"1.234,56", 1, 0, kDel, u"1.234,56", 2, false}}},
    {"DeleteWholeText", u"#.##0,00", u"1234,56", {
        {u"1.234,56", 0, 8, kDel, u"0,00", 0, false}}},
    // Backspace deletes a selection as Delete does; the whole text gives the zero display.
    {"BackspaceWholeText", u"#.##0,00", u"1234,56", {
        {u"1.234,56", 8, 0, kBs, u"1.234,50", 7, false},
        {u"1.234,50", 0, 8, kBs, u"0,00", 0, false}}},
    // A deletion never rescales the amount: the integer digits of the range go, its decimals
    // become 0 in their places.
    {"DeleteSelectionAcrossTheComma", u"#.##0,00", u"1234,56", {
        {u"1.234,56", 4, 3, kDel, u"123,06", 3, false}}},
    {"BackspaceDeletesTheSelection", u"#.##0,00", u"1234,56", {
        {u"1.234,56", 4, 3, kBs, u"123,06", 3, false}}},
    {"DeleteIntegerAndDecimals", u"#.##0,00", u"1234,56", {
        {u"1.234,56", 3, 5, kDel, u"12,00", 2, false}}},
    {"DeleteTheDecimals", u"#.##0,00", u"1234,56", {
        {u"1.234,56", 5, 3, kDel, u"1.234,00", 6, false}}},
    {"DeleteTwoIntegerDigits", u"#.##0,00", u"1234,56", {
        {u"1.234,56", 2, 2, kDel, u"14,56", 1, false}}},
    {"DeleteInTheThirdDecimal", u"#.##0,000", u"4,447", {
        {u"4,447", 3, 0, kDel, u"4,407", 3, false}}},
    {"BackspaceAmongPaddingZeros", u"000", u"123", {
        {u"123", 2, 0, kBs, u"013", 2, false}}},
    {"BackspaceInAShortDisplay", u"#.##0,00", u"1,23", {
        {u"1,23", 4, 0, kBs, u"1,20", 3, false},
        {u"1,20", 3, 0, kBs, u"1,00", 2, false},
        {u"1,00", 1, 0, kBs, u"0,00", 1, false}}},
    {"DeleteInAShortDisplay", u"#.##0,00", u"1,23", {
        {u"1,23", 0, 0, kDel, u"0,23", 1, false}}},
    {"DeleteWithoutDecimals", u"#.##0", u"1234", {
        {u"1.234", 2, 0, kDel, u"134", 1, false},
        {u"134", 0, 0, kDel, u"34", 0, false}}},
    // A display that ends with a separator: Backspace at the end removes the digit before it; a
    // units zero keeps the separator, which this mask's (empty) zero display does not show.
    {"BackspaceBeforeATrailingSeparator", u"0,", u"5", {
        {u"5,", 2, 0, kBs, u"0,", 1, false}}},
    // Deleting every integer digit never takes the decimal separator with it.
    {"DeleteTheOnlyIntegerDigit", u"#,##", u"5,25", {
        {u"5,25", 0, 0, kDel, u"0,25", 1, false}}},
    // A zero typed in front of every significant digit only pads: the caret stays before them.
    {"ZeroInFrontOfTheDigits", u"#.##0,00", u"123", {
        {u"123,00", 0, 0, u'0', u"123,00", 0, false},
        {u"123,00", 0, 0, u'9', u"9.123,00", 1, false}}},
    // A display that begins with a separator: the decimal becomes 0 in its place.
    {"BackspaceAfterALeadingSeparator", u"#,00", u",5", {
        {u",50", 2, 0, kBs, u",00", 1, false}}},
};
// clang-format on

std::string scriptName(const testing::TestParamInfo<Script>& param) {
  return std::string(param.param.Name);
}

class NumberKeysScript : public testing::TestWithParam<Script> {};

TEST_P(NumberKeysScript, EachKeyFromTheDisplayBefore) {
  const Script& script = GetParam();
  Keyboard kb = makeKeyboard(script.Locale);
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
    EXPECT_EQ(kb.box().selLength(), row.LengthAfter);
    EXPECT_EQ(kb.state().DecimalEntry, row.DecimalEntry);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, NumberKeysScript, testing::ValuesIn(kScripts), scriptName);

// ---------------------------------------------------------------------------------------------
// The events of one key, in the order the container sees them.

struct EventCase {
  std::string_view Name;
  std::u16string_view Text;
  int32_t Caret;
  int32_t Length;
  char16_t Key;
  std::vector<std::string_view> Events;
  std::u16string_view After;
};

void PrintTo(const EventCase& c, std::ostream* os) {
  *os << c.Name << ": " << toUtf8(c.Text) << " key " << keyName(c.Key);
}

// clang-format off
const EventCase kEventCases[] = {
    // One write of the display, one Change.
    {"DigitIntoZero", u"", 0, 0, u'1',
     {"KeyDown(49,0)", "KeyPress(49)", "Change", "KeyUp(49,0)"}, u"1,00"},
    {"DigitAfterDigits", u"12", 2, 0, u'3',
     {"KeyDown(51,0)", "KeyPress(51)", "Change", "KeyUp(51,0)"}, u"123,00"},
    {"DigitIntoAFullBox", u"1234", 5, 0, u'5',
     {"KeyDown(53,0)", "KeyPress(53)", "Change", "KeyUp(53,0)"}, u"1.234,50"},
    // A caret at the end of the decimals refuses the digit after the container has seen it.
    {"DigitAfterTheDecimals", u"1234,56", 8, 0, u'1',
     {"KeyDown(49,0)", "KeyPress(49)", "KeyUp(49,0)"}, u"1.234,56"},
    {"LetterSwallowed", u"12", 2, 0, u'a',
     {"KeyDown(65,0)", "KeyPress(97)", "KeyUp(65,0)"}, u"12,00"},
    {"DecimalKey", u"12", 0, 0, u',',
     {"KeyDown(188,0)", "KeyPress(44)", "KeyUp(188,0)"}, u"12,00"},
    {"Backspace", u"1234,56", 8, 0, kBs,
     {"KeyDown(8,0)", "KeyPress(8)", "Change", "KeyUp(8,0)"}, u"1.234,50"},
    {"BackspaceAtTheStart", u"1234,56", 0, 0, kBs,
     {"KeyDown(8,0)", "KeyPress(8)", "KeyUp(8,0)"}, u"1.234,56"},
    {"Delete", u"1234,56", 0, 0, kDel,
     {"KeyDown(46,0)", "Change", "KeyUp(46,0)"}, u"234,56"},
    {"DeleteAtTheEnd", u"1234,56", 8, 0, kDel,
     {"KeyDown(46,0)", "KeyUp(46,0)"}, u"1.234,56"},
    // The caret only moves past the separator: the text is not written.
    {"DeleteBeforeASeparator", u"1234,56", 1, 0, kDel,
     {"KeyDown(46,0)", "KeyUp(46,0)"}, u"1.234,56"},
    {"DeleteWholeText", u"1234,56", 0, 8, kDel,
     {"KeyDown(46,0)", "Change", "KeyUp(46,0)"}, u"0,00"},
    // Enter edits nothing.
    {"Enter", u"12", 2, 0, mkvorn::testing_keys::kEnter,
     {"KeyDown(13,0)", "KeyPress(13)", "KeyUp(13,0)"}, u"12,00"},
    {"CaretKey", u"12", 2, 0, mkvorn::testing_keys::kLeft,
     {"KeyDown(37,0)", "KeyUp(37,0)"}, u"12,00"},
};
// clang-format on

std::string eventCaseName(const testing::TestParamInfo<EventCase>& param) {
  return std::string(param.param.Name);
}

class NumberKeyEvents : public testing::TestWithParam<EventCase> {};

TEST_P(NumberKeyEvents, RaisedInOrder) {
  const EventCase& c = GetParam();
  Keyboard kb;
  kb.prepare(u"#.##0,00", c.Text, c.Caret, c.Length);
  kb.press(c.Key);
  const std::vector<std::string> expected(c.Events.begin(), c.Events.end());
  EXPECT_EQ(kb.take(), expected);
  EXPECT_EQ(toUtf8(kb.box().text()), toUtf8(c.After));
}

INSTANTIATE_TEST_SUITE_P(Table, NumberKeyEvents, testing::ValuesIn(kEventCases), eventCaseName);

// ---------------------------------------------------------------------------------------------

// The whole road of one keystroke: 12,00 with the caret after 12, the user types 3.
TEST(NumberKeys, RoadOfOneKeystroke) {
  Keyboard kb;
  kb.setMask(u"#.##0,00");
  kb.control().Text(u"12");
  kb.select(2, 0);
  kb.take();
  kb.press(u'3');
  EXPECT_EQ(kb.take(),
            (std::vector<std::string>{"KeyDown(51,0)", "KeyPress(51)", "Change", "KeyUp(51,0)"}));
  EXPECT_EQ(toUtf8(kb.control().Text()), "123,00");
  EXPECT_EQ(toUtf8(kb.control().GetText()), "12300");
  EXPECT_EQ(kb.box().selStart(), 3);
  EXPECT_EQ(toUtf8(kb.state().EditBuffer), "123,00");
  EXPECT_EQ(kb.state().CaretPos, 3);
}

// A key with nothing to delete (Delete at the end, Backspace at the start or over separators only)
// leaves the box, EditBuffer and CaretPos exactly as they were.
TEST(NumberKeys, NothingToDeleteChangesNothing) {
  Keyboard kb;
  kb.setMask(u"#.##0,00");
  kb.control().Text(u"1234,56");
  kb.select(3, 0);
  kb.press(u'9');
  ASSERT_EQ(kb.state().CaretPos, 4);
  kb.select(8, 0);
  kb.press(kDel);
  EXPECT_EQ(toUtf8(kb.box().text()), "1.294,56");
  EXPECT_EQ(toUtf8(kb.state().EditBuffer), "1.294,56");
  EXPECT_EQ(kb.state().CaretPos, 4);
  EXPECT_EQ(kb.box().selStart(), 8);

  kb.setMask(u"0,");
  kb.box().setText(u",");
  kb.select(1, 0);
  kb.take();
  kb.press(kBs);
  EXPECT_EQ(toUtf8(kb.box().text()), ",");
  EXPECT_EQ(kb.box().selStart(), 1);
  EXPECT_EQ(kb.take(), (std::vector<std::string>{"KeyDown(8,0)", "KeyPress(8)", "KeyUp(8,0)"}));
}

// A container that sees the key-press first can change or cancel the character.
class KeyPressRewriter : public mkvorn::host::NullEventSink {
 public:
  explicit KeyPressRewriter(int16_t replacement) : m_replacement(replacement) {}
  void KeyPress(int16_t& KeyAscii) override { KeyAscii = m_replacement; }

 private:
  int16_t m_replacement;
};

TEST(NumberKeys, ContainerChangesOrCancelsTheCharacter) {
  struct Case {
    int16_t Replacement;
    std::string_view After;
    std::vector<std::string> Events;
  };
  const Case cases[] = {
      {55, "7,00", {"KeyDown(49,0)", "KeyPress(49)", "Change", "KeyUp(49,0)"}},
      {0, "0,00", {"KeyDown(49,0)", "KeyPress(49)", "KeyUp(49,0)"}},
      {44, "0,00", {"KeyDown(49,0)", "KeyPress(49)", "KeyUp(49,0)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("replacement " + std::to_string(c.Replacement));
    Keyboard kb;
    kb.setMask(u"#.##0,00");
    KeyPressRewriter container(c.Replacement);
    kb.host().UserControl.recorder().connect(&container);
    kb.select(0, 0);
    kb.press(u'1');
    EXPECT_EQ(toUtf8(kb.box().text()), c.After);
    // The recorder notes the event as it was raised, before the container changed it.
    EXPECT_EQ(kb.take(), c.Events);
    kb.host().UserControl.recorder().connect(nullptr);
  }
}

// The handler writes the display once; by the time the container hears Change the box already
// shows the display and its caret.
class ChangeWatcher : public mkvorn::host::NullEventSink {
 public:
  explicit ChangeWatcher(Keyboard& kb) : m_kb(kb) {}
  void Change() override {
    Seen.push_back(toUtf8(m_kb.control().Text()) + "|" + std::to_string(m_kb.box().selStart()));
  }
  std::vector<std::string> Seen;

 private:
  Keyboard& m_kb;
};

TEST(NumberKeys, NestedChangeSeesTheFinalDisplay) {
  Keyboard kb;
  kb.setMask(u"#.##0,00");
  ChangeWatcher watcher(kb);
  kb.host().UserControl.recorder().connect(&watcher);
  kb.type(u"1");
  kb.host().UserControl.recorder().connect(nullptr);
  EXPECT_EQ(watcher.Seen, (std::vector<std::string>{"1,00|1"}));
  EXPECT_EQ(toUtf8(kb.state().EditBuffer), "1,00");
  EXPECT_EQ(kb.state().CaretPos, 1);
  EXPECT_FALSE(kb.state().DecimalEntry);
}

// Assigning a mask ends the entry of decimals that was under way; the next digit enters the
// decimals again only where the caret stands in them.
TEST(NumberKeys, NewMaskEndsDecimalEntry) {
  Keyboard kb;
  kb.setMask(u"#.##0,00");
  kb.type(u"1,");
  ASSERT_TRUE(kb.state().DecimalEntry);
  kb.setMask(u"#.##0,00");
  EXPECT_FALSE(kb.state().DecimalEntry);
  kb.select(3, 0);
  kb.type(u"2");
  EXPECT_EQ(toUtf8(kb.box().text()), "0,02");
  EXPECT_TRUE(kb.state().DecimalEntry);
}

}  // namespace
