// Text, GetText and SetText on a control of the reference host, in numeric, character-mask and
// plain mode.
#include "mkvorn/mask/value.h"

#include "core/bare_control.h"
#include "mkvorn/host/error.h"
#include "mkvorn/host/utf.h"
#include "mkvorn/mask/compile.h"
#include "mkvorn/mask/state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace mask = mkvorn::mask;
using mkvorn::toUtf8;

using ValueFixture = mkvorn::tests::BareControl;

// SetText runs mask::SetText, which takes the raw form; WriteText runs mask::writeText, the Text
// property write, which takes the display form.
enum class Op { SetText, WriteText };

struct ValueCase {
  std::string_view Name;
  std::u16string_view Mask;
  Op Operation;
  std::u16string_view Value;
  std::u16string_view Shown;  // The active box's text afterwards.
  std::u16string_view Raw;    // GetText afterwards.
  std::u16string_view Read;   // Text read afterwards.
  // Default separators are comma for decimals and dot for thousands; the PointLocale rows swap
  // them.
  std::u16string_view DecimalSep = u",";
  std::u16string_view ThousandsSep = u".";
};

// Lets gtest print a failing row as its mask, operation, input and expected display.
void PrintTo(const ValueCase& c, std::ostream* os) {
  *os << c.Name << ": mask \"" << toUtf8(c.Mask) << "\" "
      << (c.Operation == Op::SetText ? "SetText" : "Text =") << " \"" << toUtf8(c.Value)
      << "\" shows \"" << toUtf8(c.Shown) << "\"";
}

std::string caseName(const testing::TestParamInfo<ValueCase>& param) {
  return std::string(param.param.Name);
}

// Two decimal places, so its raw form has at least three digits: raw "5" becomes "005" and shows
// "0,05".
constexpr std::u16string_view kMoney = u"#.##0,00";
// Eight input positions; GetText fills unset ones with blanks, so raw "1205" reads back as "1205"
// followed by four spaces.
constexpr std::u16string_view kDate = u"99/99/9999";

// In RawCompletedFromTwoZeros the mask "#.#00,00" has two zero positions before the separator, so
// raw "5" is padded to "0005" and shows "00,05"; under "#.###,##" no thousands separator is shown.
const ValueCase kValueCases[] = {
    // Raw numeric values: the last DecimalPlaces digits are the decimals.
    {"RawOneDigit", kMoney, Op::SetText, u"5", u"0,05", u"005", u"0,05"},
    {"RawTwoDigits", kMoney, Op::SetText, u"56", u"0,56", u"056", u"0,56"},
    {"RawFull", kMoney, Op::SetText, u"123456", u"1.234,56", u"123456", u"1.234,56"},
    {"RawEmpty", kMoney, Op::SetText, u"", u"0,00", u"000", u"0,00"},
    {"RawCompletedFromTwoZeros", u"#.#00,00", Op::SetText, u"5", u"00,05", u"0005", u"00,05"},
    {"RawUnderEmptyTemplateUnformatted", u"#.###,##", Op::SetText, u"123456", u"1234,56", u"123456",
     u"1234,56"},
    {"RawWholeMask", u"#.##0", Op::SetText, u"1234", u"1.234", u"1234", u"1.234"},
    {"RawZerosMaskCompleted", u"000", Op::SetText, u"5", u"005", u"005", u"005"},
    {"RawPointLocale", kMoney, Op::SetText, u"123456", u"1,234.56", u"123456", u"1,234.56", u".",
     u","},
    // Numeric Text writes take the display form and are formatted.
    {"WriteWholeUnits", kMoney, Op::WriteText, u"1234", u"1.234,00", u"123400", u"1.234,00"},
    {"WriteDisplayForm", kMoney, Op::WriteText, u"1.234,56", u"1.234,56", u"123456", u"1.234,56"},
    {"WriteShortDecimals", kMoney, Op::WriteText, u"1234,5", u"1.234,50", u"123450", u"1.234,50"},
    {"WriteTrailingDecimalSep", kMoney, Op::WriteText, u"12,", u"12,00", u"1200", u"12,00"},
    {"WriteLeadingZeros", kMoney, Op::WriteText, u"0001,50", u"1,50", u"150", u"1,50"},
    {"WritePointLocale", kMoney, Op::WriteText, u"1,234.5", u"1,234.50", u"123450", u"1,234.50",
     u".", u","},
    {"WriteEmpty", kMoney, Op::WriteText, u"", u"0,00", u"000", u"0,00"},
    {"WriteBlanks", kMoney, Op::WriteText, u"   ", u"0,00", u"000", u"0,00"},
    {"WriteTrimmed", kMoney, Op::WriteText, u" 12,5 ", u"12,50", u"1250", u"12,50"},
    // Character mask: SetText places one character per display position.
    {"DateWhole", kDate, Op::SetText, u"12/05/2020", u"12/05/2020", u"12052020", u"12/05/2020"},
    // The raw form, GetText's, fills the input positions from the left: SetText(GetText()) gives
    // the value back.
    {"DateRawForm", kDate, Op::SetText, u"12052020", u"12/05/2020", u"12052020", u"12/05/2020"},
    {"DateRawFormWithBlank", kDate, Op::SetText, u"1 052020", u"1_/05/2020", u"1 052020",
     u"1_/05/2020"},
    {"DateRawFormShort", kDate, Op::SetText, u"1205", u"12/05/____", u"1205    ", u"12/05/____"},
    {"DateWriteRawForm", kDate, Op::WriteText, u"24122025", u"24/12/2025", u"24122025",
     u"24/12/2025"},
    {"DateWriteShortDisplayForm", kDate, Op::WriteText, u"12/0", u"12/0", u"120", u"12/0"},
    {"DateBlankLeavesPosition", kDate, Op::SetText, u"1 /05/2020", u"1_/05/2020", u"1 052020",
     u"1_/05/2020"},
    {"DateEmpty", kDate, Op::SetText, u"", u"__/__/____", u"        ", u"__/__/____"},
    // A fixed literal stands as it is on every locale.
    {"FixedLiterals", u"999\\.999\\.999-99", Op::SetText, u"12345678901", u"123.456.789-01",
     u"12345678901", u"123.456.789-01", u".", u","},
    {"DateWriteTrimmed", kDate, Op::WriteText, u" 12/05/2020  ", u"12/05/2020", u"12052020",
     u"12/05/2020"},
    // Plain entry: the value as it stands.
    {"PlainSetKeepsBlanks", u"", Op::SetText, u" ab ", u" ab ", u" ab ", u"ab"},
    {"PlainWriteTrims", u"XXXXX", Op::WriteText, u"  ab  ", u"ab", u"ab", u"ab"},
    {"PlainSetNotCut", u"XXX", Op::SetText, u"abcdef", u"abcdef", u"abcdef", u"abcdef"},
};

class ValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(ValueTest, ShowsAndReadsBack) {
  const ValueCase& c = GetParam();
  // The fixture is built with this row's separators, so the same mask formats differently in the
  // PointLocale rows.
  ValueFixture fixture(c.DecimalSep, c.ThousandsSep);
  mask::Control& ctl = fixture.ctl();
  mask::writeMask(ctl, c.Mask);
  // Clears the reports left by writeMask, so only the operation's own reports are counted.
  fixture.host().UserControl.clearPropertyChanges();

  if (c.Operation == Op::SetText) {
    mask::SetText(ctl, c.Value);
  } else {
    mask::writeText(ctl, c.Value);
  }

  // The active box and EditBuffer must both hold the display text.
  EXPECT_EQ(toUtf8(ctl.activeBox().text()), toUtf8(c.Shown));
  EXPECT_EQ(toUtf8(ctl.EditBuffer), toUtf8(c.Shown));
  // GetText and readText differ: for DateRawFormShort GetText gives "1205    " while readText
  // gives "12/05/____".
  EXPECT_EQ(toUtf8(mask::GetText(ctl)), toUtf8(c.Raw));
  EXPECT_EQ(toUtf8(mask::readText(ctl)), toUtf8(c.Read));
  // Only a Text write is reported to the container.
  const auto& changes = fixture.host().UserControl.propertyChanges();
  // SetText never reports a change, and a Text write reports "Text" exactly once.
  if (c.Operation == Op::SetText) {
    EXPECT_TRUE(changes.empty());
  } else {
    EXPECT_EQ(changes, std::vector<std::u16string>{u"Text"});
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ValueTest, testing::ValuesIn(kValueCases), caseName);

// A value the mask cannot show as it is is refused with error 380, and nothing changes: neither
// the box, nor EditBuffer, nor a report to the container.
struct RefusedCase {
  // A refused row needs only the input; the expected result is always the state from before the
  // call.
  std::string_view Name;
  std::u16string_view Mask;
  Op Operation;
  std::u16string_view Value;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.Name;
}

// kMoney holds four integer and two decimal digits, so "12345,00" has one integer digit too many
// and raw "1234567" exceeds the six raw digits.
const RefusedCase kRefusedCases[] = {
    {"AmountLetters", kMoney, Op::WriteText, u"abc"},
    {"AmountSign", kMoney, Op::WriteText, u"-5"},
    {"AmountDigitsAndLetter", kMoney, Op::WriteText, u"12a"},
    {"AmountTooManyIntegerDigits", kMoney, Op::WriteText, u"12345,00"},
    {"AmountTooManyDecimals", kMoney, Op::WriteText, u"1,234"},
    {"AmountTwoDecimalSeparators", kMoney, Op::WriteText, u"1,2,3"},
    {"AmountThousandsInTheDecimals", kMoney, Op::WriteText, u"1,2.3"},
    {"AmountInnerBlank", kMoney, Op::WriteText, u"1 234"},
    {"RawSign", kMoney, Op::SetText, u"-5"},
    {"RawLetter", kMoney, Op::SetText, u"12a"},
    {"RawWithSeparators", kMoney, Op::SetText, u"1.234,56"},
    {"RawTooLong", kMoney, Op::SetText, u"1234567"},
    {"DateWord", kDate, Op::WriteText, u"hello"},
    {"DateShortDigits", kDate, Op::SetText, u"1/2/2024"},
    {"DateTooLong", kDate, Op::SetText, u"12/05/20201234"},
    {"DateLetterInRawForm", kDate, Op::SetText, u"1205202a"},
    {"FixedLiteralElsewhere", u"999\\.999", Op::WriteText, u"123,456"},
};

class RefusedValue : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedValue, ChangesNothing) {
  const RefusedCase& c = GetParam();
  // Every refused row uses the comma-decimal locale.
  ValueFixture fixture(u",", u".");
  mask::Control& ctl = fixture.ctl();
  mask::writeMask(ctl, c.Mask);
  fixture.host().UserControl.clearPropertyChanges();
  // Snapshots taken before the call, so the checks below can prove nothing changed.
  const std::u16string shown = ctl.activeBox().text();
  const std::u16string buffer = ctl.EditBuffer;
  try {
    if (c.Operation == Op::SetText) {
      mask::SetText(ctl, c.Value);
    } else {
      mask::writeText(ctl, c.Value);
    }
    // Reaching this line means the value was accepted; the message shows what the box displayed.
    ADD_FAILURE() << "accepted; shows " << toUtf8(ctl.activeBox().text());
  } catch (const mkvorn::Error& error) {
    EXPECT_EQ(error.number(), 380);
  }
  EXPECT_EQ(ctl.activeBox().text(), shown);
  EXPECT_EQ(ctl.EditBuffer, buffer);
  EXPECT_TRUE(fixture.host().UserControl.propertyChanges().empty());
}

