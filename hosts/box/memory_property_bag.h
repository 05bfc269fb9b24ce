// A property bag kept in memory: what a host saves a control into when it has no file of its
// own, and what tests look into.
#pragma once

#include "mkvorn/host/property_bag.h"
#include "mkvorn/host/variant.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace mkvorn::box {

/// An in-memory property bag; a write always stores (even a value equal to its default).
class MemoryPropertyBag final : public host::PropertyBag {
 public:
  host::Variant read(std::u16string_view name, const host::Variant& defaultValue) override;
  void write(std::u16string_view name, const host::Variant& value,
             const host::Variant& defaultValue) override;

  bool contains(std::u16string_view name) const;
  void set(std::u16string name, host::Variant value);
  /// Keys written, in the order of the writes.
  const std::vector<std::u16string>& writeOrder() const;
  const std::map<std::u16string, host::Variant, std::less<>>& values() const;

 private:
  std::map<std::u16string, host::Variant, std::less<>> m_values;
  std::vector<std::u16string> m_writeOrder;
};

}  // namespace mkvorn::box
