// The properties of an edit box as they cross a site, written once as a table: each property's
// identifier, the type of its value and the box's getter and setter. Both sides of a site read it:
// the control's side turns each call on a host box into a get or a put of the container's site,
// and a container whose boxes are host boxes turns each get and put back into the box's call.
#pragma once

#include "mkvorn/host/colour.h"
#include "mkvorn/host/edit_box.h"
#include "mkvorn/host/font.h"
#include "mkvorn/hosts/automation/object.h"
#include "mkvorn/hosts/automation/runtime.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace mkvorn::automation {

/// One property of a box: `Id` on the site, its value a `Value`, read by the box's member `Get`
/// and written by its member `Set`; nullptr for a property that cannot be read, or written.
template <MkvBoxProperty Id, class Value, auto Get, auto Set>
struct BoxProperty {
  static constexpr MkvBoxProperty kId = Id;
  using Type = Value;
  static constexpr auto kGet = Get;
  static constexpr auto kSet = Set;
  static constexpr bool kReadable = !std::is_null_pointer_v<decltype(Get)>;
  static constexpr bool kWritable = !std::is_null_pointer_v<decltype(Set)>;
};

/// Every property of a box that crosses a site.
using BoxProperties = std::tuple<
    BoxProperty<MKV_BOXPROP_TEXT, std::u16string, &host::EditBox::text, &host::EditBox::setText>,
    BoxProperty<MKV_BOXPROP_SELSTART, int32_t, &host::EditBox::selStart,
                &host::EditBox::setSelStart>,
    BoxProperty<MKV_BOXPROP_SELLENGTH, int32_t, &host::EditBox::selLength,
                &host::EditBox::setSelLength>,
    BoxProperty<MKV_BOXPROP_SELTEXT, std::u16string, &host::EditBox::selText, nullptr>,
    BoxProperty<MKV_BOXPROP_MAXLENGTH, int32_t, &host::EditBox::maxLength,
                &host::EditBox::setMaxLength>,
    BoxProperty<MKV_BOXPROP_ENABLED, bool, nullptr, &host::EditBox::setEnabled>,
    BoxProperty<MKV_BOXPROP_VISIBLE, bool, nullptr, &host::EditBox::setVisible>,
    BoxProperty<MKV_BOXPROP_LOCKED, bool, nullptr, &host::EditBox::setLocked>,
    BoxProperty<MKV_BOXPROP_BACKCOLOR, host::Colour, nullptr, &host::EditBox::setBackColor>,
    BoxProperty<MKV_BOXPROP_PASSWORDCHAR, std::u16string, nullptr, &host::EditBox::setPasswordChar>,
    BoxProperty<MKV_BOXPROP_FONT, host::FontRef, &host::EditBox::font, &host::EditBox::setFont>,
    BoxProperty<MKV_BOXPROP_HEIGHT, float, &host::EditBox::height, &host::EditBox::setHeight>,
    BoxProperty<MKV_BOXPROP_WIDTH, float, &host::EditBox::width, &host::EditBox::setWidth>,
    BoxProperty<MKV_BOXPROP_TOP, float, nullptr, &host::EditBox::setTop>,
    BoxProperty<MKV_BOXPROP_LEFT, float, nullptr, &host::EditBox::setLeft>,
    BoxProperty<MKV_BOXPROP_MASKED, bool, nullptr, &host::EditBox::setMasked>>;

namespace detail {
template <MkvBoxProperty Id, class Rows>
struct FindBoxProperty;
template <MkvBoxProperty Id, class Row, class... Rows>
struct FindBoxProperty<Id, std::tuple<Row, Rows...>>
    : std::conditional_t<Row::kId == Id, std::type_identity<Row>,
                         FindBoxProperty<Id, std::tuple<Rows...>>> {};
}  // namespace detail

/// The row of property `Id`.
template <MkvBoxProperty Id>
using BoxPropertyOf = typename detail::FindBoxProperty<Id, BoxProperties>::type;

/// How a value of type `Value` is passed to a box's setter: texts as views, fonts by reference.
template <class Value>
using BoxParam = std::conditional_t<
    std::is_same_v<Value, std::u16string>, std::u16string_view,
    std::conditional_t<std::is_same_v<Value, host::FontRef>, const host::FontRef&, Value>>;

// A property's value in a variant, in the kind of the property's type: String, Int32, Boolean,
// Single, Colour or Font. `out` is taken as empty.
void putBoxValue(std::u16string_view value, MkvVariant* out);
void putBoxValue(int32_t value, MkvVariant* out);
void putBoxValue(bool value, MkvVariant* out);
void putBoxValue(float value, MkvVariant* out);
void putBoxValue(host::Colour value, MkvVariant* out);
void putBoxValue(const host::FontRef& value, MkvVariant* out);

/// The value of `v` (read through a reference) as a property of type `Value`. A number of any
/// kind is taken for a number (error 6 when it does not fit), an empty value for no font; any
/// other kind than the property's raises error 13.
template <class Value>
Value takeBoxValue(const MkvVariant& v);
template <>
std::u16string takeBoxValue<std::u16string>(const MkvVariant& v);
template <>
int32_t takeBoxValue<int32_t>(const MkvVariant& v);
template <>
bool takeBoxValue<bool>(const MkvVariant& v);
template <>
float takeBoxValue<float>(const MkvVariant& v);
template <>
host::Colour takeBoxValue<host::Colour>(const MkvVariant& v);
template <>
host::FontRef takeBoxValue<host::FontRef>(const MkvVariant& v);

/// Calls `visit(row)` with the row of property `id` and returns what it returns; false when no
/// row has that identifier.
template <class Visit>
bool visitBoxProperty(int32_t id, Visit&& visit) {
  return std::apply(
      [&](auto... rows) {
        return ((static_cast<int32_t>(decltype(rows)::kId) == id && visit(rows)) || ...);
      },
      BoxProperties{});
}

/// For a container whose boxes are host boxes: property `id` of `box` into the empty variant
/// `out`. CallFailure E_INVALIDARG for a property that cannot be read.
inline void readBoxProperty(const host::EditBox& box, int32_t id, MkvVariant* out) {
  const bool read = visitBoxProperty(id, [&](auto row) {
    if constexpr (decltype(row)::kReadable) {
      using Row = decltype(row);
      putBoxValue(BoxParam<typename Row::Type>((box.*Row::kGet)()), out);
      return true;
    }
    return false;
  });
  if (!read) {
    throw CallFailure(E_INVALIDARG, "A box has no readable property " + std::to_string(id));
  }
}

/// For a container whose boxes are host boxes: `value` into property `id` of `box`. Errors as
/// takeBoxValue raises them, and those of the box; CallFailure E_INVALIDARG for a property that
/// cannot be written.
inline void writeBoxProperty(host::EditBox& box, int32_t id, const MkvVariant& value) {
  const bool written = visitBoxProperty(id, [&](auto row) {
    using Row = decltype(row);
    if constexpr (Row::kWritable) {
      (box.*Row::kSet)(takeBoxValue<typename Row::Type>(value));
      return true;
    }
    return false;
  });
  if (!written) {
    throw CallFailure(E_INVALIDARG, "A box has no settable property " + std::to_string(id));
  }
}

}  // namespace mkvorn::automation
