/*
 * Renders a type library, reached through the explicit-this vtables of MkvTypeLib and MkvTypeInfo,
 * either as interface-definition text or as JSON. Both public entry points first read the library
 * attributes, then call readTypes. readTypes copies each type's attributes, member descriptions,
 * and the attributes and flags of the types it implements into TypeView values before any
 * formatting. typeText and typeJson format those snapshots through the shared typeName,
 * typeFlagWords, kindKeyword and quote, so both outputs name types, kinds and flags alike.
 */
#include "tools/type_library_text.h"

#include "mkvorn/hosts/automation/object.h"
#include "mkvorn/hosts/automation/values.h"

#include <array>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

namespace mkvorn::tools {

namespace {

using automation::guidText;
using automation::Ref;

// Negative ids such as -4 print in decimal. Others print as eight zero-padded hex digits, so 7
// gives 0x00000007; the eleven characters with the terminator fit the 16-byte buffer.
std::string hexId(int32_t id) {
  if (id < 0) {
    return std::to_string(id);
  }
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "0x%08x", static_cast<unsigned>(id));
  return text.data();
}

std::string quote(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      std::array<char, 8> escape{};
      std::snprintf(escape.data(), escape.size(), "\\u%04x", static_cast<unsigned>(c));
      out += escape.data();
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The separator goes only between items, so zero or one item gets none.
std::string join(const std::vector<std::string>& items, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    out += (i > 0 ? std::string(separator) : std::string()) + items[i];
  }
  return out;
}

// Implemented pairs each implemented type's attributes with the flags that link it to this type.
struct TypeView {
  MkvTypeAttr Attr{};
  std::vector<MkvMemberDesc> Members;
  std::vector<std::pair<MkvTypeAttr, uint32_t>> Implemented;
};

TypeView readType(MkvTypeInfo* info) {
  TypeView view;
  // Members are read by index from 0, so both outputs keep the library's member order.
  info->Vtbl->GetTypeAttr(info, &view.Attr);
  for (uint32_t i = 0; i < view.Attr.MemberCount; ++i) {
    MkvMemberDesc desc{};
    info->Vtbl->GetMember(info, i, &desc);
    view.Members.push_back(desc);
  }
  for (uint32_t i = 0; i < view.Attr.ImplementedCount; ++i) {
    Ref<MkvTypeInfo> impl;
    uint32_t flags = 0;
    // Only the implemented type's attributes are kept; its reference is released at the end of
    // each pass.
    info->Vtbl->GetImplementedType(info, i, impl.put(), &flags);
    MkvTypeAttr attr{};
    impl->Vtbl->GetTypeAttr(impl.get(), &attr);
    view.Implemented.emplace_back(attr, flags);
  }
  return view;
}

std::vector<TypeView> readTypes(MkvTypeLib* lib) {
  std::vector<TypeView> types;
  const uint32_t count = lib->Vtbl->GetTypeInfoCount(lib);
  for (uint32_t i = 0; i < count; ++i) {
    Ref<MkvTypeInfo> info;
    lib->Vtbl->GetTypeInfo(lib, i, info.put());
    types.push_back(readType(info.get()));
  }
  return types;
}

// Any kind other than the two property accessors, including the method kind, reads as method.
std::string kindKeyword(int32_t kind) {
  switch (kind) {
    case MKV_MEMBER_PROPERTYGET:
      return "propget";
    case MKV_MEMBER_PROPERTYPUT:
      return "propput";
    default:
      return "method";
  }
}

// Every kind other than interface and dispinterface prints as coclass.
std::string typeKeyword(int32_t kind) {
  switch (kind) {
    case MKV_TKIND_INTERFACE:
      return "interface";
    case MKV_TKIND_DISPINTERFACE:
      return "dispinterface";
    default:
      return "coclass";
  }
}

// The words come in this fixed order whatever the bit values, and bits outside these five are not
// shown.
std::vector<std::string> typeFlagWords(uint32_t flags) {
  std::vector<std::string> words;
  if ((flags & MKV_TYPEFLAG_HIDDEN) != 0) {
    words.emplace_back("hidden");
  }
  if ((flags & MKV_TYPEFLAG_DUAL) != 0) {
    words.emplace_back("dual");
  }
  if ((flags & MKV_TYPEFLAG_DISPATCHABLE) != 0) {
    words.emplace_back("dispatchable");
  }
  if ((flags & MKV_TYPEFLAG_CANCREATE) != 0) {
    words.emplace_back("cancreate");
  }
  if ((flags & MKV_TYPEFLAG_CONTROL) != 0) {
    words.emplace_back("control");
  }
  return words;
}

std::string paramText(const MkvParamDesc& p) {
  const bool byRef = (p.Type & MKV_VT_BYREF) != 0;
  // Only the out flag is consulted, so a by-reference Int32 out parameter named n prints as "[in,
  // out] Int32* n".
  std::string direction = (p.Flags & MKV_PARAMFLAG_OUT) != 0 ? "[in, out] " : "[in] ";
  return direction + typeName(static_cast<uint16_t>(p.Type & ~MKV_VT_BYREF)) +
         (byRef ? "* " : " ") + p.Name;
}

std::string memberLine(const MkvMemberDesc& m) {
  std::vector<std::string> attrs = {"id(" + hexId(m.DispId) + ")"};
  // A plain method gets no kind word. A property getter Visible of type Boolean with id 3 and no
  // parameters prints as "[id(0x00000003), propget] Boolean Visible();".
  if (m.Kind != MKV_MEMBER_METHOD) {
    attrs.push_back(kindKeyword(m.Kind));
  }
  if ((m.Flags & MKV_MEMBERFLAG_DEFAULTMEMBER) != 0) {
    attrs.emplace_back("defaultmember");
  }
  if ((m.Flags & MKV_MEMBERFLAG_NONBROWSABLE) != 0) {
    attrs.emplace_back("nonbrowsable");
  }
  // An empty string leaves its attribute out instead of printing an empty literal.
  if (*m.HelpString != '\0') {
    attrs.push_back("helpstring(" + quote(m.HelpString) + ")");
  }
  if (*m.Category != '\0') {
    attrs.push_back("category(" + quote(m.Category) + ")");
  }
  if (*m.PropertyPage != '\0') {
    attrs.push_back("propertypage(" + quote(m.PropertyPage) + ")");
  }
  std::vector<std::string> params;
  for (uint32_t i = 0; i < m.ParamCount; ++i) {
    params.push_back(paramText(m.Params[i]));
  }
  return "[" + join(attrs, ", ") + "] " + typeName(m.Type) + " " + m.Name + "(" +
         join(params, ", ") + ");";
}

// One type of the library as interface-definition text: its attributes, then its members and
// the interfaces it implements.
std::string typeText(const TypeView& type) {
  // This keeps the 36 characters after guidText's first one, while the JSON output keeps guidText
  // whole.
  std::vector<std::string> attrs = {"uuid(" + guidText(type.Attr.Guid).substr(1, 36) + ")"};
  for (std::string& word : typeFlagWords(type.Attr.Flags)) {
    attrs.push_back(std::move(word));
  }
  if (type.Attr.PropertyPageCount > 0) {
    std::vector<std::string> pages;
    for (uint32_t i = 0; i < type.Attr.PropertyPageCount; ++i) {
      pages.push_back(quote(type.Attr.PropertyPages[i]));
    }
    attrs.push_back("propertypages(" + join(pages, ", ") + ")");
  }
  std::string out = "  [\n    " + join(attrs, ",\n    ") + "\n  ]\n";
  out += "  " + typeKeyword(type.Attr.Kind) + " " + type.Attr.Name;
  // Only interface kinds get the " : dispatch" base; the others open their body directly.
  out += type.Attr.Kind == MKV_TKIND_INTERFACE ? " : dispatch\n  {\n" : "\n  {\n";
  for (const MkvMemberDesc& m : type.Members) {
    out += "    " + memberLine(m) + "\n";
  }
  // Implemented types follow the members, and with neither flag set the attribute list prints as
  // "[]".
  for (const auto& [impl, flags] : type.Implemented) {
    std::vector<std::string> words;
    if ((flags & MKV_IMPLFLAG_DEFAULT) != 0) {
      words.emplace_back("default");
    }
    if ((flags & MKV_IMPLFLAG_SOURCE) != 0) {
      words.emplace_back("source");
    }
    out += "    [" + join(words, ", ") + "] " + typeKeyword(impl.Kind) + " " + impl.Name + ";\n";
  }
  return out + "  };\n";
}

std::string jsonBool(bool value) {
  return value ? "true" : "false";
}

// One member as a JSON object on one line.
std::string memberJson(const MkvMemberDesc& m) {
  std::vector<std::string> params;
  for (uint32_t p = 0; p < m.ParamCount; ++p) {
    params.push_back("{\"name\": " + quote(m.Params[p].Name) +
                     ", \"type\": " + quote(typeName(m.Params[p].Type)) +
                     ", \"byRef\": " + jsonBool((m.Params[p].Type & MKV_VT_BYREF) != 0) + "}");
  }
  // Unlike the text form, dispId is decimal and the parameter direction is left out. "hidden"
  // reflects the member's nonbrowsable flag, not the type's hidden flag.
  return "{\"name\": " + quote(m.Name) + ", \"dispId\": " + std::to_string(m.DispId) +
         ", \"kind\": " + quote(kindKeyword(m.Kind)) + ", \"type\": " + quote(typeName(m.Type)) +
         ", \"params\": [" + join(params, ", ") +
         "], \"hidden\": " + jsonBool((m.Flags & MKV_MEMBERFLAG_NONBROWSABLE) != 0) +
         ", \"defaultMember\": " + jsonBool((m.Flags & MKV_MEMBERFLAG_DEFAULTMEMBER) != 0) +
         ", \"helpString\": " + quote(m.HelpString) + ", \"category\": " + quote(m.Category) +
         ", \"propertyPage\": " + quote(m.PropertyPage) + "}";
}

// One type of the library as a JSON object: its attributes, the interfaces it implements and
// its members, one a line.
std::string typeJson(const TypeView& type) {
  std::string out = "    {\n";
  out += "      \"name\": " + quote(type.Attr.Name) + ",\n";
  out += "      \"kind\": " + quote(typeKeyword(type.Attr.Kind)) + ",\n";
  out += "      \"guid\": " + quote(guidText(type.Attr.Guid)) + ",\n";
  std::vector<std::string> flags;
  for (const std::string& word : typeFlagWords(type.Attr.Flags)) {
    flags.push_back(quote(word));
  }
  out += "      \"flags\": [" + join(flags, ", ") + "],\n";
  std::vector<std::string> pages;
  for (uint32_t i = 0; i < type.Attr.PropertyPageCount; ++i) {
    pages.push_back(quote(type.Attr.PropertyPages[i]));
  }
  out += "      \"propertyPages\": [" + join(pages, ", ") + "],\n";
  std::vector<std::string> impls;
  for (const auto& [impl, implFlags] : type.Implemented) {
    impls.push_back("{\"name\": " + quote(impl.Name) +
                    ", \"default\": " + jsonBool((implFlags & MKV_IMPLFLAG_DEFAULT) != 0) +
                    ", \"source\": " + jsonBool((implFlags & MKV_IMPLFLAG_SOURCE) != 0) + "}");
  }
  out += "      \"implements\": [" + join(impls, ", ") + "],\n";
  out += "      \"members\": [";
  for (size_t i = 0; i < type.Members.size(); ++i) {
    // A comma precedes every member after the first, so the array has no trailing comma.
    out += (i > 0 ? ",\n" : "\n") + std::string("        ") + memberJson(type.Members[i]);
  }
  // An empty member list closes as "[]" on the same line. The object ends without a newline or
  // comma, and the caller adds the separators.
  return out + (type.Members.empty() ? "]\n    }" : "\n      ]\n    }");
}

}  // namespace

