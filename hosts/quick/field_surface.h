// The control's surface in a Qt Quick item: the item's own size as the extender's, measured in
// pixels, and the hand-over of property-change reports and events to the item.
#pragma once

#include "mkvorn/host/events.h"
#include "mkvorn/host/surface.h"

#include <QQuickItem>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace mkvorn::quick {

/// The surface of a field. A QML item is measured in pixels, so are its boxes: the container's
/// scale units are "Pixel", and the extender is the item's size.
class Surface final : public host::Surface {
 public:
  /// What the surface hands to the field that owns it.
  struct Client {
    /// Receives the control's events.
    host::EventSink* Events = nullptr;
    /// Called with the name of each property the control reports as changed.
    std::function<void(std::u16string_view)> PropertyChanged;
  };

  /// `item` is the control's item and must outlive the surface.
  explicit Surface(QQuickItem& item) : m_item(item) {}

  void setClient(Client client) { m_client = std::move(client); }

  void setScaleMode(int16_t scaleMode) override { m_scaleMode = scaleMode; }
  /// The boxes' text input draws itself; the item has nothing of its own to draw.
  void repaint() override {}
  bool ambientUserMode() const override { return true; }
  std::u16string ambientScaleUnits() const override { return u"Pixel"; }
  double extenderHeight() const override { return m_item.height(); }
  double extenderWidth() const override { return m_item.width(); }
  /// Makes the item as tall as `height` pixels; error 380 for a height that is negative or not
  /// finite.
  void setExtenderHeight(double height) override;
  void propertyChanged(std::u16string_view name) override;
  /// The field's receiver; a sink that ignores everything while there is none.
  host::EventSink& events() override {
    return m_client.Events != nullptr ? *m_client.Events : m_nobody;
  }

  /// The scale mode last set by the control (3, pixels, until the control sets one).
  int16_t scaleMode() const { return m_scaleMode; }

 private:
  QQuickItem& m_item;
  Client m_client;
  host::NullEventSink m_nobody;
  int16_t m_scaleMode = 3;
};

}  // namespace mkvorn::quick
