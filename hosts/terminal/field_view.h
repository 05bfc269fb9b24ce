// What a form looks like on a character screen, worked out without touching the terminal: the cells
// that show one edit box as a field (alignment, password character, selection, caret, scrolling)
// and where the captions, fields and information lines of a form go on a screen of a given size.
#pragma once

#include "mkvorn/hosts/box/edit_box.h"

#include <cstdint>
#include <vector>

namespace mkvorn::terminal {

/// One character cell of a field.
struct FieldCell {
  /// The character shown; a blank for the unused part of the field.
  char32_t Char = U' ';
  /// Inside the box's selection.
  bool Selected = false;
  /// A character the terminal cannot show as it stands (a control character or half of a
  /// surrogate pair), drawn as a stand-in.
  bool StandIn = false;
};

/// The cells of a field and the cell the caret stands in.
struct FieldView {
  std::vector<FieldCell> Cells;
  /// 0-based cell of the caret, always inside the field.
  int Caret = 0;
  /// The text position that the first cell shows when the text fills the field from the left;
  /// see textPositionAt for turning a cell back into a position.
  int32_t First = 0;
  /// Blank cells before the text of a right-aligned field.
  int Pad = 0;
};

/// The `width` cells (at least 1) that show `box`: its text, or as many copies of its password
/// character as the text has characters; right-aligned when `rightAligned`. One cell is kept
/// after the text for a caret at the end. A text that does not fit scrolls so that the caret
/// stays in view.
FieldView viewField(const box::EditBox& box, bool rightAligned, int width);

/// The text position (0 to the text's length) that a click into cell `cell` of `view` puts the
/// caret at, for a box whose text has `textLength` characters.
int32_t textPositionAt(const FieldView& view, int cell, int32_t textLength);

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

/// Where one field goes: its row, the column of its caption, and the column and width of the field
/// between its two brackets (the brackets stand at FieldColumn - 1 and FieldColumn + Width).
struct FieldPlace {
  int Row = 0;
  int CaptionColumn = 0;
  int FieldColumn = 0;
  int Width = 0;
};

/// A form laid out on a screen. When it does not fit, only NeededColumns and NeededRows matter.
struct FormLayout {
  bool Fits = false;
  int NeededColumns = 0;
  int NeededRows = 0;
  int TitleRow = 0;
  std::vector<FieldPlace> Fields;
  int MessageRow = 0;
  int EventsRow = 0;
  int StatusRow = 0;
  int HelpRow = 0;
};

/// Cells kept after a field's closing bracket for its " (disabled)" or " (locked)" marker.
inline constexpr int kMarkerWidth = 11;
/// The narrowest a field gets before the form no longer fits; narrower fields scroll.
inline constexpr int kMinimumFieldWidth = 8;

/// Lays out `fields` on a screen of `columns` by `rows`: the title on the first row, the fields
/// below it one blank row apart with their captions in one column, then the message, events,
/// status and help lines at the bottom. Fields wider than the screen allows are narrowed down
/// to kMinimumFieldWidth.
FormLayout layoutForm(const std::vector<FieldShape>& fields, int columns, int rows);

}  // namespace mkvorn::terminal
