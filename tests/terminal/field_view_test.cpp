// Fields and forms as the terminal shows them, worked out off-screen: the cells of a box
// (alignment, password character, selection, scrolling, characters of two cells and of none),
// the terminal colours of a field's background, and where a form's parts go on screens of
// several sizes.
#include "mkvorn/hosts/terminal/field_view.h"

#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/reference/reference_host.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace mkvorn::terminal {
namespace {

struct ViewCase {
  std::string_view Name;
  std::u16string_view Text;
  int32_t SelStart;
  int32_t SelLength;
  std::u16string_view PasswordChar;
  bool RightAligned;
  int Width;
  /// The cells as a terminal shows them: a stand-in as "?", a character of two cells once, a
  /// combining character after the one it is drawn over.
  std::string_view Shown;
  /// "^" under each selected cell.
  std::string_view Selected;
  int Caret;
};

void PrintTo(const ViewCase& c, std::ostream* out) {
  *out << c.Name << " \"" << mkvorn::toUtf8(c.Text) << "\" width " << c.Width;
}

constexpr ViewCase kViewCases[] = {
    {"PlaceholdersFromTheLeft", u"__/__/____", 0, 0, u"", false, 12, "__/__/____  ", "", 0},
    {"NumberToTheRight", u"1.234,00", 8, 0, u"", true, 12, "   1.234,00 ", "", 11},
    {"EmptyNumberKeepsCaretRight", u"", 0, 0, u"", true, 5, "     ", "", 4},
    {"SelectionInReverse", u"1.234,00", 2, 3, u"", true, 12, "   1.234,00 ", "     ^^^", 8},
    {"PasswordHidesText", u"secret", 1, 2, u"*", false, 8, "******  ", " ^^", 3},
    {"LongTextScrollsToCaret", u"abcdefghijklmnop", 16, 0, u"", false, 8, "jklmnop ", "", 7},
    {"LongTextFromItsStart", u"abcdefghijklmnop", 0, 0, u"", true, 8, "abcdefgh", "", 0},
    {"ControlCharacterStandsIn", u"a\rb", 3, 0, u"", false, 5, "a?b  ", "", 3},
    // A character beyond U+FFFF takes two text positions and one cell.
    {"PairIsOneCell", u"a\U0001F600b", 4, 0, u"", false, 6, "a?b   ", "", 3},
    {"CaretInsidePairStandsOnIt", u"a\U0001F600b", 2, 0, u"", false, 6, "a?b   ", "", 1},
    {"SelectedPair", u"a\U0001F600b", 1, 2, u"", false, 6, "a?b   ", " ^", 2},
    {"PairsScroll", u"\U0001F600\U0001F601\U0001F602\U0001F603\U0001F604", 10, 0, u"", false, 4,
     "??? ", "", 3},
    {"PairRightAligned", u"1\U0001F600", 3, 0, u"", true, 5, "  1? ", "", 4},
    {"PasswordCountsCharacters", u"a\U0001F600b", 4, 0, u"*", false, 5, "***  ", "", 3},
    {"LoneHalvesStandInEach",
     u"a\xDE00\xD83D"
     u"b",
     4, 0, u"", false, 6, "a??b  ", "", 4},
    {"C1ControlStandsIn", u"a\u0085b", 3, 0, u"", false, 5, "a?b  ", "", 3},
    // East Asian wide characters take two cells each, in the selection and before the caret.
    {"WideTakesTwoCells", u"Łódź 東京", 7, 0, u"", false, 12, "Łódź 東京   ", "", 9},
    {"CaretBeforeWide", u"Łódź 東京", 6, 0, u"", false, 12, "Łódź 東京   ", "", 7},
    {"SelectedWide", u"Łódź 東京", 5, 1, u"", false, 12, "Łódź 東京   ", "     ^^", 7},
    {"FullWidthDigitsRightAligned", u"０１", 2, 0, u"", true, 6, " ０１ ", "", 5},
    // A two-cell character cut by the right edge leaves a blank cell there.
    {"WideAtEdgeLeavesBlank", u"a東京", 0, 0, u"", false, 4, "a東 ", "", 0},
    {"WideScrollsToCaret", u"東京０１２", 5, 0, u"", false, 6, "１２  ", "", 4},
    {"CaretOnWideShownWhole", u"東京０１２", 4, 0, u"", false, 5, "１２ ", "", 2},
    {"PasswordHidesWidths", u"東京", 2, 0, u"*", false, 4, "**  ", "", 2},
    // A combining character is drawn over the one before it; the caret between them stands on
    // that cell.
    {"CombiningJoinsCell", u"e\u0301x", 3, 0, u"", false, 4, "e\u0301x  ", "", 2},
    {"CaretBeforeCombining", u"e\u0301x", 1, 0, u"", false, 4, "e\u0301x  ", "", 0},
    {"CombiningAtStartStandsIn", u"\u0301a", 2, 0, u"", false, 4, "?a  ", "", 2},
    // A variation selector belongs to the character before it but is not drawn.
    {"SelectorNotDrawn", u"\u2764\uFE0Fx", 3, 0, u"", false, 4, "\u2764x  ", "", 2},
    // Invisible formatting characters, and emoji of the first plane whose width terminals do
    // not agree on, each take one stand-in cell.
    {"FormattingStandsIn", u"a\u200B\u202Eb", 4, 0, u"", false, 6, "a??b  ", "", 4},
    {"EmojiOfFirstPlaneStandsIn", u"\u231Ab", 2, 0, u"", false, 4, "?b  ", "", 2},
};

class ViewFieldTest : public testing::TestWithParam<ViewCase> {
 protected:
  box::FixedLocale m_locale{u",", u"."};
  reference::Clipboard m_clipboard;
  reference::EditBox m_box{m_locale, m_clipboard};
};

TEST_P(ViewFieldTest, ShowsCells) {
  const ViewCase& c = GetParam();
  m_box.setText(c.Text);
  m_box.setPasswordChar(c.PasswordChar);
  m_box.setSelStart(c.SelStart);
  m_box.setSelLength(c.SelLength);

  const FieldView view = viewField(m_box, c.RightAligned, c.Width);

  std::u16string shown;
  std::string selected;
  for (const FieldCell& cell : view.Cells) {
    if (!cell.RightHalf) {
      shown.push_back(cell.StandIn ? u'?' : static_cast<char16_t>(cell.Char));
      shown.append(cell.Combining.begin(), cell.Combining.end());
    }
    selected.push_back(cell.Selected ? '^' : ' ');
  }
  selected.erase(selected.find_last_not_of(' ') + 1);
  EXPECT_EQ(view.Cells.size(), static_cast<size_t>(c.Width));
  EXPECT_EQ(mkvorn::toUtf8(shown), c.Shown);
  EXPECT_EQ(selected, c.Selected);
  EXPECT_EQ(view.Caret, c.Caret);
}

std::string caseName(const testing::TestParamInfo<ViewCase>& caseInfo) {
  return std::string(caseInfo.param.Name);
}

INSTANTIATE_TEST_SUITE_P(Table, ViewFieldTest, testing::ValuesIn(kViewCases), caseName);

// The one cell of a character beyond U+FFFF shows the replacement character, not two halves.
TEST_F(ViewFieldTest, PairShowsReplacementCharacter) {
  m_box.setText(u"a\U0001F600b");
  const FieldView view = viewField(m_box, false, 6);
  EXPECT_EQ(view.Cells[1].Char, U'\uFFFD');
  EXPECT_TRUE(view.Cells[1].StandIn);
  EXPECT_EQ(view.Cells[2].Char, U'b');
  EXPECT_FALSE(view.Cells[2].StandIn);
}

TEST_F(ViewFieldTest, ClickedCellGivesTextPosition) {
  struct Click {
    std::u16string_view Text;
    int32_t Caret;
    bool RightAligned;
    int Width;
    int Cell;
    int32_t Position;
  };
  constexpr Click kClicks[] = {
      {u"1.234,00", 8, true, 12, 0, 0},           // in the blanks before a right-aligned number
      {u"1.234,00", 8, true, 12, 5, 2},           // on the "2"
      {u"1.234,00", 8, true, 12, 11, 8},          // in the caret cell after the text
      {u"__/__/____", 0, false, 12, 11, 10},      // past the end of a left-aligned text
      {u"abcdefghijklmnop", 16, false, 8, 0, 9},  // a scrolled text starts further on
      {u"a\U0001F600b", 0, false, 6, 1, 1},       // on a pair: before it
      {u"a\U0001F600b", 0, false, 6, 2, 3},       // after a pair: two positions on
      {u"a\U0001F600b", 0, false, 6, 5, 4},       // past the end
      {u"\U0001F600\U0001F601\U0001F602\U0001F603", 8, false, 3, 0, 4},  // scrolled pairs
      {u"Łódź 東京", 0, false, 12, 4, 4},  // on the blank before the wide characters
      {u"Łódź 東京", 0, false, 12, 5, 5},  // on the left half of 東: before it
      {u"Łódź 東京", 0, false, 12, 6, 6},  // on its right half: after it
      {u"Łódź 東京", 0, false, 12, 7, 6},  // on the left half of 京
      {u"Łódź 東京", 0, false, 12, 8, 7},  // on the right half of 京: the end
      {u"Łódź 東京", 0, false, 12, 9, 7},  // past the end
      {u"a東京", 0, false, 4, 3, 2},       // on the blank edge cell: before the hidden 京
      {u"e\u0301x", 0, false, 4, 1, 2},    // after a combining character
  };
  for (const Click& click : kClicks) {
    SCOPED_TRACE(mkvorn::toUtf8(click.Text) + " cell " + std::to_string(click.Cell));
    m_box.setText(click.Text);
    m_box.setSelStart(click.Caret);
    const FieldView view = viewField(m_box, click.RightAligned, click.Width);
    EXPECT_EQ(textPositionAt(view, click.Cell, static_cast<int32_t>(click.Text.size())),
              click.Position);
  }
}

// A field's background on terminals of 256, 16 and 8 colours and on one without colour, with
// black or white text, whichever reads better on it.
TEST(FieldColoursTest, NearestTerminalColour) {
  constexpr auto rgb = [](uint32_t red, uint32_t green, uint32_t blue) {
    return host::Colour{red | (green << 8U) | (blue << 16U)};
  };
  struct ColourCase {
    std::string_view Name;
    host::Colour BackColor;
    int ColourCount;
    int Background;
    int Foreground;
  };
  const ColourCase kCases[] = {
      {"red, the cube's own", rgb(255, 0, 0), 256, 196, 16},
      {"white", rgb(255, 255, 255), 256, 231, 16},
      {"black", rgb(0, 0, 0), 256, 16, 231},
      {"pale yellow to the cube's nearest", rgb(255, 255, 225), 256, 230, 16},
      {"grey to the greys", rgb(128, 128, 128), 256, 244, 16},
      {"navy, with white text", rgb(0, 0, 128), 256, 18, 231},
      {"orange", rgb(255, 165, 0), 256, 214, 16},
      {"red on 16 colours", rgb(255, 0, 0), 16, 9, 0},
      {"dark grey on 16 colours", rgb(32, 32, 32), 16, 0, 15},
      {"red on 8 colours, with white text", rgb(255, 0, 0), 8, 1, 7},
      {"pale yellow on 8 colours", rgb(255, 255, 225), 8, 7, 0},
      {"teal on 8 colours", rgb(0, 128, 128), 8, 6, 0},
      {"without colour", rgb(255, 0, 0), 0, -1, -1},
      {"two colours", rgb(255, 0, 0), 2, -1, -1},
      {"window background", host::kWindowBackground, 256, -1, -1},
      {"another system colour", host::Colour{0x8000000FU}, 16, -1, -1},
  };
  for (const ColourCase& c : kCases) {
    SCOPED_TRACE(c.Name);
    const CellColours colours = fieldColours(c.BackColor, c.ColourCount);
    EXPECT_EQ(colours.Background, c.Background);
    EXPECT_EQ(colours.Foreground, c.Foreground);
  }
}

TEST(NaturalWidthTest, LeavesRoomForTheCaret) {
  struct Width {
    int32_t MaxLength;
    int32_t TextLength;
    int Cells;
  };
  constexpr Width kWidths[] = {
      {14, 14, 15},  // a telephone mask
      {8, 3, 12},    // short fields line up at the narrowest width
      {255, 0, 40},  // plain entry keeps to the widest and scrolls
      {8, 20, 21},   // a text longer than its mask allows
      {8, 2000, 40},
  };
  for (const Width& width : kWidths) {
    SCOPED_TRACE(std::to_string(width.MaxLength) + "/" + std::to_string(width.TextLength));
    EXPECT_EQ(naturalWidth(width.MaxLength, width.TextLength), width.Cells);
  }
}

TEST(LayoutFormTest, PlacesFieldsAndLinesOnALargeScreen) {
  const std::vector<FieldShape> fields{{10, 12}, {15, 16}, {6, 12}};
  const FormLayout layout = layoutForm(fields, 100, 30);
  ASSERT_TRUE(layout.Fits);
  ASSERT_EQ(layout.Fields.size(), 3U);
  for (size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(layout.Fields[i].Row, 2 + 2 * static_cast<int>(i));
    EXPECT_EQ(layout.Fields[i].CaptionColumn, 2);
    // The fields line up after the longest caption.
    EXPECT_EQ(layout.Fields[i].FieldColumn, 2 + 15 + 3);
    EXPECT_EQ(layout.Fields[i].Width, fields[i].Width);
  }
  EXPECT_EQ(layout.HelpRow, 29);
  EXPECT_EQ(layout.StatusRow, 28);
  EXPECT_EQ(layout.EventsRow, 27);
  EXPECT_EQ(layout.MessageRow, 26);
}

TEST(LayoutFormTest, NarrowsWideFieldsThenScrollsSideways) {
  const std::vector<FieldShape> fields{{8, 40}, {8, 12}};
  struct Screen {
    int Columns;
    int Rows;
    std::optional<size_t> Focus;
    bool Fits;
    int FirstWidth;
    /// Where the field column (13 unscrolled) lands on the screen.
    int FieldColumn;
  };
  // Field column 13; a field keeps 1 cell for its closing bracket and 11 for its marker. Below
  // 33 columns the fields stay 8 cells wide and the form moves left as far as it takes to show
  // the focused field with both its brackets.
  constexpr Screen kScreens[] = {
      {100, 30, 0, true, 40, 13},
      {50, 30, 0, true, 25, 13},
      {33, 30, 0, true, 8, 13},
      {32, 30, 0, true, 8, 13},
      {20, 30, 0, true, 8, 11},
      {10, 30, 0, true, 8, 1},
      {10, 30, std::nullopt, true, 8, 13},
      {9, 30, 0, false, 0, 0},
  };
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(std::to_string(screen.Columns) + "x" + std::to_string(screen.Rows));
    const FormLayout layout = layoutForm(fields, screen.Columns, screen.Rows, screen.Focus);
    EXPECT_EQ(layout.Fits, screen.Fits);
    EXPECT_EQ(layout.NeededColumns, 10);
    EXPECT_EQ(layout.NeededRows, 8);
    if (!screen.Fits) {
      continue;
    }
    EXPECT_EQ(layout.Fields[0].Width, screen.FirstWidth);
    EXPECT_LE(layout.Fields[1].Width, 12);
    EXPECT_EQ(layout.Fields[0].FieldColumn, screen.FieldColumn);
    EXPECT_EQ(layout.Fields[0].CaptionColumn, screen.FieldColumn - 11);
    EXPECT_EQ(layout.Scroll.Column, 13 - screen.FieldColumn);
    if (screen.Focus) {
      EXPECT_GE(layout.Fields[0].FieldColumn - 1, 0);
      EXPECT_LT(layout.Fields[0].FieldColumn + layout.Fields[0].Width, screen.Columns);
    }
  }
}

