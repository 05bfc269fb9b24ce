#include "mkvorn/hosts/terminal/field_view.h"

#include <algorithm>
#include <string>

namespace mkvorn::terminal {

namespace {

constexpr int kNarrowestNaturalWidth = 12;
constexpr int kWidestNaturalWidth = 40;
// Columns of the left margin, and between the longest caption and a field's opening bracket.
constexpr int kMargin = 2;
constexpr int kCaptionGap = 2;

bool isSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDFFF;
}

FieldCell cellFor(char16_t unit) {
  // Control characters and lone halves of surrogate pairs would upset the terminal's own idea of
  // where its cursor is, so each shows as one stand-in cell.
  if (unit < 0x20 || unit == 0x7F || isSurrogate(unit)) {
    return FieldCell{U'?', false, true};
  }
  return FieldCell{static_cast<char32_t>(unit), false, false};
}

}  // namespace

FieldView viewField(const box::EditBox& box, bool rightAligned, int width) {
  width = std::max(width, 1);
  const std::u16string text = box.text();
  const auto length = static_cast<int32_t>(text.size());
  const int32_t caret = std::clamp(box.caret(), 0, length);
  const int32_t selStart = box.selStart();
  const int32_t selEnd = selStart + box.selLength();
  const std::u16string& passwordChar = box.passwordChar();

  FieldView view;
  if (length + 1 <= width) {
    view.Pad = rightAligned ? width - (length + 1) : 0;
  } else {
    view.First = caret >= width ? caret - width + 1 : 0;
  }
  view.Cells.resize(static_cast<size_t>(width));
  for (int cell = 0; cell < width; ++cell) {
    const int32_t index = view.First + cell - view.Pad;
    if (index < 0 || index >= length) {
      continue;
    }
    FieldCell& shown = view.Cells[static_cast<size_t>(cell)];
    shown = cellFor(passwordChar.empty() ? text[static_cast<size_t>(index)] : passwordChar[0]);
    shown.Selected = index >= selStart && index < selEnd;
  }
  view.Caret = caret - view.First + view.Pad;
  return view;
}

int32_t textPositionAt(const FieldView& view, int cell, int32_t textLength) {
  return std::clamp(view.First + cell - view.Pad, 0, textLength);
}

int naturalWidth(int32_t maxLength, int32_t textLength) {
  const int32_t wanted = std::min(std::max(maxLength, textLength), kWidestNaturalWidth) + 1;
  return std::clamp(wanted, kNarrowestNaturalWidth, kWidestNaturalWidth);
}

FormLayout layoutForm(const std::vector<FieldShape>& fields, int columns, int rows) {
  FormLayout layout;
  int widestCaption = 0;
  int widestField = 0;
  for (const FieldShape& field : fields) {
    widestCaption = std::max(widestCaption, field.CaptionWidth);
    widestField = std::max(widestField, field.Width);
  }
  const int fieldColumn = kMargin + widestCaption + kCaptionGap + 1;
  const int fieldCount = static_cast<int>(fields.size());
  // Title, a blank row, each field followed by a blank row, then the four lines at the bottom.
  layout.NeededRows = 2 + 2 * fieldCount + 4;
  layout.NeededColumns = fieldColumn + std::min(widestField, kMinimumFieldWidth) + 1 + kMarkerWidth;
  layout.Fits = columns >= layout.NeededColumns && rows >= layout.NeededRows;
  if (!layout.Fits) {
    return layout;
  }

  const int roomForField = columns - fieldColumn - 1 - kMarkerWidth;
  for (int i = 0; i < fieldCount; ++i) {
    const FieldShape& field = fields[static_cast<size_t>(i)];
    layout.Fields.push_back(
        FieldPlace{2 + 2 * i, kMargin, fieldColumn, std::min(field.Width, roomForField)});
  }
  // The information lines keep to the bottom of the screen, whatever its height.
  layout.HelpRow = rows - 1;
  layout.StatusRow = rows - 2;
  layout.EventsRow = rows - 3;
  layout.MessageRow = rows - 4;
  return layout;
}

}  // namespace mkvorn::terminal
