#include "mkvorn/hosts/terminal/field_view.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <cmath>
#include <cwchar>
#include <string>

namespace mkvorn::terminal {

namespace {

constexpr int kNarrowestNaturalWidth = 12;
constexpr int kWidestNaturalWidth = 40;
// Columns between the longest caption and a field's opening bracket.
constexpr int kCaptionGap = 2;

constexpr char32_t kReplacement = U'\uFFFD';

bool isHighSurrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

/// A range of characters, both ends included.
struct CharRange {
  char32_t First;
  char32_t Last;
};

template <size_t N>
bool inRanges(const std::array<CharRange, N>& ranges, char32_t ch) {
  return std::ranges::any_of(
      ranges, [ch](const CharRange& range) { return ch >= range.First && ch <= range.Last; });
}

// The East Asian wide and full-width characters of the first plane, which every terminal draws
// two cells wide: Hangul jamo and syllables, the CJK radicals, symbols and ideographs, kana, Yi,
// the vertical and small forms and the full-width forms. The emoji and symbols that the C
// library also makes two cells wide are not among them: older terminals draw those in one.
constexpr std::array<CharRange, 11> kWideRanges{{
    {0x1100, 0x115F},
    {0x2329, 0x232A},
    {0x2E80, 0x303E},
    {0x3040, 0xA4CF},
    {0xA960, 0xA97F},
    {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},
    {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},
    {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},
}};

// Invisible formatting characters: zero-width spaces and joiners, line and paragraph separators,
// direction marks, embeddings, overrides and isolates, the byte order mark, annotation marks.
// Drawn as they are they take no cell (and those for direction may turn the line around on some
// terminals), so each gets a stand-in cell that shows that it is there.
constexpr std::array<CharRange, 7> kFormatRanges{{
    {0x061C, 0x061C},
    {0x180E, 0x180E},
    {0x200B, 0x200F},
    {0x2028, 0x202E},
    {0x2060, 0x206F},
    {0xFEFF, 0xFEFF},
    {0xFFF9, 0xFFFB},
}};

/// How one character of a text is shown.
enum class Shape : uint8_t {
  OneCell,
  TwoCells,
  /// Drawn over the character before it, in its cell.
  Combining,
  /// A variation selector: it belongs to the character before it but is not drawn, since it may
  /// make a terminal draw that character as a two-cell emoji.
  Selector,
  /// "?"
  StandIn,
  /// U+FFFD
  Replaced,
};

/// The cells wcwidth gives `ch` under a UTF-8 character set, whatever the process's locale: the
/// screen sets one up for curses, and a field looks the same off the screen too.
int libraryWidth(char32_t ch) {
  static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  if (utf8 == locale_t{}) {
    return ::wcwidth(static_cast<wchar_t>(ch));
  }
  const locale_t previous = ::uselocale(utf8);
  const int width = ::wcwidth(static_cast<wchar_t>(ch));
  ::uselocale(previous);
  return width;
}

Shape shapeOf(char32_t ch) {
  // Control characters and lone halves of surrogate pairs would upset the terminal's own idea of
  // where its cursor is.
  if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0) || isHighSurrogate(ch) || isLowSurrogate(ch) ||
      inRanges(kFormatRanges, ch)) {
    return Shape::StandIn;
  }
  // Terminals do not agree on how many cells a character beyond U+FFFF (an emoji, say) takes.
  if (ch > 0xFFFF) {
    return Shape::Replaced;
  }
  if (ch >= 0xFE00 && ch <= 0xFE0F) {
    return Shape::Selector;
  }
  switch (libraryWidth(ch)) {
    case 0:
      return Shape::Combining;
    case 1:
      return Shape::OneCell;
    case 2:
      return inRanges(kWideRanges, ch) ? Shape::TwoCells : Shape::Replaced;
    default:
      return Shape::StandIn;
  }
}

/// The character that starts at `text[at]`, and in `units` how many units it takes: a whole
/// surrogate pair, or a lone half of one as it stands.
char32_t codePointAt(std::u16string_view text, size_t at, size_t& units) {
  const char32_t unit = text[at];
  if (isHighSurrogate(unit) && at + 1 < text.size() && isLowSurrogate(text[at + 1])) {
    units = 2;
    return 0x10000U + ((unit - 0xD800U) << 10U) + (text[at + 1] - 0xDC00U);
  }
  units = 1;
  return unit;
}

