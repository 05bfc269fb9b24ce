#include "mkvorn/hosts/automation/type_info.h"

#include "mkvorn/hosts/automation/object.h"
#include "mkvorn/hosts/automation/values.h"
#include "mkvorn/shell/interface_info.h"

#include <cstdio>
#include <string_view>
#include <vector>

namespace mkvorn::automation {

namespace {

using shell::MemberKind;
using shell::ValueType;

uint16_t varTypeOf(ValueType type) {
  switch (type) {
    case ValueType::Void:
      return MKV_VT_VOID;
    case ValueType::String:
      return MKV_VT_STRING;
    case ValueType::Double:
      return MKV_VT_DOUBLE;
    case ValueType::Boolean:
      return MKV_VT_BOOLEAN;
    case ValueType::Int16:
      return MKV_VT_INT16;
    case ValueType::Single:
      return MKV_VT_SINGLE;
    case ValueType::Colour:
      return MKV_VT_COLOUR;
    case ValueType::Font:
      return MKV_VT_FONT;
  }
  return MKV_VT_VOID;
}

struct MemberRecord {
  std::string Name;
  int32_t DispId = 0;
  int32_t Kind = 0;
  uint32_t Flags = 0;
  uint16_t Type = MKV_VT_VOID;
  std::vector<std::string> ParamNames;
  std::vector<MkvParamDesc> Params;
  std::string HelpString;
  std::string Category;
  std::string PropertyPage;
};

struct TypeRecord {
  MkvGuid Guid{};
  std::string Name;
  int32_t Kind = 0;
  uint32_t Flags = 0;
  int32_t DefaultMemberId = 0;
  std::vector<MemberRecord> Members;
  std::vector<std::pair<TypeIndex, uint32_t>> Implemented;
  std::vector<std::string> PageNames;
  std::vector<const char*> Pages;
};

// Points each parameter description at its own copy of the name; a by-reference parameter is
// marked as such and as both read and written.
void linkParams(MemberRecord& m, std::span<const shell::ParamInfo> params) {
  for (const shell::ParamInfo& p : params) {
    m.ParamNames.emplace_back(p.Name);
  }
  for (size_t i = 0; i < params.size(); ++i) {
    const bool byRef = params[i].ByRef;
    const auto type = static_cast<uint16_t>(varTypeOf(params[i].Type) |
                                            (byRef ? static_cast<uint16_t>(MKV_VT_BYREF) : 0));
    const auto flags = static_cast<uint16_t>(byRef ? (MKV_PARAMFLAG_IN | MKV_PARAMFLAG_OUT)
                                                   : static_cast<int>(MKV_PARAMFLAG_IN));
    m.Params.push_back(MkvParamDesc{m.ParamNames[i].c_str(), type, flags});
  }
}

MemberRecord memberRecord(const shell::MemberInfo& info, int32_t kind) {
  MemberRecord m;
  m.Name = std::string(info.Name);
  m.DispId = info.DispId;
  m.Kind = kind;
  m.Flags =
      (info.Hidden ? static_cast<uint32_t>(MKV_MEMBERFLAG_NONBROWSABLE) : 0U) |
      (info.DispId == shell::kDispIdDefault ? static_cast<uint32_t>(MKV_MEMBERFLAG_DEFAULTMEMBER)
                                            : 0U);
  m.HelpString = std::string(info.HelpString);
  m.Category = std::string(info.Category);
  m.PropertyPage = std::string(info.PropertyPage);
  if (kind == MKV_MEMBER_PROPERTYPUT) {
    m.Type = MKV_VT_VOID;
    const shell::ParamInfo value[] = {{info.SetterParam, info.Type, false}};
    linkParams(m, value);
  } else {
    m.Type = varTypeOf(info.Type);
    linkParams(m, info.Params);
  }
  return m;
}

// A dual interface is bound by dispatch and directly; any other is a dispatch interface.
void describeInterface(TypeRecord& type, const shell::InterfaceInfo& info) {
  type.Guid = guidOf(info.Guid);
  type.Name = std::string(info.Name);
  type.Kind = info.Dual ? MKV_TKIND_INTERFACE : MKV_TKIND_DISPINTERFACE;
  type.Flags = static_cast<uint32_t>(MKV_TYPEFLAG_DISPATCHABLE) |
               (info.Dual ? static_cast<uint32_t>(MKV_TYPEFLAG_DUAL) : 0U) |
               (info.Hidden ? static_cast<uint32_t>(MKV_TYPEFLAG_HIDDEN) : 0U);
}

std::vector<TypeRecord> buildModel() {
  std::vector<TypeRecord> types(3);

  TypeRecord& iface = types[static_cast<size_t>(TypeIndex::DefaultInterface)];
  describeInterface(iface, shell::kDefaultInterface);
  iface.DefaultMemberId = shell::kDispIdDefault;
  for (const shell::MemberInfo& info : shell::kMembers) {
    if (info.Kind == MemberKind::Property) {
      iface.Members.push_back(memberRecord(info, MKV_MEMBER_PROPERTYGET));
      iface.Members.push_back(memberRecord(info, MKV_MEMBER_PROPERTYPUT));
    } else {
      iface.Members.push_back(memberRecord(info, MKV_MEMBER_METHOD));
    }
  }

  TypeRecord& events = types[static_cast<size_t>(TypeIndex::EventInterface)];
  describeInterface(events, shell::kEventInterface);
  events.DefaultMemberId = 0;
  for (const shell::EventInfo& info : shell::kEvents) {
    MemberRecord m;
    m.Name = std::string(info.Name);
    m.DispId = info.DispId;
    m.Kind = MKV_MEMBER_METHOD;
    m.Type = MKV_VT_VOID;
    linkParams(m, info.Params);
    events.Members.push_back(std::move(m));
  }

  TypeRecord& coclass = types[static_cast<size_t>(TypeIndex::Class)];
  coclass.Guid = guidOf(shell::kClassGuid);
  coclass.Name = std::string(shell::kClassName);
  coclass.Kind = MKV_TKIND_CLASS;
  coclass.Flags = MKV_TYPEFLAG_CANCREATE | MKV_TYPEFLAG_CONTROL;
  coclass.Implemented = {{TypeIndex::DefaultInterface, MKV_IMPLFLAG_DEFAULT},
                         {TypeIndex::EventInterface, MKV_IMPLFLAG_DEFAULT | MKV_IMPLFLAG_SOURCE}};
  for (std::string_view page : shell::kPropertyPages) {
    coclass.PageNames.emplace_back(page);
  }
  for (const std::string& page : coclass.PageNames) {
    coclass.Pages.push_back(page.c_str());
  }
  return types;
}

// The model lives as long as the process (or the loaded library), so the texts handed out
// stay valid.
const std::vector<TypeRecord>& model() {
  static const std::vector<TypeRecord> types = buildModel();
  return types;
}

const std::string& libraryName() {
  static const std::string name(shell::kTypeLibraryName);
  return name;
}

const std::string& fileVersion() {
  static const std::string version(shell::kVersion);
  return version;
}

// The library and its types as one object: each type is a face of it, so a type keeps its
// library alive and no reference cycle arises.
class TypeLibrary final : public RefCounted {
 public:
  void* findInterface(const MkvGuid& iid) override {
    if (iid == MKV_IID_Unknown || iid == MKV_IID_TypeLib) {
      return &m_libFace;
    }
    return nullptr;
  }

