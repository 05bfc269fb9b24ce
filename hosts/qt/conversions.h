// Conversions between the control's host types and Qt's: UTF-16 texts, fonts, colours, and the
// scale units in which the control measures its boxes and the container measures the control.
#pragma once

#include "mkvorn/host/colour.h"
#include "mkvorn/host/font.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace mkvorn::qt {

/// The same UTF-16 code units as a QString, and back.
QString toQString(std::u16string_view text);
std::u16string toU16(const QString& text);

/// The Qt font described by `font`, on `base`. The stock face ("Sans Serif") or an empty name
/// keeps `base`'s family, the stock size (8.25) or a size of 0 or less its size, and a style left
/// off its style; those attributes are left unresolved, so that a widget given the font takes
/// them from its parent (in the end from the application's font) and follows their changes.
QFont toQFont(const host::Font& font, const QFont& base = QFont());
/// The description of a Qt font, in points.
host::Font fromQFont(const QFont& font);

/// The colour that `colour` stands for: a colour of the host's own (0x00BBGGRR) as it is, a
/// system colour as the matching colour of `palette` (an unknown index gives the base colour).
QColor toQColor(host::Colour colour, const QPalette& palette);
/// An opaque Qt colour as a colour of the host's own.
host::Colour fromQColor(const QColor& colour);

/// The scale modes of the control's surface: 0 user (taken as pixels), 1 twips, 2 points,
/// 3 pixels, 4 characters (120 by 240 twips), 5 inches, 6 millimetres, 7 centimetres. Any other
/// mode is taken as twips.
enum class Axis : uint8_t { Horizontal, Vertical };

/// How many pixels one unit of `scaleMode` spans along `axis` at `dotsPerInch`.
double pixelsPerUnit(int16_t scaleMode, Axis axis, double dotsPerInch);
/// Whether one unit of `scaleMode` is a pixel whatever the screen (user units and pixels).
constexpr bool countsPixels(int16_t scaleMode) {
  return scaleMode == 0 || scaleMode == 3;
}

/// The scale mode that the container's unit name stands for, as the control derives it: "User"
/// 0, "Twip" 1, "Point" 2, "Pixel" 3, "Character" 4, "Inch" 5, "Milimeter" 6, "Centimeter" 7,
/// any other name 1.
int16_t scaleModeForUnits(std::u16string_view units);

}  // namespace mkvorn::qt