std::string refusedName(const testing::TestParamInfo<RefusedCase>& param) {
  return std::string(param.param.Name);
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedValue, testing::ValuesIn(kRefusedCases), refusedName);

// Writing the empty text resets the selection and the caret; blanks, which also show the zero
// display, leave both alone, as does SetText.
TEST(ValueSelection, OnlyEmptyTextResetsSelectionAndCaret) {
  // Each step starts from a fresh control with the same seeded selection and caret.
  struct Step {
    std::string_view Name;
    Op Operation;
    std::u16string_view Value;
    bool Resets;
  };
  // All three inputs show "0,00", yet only the empty Text write resets the selection and the
  // caret.
  constexpr Step kSteps[] = {
      {"Blanks", Op::WriteText, u"   ", false},
      {"SetEmpty", Op::SetText, u"", false},
      {"Empty", Op::WriteText, u"", true},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.Name);
    ValueFixture fixture(u",", u".");
    mask::Control& ctl = fixture.ctl();
    mask::writeMask(ctl, kMoney);
    // A non-zero selection and caret are seeded, so both a reset and an untouched state can be
    // seen.
    ctl.txtNumber.setSelStart(1);
    ctl.txtNumber.setSelLength(2);
    ctl.CaretPos = 3;
    if (step.Operation == Op::SetText) {
      mask::SetText(ctl, step.Value);
    } else {
      mask::writeText(ctl, step.Value);
    }
    EXPECT_EQ(ctl.txtNumber.text(), u"0,00");
    EXPECT_EQ(ctl.txtNumber.selStart(), step.Resets ? 0 : 1);
    EXPECT_EQ(ctl.txtNumber.selLength(), step.Resets ? 0 : 2);
    EXPECT_EQ(ctl.CaretPos, step.Resets ? 0 : 3);
  }
}