  MkvTypeLib* lib() { return m_libFace.as<MkvTypeLib>(); }
  MkvTypeInfo* type(TypeIndex index) {
    addRef();
    return m_typeFaces[static_cast<size_t>(index)].as<MkvTypeInfo>();
  }

  static const MkvTypeLibVtbl kLibVtbl;
  static const MkvTypeInfoVtbl kTypeVtbl;

 private:
  // A type face answers for its own interface; its reference count is the library's.
  static MkvStatus typeQueryInterface(void* self, const MkvGuid* iid, void** object) {
    if (object == nullptr || iid == nullptr) {
      return E_POINTER;
    }
    *object = nullptr;
    if (!(*iid == MKV_IID_Unknown || *iid == MKV_IID_TypeInfo)) {
      return E_NOINTERFACE;
    }
    ownerOf<TypeLibrary>(self).addRef();
    *object = self;
    return S_OK;
  }

  static const TypeRecord& recordOf(MkvTypeInfo* self) {
    TypeLibrary& lib = ownerOf<TypeLibrary>(self);
    const auto index = static_cast<size_t>(reinterpret_cast<Face*>(self) - lib.m_typeFaces);
    return model()[index];
  }

  static MkvStatus GetLibAttr(MkvTypeLib* /*self*/, MkvTypeLibAttr* attr) {
    if (attr == nullptr) {
      return E_POINTER;
    }
    attr->Guid = guidOf(shell::kTypeLibraryGuid);
    attr->Name = libraryName().c_str();
    attr->MajorVersion = shell::kTypeLibraryVersion[0];
    attr->MinorVersion = shell::kTypeLibraryVersion[1];
    attr->FileVersion = fileVersion().c_str();
    return S_OK;
  }

