/*
 * Converts a host edit box's property values to and from the container's variants. putBoxValue
 * writes a value into the variant's payload and sets its type tag. takeBoxValue turns the variant
 * into a host variant with toHostVariant and checks its kind through valueOf or numberOf. A wrong
 * kind raises error 13, and a number that does not fit its property raises error 6.
 */
#include "mkvorn/hosts/automation/box_properties.h"

#include "mkvorn/host/error.h"
#include "mkvorn/host/variant.h"
#include "mkvorn/hosts/automation/values.h"

#include <cmath>
#include <limits>
#include <variant>

namespace mkvorn::automation {

namespace {

// A number of any kind, as a container converts one; error 13 for anything else.
double numberOf(const host::Variant& v) {
  switch (v.type()) {
    case host::VarType::Int16:
      return std::get<int16_t>(v.storage());
    case host::VarType::Int32:
      return std::get<int32_t>(v.storage());
    case host::VarType::Double:
      return std::get<double>(v.storage());
    default:
      raiseError(kErrTypeMismatch);
  }
}

// The value of `v` when it is of kind `type`; error 13 otherwise.
template <class Value>
Value valueOf(const host::Variant& v, host::VarType type) {
  if (v.type() != type) {
    raiseError(kErrTypeMismatch);
  }
  return std::get<Value>(v.storage());
}

}  // namespace

void putBoxValue(std::u16string_view value, MkvVariant* out) {
  out->Value.String = newString(value);
  out->Type = MKV_VT_STRING;
}

void putBoxValue(int32_t value, MkvVariant* out) {
  out->Value.Int32 = value;
  out->Type = MKV_VT_INT32;
}

void putBoxValue(bool value, MkvVariant* out) {
  out->Value.Boolean = value ? MKV_TRUE : MKV_FALSE;
  out->Type = MKV_VT_BOOLEAN;
}

void putBoxValue(float value, MkvVariant* out) {
  out->Value.Single = value;
  out->Type = MKV_VT_SINGLE;
}

void putBoxValue(host::Colour value, MkvVariant* out) {
  out->Value.Colour = value.Value;
  out->Type = MKV_VT_COLOUR;
}

void putBoxValue(const host::FontRef& value, MkvVariant* out) {
  out->Value.Font = fontToMkv(value);
  out->Type = MKV_VT_FONT;
}

template <>
std::u16string takeBoxValue<std::u16string>(const MkvVariant& v) {
  return valueOf<std::u16string>(toHostVariant(v), host::VarType::String);
}

template <>
int32_t takeBoxValue<int32_t>(const MkvVariant& v) {
  // Truncated towards zero, as the range check sees it; NaN fits nowhere.
  const double number = numberOf(toHostVariant(v));
  // The test is negated so that NaN, which fails both comparisons, also raises overflow. The
  // bounds are exclusive at -2147483649.0 and 2147483648.0, so 2147483647.9 passes and truncates
  // to 2147483647, and -2147483648.7 passes and truncates to -2147483648.
  if (!(number > std::numeric_limits<int32_t>::min() - 1.0 &&
        number < std::numeric_limits<int32_t>::max() + 1.0)) {
    raiseError(kErrOverflow);
  }
  return static_cast<int32_t>(number);
}

template <>
bool takeBoxValue<bool>(const MkvVariant& v) {
  return valueOf<bool>(toHostVariant(v), host::VarType::Boolean);
}

template <>
float takeBoxValue<float>(const MkvVariant& v) {
  const double number = numberOf(toHostVariant(v));
  // Only finite values beyond the float range raise an error. For example, 1e39 raises overflow
  // and 3.4e38 is kept. Infinity and NaN fail isfinite and go on to the cast unchanged.
  if (std::isfinite(number) && std::abs(number) > std::numeric_limits<float>::max()) {
    raiseError(kErrOverflow);
  }
  return static_cast<float>(number);
}

template <>
host::Colour takeBoxValue<host::Colour>(const MkvVariant& v) {
  return valueOf<host::Colour>(toHostVariant(v), host::VarType::Colour);
}

template <>
host::FontRef takeBoxValue<host::FontRef>(const MkvVariant& v) {
  const host::Variant value = toHostVariant(v);
  // An empty variant stands for no font and yields a null FontRef rather than error 13.
  if (value.isEmpty()) {
    return nullptr;
  }
  return valueOf<host::FontRef>(value, host::VarType::Font);
}

}  // namespace mkvorn::automation
