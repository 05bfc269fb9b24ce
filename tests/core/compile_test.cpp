// The mask language (mapping, numeric detection, classes, accepted keys, templates) and the
// compilation of an assigned mask on a control of the reference host.
#include "mkvorn/mask/compile.h"

#include "core/bare_control.h"
#include "mkvorn/host/error.h"
#include "mkvorn/host/utf.h"
#include "mkvorn/mask/state.h"
#include "mkvorn/mask/text.h"
#include "mkvorn/mask/value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace mask = mkvorn::mask;
using mkvorn::toUtf8;
using mkvorn::tests::BareControl;

// ---- The mask language ------------------------------------------------------------------------

TEST(MaskLanguage, MapMask) {
  // Each row gives the locale's decimal and thousands separators, a mask as written and the mask
  // that MapMask must return for it.
  struct Case {
    std::u16string_view DecimalSep, ThousandsSep, Mask, Mapped;
  };
  constexpr Case kCases[] = {
      {u",", u".", u"Z.ZZ9,99", u"#.##0,00"},
      {u".", u",", u"Z.ZZ9,99", u"#,##0.00"},
      {u",", u"\u2019", u"#.##0,00", u"#\u2019##0,00"},
      {u",", u".", u"z?Xx#0 A-", u"z?Xx#0 A-"},
      {u",", u".", u"", u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(toUtf8(c.Mask));
    mask::State state;
    state.DecimalSep = c.DecimalSep;
    state.ThousandsSep = c.ThousandsSep;
    // As the rows show, a mask's "." becomes the locale's thousands separator, its "," becomes the
    // decimal one, "Z" becomes "#" and "9" becomes "0". Every other character, including a lower
    // "z", passes through unchanged, and so does the empty mask.
    EXPECT_EQ(mask::MapMask(state.separators(), c.Mask), c.Mapped);
  }
}

TEST(MaskLanguage, IsNumericMaskAndNeedsTemplate) {
  struct Case {
    std::u16string_view Mapped;
    bool Numeric, NeedsTemplate;
  };
  // The rows are mapped masks under a "," decimal and "." thousands locale. Here NeedsTemplate is
  // false only for the empty mask, all blanks and "X" or "x" runs followed by blanks. A leading
  // blank, a digit, "?" or a literal makes a template needed.
  constexpr Case kCases[] = {
      {u"", false, false},     {u"   ", false, false},  {u"#.##0,00", true, true},
      {u"000  ", true, true},                            // Trailing blanks are not examined.
      {u" 000", false, true},                            // A leading blank is.
      {u"0a0", false, true},   {u"#'##0", false, true},  // "'" is no separator of this locale.
      {u"XxXX", false, false}, {u"XX  ", false, false}, {u" XX", false, true},
      {u"X0", false, true},    {u"X?", false, true},    {u"X-", false, true},
  };
  mask::State state;
  state.DecimalSep = u",";
  state.ThousandsSep = u".";
  for (const Case& c : kCases) {
    SCOPED_TRACE("\"" + toUtf8(c.Mapped) + "\"");
    EXPECT_EQ(mask::IsNumericMask(state.separators(), c.Mapped), c.Numeric);
    EXPECT_EQ(mask::NeedsTemplate(c.Mapped), c.NeedsTemplate);
  }
}

TEST(MaskLanguage, MaskCharClass) {
  // In a mapped mask "9" and "Z" are literals: they were mapped to "0" and "#".
  constexpr std::u16string_view kMapped = u"0#?Xx-9Z";
  // There is one class for each position from 1 to 9 of kMapped. The ninth lies past the end of
  // the eight-character mask.
  constexpr mask::MaskClass kClasses[] = {
      mask::ClassDigit,   mask::ClassDigit,   mask::ClassLetter,  mask::ClassAny,
      mask::ClassAny,     mask::ClassLiteral, mask::ClassLiteral, mask::ClassLiteral,
      mask::ClassLiteral,  // Beyond the end.
  };
  // Positions count from 1, so kClasses[pos - 1] is the class of position pos. Position 0, checked
  // after the loop, lies before the mask and is also literal.
  for (int64_t pos = 1; pos <= 9; ++pos) {
    SCOPED_TRACE(pos);
    EXPECT_EQ(mask::MaskCharClass(kMapped, pos), kClasses[pos - 1]);
  }
  EXPECT_EQ(mask::MaskCharClass(kMapped, 0), mask::ClassLiteral);
}

TEST(MaskLanguage, AcceptsKey) {
  struct Case {
    int64_t Pos;
    int16_t KeyAscii;
    bool Accepts;
  };
  // Positions: 1 digit, 2 letter, 3 any, 4 literal, 5 beyond the end. A negative code is a
  // double-byte character, which a position of any character takes.
  constexpr std::u16string_view kMapped = u"0?X-";
  // Reading the rows: a digit position takes codes 48 to 57 only. A letter position takes 65 to 90
  // and 97 to 122 but not 233. An any position takes 32 to 126, 128 to 255 and negative codes but
  // not 8, 31, 127 or 256. A literal position and one past the end take every code tried.
  constexpr Case kCases[] = {
      {1, 48, true},  {1, 57, true},   {1, 47, false},  {1, 58, false},  {1, 65, false},
      {2, 65, true},  {2, 90, true},   {2, 97, true},   {2, 122, true},  {2, 64, false},
      {2, 91, false}, {2, 96, false},  {2, 123, false}, {2, 233, false}, {2, 53, false},
      {3, 32, true},  {3, 126, true},  {3, 128, true},  {3, 255, true},  {3, 127, false},
      {3, 31, false}, {3, 256, false}, {3, -3, true},   {3, 8, false},   {4, 0, true},
      {4, -1, true},  {4, 300, true},  {5, 8, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "pos " << c.Pos << " key " << c.KeyAscii);
    EXPECT_EQ(mask::AcceptsKey(kMapped, c.Pos, c.KeyAscii), c.Accepts);
  }
}

// ---- Compiling a mask -------------------------------------------------------------------------

constexpr int16_t kUnchanged = -1;

// One mask assignment on a fresh control: the locale's separators, the mask as assigned, and what
// writeMask must leave in the control's fields and boxes.
struct CompileCase {
  std::string_view Name;
  std::u16string_view DecimalSep, ThousandsSep, Mask;
  std::u16string_view Mapped;
  bool Numeric;
  int16_t MaxLen;
  std::u16string_view Template;
  std::u16string_view Shown;
  int16_t DecimalPlaces;  // kUnchanged: a character mask leaves it alone.
  double Capacity;        // ValMax when the numeric box was not empty; unused in character mode.
};

// gtest prints a parameter through this PrintTo when a case fails, so the failure names the row,
// its mask and its locale.
void PrintTo(const CompileCase& c, std::ostream* os) {
  *os << c.Name << ": \"" << toUtf8(c.Mask) << "\" under \"" << toUtf8(c.DecimalSep) << "\" \""
      << toUtf8(c.ThousandsSep) << "\"";
}

// Gives each instantiated test the row's Name, which gtest requires to be unique within the suite
// and made of letters, digits and underscores.
std::string caseName(const testing::TestParamInfo<CompileCase>& param) {
  return std::string(param.param.Name);
}

// MaxLen is the mapped mask's length, with a "\\" escape counting as one ("999\\.999" gives 7),
// except that the empty mask gets 255. A character mask that needs a template puts "_" on each
// input position and keeps literals. A numeric Template is its zero display reversed ("0,00"
// stored as "00,0"). Capacity puts 9 on each place ("#.##0,00" gives 9999.99); the blanks of "000
// " and a thousands separator of "’" or a no-break space count as places too.
const CompileCase kCompileCases[] = {
    {"Date", u",", u".", u"99/99/9999", u"00/00/0000", false, 10, u"__/__/____", u"__/__/____",
     kUnchanged, 0},
    {"Phone", u",", u".", u"(999) 999-9999", u"(000) 000-0000", false, 14, u"(___) ___-____",
     u"(___) ___-____", kUnchanged, 0},
    {"DocumentCommaLocale", u",", u".", u"999.999.999-99", u"000.000.000-00", false, 14,
     u"___.___.___-__", u"___.___.___-__", kUnchanged, 0},
    {"DocumentPointLocale", u".", u",", u"999.999.999-99", u"000,000,000-00", false, 14,
     u"___,___,___-__", u"___,___,___-__", kUnchanged, 0},
    {"FreeOnly", u",", u".", u"XXXXX", u"XXXXX", false, 5, u"", u"", kUnchanged, 0},
    {"FreeTrailingBlanks", u",", u".", u"XX  ", u"XX  ", false, 4, u"", u"", kUnchanged, 0},
    {"Empty", u",", u".", u"", u"", false, 255, u"", u"", kUnchanged, 0},
    {"FreeWithDigit", u",", u".", u"XxX9", u"XxX0", false, 4, u"____", u"____", kUnchanged, 0},
    {"LiteralsOnly", u",", u".", u"ABC", u"ABC", false, 3, u"ABC", u"ABC", kUnchanged, 0},
    {"LowerZIsLiteral", u",", u".", u"z9?", u"z0?", false, 3, u"z__", u"z__", kUnchanged, 0},
    // The box shows the template as it stands, its blanks included, so that its positions are
    // the mask's.
    {"LeadingBlankShown", u",", u".", u" 000", u" 000", false, 4, u" ___", u" ___", kUnchanged, 0},
    // "\\" makes the next character a fixed literal: a dot on every locale, a nine, a backslash;
    // a mask with one is a character mask.
    {"FixedDots", u".", u",", u"999\\.999", u"000.000", false, 7, u"___.___", u"___.___",
     kUnchanged, 0},
    {"FixedDigitAndBackslash", u",", u".", u"\\9-\\\\-9", u"9-\\-0", false, 5, u"9-\\-_", u"9-\\-_",
     kUnchanged, 0},
    {"FixedLiteralMakesCharacterMask", u",", u".", u"#\\.##", u"#.##", false, 4, u"_.__", u"_.__",
     kUnchanged, 0},
    {"TrailingBackslash", u",", u".", u"99\\", u"00\\", false, 3, u"__\\", u"__\\", kUnchanged, 0},
    {"Money", u",", u".", u"#.##0,00", u"#.##0,00", true, 8, u"00,0", u"0,00", 2, 9999.99},
    {"MoneyPointLocale", u".", u",", u"#.##0,00", u"#,##0.00", true, 8, u"00.0", u"0.00", 2,
     9999.99},
    {"MoneyZ", u",", u".", u"Z.ZZ9,99", u"#.##0,00", true, 8, u"00,0", u"0,00", 2, 9999.99},
    {"NoZeroDisplay", u",", u".", u"###,##", u"###,##", true, 6, u"", u"", 2, 999.99},
    {"NoZeroDisplayPointLocale", u".", u",", u"###,##", u"###.##", true, 6, u"", u"", 2, 999.99},
    {"ThousandsInZeroDisplay", u",", u".", u"#.000", u"#.000", true, 5, u"000.", u".000", 0, 9999},
    {"TrailingBlanksNumeric", u",", u".", u"000  ", u"000  ", true, 5, u"", u"", 0, 99999},
    {"ApostropheThousands", u".", u"\u2019", u"#.##0,00", u"#\u2019##0.00", true, 8, u"00.0",
     u"0.00", 2, 99999.99},
    {"ApostropheNotInZeroDisplay", u",", u"\u2019", u"#.000", u"#\u2019000", true, 5, u"000",
     u"000", 0, 99999},
    {"NoBreakSpaceThousands", u",", u"\u00A0", u"#.##0,00", u"#\u00A0##0,00", true, 8, u"00,0",
     u"0,00", 2, 99999.99},
};

class CompileTest : public testing::TestWithParam<CompileCase> {};

TEST_P(CompileTest, CompilesAndShowsEmptyDisplay) {
  const CompileCase& c = GetParam();
  BareControl fixture(c.DecimalSep, c.ThousandsSep);
  mask::Control& ctl = fixture.ctl();
  ctl.DecimalPlaces = 7;  // Stale values that a character mask leaves alone.
  ctl.ReversedMask = u"stale";
  ctl.DecimalEntry = true;

  mask::writeMask(ctl, c.Mask);

  EXPECT_EQ(ctl.Mask, c.Mask);
  EXPECT_EQ(toUtf8(ctl.MappedMask), toUtf8(c.Mapped));
  EXPECT_EQ(ctl.NumericMode, c.Numeric);
  EXPECT_EQ(ctl.MaxLen, c.MaxLen);
  // Both boxes get the new limit, including the one that stays hidden.
  EXPECT_EQ(ctl.txtText.maxLength(), c.MaxLen);
  EXPECT_EQ(ctl.txtNumber.maxLength(), c.MaxLen);
  EXPECT_EQ(toUtf8(ctl.Template), toUtf8(c.Template));
  EXPECT_EQ(toUtf8(ctl.activeBox().text()), toUtf8(c.Shown));
  // EditBuffer must hold exactly the text that the active box shows.
  EXPECT_EQ(toUtf8(ctl.EditBuffer), toUtf8(c.Shown));
  // A character mask (kUnchanged) must leave the stale 7 set above, while a numeric one writes the
  // mask's own decimal places.
  EXPECT_EQ(ctl.DecimalPlaces, c.DecimalPlaces == kUnchanged ? 7 : c.DecimalPlaces);
  // Only a numeric mask rewrites ReversedMask, as the mapped mask reversed; a character mask
  // leaves "stale" in place.
  EXPECT_EQ(toUtf8(ctl.ReversedMask),
            c.Numeric ? toUtf8(mask::ReverseString(c.Mapped)) : std::string("stale"));
  // The check holds for both modes: a completed assignment clears DecimalEntry whatever the mask.
  EXPECT_FALSE(ctl.DecimalEntry);

  // Only the active box is enabled and visible.
  EXPECT_EQ(fixture.host().txtNumber.enabled(), c.Numeric);
  EXPECT_EQ(fixture.host().txtNumber.visible(), c.Numeric);
  EXPECT_EQ(fixture.host().txtText.enabled(), !c.Numeric);
  EXPECT_EQ(fixture.host().txtText.visible(), !c.Numeric);
  // Exactly one repaint per completed assignment, counted from the fresh fixture.
  EXPECT_EQ(fixture.host().UserControl.repaintCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, CompileTest, testing::ValuesIn(kCompileCases), caseName);

// A numeric mask takes its capacity as ValMax only when the numeric box shows something.
TEST(CompileCapacity, OnlyFromNonEmptyBox) {
  for (const CompileCase& c : kCompileCases) {
    if (!c.Numeric) {
      continue;
    }
    SCOPED_TRACE(c.Name);
    BareControl fixture(c.DecimalSep, c.ThousandsSep);
    mask::Control& ctl = fixture.ctl();
    // The first assignment runs while the fresh numeric box is still empty, so ValMax keeps 42.
    ctl.ValMax = 42;
    ctl.ValMin = 7;
    mask::writeMask(ctl, c.Mask);
    EXPECT_EQ(ctl.ValMax, 42);

    // Writing "1" makes the box non-empty. The next assignment then sets ValMax to the row's
    // Capacity, leaves ValMin at 7 and reports ValMax before Text and Mask.
    ctl.txtNumber.setText(u"1");
    // Forgets the first assignment's reports, so that only the second one's are compared.
    fixture.host().UserControl.clearPropertyChanges();
    mask::writeMask(ctl, c.Mask);
    EXPECT_DOUBLE_EQ(ctl.ValMax, c.Capacity);
    EXPECT_EQ(ctl.ValMin, 7);
    EXPECT_EQ(fixture.host().UserControl.propertyChanges(),
              (std::vector<std::u16string>{u"ValMax", u"Text", u"Mask"}));
  }
}

TEST(CompileReports, InOrderOfTheirSetting) {
  struct Case {
    std::u16string_view Mask;
    std::vector<std::u16string> Reports;
  };
  const Case kCases[] = {
      {u"99/99", {u"ValMax", u"ValMin", u"Text", u"Mask"}},
      {u"", {u"ValMax", u"ValMin", u"Text", u"Mask"}},
      {u"#.##0,00", {u"Text", u"Mask"}},  // The numeric box is still empty.
  };
  // A character or empty mask zeroes ValMax and ValMin and reports both before Text and Mask. A
  // numeric mask on a fresh control reports only Text and Mask.
  for (const Case& c : kCases) {
    SCOPED_TRACE(toUtf8(c.Mask));
    BareControl fixture(u",", u".");
    mask::Control& ctl = fixture.ctl();
    ctl.ValMax = 5;
    ctl.ValMin = 3;
    mask::writeMask(ctl, c.Mask);
    EXPECT_EQ(fixture.host().UserControl.propertyChanges(), c.Reports);
    if (!ctl.NumericMode) {
      EXPECT_EQ(ctl.ValMax, 0);
      EXPECT_EQ(ctl.ValMin, 0);
    }
  }
}

// An empty display resets the selection and the caret; a new mask discards the old value.
TEST(CompileDisplay, ReplacesTheOldValue) {
  BareControl fixture(u",", u".");
  mask::Control& ctl = fixture.ctl();
  mask::writeMask(ctl, u"#.##0,00");
  // SetText gives the numeric box a value; assigning the same mask again replaces it with the zero
  // display "0,00".
  mask::SetText(ctl, u"123456");
  mask::writeMask(ctl, u"#.##0,00");
  EXPECT_EQ(ctl.txtNumber.text(), u"0,00");

  mask::writeMask(ctl, u"XXXX");
  // The typed text, a selection start of 2 and a CaretPos of 2 are all reset by reassigning
  // "XXXX". Its empty template leaves the box empty.
  ctl.txtText.setText(u"abcd");
  ctl.txtText.setSelStart(2);
  ctl.CaretPos = 2;
  mask::writeMask(ctl, u"XXXX");
  EXPECT_EQ(ctl.txtText.text(), u"");
  EXPECT_EQ(ctl.txtText.selStart(), 0);
  EXPECT_EQ(ctl.CaretPos, 0);
}

TEST(CompileFailure, TooLongMaskStopsAfterStoringIt) {
  BareControl fixture(u",", u".");
  mask::Control& ctl = fixture.ctl();
  mask::writeMask(ctl, u"99/99");
  ctl.DecimalEntry = true;
  // Forgets the reports of the "99/99" assignment, so the check after the failure sees only those
  // of the failed one.
  fixture.host().UserControl.clearPropertyChanges();

  // 32768 characters, one more than the 32767 that the end of this test shows still compiles.
  const std::u16string tooLong(32768, u'9');
  try {
    mask::writeMask(ctl, tooLong);
    FAIL() << "no error";
  } catch (const mkvorn::Error& error) {
    EXPECT_EQ(error.number(), mkvorn::kErrOverflow);
  }
  // The too-long mask is stored, but every compiled field, the box and DecimalEntry keep what
  // "99/99" left, and nothing is reported. EXPECT_TRUE keeps a failure from printing the
  // 32768-character strings.
  EXPECT_TRUE(ctl.Mask == tooLong);
  EXPECT_EQ(ctl.MappedMask, u"00/00");
  EXPECT_EQ(ctl.Template, u"__/__");
  EXPECT_EQ(ctl.MaxLen, 5);
  EXPECT_TRUE(ctl.DecimalEntry);
  EXPECT_EQ(ctl.txtText.maxLength(), 5);
  EXPECT_EQ(ctl.txtText.text(), u"__/__");
  EXPECT_TRUE(fixture.host().UserControl.propertyChanges().empty());

  // The longest mask there is compiles.
  const std::u16string longest(32767, u'?');
  // With "?" on every position, the template is 32767 underscores.
  mask::writeMask(ctl, longest);
  EXPECT_EQ(ctl.MaxLen, 32767);
  EXPECT_TRUE(ctl.Template == std::u16string(32767, u'_'));
}

// A capacity the locale cannot convert ends the assignment with the mask's fields compiled but
// the display, the boxes' states, ValMax and the reports as they were.
TEST(CompileFailure, UnconvertibleCapacity) {
  BareControl fixture(u",", u".");
  mask::Control& ctl = fixture.ctl();
  mask::writeMask(ctl, u"#.##0,00");  // The numeric box shows 0,00 ...
  mask::writeMask(ctl, u"99/99");     // ... and keeps it while hidden.
  ctl.ValMax = 42;
  fixture.host().UserControl.clearPropertyChanges();

  try {
    // The numeric box's "0,00" from the first assignment counts as non-empty, so this assignment
    // reaches the capacity step, which throws.
    mask::writeMask(ctl, u"##,##0,00");
    FAIL() << "no error";
  } catch (const mkvorn::Error& error) {
    EXPECT_EQ(error.number(), mkvorn::kErrTypeMismatch);
  }
  EXPECT_EQ(ctl.Mask, u"##,##0,00");
  EXPECT_TRUE(ctl.NumericMode);
  // MaxLen 9 counts every character of "##,##0,00". ReversedMask is that mask reversed, and
  // Template is its zero display "0,00" reversed.
  EXPECT_EQ(ctl.MaxLen, 9);
  EXPECT_EQ(ctl.txtText.maxLength(), 9);
  EXPECT_EQ(ctl.txtNumber.maxLength(), 9);
  EXPECT_EQ(ctl.ReversedMask, u"00,0##,##");
  EXPECT_EQ(ctl.DecimalPlaces, 2);
  EXPECT_EQ(ctl.Template, u"00,0");
  EXPECT_EQ(ctl.ValMax, 42);
  EXPECT_EQ(ctl.txtNumber.text(), u"0,00");
  EXPECT_EQ(ctl.txtText.text(), u"__/__");
  EXPECT_FALSE(fixture.host().txtNumber.visible());
  EXPECT_FALSE(fixture.host().txtNumber.enabled());
  EXPECT_TRUE(fixture.host().txtText.visible());
  EXPECT_TRUE(fixture.host().txtText.enabled());
  EXPECT_TRUE(fixture.host().UserControl.propertyChanges().empty());
}

}  // namespace
