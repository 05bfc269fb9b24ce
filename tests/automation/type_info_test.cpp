// The interface description and the type information built from it as a designer reads it: the
// library, the class and both interfaces with every member of the description, and the text and
// JSON forms that `mkvorn typelib` prints.
#include "mkvorn/hosts/automation/type_info.h"

#include "mkvorn/hosts/automation/interface_info.h"
#include "mkvorn/hosts/automation/object.h"
#include "mkvorn/hosts/automation/runtime.h"
#include "tools/type_library_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace mkvorn::automation_test {
namespace {

using automation::Ref;

// Each test gets a fresh type library; Lib holds its reference.
struct TypeLibFixture : ::testing::Test {
  Ref<MkvTypeLib> Lib{automation::newTypeLib()};

  // Fetches a type by position: index 0 is the default interface and 1 the event interface in the
  // tests below. A failed call is recorded as a test failure and returns an empty Ref.
  Ref<MkvTypeInfo> type(uint32_t index) {
    Ref<MkvTypeInfo> info;
    EXPECT_EQ(Lib->Vtbl->GetTypeInfo(Lib.get(), index, info.put()), S_OK);
    return info;
  }
  // Returns a zero-initialized attribute, filled by the type info.
  static MkvTypeAttr attrOf(const Ref<MkvTypeInfo>& info) {
    MkvTypeAttr attr{};
    EXPECT_EQ(info->Vtbl->GetTypeAttr(info.get(), &attr), S_OK);
    return attr;
  }
};

TEST_F(TypeLibFixture, DescribesTheLibraryAndTheClass) {
  MkvTypeLibAttr lib{};
  ASSERT_EQ(Lib->Vtbl->GetLibAttr(Lib.get(), &lib), S_OK);
  EXPECT_STREQ(lib.Name, "mkVorn");
  EXPECT_STREQ(lib.FileVersion, "1.0.0.3");
  EXPECT_EQ(lib.MajorVersion, 1);
  EXPECT_EQ(lib.MinorVersion, 0);
  // Three types in all: the class and its two interfaces.
  ASSERT_EQ(Lib->Vtbl->GetTypeInfoCount(Lib.get()), 3U);

  MkvGuid clsid{};
  // The class is looked up by its binary GUID, parsed from the text form.
  ASSERT_EQ(mkvGuidFromString(std::string(automation::kClassGuid).c_str(), &clsid), S_OK);
  Ref<MkvTypeInfo> coclass;
  ASSERT_EQ(Lib->Vtbl->GetTypeInfoOfGuid(Lib.get(), &clsid, coclass.put()), S_OK);
  const MkvTypeAttr attr = attrOf(coclass);
  EXPECT_STREQ(attr.Name, "maskVorn");
  EXPECT_EQ(attr.Kind, MKV_TKIND_CLASS);
  EXPECT_EQ(attr.Flags, MKV_TYPEFLAG_CANCREATE | MKV_TYPEFLAG_CONTROL);
  ASSERT_EQ(attr.PropertyPageCount, 2U);
  EXPECT_STREQ(attr.PropertyPages[0], "StandardFont");
  EXPECT_STREQ(attr.PropertyPages[1], "StandardColor");

  ASSERT_EQ(attr.ImplementedCount, 2U);
  // Expected in order: the dual default interface first, then the source dispinterface that
  // carries the events.
  const struct {
    const char* Name;
    int32_t Kind;
    uint32_t Flags;
    uint32_t ImplFlags;
  } kImplemented[] = {
      {"_maskVorn", MKV_TKIND_INTERFACE,
       MKV_TYPEFLAG_HIDDEN | MKV_TYPEFLAG_DUAL | MKV_TYPEFLAG_DISPATCHABLE, MKV_IMPLFLAG_DEFAULT},
      {"__maskVorn", MKV_TKIND_DISPINTERFACE, MKV_TYPEFLAG_HIDDEN | MKV_TYPEFLAG_DISPATCHABLE,
       MKV_IMPLFLAG_DEFAULT | MKV_IMPLFLAG_SOURCE},
  };
  for (uint32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(kImplemented[i].Name);
    Ref<MkvTypeInfo> impl;
    uint32_t implFlags = 0;
    ASSERT_EQ(coclass->Vtbl->GetImplementedType(coclass.get(), i, impl.put(), &implFlags), S_OK);
    const MkvTypeAttr implAttr = attrOf(impl);
    EXPECT_STREQ(implAttr.Name, kImplemented[i].Name);
    EXPECT_EQ(implAttr.Kind, kImplemented[i].Kind);
    EXPECT_EQ(implAttr.Flags, kImplemented[i].Flags);
    EXPECT_EQ(implFlags, kImplemented[i].ImplFlags);
  }
  // Index 2 is one past the two implemented types; a null flags pointer is given because the call
  // is expected to fail. An interface id that is not in the library gives TYPE_E_ELEMENTNOTFOUND.
  Ref<MkvTypeInfo> none;
  EXPECT_EQ(coclass->Vtbl->GetImplementedType(coclass.get(), 2, none.put(), nullptr),
            DISP_E_BADINDEX);
  EXPECT_EQ(Lib->Vtbl->GetTypeInfoOfGuid(Lib.get(), &MKV_IID_Dispatch, none.put()),
            TYPE_E_ELEMENTNOTFOUND);
}

// The interface table is what bindings generate type information from: identifiers must be
// unique, and the counts and the parameter prefixes must match the control's conventions.
TEST(InterfaceInfo, MembersAndEventsConsistent) {
  // insert().second is false on a repeat, so each duplicate id or name fails the test.
  std::set<int32_t> dispIds;
  std::set<std::string_view> names;
  int properties = 0;
  for (const automation::MemberInfo& m : automation::kMembers) {
    SCOPED_TRACE(std::string(m.Name));
    EXPECT_TRUE(dispIds.insert(m.DispId).second);
    EXPECT_TRUE(names.insert(m.Name).second);
    // findMember must return the table entry itself, not an equal copy.
    EXPECT_EQ(automation::findMember(m.DispId), &m);
    if (m.Kind != automation::MemberKind::Property) {
      EXPECT_TRUE(m.SetterParam.empty());
      continue;
    }
    ++properties;
    std::string_view prefix;
    // The setter parameter's prefix follows the property's type: for example a Double property's
    // setter parameter must start with "d". Any other type takes "s", except Text and Mask, which
    // take "New".
    switch (m.Type) {
      case automation::ValueType::Double:
        prefix = "d";
        break;
      case automation::ValueType::Boolean:
        prefix = "b";
        break;
      case automation::ValueType::Int16:
        prefix = "i";
        break;
      case automation::ValueType::Colour:
        prefix = "o";
        break;
      case automation::ValueType::Font:
        prefix = "f";
        break;
      default:
        prefix = m.Name == "Text" || m.Name == "Mask" ? "New" : "s";
    }
    EXPECT_TRUE(m.SetterParam.starts_with(prefix)) << m.SetterParam;
  }
  EXPECT_EQ(properties, 11);
  // 15 members: 11 properties and 4 others.
  EXPECT_EQ(std::size(automation::kMembers) - static_cast<size_t>(properties), 4U);
  EXPECT_EQ(automation::findMember(automation::kDispIdDefault)->Name, "Text");

  std::set<int32_t> eventIds;
  for (const automation::EventInfo& e : automation::kEvents) {
    EXPECT_TRUE(eventIds.insert(e.DispId).second) << e.Name;
    for (const automation::ParamInfo& p : e.Params) {
      EXPECT_TRUE(p.ByRef) << e.Name << "." << p.Name;
    }
  }
  EXPECT_EQ(eventIds.size(), 9U);
}

// Every member of the description appears in its place: a property as its get and its put, with
// the setter's parameter name, the browser flag and the design-time attributes.
TEST_F(TypeLibFixture, ListsEveryMemberOfTheDefaultInterface) {
  // Members are numbered in table order: each property takes two consecutive slots (get, then put)
  // and each other member one. A table that starts with one property and then one method gives 0
  // get, 1 put, 2 method.
  const Ref<MkvTypeInfo> iface = type(0);
  const MkvTypeAttr attr = attrOf(iface);
  EXPECT_EQ(attr.DefaultMemberId, 0);
  uint32_t index = 0;
  for (const automation::MemberInfo& m : automation::kMembers) {
    const bool isProperty = m.Kind == automation::MemberKind::Property;
    for (int32_t kind : isProperty
                            ? std::vector<int32_t>{MKV_MEMBER_PROPERTYGET, MKV_MEMBER_PROPERTYPUT}
                            : std::vector<int32_t>{MKV_MEMBER_METHOD}) {
      SCOPED_TRACE(std::string(m.Name) + " kind " + std::to_string(kind));
      MkvMemberDesc d{};
      ASSERT_EQ(iface->Vtbl->GetMember(iface.get(), index++, &d), S_OK);
      EXPECT_EQ(d.Name, m.Name);
      EXPECT_EQ(d.DispId, m.DispId);
      EXPECT_EQ(d.Kind, kind);
      EXPECT_EQ((d.Flags & MKV_MEMBERFLAG_NONBROWSABLE) != 0, m.Hidden);
      // The default-member flag is set exactly on dispatch id 0, which is Text, as checked above.
      EXPECT_EQ((d.Flags & MKV_MEMBERFLAG_DEFAULTMEMBER) != 0, m.DispId == 0);
      EXPECT_EQ(d.HelpString, m.HelpString);
      EXPECT_EQ(d.Category, m.Category);
      EXPECT_EQ(d.PropertyPage, m.PropertyPage);
      // A put takes exactly one parameter, named after the setter, and returns void.
      if (kind == MKV_MEMBER_PROPERTYPUT) {
        ASSERT_EQ(d.ParamCount, 1U);
        EXPECT_EQ(d.Params[0].Name, m.SetterParam);
        EXPECT_EQ(d.Type, MKV_VT_VOID);
      } else {
        ASSERT_EQ(d.ParamCount, m.Params.size());
        for (uint32_t p = 0; p < d.ParamCount; ++p) {
          EXPECT_EQ(d.Params[p].Name, m.Params[p].Name);
        }
      }
    }
  }
  // With 11 properties and 4 other members, the count is 11 × 2 + 4 = 26.
  EXPECT_EQ(attr.MemberCount, index);
  MkvMemberDesc past{};
  // One past the last member is refused.
  EXPECT_EQ(iface->Vtbl->GetMember(iface.get(), index, &past), DISP_E_BADINDEX);
}

TEST_F(TypeLibFixture, EventsTakeTheirArgumentsByReference) {
  const Ref<MkvTypeInfo> events = type(1);
  ASSERT_EQ(attrOf(events).MemberCount, std::size(automation::kEvents));
  for (uint32_t i = 0; i < std::size(automation::kEvents); ++i) {
    MkvMemberDesc d{};
    ASSERT_EQ(events->Vtbl->GetMember(events.get(), i, &d), S_OK);
    SCOPED_TRACE(d.Name);
    EXPECT_EQ(d.DispId, automation::kEvents[i].DispId);
    ASSERT_EQ(d.ParamCount, automation::kEvents[i].Params.size());
    for (uint32_t p = 0; p < d.ParamCount; ++p) {
      // Every event argument is by reference and both in and out, matching ByRef in the interface
      // table.
      EXPECT_NE(d.Params[p].Type & MKV_VT_BYREF, 0);
      EXPECT_EQ(d.Params[p].Flags, MKV_PARAMFLAG_IN | MKV_PARAMFLAG_OUT);
    }
  }
}

// The readable forms are whole transcripts, kept as golden files; MKVORN_UPDATE_GOLDEN=1
// rewrites them.
TEST_F(TypeLibFixture, ReadableFormsMatchTheirGoldenFiles) {
  // The JSON is parsed first, so malformed JSON or a wrong version or type count is caught before
  // the byte comparison.
  const std::string json = tools::typeLibraryJson(Lib.get());
  const nlohmann::json parsed = nlohmann::json::parse(json);
  EXPECT_EQ(parsed["fileVersion"], "1.0.0.3");
  EXPECT_EQ(parsed["types"].size(), 3U);
  const struct {
    const char* File;
    std::string Text;
  } kForms[] = {{"typelib.idl", tools::typeLibraryText(Lib.get())}, {"typelib.json", json}};
  for (const auto& form : kForms) {
    SCOPED_TRACE(form.File);
    const std::filesystem::path golden = std::filesystem::path(MKVORN_GOLDEN_DIR) / form.File;
    // Only a value starting with '1' rewrites the file. The file is then read back, so in that
    // mode the comparison always matches.
    if (const char* update = std::getenv("MKVORN_UPDATE_GOLDEN"); update && *update == '1') {
      std::filesystem::create_directories(golden.parent_path());
      // Binary mode keeps the bytes exact, line endings included.
      std::ofstream(golden, std::ios::binary) << form.Text;
    }
    // A missing golden file reads as empty, so the comparison below fails.
    std::ifstream in(golden, std::ios::binary);
    std::ostringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(form.Text, expected.str());
  }
}

}  // namespace
}  // namespace mkvorn::automation_test