/// One character of the text as the field shows it (with the combining characters after it),
/// where it starts in the text, and the cells it takes.
struct Glyph {
  int32_t Start;
  FieldCell Cell;
  int Width;
};

Glyph glyphOf(char32_t ch, Shape shape, int32_t start) {
  Glyph glyph{start, FieldCell{}, shape == Shape::TwoCells ? 2 : 1};
  const bool asItStands = shape == Shape::OneCell || shape == Shape::TwoCells;
  glyph.Cell.Char = asItStands ? ch : (shape == Shape::Replaced ? kReplacement : U'?');
  glyph.Cell.StandIn = !asItStands;
  return glyph;
}

/// The characters of `text` as the field shows them, or as many password characters as it has
/// characters.
std::vector<Glyph> glyphsOf(std::u16string_view text, std::u16string_view passwordChar) {
  std::vector<Glyph> glyphs;
  glyphs.reserve(text.size());
  size_t units = 0;
  const char32_t password = passwordChar.empty() ? 0 : codePointAt(passwordChar, 0, units);
  for (size_t i = 0; i < text.size(); i += units) {
    const char32_t ch = codePointAt(text, i, units);
    const auto start = static_cast<int32_t>(i);
    if (password != 0) {
      glyphs.push_back(glyphOf(password, shapeOf(password), start));
      continue;
    }
    const Shape shape = shapeOf(ch);
    // A combining character joins the character before it; one with nothing before it to join
    // gets a stand-in cell of its own.
    if ((shape == Shape::Combining || shape == Shape::Selector) && !glyphs.empty()) {
      FieldCell& base = glyphs.back().Cell;
      if (shape == Shape::Combining && !base.StandIn && base.Combining.size() < kMaxCombining) {
        base.Combining.push_back(ch);
      }
      continue;
    }
    glyphs.push_back(glyphOf(ch, shape, start));
  }
  return glyphs;
}

/// The first character shown when the text does not fit in `width` cells: as far back from the
/// caret's character as the cells allow, that character itself shown whole.
size_t firstShown(const std::vector<Glyph>& glyphs, size_t caretGlyph, int width) {
  int cells = caretGlyph < glyphs.size() ? glyphs[caretGlyph].Width : 1;
  size_t first = caretGlyph;
  while (first > 0 && cells + glyphs[first - 1].Width <= width) {
    cells += glyphs[first - 1].Width;
    --first;
  }
  return first;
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
  const auto endOf = [&](size_t glyph) {
    return glyph + 1 < glyphs.size() ? glyphs[glyph + 1].Start : length;
  };
  // The caret stands in the cell of the first character that does not end before it: inside a
  // pair or before a combining character, on the character they belong to.
  size_t caretGlyph = 0;
  int textCells = 0;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    caretGlyph += endOf(i) <= caret ? 1U : 0U;
    textCells += glyphs[i].Width;
  }

  FieldView view;
  size_t firstGlyph = 0;
  if (textCells + 1 <= width) {
    view.Pad = rightAligned ? width - (textCells + 1) : 0;
  } else {
    firstGlyph = firstShown(glyphs, caretGlyph, width);
  }
  view.First = firstGlyph < glyphs.size() ? glyphs[firstGlyph].Start : length;
  view.Cells.resize(static_cast<size_t>(width));
  int cell = view.Pad;
  for (size_t i = firstGlyph; i < glyphs.size() && cell < width; ++i) {
    const Glyph& glyph = glyphs[i];
    const bool selected = glyph.Start >= selStart && glyph.Start < selEnd;
    FieldCell& shown = view.Cells[static_cast<size_t>(cell)];
    view.Positions.push_back(glyph.Start);
    if (cell + glyph.Width > width) {
      // No room for the right half: the edge stays blank rather than show half a character.
      shown.Selected = selected;
      break;
    }
    shown = glyph.Cell;
    shown.Selected = selected;
    if (glyph.Width == 2) {
      FieldCell& right = view.Cells[static_cast<size_t>(cell) + 1];
      right.Selected = selected;
      right.RightHalf = true;
      // A click on the right half of a character is nearer its end.
      view.Positions.push_back(endOf(i));
    }
    cell += glyph.Width;
  }
  view.Caret = view.Pad;
  for (size_t i = firstGlyph; i < caretGlyph; ++i) {
    view.Caret += glyphs[i].Width;
  }
  return view;
}