// Validity: complete, and an amount within [ValMin, ValMax] when that is a range.
TEST(ValueValidity, CompleteAndWithinTheRange) {
  struct Case {
    std::string_view Name;
    std::u16string_view Mask;
    double Min, Max;
    std::u16string_view Raw;
    mask::Validity Expected;
  };
  // Min and Max both 0 means no range; reversed bounds also count as no range. Raw "10000" is
  // 100,00, equal to the maximum and valid, while "500" is 5,00 and below 10.
  const Case cases[] = {
      {"DateIncomplete", kDate, 0, 0, u"1205", mask::Validity::Incomplete},
      {"DateComplete", kDate, 0, 0, u"12052020", mask::Validity::Valid},
      {"NoRangeSet", kMoney, 0, 0, u"50000", mask::Validity::Valid},
      {"Within", kMoney, 10, 100, u"5000", mask::Validity::Valid},
      {"AtTheMaximum", kMoney, 10, 100, u"10000", mask::Validity::Valid},
      {"Below", kMoney, 10, 100, u"500", mask::Validity::BelowMinimum},
      {"Above", kMoney, 10, 100, u"50000", mask::Validity::AboveMaximum},
      {"ReversedBoundsSetNoRange", kMoney, 100, 10, u"50000", mask::Validity::Valid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ValueFixture fixture(u",", u".");
    mask::Control& ctl = fixture.ctl();
    mask::writeMask(ctl, c.Mask);
    // The bounds are set after the mask and before the value, and validity is read afterwards.
    ctl.ValMin = c.Min;
    ctl.ValMax = c.Max;
    mask::SetText(ctl, c.Raw);
    EXPECT_EQ(mask::validity(ctl), c.Expected);
    // isValid is true exactly when validity returns Valid.
    EXPECT_EQ(mask::isValid(ctl), c.Expected == mask::Validity::Valid);
  }
}

// A value as long as the longest mask goes through Text and SetText whole; a million digits
// are refused.
TEST(ValueLong, LongestMaskAndMillionDigits) {
  ValueFixture fixture(u",", u".");
  mask::Control& ctl = fixture.ctl();
  // 32000 integer positions plus two decimals.
  mask::writeMask(ctl, std::u16string(32000, u'#') + u",00");
  const std::u16string digits(32000, u'4');
  mask::writeText(ctl, digits);
  EXPECT_EQ(ctl.txtNumber.text(), digits + u",00");
  // GetText drops the separator, giving the 32000 digits followed by "00".
  EXPECT_EQ(mask::GetText(ctl), digits + u"00");
  // Raw form of 32002 digits: the last two become the decimals.
  mask::SetText(ctl, digits + u"12");
  EXPECT_EQ(ctl.txtNumber.text(), digits + u",12");
  // A million digits is refused by both writes, and the display keeps the value from the previous
  // SetText.
  const std::u16string million(1000000, u'4');
  EXPECT_THROW(mask::writeText(ctl, million), mkvorn::Error);
  EXPECT_THROW(mask::SetText(ctl, million), mkvorn::Error);
  EXPECT_EQ(ctl.txtNumber.text(), digits + u",12");
}

// The control's own strings handed back to it are read before they are replaced.
TEST(ValueAliasing, OwnStringsAsArguments) {
  ValueFixture fixture(u",", u".");
  mask::Control& ctl = fixture.ctl();
  mask::writeMask(ctl, u"99/99");
  mask::SetText(ctl, u"12/34");
  // EditBuffer holds the display form "12/34"; passing it back leaves the display the same.
  mask::writeText(ctl, ctl.EditBuffer);
  EXPECT_EQ(ctl.txtText.text(), u"12/34");
  // SetText accepts the display form of a character mask, as in DateWhole.
  mask::SetText(ctl, ctl.EditBuffer);
  EXPECT_EQ(ctl.txtText.text(), u"12/34");
  // Recompiling with the control's own Mask clears the entered data, back to the empty form
  // "__/__".
  mask::writeMask(ctl, ctl.Mask);
  EXPECT_EQ(ctl.txtText.text(), u"__/__");

  mask::writeMask(ctl, kMoney);
  mask::SetText(ctl, u"123456");
  // EditBuffer holds "1.234,56", which the Text write accepts as display form.
  mask::writeText(ctl, ctl.EditBuffer);
  EXPECT_EQ(ctl.txtNumber.text(), u"1.234,56");
}

}  // namespace
