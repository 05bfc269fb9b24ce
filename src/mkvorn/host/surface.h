// The control's own surface in its container: scale mode, repainting, the ambient and extender
// properties, property-change reports and the raising of the control's events.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mkvorn::host {

class EventSink;

/// The host side of the control object.
class Surface {
 public:
  virtual ~Surface() = default;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  Surface(Surface&&) = delete;
  Surface& operator=(Surface&&) = delete;

  virtual void setScaleMode(int16_t scaleMode) = 0;
  /// Repaints the surface.
  virtual void repaint() = 0;

  /// True in the running application, false in a designer.
  virtual bool ambientUserMode() const = 0;
  /// The container's scale units as a name ("Twip", "Pixel", ...).
  virtual std::u16string ambientScaleUnits() const = 0;

  /// The extender's size, in container units.
  virtual double extenderHeight() const = 0;
  virtual double extenderWidth() const = 0;
  virtual void setExtenderHeight(double height) = 0;

  /// Tells the container that the property `name` changed.
  virtual void propertyChanged(std::u16string_view name) = 0;

  /// The container's receiver of the control's events. Each call runs the container's handler
  /// before it returns; changes it makes to by-reference arguments are seen afterwards.
  virtual EventSink& events() = 0;

 protected:
  Surface() = default;
};

}  // namespace mkvorn::host
