/*
 * Converts host Variant values to and from the JSON of form files, and presents one control's
 * properties object as a property bag. toJson picks a JSON form for each variant alternative:
 * colours as text, fonts as objects, and NaN or infinities as tagged objects. fromJson goes back
 * by JSON type and uses the expected VarType only to choose between a Colour and a string or
 * number reading. JsonPropertyBag holds a reference to the properties object. read passes the
 * default's type to fromJson, and write either replaces a key's value or merges a font object into
 * the one already there.
 */
#include "mkvorn/hosts/json/json_property_bag.h"

#include "mkvorn/host/error.h"
#include "mkvorn/host/font.h"
#include "mkvorn/host/utf.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace mkvorn::json {

namespace {

// A system colour has exactly 0x80 in its top byte and its index in the low 24 bits; colourToText
// writes any other value with a nonzero top byte as raw hex.
constexpr uint32_t kSystemBit = 0x80000000U;
constexpr uint32_t kSystemIndexMask = 0x00FFFFFFU;
constexpr std::string_view kSystemPrefix = "system:";

// Names of the host's system colours, by index.
constexpr auto kSystemColourNames = std::to_array<std::string_view>({
    "ScrollBars",
    "Desktop",
    "ActiveTitleBar",
    "InactiveTitleBar",
    "MenuBar",
    "WindowBackground",
    "WindowFrame",
    "MenuText",
    "WindowText",
    "TitleBarText",
    "ActiveBorder",
    "InactiveBorder",
    "ApplicationWorkspace",
    "Highlight",
    "HighlightText",
    "ButtonFace",
    "ButtonShadow",
    "GrayText",
    "ButtonText",
    "InactiveTitleBarText",
    "ButtonHighlight",
    "ButtonDarkShadow",
    "ButtonLight",
    "InfoText",
    "InfoBackground",
});

constexpr std::string_view kDoubleTag = "double";
constexpr std::string_view kNaN = "NaN";
constexpr std::string_view kInfinity = "Infinity";
constexpr std::string_view kMinusInfinity = "-Infinity";

// Fills from the last digit backwards, so only the low `digits` nibbles are kept: hex(0x1A2B, 6)
// gives "001A2B".
std::string hex(uint32_t value, int digits) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string out(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i) {
    out[static_cast<size_t>(i)] = kDigits[value & 0xFU];
    value >>= 4;
  }
  return out;
}

// The whole of `text` as an unsigned number in `base`; std::nullopt when anything is left over.
std::optional<uint32_t> parseUnsigned(std::string_view text, int base) {
  uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
  // from_chars reports result_out_of_range for anything above 32 bits, so "100000000" in base 16
  // gives std::nullopt.
  if (text.empty() || ec != std::errc() || ptr != end) {
    return std::nullopt;
  }
  return value;
}

// True for empty text, so callers check the length themselves.
bool isHexDigits(std::string_view text) {
  return std::ranges::all_of(text, [](char ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
  });
}

Json fontToJson(const host::Font& font) {
  Json out = Json::object();
  out["name"] = mkvorn::toUtf8(font.Name);
  out["size"] = font.Size;
  out["bold"] = font.Bold;
  out["italic"] = font.Italic;
  out["underline"] = font.Underline;
  out["strikethrough"] = font.Strikethrough;
  return out;
}

// A font object: "name" and "size" are required, the four style flags default to false.
host::FontRef fontFromJson(const Json& value) {
  const auto name = value.find("name");
  const auto size = value.find("size");
  if (name == value.end() || !name->is_string() || size == value.end() || !size->is_number()) {
    raiseError(kErrTypeMismatch);
  }
  host::Font font;
  font.Name = mkvorn::fromUtf8(name->get_ref<const std::string&>());
  font.Size = size->get<double>();
  // An absent flag is false, but a present flag that is not a boolean is a type mismatch.
  const auto flag = [&value](const char* key) {
    const auto it = value.find(key);
    if (it == value.end()) {
      return false;
    }
    if (!it->is_boolean()) {
      raiseError(kErrTypeMismatch);
    }
    return it->get<bool>();
  };
  font.Bold = flag("bold");
  font.Italic = flag("italic");
  font.Underline = flag("underline");
  font.Strikethrough = flag("strikethrough");
  return host::makeFont(std::move(font));
}

