/*
 * Checks a new extender height before resizing the item to it, and passes property-change reports
 * to the client's callback when one is set.
 */
#include "mkvorn/hosts/quick/field_surface.h"

#include "mkvorn/host/error.h"

#include <cmath>

namespace mkvorn::quick {

void Surface::setExtenderHeight(double height) {
  // NaN, infinite or negative heights raise the invalid-property-value error.
  if (!std::isfinite(height) || height < 0) {
    raiseError(kErrInvalidPropertyValue);
  }
  if (height != m_item.height()) {
    m_item.setHeight(height);
  }
}

void Surface::propertyChanged(std::u16string_view name) {
  if (m_client.PropertyChanged) {
    m_client.PropertyChanged(name);
  }
}

}  // namespace mkvorn::quick