std::string typeName(uint16_t type) {
  // The by-reference bit is masked first, so a by-reference String still names String. Unlisted
  // codes print as void, and the empty code prints as Variant.
  switch (type & ~MKV_VT_BYREF) {
    case MKV_VT_EMPTY:
      return "Variant";
    case MKV_VT_INT16:
      return "Int16";
    case MKV_VT_INT32:
      return "Int32";
    case MKV_VT_SINGLE:
      return "Single";
    case MKV_VT_DOUBLE:
      return "Double";
    case MKV_VT_BOOLEAN:
      return "Boolean";
    case MKV_VT_STRING:
      return "String";
    case MKV_VT_COLOUR:
      return "Colour";
    case MKV_VT_FONT:
      return "Font";
    default:
      return "void";
  }
}

std::string typeLibraryText(MkvTypeLib* lib) {
  MkvTypeLibAttr attr{};
  lib->Vtbl->GetLibAttr(lib, &attr);
  std::string out;
  // The library name is written unquoted here and after "library"; only the file version inside
  // fileversion(...) goes through quote.
  out += "// Type library " + std::string(attr.Name) + ", file version " + attr.FileVersion + "\n";
  out += "[\n  uuid(" + guidText(attr.Guid).substr(1, 36) + "),\n  version(" +
         std::to_string(attr.MajorVersion) + "." + std::to_string(attr.MinorVersion) +
         "),\n  fileversion(" + quote(attr.FileVersion) + ")\n]\nlibrary " + attr.Name + "\n{\n";
  const std::vector<TypeView> types = readTypes(lib);
  for (size_t t = 0; t < types.size(); ++t) {
    // A blank line separates consecutive types.
    out += (t > 0 ? "\n" : "") + typeText(types[t]);
  }
  out += "};\n";
  return out;
}

std::string typeLibraryJson(MkvTypeLib* lib) {
  MkvTypeLibAttr attr{};
  lib->Vtbl->GetLibAttr(lib, &attr);
  std::string out = "{\n";
  out += "  \"name\": " + quote(attr.Name) + ",\n";
  out += "  \"guid\": " + quote(guidText(attr.Guid)) + ",\n";
  out += "  \"version\": " +
         quote(std::to_string(attr.MajorVersion) + "." + std::to_string(attr.MinorVersion)) + ",\n";
  out += "  \"fileVersion\": " + quote(attr.FileVersion) + ",\n";
  out += "  \"types\": [";
  const std::vector<TypeView> types = readTypes(lib);
  for (size_t t = 0; t < types.size(); ++t) {
    // Types are separated by a comma and a newline, and an empty library gives an empty array.
    out += (t > 0 ? ",\n" : "\n") + typeJson(types[t]);
  }
  out += "\n  ]\n}\n";
  return out;
}

}  // namespace mkvorn::tools
