#include "mkvorn/hosts/qt/surface.h"

#include "mkvorn/host/error.h"

#include <cmath>
#include <limits>

namespace mkvorn::qt {

double dotsPerInch(const QWidget& widget, Axis axis) {
  const int dpi = axis == Axis::Horizontal ? widget.logicalDpiX() : widget.logicalDpiY();
  // A widget without a screen reports nothing useful; the common desktop value stands in.
  return dpi > 0 ? dpi : 96.0;
}

Surface::Surface(QWidget& widget) : m_widget(widget) {}

void Surface::setClient(Client client) {
  m_client = std::move(client);
}

void Surface::setScaleMode(int16_t scaleMode) {
  m_scaleMode = scaleMode;
}

void Surface::repaint() {
  if (m_client.Repaint) {
    m_client.Repaint();
  }
}

bool Surface::ambientUserMode() const {
  return m_userMode;
}

std::u16string Surface::ambientScaleUnits() const {
  return m_scaleUnits;
}

double Surface::pixelsPerUnit(Axis axis) const {
  return pixelsPer(m_scaleMode, axis);
}

double Surface::pixelsPerContainerUnit(Axis axis) const {
  return pixelsPer(scaleModeForUnits(m_scaleUnits), axis);
}

// Pixels need no resolution: the widget's dots per inch are looked up (through its screen) only
// for the units that need them.
double Surface::pixelsPer(int16_t scaleMode, Axis axis) const {
  return countsPixels(scaleMode) ? 1
                                 : qt::pixelsPerUnit(scaleMode, axis, dotsPerInch(m_widget, axis));
}

double Surface::extenderHeight() const {
  return m_widget.height() / pixelsPerContainerUnit(Axis::Vertical);
}

double Surface::extenderWidth() const {
  return m_widget.width() / pixelsPerContainerUnit(Axis::Horizontal);
}

void Surface::setExtenderHeight(double height) {
  const double pixels = height * pixelsPerContainerUnit(Axis::Vertical);
  if (!std::isfinite(pixels) || pixels < 0 || pixels > QWIDGETSIZE_MAX) {
    raiseError(kErrInvalidPropertyValue);
  }
  // A height that only lost digits on its way into pixels is not a different height.
  const int wanted = static_cast<int>(std::ceil(pixels - 1e-6));
  if (wanted != m_widget.height()) {
    m_widget.resize(m_widget.width(), wanted);
  }
}

void Surface::propertyChanged(std::u16string_view name) {
  if (m_client.PropertyChanged) {
    m_client.PropertyChanged(name);
  }
}

host::EventSink& Surface::events() {
  return m_client.Events != nullptr ? *m_client.Events : m_nobody;
}

host::FontRef Label::font() const {
  static const host::FontRef stock = host::makeFont();
  return stock;
}

}  // namespace mkvorn::qt
