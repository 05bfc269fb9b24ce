#include "mkvorn/hosts/terminal/field_view.h"

#include <algorithm>
#include <string>

namespace mkvorn::terminal {

namespace {

constexpr int kNarrowestNaturalWidth = 12;
constexpr int kWidestNaturalWidth = 40;
// Columns between the longest caption and a field's opening bracket.
constexpr int kCaptionGap = 2;

bool isHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

FieldCell cellFor(char16_t unit) {
  // Control characters and lone halves of surrogate pairs would upset the terminal's own idea of
  // where its cursor is, so each shows as one stand-in cell.
  if (unit < 0x20 || unit == 0x7F || isHighSurrogate(unit) || isLowSurrogate(unit)) {
    return FieldCell{U'?', false, true};
  }
  return FieldCell{static_cast<char32_t>(unit), false, false};
}

/// One character of the text as a cell shows it, and where it starts in the text.
struct Glyph {
  int32_t Start;
  FieldCell Cell;
};

/// The characters of `text`, one cell each. A character beyond U+FFFF is one U+FFFD stand-in:
/// terminals do not agree on how many columns such a character (an emoji, say) takes, and each
/// half of it on its own would show as a character of its own.
std::vector<Glyph> glyphsOf(std::u16string_view text, std::u16string_view passwordChar) {
  std::vector<Glyph> glyphs;
  glyphs.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto start = static_cast<int32_t>(i);
    const bool pair =
        isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1]);
    if (!passwordChar.empty()) {
      glyphs.push_back({start, cellFor(passwordChar[0])});
    } else if (pair) {
      glyphs.push_back({start, FieldCell{U'\uFFFD', false, true}});
    } else {
      glyphs.push_back({start, cellFor(text[i])});
    }
    i += pair ? 1 : 0;
  }
  return glyphs;
}

}  // namespace

FieldView viewField(const box::EditBox& box, bool rightAligned, int width) {
  width = std::max(width, 1);
  const std::u16string text = box.text();
  const auto length = static_cast<int32_t>(text.size());
  const int32_t caret = std::clamp(box.caret(), 0, length);
  const int32_t selStart = box.selStart();
  const int32_t selEnd = selStart + box.selLength();
  const std::vector<Glyph> glyphs = glyphsOf(text, box.passwordChar());
  const auto count = static_cast<int>(glyphs.size());
  // The caret stands in the cell of the first character that does not end before it: inside a
  // pair, on the pair.
  int caretGlyph = 0;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const int32_t end = i + 1 < glyphs.size() ? glyphs[i + 1].Start : length;
    if (end > caret) {
      break;
    }
    ++caretGlyph;
  }

  FieldView view;
  int firstGlyph = 0;
  if (count + 1 <= width) {
    view.Pad = rightAligned ? width - (count + 1) : 0;
  } else {
    firstGlyph = caretGlyph >= width ? caretGlyph - width + 1 : 0;
  }
  view.First = firstGlyph < count ? glyphs[static_cast<size_t>(firstGlyph)].Start : length;
  view.Cells.resize(static_cast<size_t>(width));
  for (int cell = 0; cell < width; ++cell) {
    const int index = firstGlyph + cell - view.Pad;
    if (index < 0 || index >= count) {
      continue;
    }
    const Glyph& glyph = glyphs[static_cast<size_t>(index)];
    FieldCell& shown = view.Cells[static_cast<size_t>(cell)];
    shown = glyph.Cell;
    shown.Selected = glyph.Start >= selStart && glyph.Start < selEnd;
    view.Starts.push_back(glyph.Start);
  }
  view.Caret = caretGlyph - firstGlyph + view.Pad;
  return view;
}

int32_t textPositionAt(const FieldView& view, int cell, int32_t textLength) {
  const int index = cell - view.Pad;
  if (index < 0) {
    return std::clamp(view.First, 0, textLength);
  }
  if (index < static_cast<int>(view.Starts.size())) {
    return std::clamp(view.Starts[static_cast<size_t>(index)], 0, textLength);
  }
  return textLength;
}

int naturalWidth(int32_t maxLength, int32_t textLength) {
  const int32_t wanted = std::min(std::max(maxLength, textLength), kWidestNaturalWidth) + 1;
  return std::clamp(wanted, kNarrowestNaturalWidth, kWidestNaturalWidth);
}

FormLayout layoutForm(const std::vector<FieldShape>& fields, int columns, int rows,
                      std::optional<size_t> focus, FormScroll scroll) {
  FormLayout layout;
  int widestCaption = 0;
  int widestField = 0;
  for (const FieldShape& field : fields) {
    widestCaption = std::max(widestCaption, field.CaptionWidth);
    widestField = std::max(widestField, field.Width);
  }
  const int fieldColumn = kFormMargin + widestCaption + kCaptionGap + 1;
  const size_t fieldCount = fields.size();
  if (focus && *focus >= fieldCount) {
    focus.reset();
  }
  // Around the fields: the title and a blank row, and the four lines at the bottom. Each field
  // takes its row and a blank one; at least one of them must fit.
  constexpr int kRowsAroundFields = 2 + 4;
  layout.NeededRows = kRowsAroundFields + (fieldCount > 0 ? 2 : 0);
  // However far the form is scrolled sideways, one field and its brackets must fit.
  layout.NeededColumns = std::min(widestField, kMinimumFieldWidth) + 2;
  layout.Fits = columns >= layout.NeededColumns && rows >= layout.NeededRows;
  if (!layout.Fits) {
    return layout;
  }

  // The fields that fit below each other, from the first one shown on.
  const auto perScreen = static_cast<size_t>((rows - kRowsAroundFields) / 2);
  size_t first = std::min(scroll.FirstField, fieldCount - std::min(fieldCount, perScreen));
  if (focus && *focus < first) {
    first = *focus;
  } else if (focus && *focus >= first + perScreen) {
    first = *focus + 1 - perScreen;
  }
  const size_t end = std::min(fieldCount, first + perScreen);

  // Fields narrow down to kMinimumFieldWidth; a screen narrower still shows part of the form.
  const int roomForField = std::max(columns - fieldColumn - 1 - kMarkerWidth, kMinimumFieldWidth);
  const int formWidth = fieldColumn + std::min(widestField, roomForField) + 1 + kMarkerWidth;
  int column = std::clamp(scroll.Column, 0, std::max(formWidth - columns, 0));
  if (focus) {
    // Both brackets of the focused field in view: from fieldColumn - 1 to fieldColumn + width.
    const int width = std::min(fields[*focus].Width, roomForField);
    column = std::clamp(column, fieldColumn + width + 1 - columns, fieldColumn - 1);
  }

  for (size_t i = 0; i < fieldCount; ++i) {
    const bool shown = i >= first && i < end;
    const int row = shown ? 2 + 2 * static_cast<int>(i - first) : -1;
    layout.Fields.push_back(FieldPlace{row, kFormMargin - column, fieldColumn - column,
                                       std::min(fields[i].Width, roomForField), shown});
  }
  layout.Scroll = FormScroll{first, column};
  layout.HiddenAbove = first;
  layout.HiddenBelow = fieldCount - end;
  layout.AboveRow = 1;
  layout.BelowRow = 1 + 2 * static_cast<int>(end - first);
  // The information lines keep to the bottom of the screen, whatever its height.
  layout.HelpRow = rows - 1;
  layout.StatusRow = rows - 2;
  layout.EventsRow = rows - 3;
  layout.MessageRow = rows - 4;
  return layout;
}

}  // namespace mkvorn::terminal
