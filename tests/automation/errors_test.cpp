// Bad calls from a container: each gets a clear status and, where it has one, an error number,
// a description and the argument at fault; none crashes or leaks.
#include "mkvorn/hosts/automation/runtime.h"
#include "mkvorn/hosts/reference/reference_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "container_support.h"

namespace mkvorn::automation_test {
namespace {

// ASSERT cannot be used in a function that returns a value, so a parse failure is recorded as a
// non-fatal failure and the test goes on.
MkvGuid classId() {
  MkvGuid clsid{};
  EXPECT_EQ(mkvGuidFromString("{BDD65BD8-A8B0-4DE2-9A81-DD907FF4ED3E}", &clsid), S_OK);
  return clsid;
}

// Status is the expected result of the call; Number is the error number expected in the error
// information and ArgIndex the argument at fault, both 0 where the case has none.
struct BadCall {
  std::string_view Name;
  int32_t DispId;
  uint16_t Kind;
  std::function<std::vector<Var>()> Args;
  MkvStatus Status;
  int32_t Number;
  uint32_t ArgIndex;
};

// The status is printed in hexadecimal so that a failing case shows a readable code.
void PrintTo(const BadCall& c, std::ostream* out) {
  *out << c.Name << " -> " << hex(c.Status) << " error " << c.Number;
}

// Moves each Var into the vector; an initializer list would have to copy them.
std::vector<Var> args(Var a) {
  std::vector<Var> out;
  out.push_back(std::move(a));
  return out;
}

std::vector<Var> args(Var a, Var b) {
  std::vector<Var> out = args(std::move(a));
  out.push_back(std::move(b));
  return out;
}

// Identifiers are fixed here rather than looked up by name, so a call with a wrong kind reaches
// the member itself; 0 is Text, as the container test's assignment by identifier 0 shows.
constexpr int32_t kText = 0;
constexpr int32_t kValMin = 0x68030007;
constexpr int32_t kFont = 0x68030006;
constexpr int32_t kSelStart = 0x68030003;
constexpr int32_t kSetFocus = 0x6003002b;
constexpr int32_t kGetText = 0x6003002e;
constexpr int32_t kSetText = 0x6003002f;
constexpr uint16_t kGet = MKV_INVOKE_PROPERTYGET;
constexpr uint16_t kPut = MKV_INVOKE_PROPERTYPUT;
constexpr uint16_t kCall = MKV_INVOKE_METHOD;

// 40000 exceeds the Int16 range (largest 32767) and gives an overflow with error 6, while -1 fits
// an Int16 but the host refuses it, giving an exception with error 380; kind 8 is expected to be
// refused as an invalid argument.
const BadCall kBadCalls[] = {
    {"UnknownId", 12345, kGet, [] { return std::vector<Var>(); }, DISP_E_MEMBERNOTFOUND, 0, 0},
    {"PutWithoutValue", kText, kPut, [] { return std::vector<Var>(); }, DISP_E_BADPARAMCOUNT, 0, 0},
    {"GetWithArgument", kText, kGet, [] { return args(Var(u"x")); }, DISP_E_BADPARAMCOUNT, 0, 0},
    {"TextIntoDouble", kValMin, kPut, [] { return args(Var(u"abc")); }, DISP_E_TYPEMISMATCH, 13, 0},
    {"SelStartOverflow", kSelStart, kPut, [] { return args(Var::int32(40000)); }, DISP_E_OVERFLOW,
     6, 0},
    {"FontFromText", kFont, kPut, [] { return args(Var(u"Arial")); }, DISP_E_TYPEMISMATCH, 13, 0},
    {"MissingFont", kFont, kPut, [] { return args(Var::font(nullptr)); }, DISP_E_TYPEMISMATCH, 13,
     0},
    {"SetTextTwoArguments", kSetText, kCall, [] { return args(Var(u"1"), Var(u"2")); },
     DISP_E_BADPARAMCOUNT, 0, 0},
    {"SetTextFromFont", kSetText, kCall, [] { return args(Var::font(nullptr)); },
     DISP_E_TYPEMISMATCH, 13, 0},
    {"UnknownKindOfValue", kText, kPut, [] { return args(Var::raw(99)); }, DISP_E_TYPEMISMATCH, 13,
     0},
    {"ByReferenceWithoutPointer", kText, kPut,
     [] { return args(Var::raw(MKV_VT_STRING | MKV_VT_BYREF)); }, DISP_E_TYPEMISMATCH, 13, 0},
    {"UnknownKindOfCall", kText, 8, [] { return std::vector<Var>(); }, E_INVALIDARG, 0, 0},
    {"AssignToMethod", kSetFocus, kPut, [] { return args(Var(u"x")); }, DISP_E_MEMBERNOTFOUND, 0,
     0},
    {"ReadMethodAsProperty", kGetText, kGet, [] { return std::vector<Var>(); },
     DISP_E_MEMBERNOTFOUND, 0, 0},
    {"HostRefusesValue", kSelStart, kPut, [] { return args(Var::int16(-1)); }, DISP_E_EXCEPTION,
     380, 0},
};

class BadCallTest : public ::testing::TestWithParam<BadCall> {};

// Each case loads the library and places its own instance, so a bad call cannot disturb the next
// case.
TEST_P(BadCallTest, FailsClearly) {
  LoadedLibrary library;
  ASSERT_TRUE(library.loaded());
  MkvClassFactory* factory = nullptr;
  const MkvGuid clsid = classId();
  ASSERT_EQ(
      library.GetClassObject(&clsid, &MKV_IID_ClassFactory, reinterpret_cast<void**>(&factory)),
      S_OK);
  box::FixedLocale locale(u",", u".");
  RecordingSink sink;
  Placed placed(locale);
  placed.create(factory, sink);
  // The class object is released right after creation; the unload check at the end shows the
  // instance holds nothing that keeps the library.
  factory->Vtbl->Release(factory);

  const CallResult r =
      invoke(placed.Dispatch, GetParam().DispId, GetParam().Kind, GetParam().Args());
  // A failing case also prints the description the control gave.
  EXPECT_EQ(hex(r.Status), hex(GetParam().Status)) << r.Description;
  EXPECT_EQ(r.Number, GetParam().Number) << r.Description;
  EXPECT_EQ(r.ArgIndex, GetParam().ArgIndex);
  EXPECT_FALSE(r.Description.empty());
  // A refused call must leave the result empty, never a partial value.
  EXPECT_EQ(r.Value.type(), MKV_VT_EMPTY);

  placed.release();
  // The library can unload only if the failed call left no reference behind.
  EXPECT_EQ(library.CanUnloadNow(), S_OK);
}

INSTANTIATE_TEST_SUITE_P(Table, BadCallTest, ::testing::ValuesIn(kBadCalls),
                         [](const auto& p) { return std::string(p.param.Name); });

TEST(ClassObjectTest, RefusesBadRequests) {
  LoadedLibrary library;
  ASSERT_TRUE(library.loaded());
  const MkvGuid clsid = classId();
  void* object = nullptr;
  // An interface identifier passed as the class identifier is not a class the library serves.
  EXPECT_EQ(library.GetClassObject(&MKV_IID_Font, &MKV_IID_ClassFactory, &object),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(library.GetClassObject(&clsid, &MKV_IID_Font, &object), E_NOINTERFACE);
  EXPECT_EQ(library.GetClassObject(&clsid, &MKV_IID_ClassFactory, nullptr), E_POINTER);
  EXPECT_EQ(library.GetClassObject(nullptr, &MKV_IID_ClassFactory, &object), E_POINTER);
  // None of the four refusals writes to the output pointer.
  EXPECT_EQ(object, nullptr);

  MkvClassFactory* factory = nullptr;
  ASSERT_EQ(
      library.GetClassObject(&clsid, &MKV_IID_ClassFactory, reinterpret_cast<void**>(&factory)),
      S_OK);
  box::FixedLocale locale(u",", u".");
  reference::Host host(locale);
  // Wraps the host's site in the runtime's site interface; it is released at the end with the
  // other objects.
  MkvSite* site = automation::newSite(host.site());
  MkvErrorInfo error{};
  EXPECT_EQ(factory->Vtbl->CreateInstance(factory, nullptr, &MKV_IID_Dispatch, &object, &error),
            E_POINTER);
  EXPECT_EQ(factory->Vtbl->CreateInstance(factory, site, &MKV_IID_Font, &object, &error),
            E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  // Unlocking without a prior lock is refused rather than letting the lock count drop below zero.
  EXPECT_EQ(factory->Vtbl->LockServer(factory, 0), E_UNEXPECTED);

  MkvDispatch* control = nullptr;
  ASSERT_EQ(factory->Vtbl->CreateInstance(factory, site, &MKV_IID_Dispatch,
                                          reinterpret_cast<void**>(&control), &error),
            S_OK);
  EXPECT_EQ(control->Vtbl->QueryInterface(control, &MKV_IID_Font, &object), E_NOINTERFACE);
  int32_t id = 0;
  EXPECT_EQ(control->Vtbl->GetIdOfName(control, "NoSuchMember", &id), DISP_E_UNKNOWNNAME);
  MkvEventSource* source = nullptr;
  ASSERT_EQ(control->Vtbl->QueryInterface(control, &MKV_IID_EventSource,
                                          reinterpret_cast<void**>(&source)),
            S_OK);
  RecordingSink sink;
  uint32_t cookie = 0;
  // The source accepts only its event interface; the refused sink must not keep a reference, which
  // the count below checks.
  EXPECT_EQ(source->Vtbl->Advise(source, &MKV_IID_Dispatch, sink.dispatch(), &cookie),
            CONNECT_E_NOCONNECTION);
  // No connection was made, so cookie 77 names nothing and is refused.
  EXPECT_EQ(source->Vtbl->Unadvise(source, 77), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(sink.Refs, 1U);
  source->Vtbl->Release(source);
  control->Vtbl->Release(control);
  site->Vtbl->Release(site);
  factory->Vtbl->Release(factory);
  EXPECT_EQ(library.CanUnloadNow(), S_OK);
}

}  // namespace
}  // namespace mkvorn::automation_test