// JSON numbers cannot hold NaN or infinities, so only those become tagged objects; finite values
// stay plain numbers.
Json doubleToJson(double value) {
  if (std::isnan(value)) {
    return Json{{kDoubleTag, kNaN}};
  }
  if (std::isinf(value)) {
    return Json{{kDoubleTag, value > 0 ? kInfinity : kMinusInfinity}};
  }
  return value;
}

// {"double": "NaN" | "Infinity" | "-Infinity"}.
std::optional<double> taggedDoubleFromJson(const Json& value) {
  const auto tag = value.find(kDoubleTag);
  // An object with any other key is not a tagged double, so fromJson goes on to read it as a font.
  if (value.size() != 1 || tag == value.end() || !tag->is_string()) {
    return std::nullopt;
  }
  const auto& text = tag->get_ref<const std::string&>();
  if (text == kNaN) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  if (text == kInfinity) {
    return std::numeric_limits<double>::infinity();
  }
  if (text == kMinusInfinity) {
    return -std::numeric_limits<double>::infinity();
  }
  return std::nullopt;
}

template <typename Int>
host::Variant integerVariant(Int value, host::VarType expected) {
  // The Colour reading is tried first and takes 0 to 0xFFFFFFFF. Otherwise the narrowest type that
  // fits is chosen: 40000 becomes int32, and 3000000000 becomes double unless a Colour is
  // expected.
  if (expected == host::VarType::Colour && value >= 0 &&
      static_cast<uint64_t>(value) <= std::numeric_limits<uint32_t>::max()) {
    return host::Colour{static_cast<uint32_t>(value)};
  }
  if (std::in_range<int16_t>(value)) {
    return static_cast<int16_t>(value);
  }
  if (std::in_range<int32_t>(value)) {
    return static_cast<int32_t>(value);
  }
  return static_cast<double>(value);
}

}  // namespace

std::string colourToText(host::Colour colour) {
  const uint32_t value = colour.Value;
  // Example: 0x00336699 splits into red 0x99, green 0x66 and blue 0x33, giving "#996633".
  if ((value & 0xFF000000U) == 0) {
    // The host keeps red in the low byte; people write it first.
    const uint32_t red = value & 0xFFU;
    const uint32_t green = (value >> 8) & 0xFFU;
    const uint32_t blue = (value >> 16) & 0xFFU;
    return "#" + hex((red << 16) | (green << 8) | blue, 6);
  }
  if ((value & ~kSystemIndexMask) == kSystemBit) {
    const uint32_t index = value & kSystemIndexMask;
    if (index < std::size(kSystemColourNames)) {
      return std::string(kSystemPrefix) + std::string(kSystemColourNames[index]);
    }
    // A system index without a name, such as 30, is written as "system:30" so that colourFromText
    // can read it back.
    return std::string(kSystemPrefix) + std::to_string(index);
  }
  return "0x" + hex(value, 8);
}

std::optional<host::Colour> colourFromText(std::string_view text) {
  if (text.size() == 7 && text.front() == '#' && isHexDigits(text.substr(1))) {
    // Six hex digits always parse, so the optional holds a value. "#996633" becomes 0x00336699,
    // the reverse of colourToText.
    const uint32_t rgb = *parseUnsigned(text.substr(1), 16);
    const uint32_t red = (rgb >> 16) & 0xFFU;
    const uint32_t green = (rgb >> 8) & 0xFFU;
    const uint32_t blue = rgb & 0xFFU;
    return host::Colour{red | (green << 8) | (blue << 16)};
  }
  if (text.starts_with(kSystemPrefix)) {
    const std::string_view name = text.substr(kSystemPrefix.size());
    for (size_t i = 0; i < std::size(kSystemColourNames); ++i) {
      // Names match case-sensitively, only exactly as colourToText writes them.
      if (name == kSystemColourNames[i]) {
        return host::Colour{kSystemBit | static_cast<uint32_t>(i)};
      }
    }
    const bool decimal =
        !name.empty() && name.find_first_not_of("0123456789") == std::string_view::npos;
    const std::optional<uint32_t> index = decimal ? parseUnsigned(name, 10) : std::nullopt;
    // parseUnsigned already rejects anything over 32 bits. The mask then caps the index at 24
    // bits, so "system:16777216" gives std::nullopt.
    if (index && *index <= kSystemIndexMask) {
      return host::Colour{kSystemBit | *index};
    }
    return std::nullopt;
  }
  // One to eight hex digits always fit in 32 bits, so the parse below cannot fail.
  if (text.starts_with("0x") && text.size() >= 3 && text.size() <= 10 &&
      isHexDigits(text.substr(2))) {
    return host::Colour{*parseUnsigned(text.substr(2), 16)};
  }
  return std::nullopt;
}

