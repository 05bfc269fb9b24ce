/*
 * Builds one fixed table of three type records from the interface description and serves it
 * through C vtables. The records are the default interface with its members, the event interface
 * with its events, and the class with its implemented interfaces and property pages. A TypeLibrary
 * object carries one library face and three type faces. Each face's static entry finds its owning
 * object, and a type face's position in its array is its index into the table. All references are
 * counted on the library, so any face handed out keeps the others alive.
 */
#include "mkvorn/hosts/automation/type_info.h"

#include "mkvorn/hosts/automation/interface_info.h"
#include "mkvorn/hosts/automation/object.h"
#include "mkvorn/hosts/automation/values.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mkvorn::automation {

namespace {

// Maps the description's value types to the runtime's variant tags, one to one.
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
  // Reached only for a value outside the enumeration, which is described as void.
  return MKV_VT_VOID;
}

// One entry of a type's member list; Params holds pointers to the texts in ParamNames, so
// linkParams fills both together.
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

// Implemented pairs a type's index with its implementation flags, and Pages holds pointers to the
// texts in PageNames; only the class record fills either.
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
void linkParams(MemberRecord& m, std::span<const ParamInfo> params) {
  // All names are copied before any pointer is taken, so no emplace_back in this call moves a text
  // that a c_str pointer already points into.
  for (const ParamInfo& p : params) {
    m.ParamNames.emplace_back(p.Name);
  }
  for (size_t i = 0; i < params.size(); ++i) {
    const bool byRef = params[i].ByRef;
    // For example, a by-reference Double parameter gets MKV_VT_DOUBLE | MKV_VT_BYREF with flags IN
    // | OUT, while a by-value one gets MKV_VT_DOUBLE with IN only.
    const auto type = static_cast<uint16_t>(varTypeOf(params[i].Type) |
                                            (byRef ? static_cast<uint16_t>(MKV_VT_BYREF) : 0));
    const auto flags = static_cast<uint16_t>(byRef ? (MKV_PARAMFLAG_IN | MKV_PARAMFLAG_OUT)
                                                   : static_cast<int>(MKV_PARAMFLAG_IN));
    m.Params.push_back(MkvParamDesc{m.ParamNames[i].c_str(), type, flags});
  }
}

MemberRecord memberRecord(const MemberInfo& info, int32_t kind) {
  MemberRecord m;
  m.Name = std::string(info.Name);
  m.DispId = info.DispId;
  m.Kind = kind;
  m.Flags =
      (info.Hidden ? static_cast<uint32_t>(MKV_MEMBERFLAG_NONBROWSABLE) : 0U) |
      (info.DispId == kDispIdDefault ? static_cast<uint32_t>(MKV_MEMBERFLAG_DEFAULTMEMBER) : 0U);
  m.HelpString = std::string(info.HelpString);
  m.Category = std::string(info.Category);
  m.PropertyPage = std::string(info.PropertyPage);
  // A property's put entry returns void and takes one by-value parameter, named by SetterParam and
  // typed as the property; the get entry and methods use the member's own return type and
  // parameter list.
  if (kind == MKV_MEMBER_PROPERTYPUT) {
    m.Type = MKV_VT_VOID;
    const std::array value = {ParamInfo{info.SetterParam, info.Type, false}};
    linkParams(m, value);
  } else {
    m.Type = varTypeOf(info.Type);
    linkParams(m, info.Params);
  }
  return m;
}

// A dual interface is bound by dispatch and directly; any other is a dispatch interface.
void describeInterface(TypeRecord& type, const InterfaceInfo& info) {
  type.Guid = guidOf(info.Guid);
  type.Name = std::string(info.Name);
  type.Kind = info.Dual ? MKV_TKIND_INTERFACE : MKV_TKIND_DISPINTERFACE;
  type.Flags = static_cast<uint32_t>(MKV_TYPEFLAG_DISPATCHABLE) |
               (info.Dual ? static_cast<uint32_t>(MKV_TYPEFLAG_DUAL) : 0U) |
               (info.Hidden ? static_cast<uint32_t>(MKV_TYPEFLAG_HIDDEN) : 0U);
}

std::vector<TypeRecord> buildModel() {
  // The three records sit at the positions given by TypeIndex, and that count must match
  // m_typeFaces, whose position is the record index.
  std::vector<TypeRecord> types(3);

  TypeRecord& iface = types[static_cast<size_t>(TypeIndex::DefaultInterface)];
  describeInterface(iface, kDefaultInterface);
  iface.DefaultMemberId = kDispIdDefault;
  for (const MemberInfo& info : kMembers) {
    // Each property yields two entries with the same DispId, get first and then put, so member
    // indices count properties twice.
    if (info.Kind == MemberKind::Property) {
      iface.Members.push_back(memberRecord(info, MKV_MEMBER_PROPERTYGET));
      iface.Members.push_back(memberRecord(info, MKV_MEMBER_PROPERTYPUT));
    } else {
      iface.Members.push_back(memberRecord(info, MKV_MEMBER_METHOD));
    }
  }

  TypeRecord& events = types[static_cast<size_t>(TypeIndex::EventInterface)];
  describeInterface(events, kEventInterface);
  // The event interface has no default member.
  events.DefaultMemberId = 0;
  // Each event becomes a void method with its parameters and no flags, help text, category or
  // page.
  for (const EventInfo& info : kEvents) {
    MemberRecord m;
    m.Name = std::string(info.Name);
    m.DispId = info.DispId;
    m.Kind = MKV_MEMBER_METHOD;
    m.Type = MKV_VT_VOID;
    linkParams(m, info.Params);
    events.Members.push_back(std::move(m));
  }

  TypeRecord& coclass = types[static_cast<size_t>(TypeIndex::Class)];
  coclass.Guid = guidOf(kClassGuid);
  coclass.Name = std::string(kClassName);
  coclass.Kind = MKV_TKIND_CLASS;
  coclass.Flags = MKV_TYPEFLAG_CANCREATE | MKV_TYPEFLAG_CONTROL;
  // The class implements both interfaces as defaults, and the event interface is also marked as
  // the source of events.
  coclass.Implemented = {{TypeIndex::DefaultInterface, MKV_IMPLFLAG_DEFAULT},
                         {TypeIndex::EventInterface, MKV_IMPLFLAG_DEFAULT | MKV_IMPLFLAG_SOURCE}};
  for (std::string_view page : kPropertyPages) {
    coclass.PageNames.emplace_back(page);
  }
  // Page pointers are taken only after every name is in PageNames, so growth of that vector cannot
  // move them afterwards.
  for (const std::string& page : coclass.PageNames) {
    coclass.Pages.push_back(page.c_str());
  }
  return types;
}