// A form taller than the screen shows the fields that fit, and moves them as little as it takes
// to show the focused one.
TEST(LayoutFormTest, ScrollsToTheFocusedField) {
  const std::vector<FieldShape> fields(9, FieldShape{10, 12});
  struct Step {
    size_t Focus;
    size_t FirstShown;
  };
  // 13 rows: the title and a blank row, then three fields with a blank row each, then the four
  // lines at the bottom.
  constexpr Step kSteps[] = {{0, 0}, {2, 0}, {3, 1}, {8, 6}, {7, 6}, {6, 6}, {5, 5}, {0, 0}};
  FormScroll scroll;
  for (const Step& step : kSteps) {
    SCOPED_TRACE("focus " + std::to_string(step.Focus));
    const FormLayout layout = layoutForm(fields, 80, 13, step.Focus, scroll);
    ASSERT_TRUE(layout.Fits);
    ASSERT_EQ(layout.Fields.size(), fields.size());
    EXPECT_EQ(layout.Scroll.FirstField, step.FirstShown);
    for (size_t i = 0; i < fields.size(); ++i) {
      const bool shown = i >= step.FirstShown && i < step.FirstShown + 3;
      EXPECT_EQ(layout.Fields[i].Shown, shown) << i;
      if (shown) {
        EXPECT_EQ(layout.Fields[i].Row, 2 + 2 * static_cast<int>(i - step.FirstShown)) << i;
      }
    }
    EXPECT_EQ(layout.HiddenAbove, step.FirstShown);
    EXPECT_EQ(layout.HiddenBelow, fields.size() - step.FirstShown - 3);
    EXPECT_EQ(layout.AboveRow, 1);
    EXPECT_EQ(layout.BelowRow, 7);
    EXPECT_EQ(layout.MessageRow, 9);
    scroll = layout.Scroll;
  }
  // A taller screen shows more; the scroll never leaves rows empty below the last field.
  const FormLayout tall = layoutForm(fields, 80, 20, std::nullopt, FormScroll{8, 0});
  EXPECT_EQ(tall.Scroll.FirstField, 2U);
  EXPECT_EQ(tall.HiddenBelow, 0U);
  EXPECT_EQ(layoutForm(fields, 80, 7).Fits, false);
  EXPECT_EQ(layoutForm(fields, 80, 24).HiddenBelow, 0U);
}

}  // namespace
}  // namespace mkvorn::terminal