int32_t textPositionAt(const FieldView& view, int cell, int32_t textLength) {
  const int index = cell - view.Pad;
  if (index < 0) {
    return std::clamp(view.First, 0, textLength);
  }
  if (index < static_cast<int>(view.Positions.size())) {
    return std::clamp(view.Positions[static_cast<size_t>(index)], 0, textLength);
  }
  return textLength;
}

namespace {

/// A colour by its red, green and blue.
struct Rgb {
  int Red;
  int Green;
  int Blue;
};

// The basic colours by the values terminals give them unless set otherwise; the first 8 are those
// of an 8-colour terminal.
constexpr std::array<Rgb, 16> kBasicColours{{
    {0x00, 0x00, 0x00},
    {0xCD, 0x00, 0x00},
    {0x00, 0xCD, 0x00},
    {0xCD, 0xCD, 0x00},
    {0x00, 0x00, 0xEE},
    {0xCD, 0x00, 0xCD},
    {0x00, 0xCD, 0xCD},
    {0xE5, 0xE5, 0xE5},
    {0x7F, 0x7F, 0x7F},
    {0xFF, 0x00, 0x00},
    {0x00, 0xFF, 0x00},
    {0xFF, 0xFF, 0x00},
    {0x5C, 0x5C, 0xFF},
    {0xFF, 0x00, 0xFF},
    {0x00, 0xFF, 0xFF},
    {0xFF, 0xFF, 0xFF},
}};

// The 256-colour palette past the basic colours: a 6x6x6 cube from index 16 with these levels,
// then 24 greys from index 232.
constexpr std::array<int, 6> kCubeLevels{0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};
constexpr int kCubeStart = 16;
constexpr int kGreyStart = 232;
constexpr int kCubeBlack = 16;
constexpr int kCubeWhite = 231;

Rgb paletteColour(int index) {
  if (index < kCubeStart) {
    return kBasicColours[static_cast<size_t>(index)];
  }
  if (index >= kGreyStart) {
    const int level = 8 + 10 * (index - kGreyStart);
    return {level, level, level};
  }
  const int cube = index - kCubeStart;
  return {kCubeLevels[static_cast<size_t>(cube / 36)],
          kCubeLevels[static_cast<size_t>(cube / 6 % 6)],
          kCubeLevels[static_cast<size_t>(cube % 6)]};
}

// How far apart two colours look: the distance of their red, green and blue weighted by how
// strongly the eye sees each, red and blue by how red the two are.
int distance(Rgb a, Rgb b) {
  const int meanRed = (a.Red + b.Red) / 2;
  const int red = a.Red - b.Red;
  const int green = a.Green - b.Green;
  const int blue = a.Blue - b.Blue;
  return (((512 + meanRed) * red * red) >> 8) + 4 * green * green +
         (((767 - meanRed) * blue * blue) >> 8);
}

// The share of light a colour gives, from 0 for black to 1 for white, from its red, green and
// blue taken back from their gamma.
double luminance(Rgb colour) {
  const auto linear = [](int value) {
    const double share = value / 255.0;
    return share <= 0.04045 ? share / 12.92 : std::pow((share + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.Red) + 0.7152 * linear(colour.Green) + 0.0722 * linear(colour.Blue);
}

// Above this luminance black text stands out more than white text does.
constexpr double kLightBackground = 0.179;

}  // namespace

CellColours fieldColours(host::Colour backColor, int colourCount) {
  if (backColor.isSystem() || colourCount < 8) {
    return {};
  }
  const Rgb wanted{static_cast<int>(backColor.Value & 0xFFU),
                   static_cast<int>((backColor.Value >> 8U) & 0xFFU),
                   static_cast<int>((backColor.Value >> 16U) & 0xFFU)};
  const bool cube = colourCount >= 256;
  const int first = cube ? kCubeStart : 0;
  const int end = cube ? 256 : (colourCount >= 16 ? 16 : 8);
  int nearest = first;
  for (int index = first + 1; index < end; ++index) {
    if (distance(paletteColour(index), wanted) < distance(paletteColour(nearest), wanted)) {
      nearest = index;
    }
  }
  const bool light = luminance(paletteColour(nearest)) > kLightBackground;
  if (cube) {
    return {nearest, light ? kCubeBlack : kCubeWhite};
  }
  return {nearest, light ? 0 : end - 1};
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
