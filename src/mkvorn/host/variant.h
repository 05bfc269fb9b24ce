// The values that cross the control's boundary: property-bag values and, later, automation
// arguments. Conversions follow the container's rules: error 13 "Type mismatch" for a value that
// cannot be converted, error 6 "Overflow" for one that does not fit.
#pragma once

#include "mkvorn/host/colour.h"
#include "mkvorn/host/font.h"

#include <cstdint>
#include <string>
#include <variant>

namespace mkvorn::host {

class Locale;

/// The kinds of value a Variant holds.
enum class VarType : uint8_t { Empty, Int16, Int32, Double, Boolean, String, Colour, Font };

/// A value of one of the kinds above.
class Variant {
 public:
  using Storage =
      std::variant<std::monostate, int16_t, int32_t, double, bool, std::u16string, Colour, FontRef>;

  Variant() = default;
  Variant(int16_t v) : m_value(v) {}                          // NOLINT(google-explicit-constructor)
  Variant(int32_t v) : m_value(v) {}                          // NOLINT(google-explicit-constructor)
  Variant(double v) : m_value(v) {}                           // NOLINT(google-explicit-constructor)
  Variant(bool v) : m_value(v) {}                             // NOLINT(google-explicit-constructor)
  Variant(std::u16string v) : m_value(std::move(v)) {}        // NOLINT(google-explicit-constructor)
  Variant(const char16_t* v) : m_value(std::u16string(v)) {}  // NOLINT(google-explicit-constructor)
  Variant(Colour v) : m_value(v) {}                           // NOLINT(google-explicit-constructor)
  Variant(FontRef v) : m_value(std::move(v)) {}               // NOLINT(google-explicit-constructor)

  VarType type() const { return static_cast<VarType>(m_value.index()); }
  bool isEmpty() const { return type() == VarType::Empty; }
  const Storage& storage() const { return m_value; }

  /// Exact equality of kind and value (fonts compare by reference).
  friend bool operator==(const Variant&, const Variant&) = default;

 private:
  Storage m_value;
};

/// Conversions to the property types. Strings convert to numbers through `locale`'s number
/// conversion; Booleans are -1 (True) and 0 (False) as numbers and "True"/"False" as text.
std::u16string toString(const Variant& v, const Locale& locale);
double toDouble(const Variant& v, const Locale& locale);
bool toBoolean(const Variant& v, const Locale& locale);
int32_t toInt32(const Variant& v, const Locale& locale);
int16_t toInt16(const Variant& v, const Locale& locale);
Colour toColour(const Variant& v, const Locale& locale);
/// Only a font reference converts to a font; error 13 otherwise.
FontRef toFont(const Variant& v);

}  // namespace mkvorn::host
