// The values that cross the C interface on the C++ side: runtime strings, identifiers, variants
// and font objects, converted to and from the control's own host types.
#pragma once

#include "mkvorn/host/font.h"
#include "mkvorn/host/variant.h"
#include "mkvorn/hosts/automation/runtime.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace mkvorn::automation {

/// The identifier written as `braced` ("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"). A malformed
/// text is a fault of the caller's constant, so it stops compilation in a constant expression.
constexpr MkvGuid guidOf(std::string_view braced) {
  auto hex = [&](size_t pos, size_t digits) -> uint64_t {
    uint64_t value = 0;
    for (size_t i = 0; i < digits; ++i) {
      const char c = braced.at(pos + i);
      value <<= 4;
      if (c >= '0' && c <= '9') {
        value |= static_cast<uint64_t>(c - '0');
      } else if (c >= 'A' && c <= 'F') {
        value |= static_cast<uint64_t>(c - 'A' + 10);
      } else if (c >= 'a' && c <= 'f') {
        value |= static_cast<uint64_t>(c - 'a' + 10);
      } else {
        throw "malformed identifier";
      }
    }
    return value;
  };
  if (braced.size() != MKV_GUID_TEXT_LENGTH || braced[0] != '{' || braced[9] != '-' ||
      braced[14] != '-' || braced[19] != '-' || braced[24] != '-' || braced[37] != '}') {
    throw "malformed identifier";
  }
  MkvGuid guid{};
  guid.Data1 = static_cast<uint32_t>(hex(1, 8));
  guid.Data2 = static_cast<uint16_t>(hex(10, 4));
  guid.Data3 = static_cast<uint16_t>(hex(15, 4));
  guid.Data4[0] = static_cast<uint8_t>(hex(20, 2));
  guid.Data4[1] = static_cast<uint8_t>(hex(22, 2));
  for (size_t i = 0; i < 6; ++i) {
    guid.Data4[2 + i] = static_cast<uint8_t>(hex(25 + 2 * i, 2));
  }
  return guid;
}

constexpr bool operator==(const MkvGuid& a, const MkvGuid& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) {
    return false;
  }
  for (size_t i = 0; i < 8; ++i) {
    if (a.Data4[i] != b.Data4[i]) {
      return false;
    }
  }
  return true;
}

/// The braced text form, upper case.
std::string guidText(const MkvGuid& guid);

// Strings.
std::u16string_view view(MkvString s);
std::string toUtf8(MkvString s);
/// A new runtime string; throws std::bad_alloc when out of memory.
MkvString newString(std::u16string_view text);
MkvString newString(std::string_view utf8);
/// A NUL-terminated UTF-8 copy in memory from malloc, for the C caller to free with mkvFree.
char* newCString(std::string_view utf8);

/// Owns a runtime string for the length of a scope.
class StringHolder {
 public:
  StringHolder() = default;
  explicit StringHolder(MkvString s) : m_s(s) {}
  StringHolder(const StringHolder&) = delete;
  StringHolder& operator=(const StringHolder&) = delete;
  StringHolder(StringHolder&&) = delete;
  StringHolder& operator=(StringHolder&&) = delete;
  ~StringHolder() { mkvStringFree(m_s); }
  MkvString get() const { return m_s; }
  MkvString* put() {
    mkvStringFree(m_s);
    m_s = nullptr;
    return &m_s;
  }

 private:
  MkvString m_s = nullptr;
};

/// Owns a variant for the length of a scope.
class VariantHolder {
 public:
  VariantHolder() { mkvVariantInit(&m_v); }
  VariantHolder(const VariantHolder&) = delete;
  VariantHolder& operator=(const VariantHolder&) = delete;
  VariantHolder(VariantHolder&&) = delete;
  VariantHolder& operator=(VariantHolder&&) = delete;
  ~VariantHolder() { mkvVariantClear(&m_v); }
  MkvVariant* get() { return &m_v; }
  const MkvVariant& operator*() const { return m_v; }

 private:
  MkvVariant m_v{};
};

// Fonts. A font object keeps its identity across the interface: a reference handed out and
// handed back is the same reference again.
/// The host font behind `font` (an empty reference for NULL).
host::FontRef fontFromMkv(MkvFont* font);
/// A font object for `font` with a new reference (NULL for an empty reference).
MkvFont* fontToMkv(const host::FontRef& font);

// Variants.
/// The value of `v` (by-reference values read through); error 13 for a kind that is not known.
host::Variant toHostVariant(const MkvVariant& v);
/// Writes `value` into `out`, which is taken as empty (nothing in it is freed).
void toMkvVariant(const host::Variant& value, MkvVariant* out);

}  // namespace mkvorn::automation
