// The control's surface and label in a Qt widget: the scale mode of the boxes' geometry, the
// ambient properties the container offers, the widget's own size as the extender's, and the
// hand-over of property-change reports and events to the widget.
#pragma once

#include "mkvorn/host/events.h"
#include "mkvorn/host/font.h"
#include "mkvorn/host/label.h"
#include "mkvorn/host/surface.h"
#include "mkvorn/hosts/qt/conversions.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace mkvorn::qt {

/// The surface of a control widget. Sizes of the extender are in the ambient scale units (the
/// container's), converted from and to the widget's pixels.
class Surface final : public host::Surface {
 public:
  /// What the surface hands to the widget that owns it.
  struct Client {
    /// Receives the control's events.
    host::EventSink* Events = nullptr;
    /// Called with the name of each property the control reports as changed.
    std::function<void(std::u16string_view)> PropertyChanged;
    /// Called to repaint the widget.
    std::function<void()> Repaint;
  };

  /// `widget` is the control's widget and must outlive the surface.
  explicit Surface(QWidget& widget);

  void setClient(Client client);

  void setScaleMode(int16_t scaleMode) override;
  void repaint() override;
  bool ambientUserMode() const override;
  std::u16string ambientScaleUnits() const override;
  double extenderHeight() const override;
  double extenderWidth() const override;
  /// Makes the widget as tall as `height` (rounded up to whole pixels); error 380 for a height
  /// that is negative or not finite.
  void setExtenderHeight(double height) override;
  void propertyChanged(std::u16string_view name) override;
  /// The widget's receiver; a sink that ignores everything while there is none.
  host::EventSink& events() override;

  /// The scale mode last set by the control (3, pixels, until the control sets one).
  int16_t scaleMode() const { return m_scaleMode; }
  void setAmbientUserMode(bool userMode) { m_userMode = userMode; }
  void setAmbientScaleUnits(std::u16string units) { m_scaleUnits = std::move(units); }
  /// Pixels per unit of the surface's scale mode, along `axis`.
  double pixelsPerUnit(Axis axis) const;

 private:
  double pixelsPerContainerUnit(Axis axis) const;
  /// How many pixels one unit of `scaleMode` spans along `axis` on the widget's screen.
  double pixelsPer(int16_t scaleMode, Axis axis) const;

  QWidget& m_widget;
  Client m_client;
  host::NullEventSink m_nobody;
  int16_t m_scaleMode = 3;
  bool m_userMode = true;
  std::u16string m_scaleUnits = u"Pixel";
};

/// The label Label1, which the user never sees: the holder of the font reference that saving
/// compares the control's font against, the stock font. Nothing changes that font object, so
/// every label holds the same one.
class Label final : public host::Label {
 public:
  host::FontRef font() const override;
};

/// Dots per inch of `widget` along `axis`.
double dotsPerInch(const QWidget& widget, Axis axis);

}  // namespace mkvorn::qt