  static uint32_t GetTypeInfoCount(MkvTypeLib* /*self*/) {
    return static_cast<uint32_t>(model().size());
  }

  static MkvStatus GetTypeInfo(MkvTypeLib* self, uint32_t index, MkvTypeInfo** info) {
    if (info == nullptr) {
      return E_POINTER;
    }
    *info = nullptr;
    if (index >= model().size()) {
      return DISP_E_BADINDEX;
    }
    *info = ownerOf<TypeLibrary>(self).type(static_cast<TypeIndex>(index));
    return S_OK;
  }

  static MkvStatus GetTypeInfoOfGuid(MkvTypeLib* self, const MkvGuid* guid, MkvTypeInfo** info) {
    if (info == nullptr || guid == nullptr) {
      return E_POINTER;
    }
    *info = nullptr;
    for (size_t i = 0; i < model().size(); ++i) {
      if (model()[i].Guid == *guid) {
        *info = ownerOf<TypeLibrary>(self).type(static_cast<TypeIndex>(i));
        return S_OK;
      }
    }
    return TYPE_E_ELEMENTNOTFOUND;
  }

  static MkvStatus GetTypeAttr(MkvTypeInfo* self, MkvTypeAttr* attr) {
    if (attr == nullptr) {
      return E_POINTER;
    }
    const TypeRecord& t = recordOf(self);
    attr->Guid = t.Guid;
    attr->Name = t.Name.c_str();
    attr->Kind = t.Kind;
    attr->Flags = t.Flags;
    attr->MemberCount = static_cast<uint32_t>(t.Members.size());
    attr->ImplementedCount = static_cast<uint32_t>(t.Implemented.size());
    attr->DefaultMemberId = t.DefaultMemberId;
    attr->PropertyPageCount = static_cast<uint32_t>(t.Pages.size());
    attr->PropertyPages = t.Pages.empty() ? nullptr : t.Pages.data();
    return S_OK;
  }

  static MkvStatus GetMember(MkvTypeInfo* self, uint32_t index, MkvMemberDesc* desc) {
    if (desc == nullptr) {
      return E_POINTER;
    }
    const TypeRecord& t = recordOf(self);
    if (index >= t.Members.size()) {
      return DISP_E_BADINDEX;
    }
    const MemberRecord& m = t.Members[index];
    desc->Name = m.Name.c_str();
    desc->DispId = m.DispId;
    desc->Kind = m.Kind;
    desc->Flags = m.Flags;
    desc->Type = m.Type;
    desc->ParamCount = static_cast<uint32_t>(m.Params.size());
    desc->Params = m.Params.empty() ? nullptr : m.Params.data();
    desc->HelpString = m.HelpString.c_str();
    desc->Category = m.Category.c_str();
    desc->PropertyPage = m.PropertyPage.c_str();
    return S_OK;
  }

