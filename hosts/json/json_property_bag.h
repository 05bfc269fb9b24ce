// A property bag over one control's "properties" object of a JSON form file, and the textual forms
// in which such a file keeps the host's values: colours a person can read and fonts as objects.
#pragma once

#include "mkvorn/host/colour.h"
#include "mkvorn/host/property_bag.h"
#include "mkvorn/host/variant.h"

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace mkvorn::json {

/// The JSON value type of form files; it keeps the keys in the order they were written.
using Json = nlohmann::ordered_json;

/// A colour as a person reads it: "#RRGGBB" for a colour of the host's own (0x00BBGGRR),
/// "system:WindowBackground" (or "system:<index>" for an index without a name) for a system
/// colour, and "0xXXXXXXXX" for any other 32-bit value.
std::string colourToText(host::Colour colour);

/// The colour written by colourToText; "#RRGGBB" in either letter case, "system:<name>" with the
/// name exactly as colourToText writes it, "system:<decimal index>" and "0x" with one to eight
/// hex digits are accepted. std::nullopt for anything else.
std::optional<host::Colour> colourFromText(std::string_view text);

/// The value `variant` as it is kept in a form file: strings, numbers and booleans as themselves
/// (a Double keeps its full precision, and NaN and the infinities become {"double": "NaN"},
/// {"double": "Infinity"} and {"double": "-Infinity"}), a colour as colourToText, a font as
/// {"name", "size", "bold", "italic", "underline", "strikethrough"}, an empty value (or a missing
/// font) as null.
Json toJson(const host::Variant& variant);

/// The value kept in a form file as a Variant. `expected` is the kind the reader wants and only
/// decides between readings of the same JSON value: a colour text or a 32-bit unsigned integer
/// becomes a Colour when a Colour is expected, and stays a string or a number otherwise. Integers
/// become Int16 when they fit, else Int32 when they fit, else Double. A font object gives a new
/// font object. Error 13 "Type mismatch" for an array, or an object that is neither a font nor a
/// tagged Double.
host::Variant fromJson(const Json& value, host::VarType expected);

/// A property bag over one control's "properties" object, which it reads and writes in place.
/// Every write stores its value, also one equal to its default, so the file shows every setting.
class JsonPropertyBag final : public host::PropertyBag {
 public:
  /// `properties` must outlive the bag; a null value is made an empty object.
  explicit JsonPropertyBag(Json& properties);

  /// The value under `name` (matched exactly) read with the kind of `defaultValue` as expected
  /// kind; `defaultValue` when the key is absent. Error 13 as fromJson.
  host::Variant read(std::u16string_view name, const host::Variant& defaultValue) override;
  /// Stores `value` under `name`; a key already present keeps its place in the object. A value
  /// written as an object (a font) over an object keeps the old object's other keys.
  void write(std::u16string_view name, const host::Variant& value,
             const host::Variant& defaultValue) override;

 private:
  Json& m_properties;
};

}  // namespace mkvorn::json
