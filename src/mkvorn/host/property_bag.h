// The container's store of a control's design-time settings.
#pragma once

#include "mkvorn/host/variant.h"

#include <string_view>

namespace mkvorn::host {

/// A property bag: named values of any variant type.
class PropertyBag {
 public:
  virtual ~PropertyBag() = default;

  /// The value stored under `name` (matched exactly), or `defaultValue` when there is none.
  virtual Variant read(std::u16string_view name, const Variant& defaultValue) = 0;

  /// Stores `value` under `name`; a value equal to `defaultValue` may be omitted.
  virtual void write(std::u16string_view name, const Variant& value,
                     const Variant& defaultValue) = 0;

 protected:
  PropertyBag() = default;
  PropertyBag(const PropertyBag&) = default;
  PropertyBag& operator=(const PropertyBag&) = default;
  PropertyBag(PropertyBag&&) = default;
  PropertyBag& operator=(PropertyBag&&) = default;
};

}  // namespace mkvorn::host
