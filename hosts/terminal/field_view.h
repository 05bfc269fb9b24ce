// What a form looks like on a character screen, worked out without touching the terminal: the cells
// that show one edit box as a field (alignment, password character, selection, caret, scrolling,
// characters two cells wide), the terminal colours of its background, and where the captions,
// fields and information lines of a form go on a screen of a given size, scrolled to the focused
// field when the form is larger than the screen.
#pragma once

#include "mkvorn/host/colour.h"
#include "mkvorn/hosts/box/edit_box.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mkvorn::terminal {

/// The most combining characters drawn over one character; a terminal cell holds only a few.
inline constexpr size_t kMaxCombining = 4;

/// One character cell of a field.
struct FieldCell {
  /// The character shown; a blank for the unused part of the field.
  char32_t Char = U' ';
  /// Inside the box's selection.
  bool Selected = false;
  /// A character the terminal cannot show as it stands, drawn as a stand-in: "?" for a control
  /// character, a lone half of a surrogate pair, an invisible formatting character (a zero-width
  /// space, a direction mark) or a character the C library knows no width for; U+FFFD for a
  /// character beyond U+FFFF or another whose width on the screen terminals do not agree on
  /// (an emoji).
  bool StandIn = false;
  /// The right half of the two-cell character in the cell before: the terminal draws that
  /// character over both cells, and nothing of this cell's own.
  bool RightHalf = false;
  /// Combining characters (accents, vowel signs) drawn over Char in the same cell; the text
  /// positions they take belong to the cell.
  std::u32string Combining;
};

/// The cells of a field and the cell the caret stands in.
struct FieldView {
  std::vector<FieldCell> Cells;
  /// 0-based cell of the caret, always inside the field; the left cell of a two-cell character.
  int Caret = 0;
  /// The text position that the first cell shows when the text fills the field from the left;
  /// see textPositionAt for turning a cell back into a position.
  int32_t First = 0;
  /// Blank cells before the text of a right-aligned field.
  int Pad = 0;
  /// For each cell from Pad on that shows text, the text position a click on it puts the caret
  /// at: where the cell's character starts, or for the right half of a two-cell character where
  /// that character ends. A character beyond U+FFFF takes two positions but one cell.
  std::vector<int32_t> Positions;
};

/// The `width` cells (at least 1) that show `box`: its text, or as many copies of its password
/// character as the text has characters; right-aligned when `rightAligned`. One cell is kept
/// after the text for a caret at the end. A text that does not fit scrolls so that the caret
/// and the character it stands on stay in view.
///
/// Each character takes the cells a terminal gives it: East Asian wide and full-width
/// characters (CJK ideographs, kana, Hangul, full-width forms) two, combining characters none
/// (they join the cell of the character before them; at the start of the text, with nothing to
/// join, one stand-in cell), every other character one. A two-cell character that would be cut
/// at the field's right edge leaves that edge cell blank instead. Widths come from the C
/// library's wcwidth under a UTF-8 character set, whatever the process's locale; a width of two
/// is trusted only for the East Asian ranges, on which every terminal agrees.
FieldView viewField(const box::EditBox& box, bool rightAligned, int width);

/// The text position (0 to the text's length) that a click into cell `cell` of `view` puts the
/// caret at, for a box whose text has `textLength` characters.
int32_t textPositionAt(const FieldView& view, int cell, int32_t textLength);

/// The colours of a field's cells on the terminal, as palette indexes; -1 for the terminal's own
/// default colour.
struct CellColours {
  int Background = -1;
  int Foreground = -1;
};

/// How a field with background colour `backColor` is drawn on a terminal of `colourCount`
/// colours: the nearest colour (by a perceptual distance between the colours' red, green and
/// blue) of the 6x6x6 cube and the 24 greys of a 256-colour terminal (indexes 16 to 255, the
/// same on every terminal), or of the 8 or 16 basic colours by their usual values. The text on
/// it is black or white, whichever reads better on the colour chosen: the cube's own black and
/// white (16 and 231) on a 256-colour terminal, else 0 and 15 (7 with 8 colours). A system
/// colour (the window background of a new control, say) and a terminal of fewer than 8 colours
/// keep the terminal's default colours, which stand for the system's.
CellColours fieldColours(host::Colour backColor, int colourCount);

/// The width a field would like: room for the longest text the control takes (`maxLength`, the
/// length its mask allows, or `textLength` when longer) and the caret after it, at least 12 and at
/// most 40 cells. The box's own maximum length is no guide: it moves while a key is handled.
int naturalWidth(int32_t maxLength, int32_t textLength);

/// What the layout needs to know of one field.
struct FieldShape {
  /// Width of the caption in cells.
  int CaptionWidth = 0;
  /// naturalWidth of the field.
  int Width = 0;
};

/// Where one field goes on the screen: its row, the column of its caption, and the column and
/// width of the field between its two brackets (the brackets stand at FieldColumn - 1 and
/// FieldColumn + Width). Columns left of the screen are negative when the form is scrolled
/// sideways.
struct FieldPlace {
  int Row = 0;
  int CaptionColumn = 0;
  int FieldColumn = 0;
  int Width = 0;
  /// False for a field scrolled out of view above or below; its row then means nothing.
  bool Shown = true;
};

/// How far a form is scrolled: the first field shown when the fields do not all fit below each
/// other, and the columns of the form left of the screen when it is wider than the screen.
struct FormScroll {
  size_t FirstField = 0;
  int Column = 0;
};

/// A form laid out on a screen. When it does not fit, only NeededColumns and NeededRows matter.
struct FormLayout {
  bool Fits = false;
  /// The smallest screen that shows the form, scrolled.
  int NeededColumns = 0;
  int NeededRows = 0;
  int TitleRow = 0;
  std::vector<FieldPlace> Fields;
  /// The scroll the form is shown with; the next layout starts from it.
  FormScroll Scroll;
  /// The fields scrolled out of view above the first field shown and below the last, and the
  /// rows (otherwise blank) where the screen says so.
  size_t HiddenAbove = 0;
  size_t HiddenBelow = 0;
  int AboveRow = 0;
  int BelowRow = 0;
  int MessageRow = 0;
  int EventsRow = 0;
  int StatusRow = 0;
  int HelpRow = 0;
};

/// Columns left of the captions; the first holds the "!" of a field whose value is not
/// acceptable.
inline constexpr int kFormMargin = 2;
/// Cells kept after a field's closing bracket for its " (disabled)" or " (locked)" marker.
inline constexpr int kMarkerWidth = 11;
/// The narrowest a field gets; narrower fields scroll their text, and a screen too narrow even for
/// them scrolls the form sideways.
inline constexpr int kMinimumFieldWidth = 8;

/// Lays out `fields` on a screen of `columns` by `rows`: the title on the first row, the fields
/// below it one blank row apart with their captions in one column, then the message, events,
/// status and help lines at the bottom. Fields wider than the screen allows are narrowed down
/// to kMinimumFieldWidth. A form taller than the screen shows the fields that fit from
/// `scroll.FirstField` on, a form wider than the screen is shifted `scroll.Column` columns to the
/// left, and either scroll first moves as little as it takes to show field `focus` whole.
FormLayout layoutForm(const std::vector<FieldShape>& fields, int columns, int rows,
                      std::optional<size_t> focus = std::nullopt, FormScroll scroll = {});

}  // namespace mkvorn::terminal