// The model lives as long as the process (or the loaded library), so the texts handed out
// stay valid.
const std::vector<TypeRecord>& model() {
  // A function-local static is built once, on the first call, and C++ makes that initialisation
  // happen only once even when threads race.
  static const std::vector<TypeRecord> types = buildModel();
  return types;
}

// Held in a static so the c_str pointer given out by GetLibAttr stays valid.
const std::string& libraryName() {
  static const std::string name(kTypeLibraryName);
  return name;
}

const std::string& fileVersion() {
  static const std::string version(kVersion);
  return version;
}

// The library and its types as one object: each type is a face of it, so a type keeps its
// library alive and no reference cycle arises.
class TypeLibrary final : public RefCounted {
 public:
  // The library face answers only for Unknown and TypeLib; the type faces answer through
  // typeQueryInterface instead.
  void* findInterface(const MkvGuid& iid) override {
    if (iid == MKV_IID_Unknown || iid == MKV_IID_TypeLib) {
      return &m_libFace;
    }
    return nullptr;
  }

  MkvTypeLib* lib() { return m_libFace.as<MkvTypeLib>(); }
  // Adds the caller's reference on the library before handing out the type face.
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
    // The reference goes on the library, since every face shares its count.
    ownerOf<TypeLibrary>(self).addRef();
    *object = self;
    return S_OK;
  }

  static const TypeRecord& recordOf(MkvTypeInfo* self) {
    auto& lib = ownerOf<TypeLibrary>(self);
    // The face's distance from the start of m_typeFaces is the record index; for example, the face
    // at m_typeFaces[1] reads record 1, the event interface.
    const auto index = static_cast<size_t>(reinterpret_cast<Face*>(self) - lib.m_typeFaces.data());
    return model()[index];
  }

  static MkvStatus GetLibAttr(MkvTypeLib* /*self*/, MkvTypeLibAttr* attr) {
    if (attr == nullptr) {
      return E_POINTER;
    }
    attr->Guid = guidOf(kTypeLibraryGuid);
    attr->Name = libraryName().c_str();
    attr->MajorVersion = kTypeLibraryVersion[0];
    attr->MinorVersion = kTypeLibraryVersion[1];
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
    // Any index from 3 on is refused, with *info already cleared.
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
    // Searches the type records' identifiers only, so the library's own identifier is not found
    // here.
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
    // Empty arrays are given as null pointers rather than as pointers to nothing.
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
    auto& owner = ownerOf<TypeLibrary>(self);
    // The optional index is found by the same pointer difference that recordOf uses.
    if (index != nullptr) {
      *index = static_cast<uint32_t>(reinterpret_cast<Face*>(self) - owner.m_typeFaces.data());
    }
    // The library face is returned with a new reference, which the caller releases.
    owner.addRef();
    *lib = owner.lib();
    return S_OK;
  }

  Face m_libFace{&kLibVtbl, this};
  // One face per record, each with the shared type vtable and this object as owner.
  std::array<Face, 3> m_typeFaces = {{{&kTypeVtbl, this}, {&kTypeVtbl, this}, {&kTypeVtbl, this}}};
};

const MkvTypeLibVtbl TypeLibrary::kLibVtbl = {
    MKVORN_UNKNOWN_ENTRIES, &TypeLibrary::GetLibAttr, &TypeLibrary::GetTypeInfoCount,
    &TypeLibrary::GetTypeInfo, &TypeLibrary::GetTypeInfoOfGuid};

// Type faces use the generic AddRef and Release with their own QueryInterface.
const MkvTypeInfoVtbl TypeLibrary::kTypeVtbl = {
    &TypeLibrary::typeQueryInterface,  &unknownAddRef,          &unknownRelease,
    &TypeLibrary::GetTypeAttr,         &TypeLibrary::GetMember, &TypeLibrary::GetImplementedType,
    &TypeLibrary::GetContainingTypeLib};

}  // namespace

// The library face is returned without a further addRef.
MkvTypeLib* newTypeLib() {
  return (new TypeLibrary)->lib();
}

// type() adds the caller's reference before release, so the library is still alive when that
// reference is taken.
MkvTypeInfo* newTypeInfo(TypeIndex index) {
  auto* lib = new TypeLibrary;
  MkvTypeInfo* info = lib->type(index);
  lib->release();
  return info;
}

}  // namespace mkvorn::automation
