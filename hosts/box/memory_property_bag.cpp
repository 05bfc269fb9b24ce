/*
 * Keeps a control's properties in a map ordered by name. read gives the stored value or the
 * caller's default, write always stores and logs the name, and set stores without logging.
 */
#include "mkvorn/hosts/box/memory_property_bag.h"

#include <utility>

namespace mkvorn::box {

host::Variant MemoryPropertyBag::read(std::u16string_view name, const host::Variant& defaultValue) {
  const auto found = m_values.find(name);
  return found == m_values.end() ? defaultValue : found->second;
}

void MemoryPropertyBag::write(std::u16string_view name, const host::Variant& value,
                              const host::Variant& /*defaultValue*/) {
  m_values.insert_or_assign(std::u16string(name), value);
  // Logged on every write, so a name written twice appears twice in writeOrder.
  m_writeOrder.emplace_back(name);
}

bool MemoryPropertyBag::contains(std::u16string_view name) const {
  return m_values.find(name) != m_values.end();
}

void MemoryPropertyBag::set(std::u16string name, host::Variant value) {
  m_values.insert_or_assign(std::move(name), std::move(value));
}

const std::vector<std::u16string>& MemoryPropertyBag::writeOrder() const {
  return m_writeOrder;
}

const std::map<std::u16string, host::Variant, std::less<>>& MemoryPropertyBag::values() const {
  return m_values;
}

}  // namespace mkvorn::box
