#include "mkvorn/hosts/qt/conversions.h"

#include <cmath>

namespace mkvorn::qt {

namespace {

constexpr double kTwipsPerInch = 1440;
constexpr double kPointsPerInch = 72;
constexpr double kMillimetresPerInch = 25.4;
constexpr double kCentimetresPerInch = 2.54;
constexpr double kCharacterWidthTwips = 120;
constexpr double kCharacterHeightTwips = 240;

// The system colours a container asks for most, by their index, with the palette role that
// shows the same thing in Qt.
struct SystemColour {
  uint32_t Index;
  QPalette::ColorRole Role;
};
constexpr SystemColour kSystemColours[] = {
    {1, QPalette::Window},      // desktop
    {4, QPalette::Window},      // menu
    {5, QPalette::Base},        // window background
    {6, QPalette::Shadow},      // window frame
    {7, QPalette::WindowText},  // menu text
    {8, QPalette::Text},        // window text
    {12, QPalette::Dark},       // application workspace
    {13, QPalette::Highlight},
    {14, QPalette::HighlightedText},
    {15, QPalette::Button},           // button face
    {16, QPalette::Mid},              // button shadow
    {17, QPalette::PlaceholderText},  // grey text
    {18, QPalette::ButtonText},
    {20, QPalette::Light},  // button highlight
    {21, QPalette::Shadow},
    {22, QPalette::Midlight},
    {23, QPalette::ToolTipText},
    {24, QPalette::ToolTipBase},
};

struct UnitName {
  std::u16string_view Name;
  int16_t ScaleMode;
};
constexpr UnitName kUnitNames[] = {
    {u"User", 0},      {u"Twip", 1}, {u"Point", 2},     {u"Pixel", 3},
    {u"Character", 4}, {u"Inch", 5}, {u"Milimeter", 6}, {u"Centimeter", 7},
};

}  // namespace

QString toQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string toU16(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())};
}

QFont toQFont(const host::Font& font, const QFont& base) {
  // The stock face and size, which a newly placed control and most saved forms name, stand for
  // the widget's own: those attributes stay unresolved, so that a widget shown in this font takes
  // them from its parent and follows the application's font. So do the styles a font leaves off.
  const host::Font stock;
  QFont result = base;
  uint inherited = 0;
  if (font.Name.empty() ||
      QString::compare(toQString(font.Name), toQString(stock.Name), Qt::CaseInsensitive) == 0) {
    inherited |= QFont::FamilyResolved | QFont::FamiliesResolved;
  } else {
    result.setFamilies({toQString(font.Name)});
  }
  if (!(font.Size > 0 && std::isfinite(font.Size)) || font.Size == stock.Size) {
    inherited |= QFont::SizeResolved;
  } else {
    result.setPointSizeF(font.Size);
  }
  result.setBold(font.Bold);
  result.setItalic(font.Italic);
  result.setUnderline(font.Underline);
  result.setStrikeOut(font.Strikethrough);
  inherited |= font.Bold ? 0U : static_cast<uint>(QFont::WeightResolved);
  inherited |= font.Italic ? 0U : static_cast<uint>(QFont::StyleResolved);
  inherited |= font.Underline ? 0U : static_cast<uint>(QFont::UnderlineResolved);
  inherited |= font.Strikethrough ? 0U : static_cast<uint>(QFont::StrikeOutResolved);
  result.setResolveMask(result.resolveMask() & ~inherited);
  return result;
}

host::Font fromQFont(const QFont& font) {
  host::Font result;
  result.Name = toU16(font.family());
  const double points = font.pointSizeF();
  result.Size = points > 0 ? points : result.Size;
  result.Bold = font.bold();
  result.Italic = font.italic();
  result.Underline = font.underline();
  result.Strikethrough = font.strikeOut();
  return result;
}

QColor toQColor(host::Colour colour, const QPalette& palette) {
  if (colour.isSystem()) {
    for (const SystemColour& entry : kSystemColours) {
      if (entry.Index == colour.systemIndex()) {
        return palette.color(QPalette::Active, entry.Role);
      }
    }
    return palette.color(QPalette::Active, QPalette::Base);
  }
  const uint32_t value = colour.Value;
  return {static_cast<int>(value & 0xFFU), static_cast<int>((value >> 8U) & 0xFFU),
          static_cast<int>((value >> 16U) & 0xFFU)};
}

host::Colour fromQColor(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  return host::Colour{static_cast<uint32_t>(rgb.red()) |
                      (static_cast<uint32_t>(rgb.green()) << 8U) |
                      (static_cast<uint32_t>(rgb.blue()) << 16U)};
}

double pixelsPerUnit(int16_t scaleMode, Axis axis, double dotsPerInch) {
  if (countsPixels(scaleMode)) {
    return 1;
  }
  switch (scaleMode) {
    case 2:
      return dotsPerInch / kPointsPerInch;
    case 4:
      return dotsPerInch *
             (axis == Axis::Horizontal ? kCharacterWidthTwips : kCharacterHeightTwips) /
             kTwipsPerInch;
    case 5:
      return dotsPerInch;
    case 6:
      return dotsPerInch / kMillimetresPerInch;
    case 7:
      return dotsPerInch / kCentimetresPerInch;
    default:
      return dotsPerInch / kTwipsPerInch;
  }
}

int16_t scaleModeForUnits(std::u16string_view units) {
  for (const UnitName& entry : kUnitNames) {
    if (units == entry.Name) {
      return entry.ScaleMode;
    }
  }
  return 1;
}

}  // namespace mkvorn::qt