  static MkvStatus GetImplementedType(MkvTypeInfo* self, uint32_t index, MkvTypeInfo** info,
                                      uint32_t* implFlags) {
    if (info == nullptr) {
      return E_POINTER;
    }
    *info = nullptr;
    const TypeRecord& t = recordOf(self);
    if (index >= t.Implemented.size()) {
      return DISP_E_BADINDEX;
    }
    *info = ownerOf<TypeLibrary>(self).type(t.Implemented[index].first);
    if (implFlags != nullptr) {
      *implFlags = t.Implemented[index].second;
    }
    return S_OK;
  }

  static MkvStatus GetContainingTypeLib(MkvTypeInfo* self, MkvTypeLib** lib, uint32_t* index) {
    if (lib == nullptr) {
      return E_POINTER;
    }
    TypeLibrary& owner = ownerOf<TypeLibrary>(self);
    if (index != nullptr) {
      *index = static_cast<uint32_t>(reinterpret_cast<Face*>(self) - owner.m_typeFaces);
    }
    owner.addRef();
    *lib = owner.lib();
    return S_OK;
  }

  Face m_libFace{&kLibVtbl, this};
  Face m_typeFaces[3] = {{&kTypeVtbl, this}, {&kTypeVtbl, this}, {&kTypeVtbl, this}};
};

const MkvTypeLibVtbl TypeLibrary::kLibVtbl = {
    MKVORN_UNKNOWN_ENTRIES, &TypeLibrary::GetLibAttr, &TypeLibrary::GetTypeInfoCount,
    &TypeLibrary::GetTypeInfo, &TypeLibrary::GetTypeInfoOfGuid};

const MkvTypeInfoVtbl TypeLibrary::kTypeVtbl = {
    &TypeLibrary::typeQueryInterface,  &unknownAddRef,          &unknownRelease,
    &TypeLibrary::GetTypeAttr,         &TypeLibrary::GetMember, &TypeLibrary::GetImplementedType,
    &TypeLibrary::GetContainingTypeLib};

// ---- Rendering
// -----------------------------------------------------------------------------------

std::string hexId(int32_t id) {
  if (id < 0) {
    return std::to_string(id);
  }
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(id));
  return text;
}

std::string quote(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string join(const std::vector<std::string>& items, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    out += (i > 0 ? std::string(separator) : std::string()) + items[i];
  }
  return out;
}

struct TypeView {
  MkvTypeAttr Attr{};
  std::vector<MkvMemberDesc> Members;
  std::vector<std::pair<MkvTypeAttr, uint32_t>> Implemented;
};

TypeView readType(MkvTypeInfo* info) {
  TypeView view;
  info->Vtbl->GetTypeAttr(info, &view.Attr);
  for (uint32_t i = 0; i < view.Attr.MemberCount; ++i) {
    MkvMemberDesc desc{};
    info->Vtbl->GetMember(info, i, &desc);
    view.Members.push_back(desc);
  }
  for (uint32_t i = 0; i < view.Attr.ImplementedCount; ++i) {
    Ref<MkvTypeInfo> impl;
    uint32_t flags = 0;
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
  std::string direction = (p.Flags & MKV_PARAMFLAG_OUT) != 0 ? "[in, out] " : "[in] ";
  return direction + typeName(static_cast<uint16_t>(p.Type & ~MKV_VT_BYREF)) +
         (byRef ? "* " : " ") + p.Name;
}

std::string memberLine(const MkvMemberDesc& m) {
  std::vector<std::string> attrs = {"id(" + hexId(m.DispId) + ")"};
  if (m.Kind != MKV_MEMBER_METHOD) {
    attrs.push_back(kindKeyword(m.Kind));
  }
  if ((m.Flags & MKV_MEMBERFLAG_DEFAULTMEMBER) != 0) {
    attrs.emplace_back("defaultmember");
  }
  if ((m.Flags & MKV_MEMBERFLAG_NONBROWSABLE) != 0) {
    attrs.emplace_back("nonbrowsable");
  }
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

}  // namespace

MkvTypeLib* newTypeLib() {
  return (new TypeLibrary)->lib();
}

MkvTypeInfo* newTypeInfo(TypeIndex index) {
  auto* lib = new TypeLibrary;
  MkvTypeInfo* info = lib->type(index);
  lib->release();
  return info;
}

std::string typeName(uint16_t type) {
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
  out += "// Type library " + std::string(attr.Name) + ", file version " + attr.FileVersion + "\n";
  out += "[\n  uuid(" + guidText(attr.Guid).substr(1, 36) + "),\n  version(" +
         std::to_string(attr.MajorVersion) + "." + std::to_string(attr.MinorVersion) +
         "),\n  fileversion(" + quote(attr.FileVersion) + ")\n]\nlibrary " + attr.Name + "\n{\n";
  const std::vector<TypeView> types = readTypes(lib);
  for (size_t t = 0; t < types.size(); ++t) {
    const TypeView& type = types[t];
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
    out += (t > 0 ? "\n" : "") + std::string("  [\n    ") + join(attrs, ",\n    ") + "\n  ]\n";
    out += "  " + typeKeyword(type.Attr.Kind) + " " + type.Attr.Name;
    out += type.Attr.Kind == MKV_TKIND_INTERFACE ? " : dispatch\n  {\n" : "\n  {\n";
    for (const MkvMemberDesc& m : type.Members) {
      out += "    " + memberLine(m) + "\n";
    }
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
    out += "  };\n";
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
    const TypeView& type = types[t];
    out += t > 0 ? ",\n    {\n" : "\n    {\n";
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
      impls.push_back(
          "{\"name\": " + quote(impl.Name) +
          ", \"default\": " + ((implFlags & MKV_IMPLFLAG_DEFAULT) != 0 ? "true" : "false") +
          ", \"source\": " + ((implFlags & MKV_IMPLFLAG_SOURCE) != 0 ? "true" : "false") + "}");
    }
    out += "      \"implements\": [" + join(impls, ", ") + "],\n";
    out += "      \"members\": [";
    for (size_t i = 0; i < type.Members.size(); ++i) {
      const MkvMemberDesc& m = type.Members[i];
      std::vector<std::string> params;
      for (uint32_t p = 0; p < m.ParamCount; ++p) {
        params.push_back("{\"name\": " + quote(m.Params[p].Name) +
                         ", \"type\": " + quote(typeName(m.Params[p].Type)) + ", \"byRef\": " +
                         ((m.Params[p].Type & MKV_VT_BYREF) != 0 ? "true" : "false") + "}");
      }
      out += i > 0 ? ",\n" : "\n";
      out += "        {\"name\": " + quote(m.Name) + ", \"dispId\": " + std::to_string(m.DispId) +
             ", \"kind\": " + quote(kindKeyword(m.Kind)) +
             ", \"type\": " + quote(typeName(m.Type)) + ", \"params\": [" + join(params, ", ") +
             "], \"hidden\": " + ((m.Flags & MKV_MEMBERFLAG_NONBROWSABLE) != 0 ? "true" : "false") +
             ", \"defaultMember\": " +
             ((m.Flags & MKV_MEMBERFLAG_DEFAULTMEMBER) != 0 ? "true" : "false") +
             ", \"helpString\": " + quote(m.HelpString) + ", \"category\": " + quote(m.Category) +
             ", \"propertyPage\": " + quote(m.PropertyPage) + "}";
    }
    out += type.Members.empty() ? "]\n    }" : "\n      ]\n    }";
  }
  out += "\n  ]\n}\n";
  return out;
}

}  // namespace mkvorn::automation