Json toJson(const host::Variant& variant) {
  struct Visitor {
    // A missing font becomes null, the same as an empty value.
    Json operator()(std::monostate /*empty*/) const { return nullptr; }
    Json operator()(int16_t v) const { return v; }
    Json operator()(int32_t v) const { return v; }
    Json operator()(double v) const { return doubleToJson(v); }
    Json operator()(bool v) const { return v; }
    Json operator()(const std::u16string& v) const { return mkvorn::toUtf8(v); }
    Json operator()(host::Colour v) const { return colourToText(v); }
    Json operator()(const host::FontRef& v) const { return v ? fontToJson(*v) : Json(nullptr); }
  };
  return std::visit(Visitor{}, variant.storage());
}

host::Variant fromJson(const Json& value, host::VarType expected) {
  switch (value.type()) {
    case Json::value_t::null:
      return {};
    case Json::value_t::boolean:
      return value.get<bool>();
    case Json::value_t::string: {
      const auto& text = value.get_ref<const std::string&>();
      // Colour text is tried only when a Colour is expected. Text that does not parse as a colour
      // falls through and stays a string.
      if (expected == host::VarType::Colour) {
        if (const std::optional<host::Colour> colour = colourFromText(text)) {
          return *colour;
        }
      }
      return mkvorn::fromUtf8(text);
    }
    case Json::value_t::number_integer:
      return integerVariant(value.get<int64_t>(), expected);
    case Json::value_t::number_unsigned:
      return integerVariant(value.get<uint64_t>(), expected);
    case Json::value_t::number_float:
      return value.get<double>();
    case Json::value_t::object:
      // The tagged-double check comes first, because a font object could never have the single key
      // "double".
      if (const std::optional<double> tagged = taggedDoubleFromJson(value)) {
        return *tagged;
      }
      return fontFromJson(value);
    case Json::value_t::array:
    case Json::value_t::binary:
    case Json::value_t::discarded:
      // Arrays and other JSON kinds have no Variant reading and end in a type mismatch.
      break;
  }
  raiseError(kErrTypeMismatch);
}

JsonPropertyBag::JsonPropertyBag(Json& properties) : m_properties(properties) {
  // A null value becomes {}, so that find in read works on an object.
  if (m_properties.is_null()) {
    m_properties = Json::object();
  }
}

host::Variant JsonPropertyBag::read(std::u16string_view name, const host::Variant& defaultValue) {
  // The UTF-16 name is converted to UTF-8 and must match the key exactly.
  const auto it = m_properties.find(mkvorn::toUtf8(name));
  if (it == m_properties.end()) {
    return defaultValue;
  }
  // The default's type is the expected kind. A Colour default lets "#RRGGBB" come back as a
  // Colour, where a string default keeps it as text.
  return fromJson(*it, defaultValue.type());
}

void JsonPropertyBag::write(std::u16string_view name, const host::Variant& value,
                            const host::Variant& /*defaultValue*/) {
  // operator[] inserts a new key at the end with a null value, and finds an existing key where it
  // already stands.
  Json& slot = m_properties[mkvorn::toUtf8(name)];
  Json written = toJson(value);
  // A plain value, or any value written over a non-object, replaces the slot whole.
  if (!slot.is_object() || !written.is_object()) {
    slot = std::move(written);
    return;
  }
  // An object (a font) keeps the keys that the value does not have, such as a colour that some
  // other program wrote into it, each in its place.
  for (const auto& [key, inner] : written.items()) {
    // Keys the font writes are overwritten in place. Keys already in the slot but absent from
    // `written` are left untouched.
    slot[key] = std::move(inner);
  }
}

}  // namespace mkvorn::json
