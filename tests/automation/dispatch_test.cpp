// Properties, methods and events of a created instance by dispatch identifier: values converted
// to each property's type, fonts kept by identity, settings saved and loaded through a
// container's property bag, and every box notification reaching the container's sink.
#include "automation/site_bridge.h"
#include "mkvorn/hosts/automation/runtime.h"
#include "mkvorn/hosts/reference/reference_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "container_support.h"

namespace mkvorn::automation_test {
namespace {

// The kind and value of a result, written out for comparison.
std::string describe(const Var& v) {
  // Turns a result into one string of kind and value, so a table row can state its expectation as
  // text; a kind not listed below comes out as "kind" and its number, so a property answering with
  // an unexpected type fails visibly instead of matching.
  const MkvVariant& raw = *v;
  switch (raw.Type) {
    case MKV_VT_STRING: {
      // The UTF-8 copy belongs to the caller, so it is copied into out before mkvFree lets it go.
      char* text = mkvStringToUtf8(raw.Value.String);
      std::string out = "String " + std::string(text);
      mkvFree(text);
      return out;
    }
    case MKV_VT_DOUBLE: {
      // Default stream formatting prints 1.5 as "1.5", 9 as "9" and -1 as "-1", the forms the
      // table's Reads strings expect.
      std::ostringstream out;
      out << "Double " << raw.Value.Double;
      return out.str();
    }
    case MKV_VT_BOOLEAN:
      // The table expects true to read as "Boolean -1" and false as "Boolean 0", so the control
      // reports true as -1.
      return "Boolean " + std::to_string(raw.Value.Boolean);
    case MKV_VT_INT16:
      return "Int16 " + std::to_string(raw.Value.Int16);
    case MKV_VT_COLOUR:
      // The colour is printed as an unsigned decimal: the system colour 0x80000005 reads "Colour
      // 2147483653".
      return "Colour " + std::to_string(raw.Value.Colour);
    default:
      return "kind " + std::to_string(raw.Type);
  }
}

// Each test gets a freshly loaded library, its class object and one instance placed on the
// fixture's own host with m_sink advised.
class InstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, so no test runs against a library that failed
    // to load.
    ASSERT_TRUE(m_library.loaded());
    MkvGuid clsid{};
    ASSERT_EQ(mkvGuidFromString("{BDD65BD8-A8B0-4DE2-9A81-DD907FF4ED3E}", &clsid), S_OK);
    ASSERT_EQ(m_library.GetClassObject(&clsid, &MKV_IID_ClassFactory,
                                       reinterpret_cast<void**>(&m_factory)),
              S_OK);
    // Places the instance on a site of m_placed's host and connects m_sink to its events.
    m_placed.create(m_factory, m_sink);
  }
  // The order matters: the instance goes before the class object, and only when both are gone may
  // the library report that it can unload.
  void TearDown() override {
    m_placed.release();
    if (m_factory != nullptr) {
      m_factory->Vtbl->Release(m_factory);
    }
    // One reference left means only the sink's own reference remains: the control dropped the one
    // it took when the sink was advised.
    EXPECT_EQ(m_sink.Refs, 1U);
    EXPECT_EQ(m_library.CanUnloadNow(), S_OK);
  }

  MkvDispatch* control() { return m_placed.Dispatch; }

  // Members are built in declaration order, so m_locale exists before m_placed is constructed from
  // it.
  LoadedLibrary m_library;
  box::FixedLocale m_locale{u",", u"."};
  RecordingSink m_sink;
  Placed m_placed{m_locale};
  MkvClassFactory* m_factory = nullptr;
};

// Value is a function so each run builds a fresh Var; Reads is the text describe() must give after
// the value is read back.
struct PropertyCase {
  std::string_view Name;
  const char* Property;
  std::function<Var()> Value;
  std::string_view Reads;
};

// Lets the test framework print a failing case as its property and expected reading.
void PrintTo(const PropertyCase& c, std::ostream* out) {
  *out << c.Property << " reads " << c.Reads;
}

// Values are converted to each property's type: "2,5" reads 2.5 because the locale's decimal
// separator is ",", true into ValMax reads -1, and 2.5 into SelStart rounds half to even, giving
// 2.
const PropertyCase kPropertyCases[] = {
    {"TextPlain", "Text", [] { return Var(u"abc"); }, "String abc"},
    {"TextFromNumber", "Text", [] { return Var::int32(42); }, "String 42"},
    {"Mask", "Mask", [] { return Var(u"99-99"); }, "String 99-99"},
    {"ValMinDouble", "ValMin", [] { return Var::real(1.5); }, "Double 1.5"},
    {"ValMinFromLocaleText", "ValMin", [] { return Var(u"2,5"); }, "Double 2.5"},
    {"ValMaxFromInt16", "ValMax", [] { return Var::int16(7); }, "Double 7"},
    {"ValMaxFromBoolean", "ValMax", [] { return Var::boolean(true); }, "Double -1"},
    {"EnabledFalse", "Enabled", [] { return Var::boolean(false); }, "Boolean 0"},
    {"EnabledFromNumber", "Enabled", [] { return Var::int16(5); }, "Boolean -1"},
    {"EnabledFromWord", "Enabled", [] { return Var(u"True"); }, "Boolean -1"},
    {"LockedTrue", "Locked", [] { return Var::boolean(true); }, "Boolean -1"},
    {"BackColorSystem", "BackColor", [] { return Var::colour(0x80000005U); }, "Colour 2147483653"},
    {"BackColorFromInt32", "BackColor", [] { return Var::int32(255); }, "Colour 255"},
    {"SelStart", "SelStart", [] { return Var::int16(3); }, "Int16 3"},
    {"SelStartRoundsHalfToEven", "SelStart", [] { return Var::real(2.5); }, "Int16 2"},
    {"SelLength", "SelLength", [] { return Var::int16(0); }, "Int16 0"},
    {"PasswordChar", "PasswordChar", [] { return Var(u"*"); }, "String *"},
};

class PropertyTest : public InstanceTest, public ::testing::WithParamInterface<PropertyCase> {};

TEST_P(PropertyTest, ReadsBackWhatWasAssigned) {
  put(control(), GetParam().Property, GetParam().Value());
  EXPECT_EQ(describe(get(control(), GetParam().Property)), GetParam().Reads);
}

// Each instantiation is named from the Name field, so the names must be unique and usable as test
// names.
INSTANTIATE_TEST_SUITE_P(Table, PropertyTest, ::testing::ValuesIn(kPropertyCases),
                         [](const auto& p) { return std::string(p.param.Name); });

TEST_F(InstanceTest, FontKeepsItsIdentityAcrossTheInterface) {
  MkvFontDesc desc{mkvStringFromUtf8("Arial"), 12, MKV_TRUE, MKV_FALSE, MKV_FALSE, MKV_FALSE};
  MkvFont* font = nullptr;
  ASSERT_EQ(mkvFontCreate(&desc, &font), S_OK);
  // The name string is freed right after creation yet the box's font reads "Arial" below, so the
  // font keeps its own copy of the name.
  mkvStringFree(desc.Name);
  put(control(), "Font", Var::font(font));
  const Var read = get(control(), "Font");
  ASSERT_EQ(read.type(), MKV_VT_FONT);
  // Identity, not equal values: the read font is the very pointer that was assigned.
  EXPECT_EQ((*read).Value.Font, font);
  // Both boxes of the container's host hold the very same font object.
  ASSERT_NE(m_placed.Host.txtText.font(), nullptr);
  EXPECT_EQ(m_placed.Host.txtText.font()->Name, u"Arial");
  EXPECT_TRUE(m_placed.Host.txtText.font()->Bold);
  EXPECT_EQ(m_placed.Host.txtText.font(), m_placed.Host.txtNumber.font());
  // Only the test's own reference goes here; the control and its boxes keep theirs until TearDown.
  font->Vtbl->Release(font);
}

TEST_F(InstanceTest, SavedSettingsLoadIntoAnotherInstance) {
  put(control(), "Mask", Var(u"99/99"));
  std::vector<Var> raw;
  raw.push_back(Var(u"12/34"));
  // Under the mask "99/99", SetText with "12/34" gives the text the saved settings must carry.
  EXPECT_EQ(invoke(control(), idOf(control(), "SetText"), MKV_INVOKE_METHOD, std::move(raw)).Status,
            S_OK);
  put(control(), "ValMax", Var::real(9));
  box::MemoryPropertyBag saved;
  // Wraps the in-memory bag in the runtime's bag interface, so the control writes its settings
  // into saved.
  MkvPropertyBag* bag = automation::newPropertyBag(saved);
  MkvControl* persist = nullptr;
  ASSERT_EQ(control()->Vtbl->QueryInterface(control(), &MKV_IID_Control,
                                            reinterpret_cast<void**>(&persist)),
            S_OK);
  MkvErrorInfo error{};
  EXPECT_EQ(persist->Vtbl->Save(persist, bag, &error), S_OK);
  persist->Vtbl->Release(persist);

  RecordingSink otherSink;
  // A second instance from the same class object and locale, on a host of its own; it is released
  // before TearDown lets the class object go.
  Placed other(m_locale);
  other.create(m_factory, otherSink);
  ASSERT_EQ(other.Dispatch->Vtbl->QueryInterface(other.Dispatch, &MKV_IID_Control,
                                                 reinterpret_cast<void**>(&persist)),
            S_OK);
  EXPECT_EQ(persist->Vtbl->Load(persist, bag, &error), S_OK);
  persist->Vtbl->Release(persist);
  bag->Vtbl->Release(bag);
  // Text, mask and ValMax all come back through the bag, not only the property that was set last.
  EXPECT_EQ(get(other.Dispatch, "Text").text(), u"12/34");
  EXPECT_EQ(get(other.Dispatch, "Mask").text(), u"99/99");
  EXPECT_EQ(describe(get(other.Dispatch, "ValMax")), "Double 9");
  other.release();
}

TEST_F(InstanceTest, MethodsReachTheHost) {
  // The count is read first because placing the instance may already have repainted; Refresh must
  // add exactly one.
  const int repaints = m_placed.Host.UserControl.repaintCount();
  EXPECT_EQ(invoke(control(), idOf(control(), "Refresh"), MKV_INVOKE_METHOD).Status, S_OK);
  EXPECT_EQ(m_placed.Host.UserControl.repaintCount(), repaints + 1);
  EXPECT_EQ(invoke(control(), idOf(control(), "SetFocus"), MKV_INVOKE_METHOD).Status, S_OK);
  EXPECT_TRUE(m_placed.Host.txtText.hasFocus());
  std::vector<Var> args;
  args.push_back(Var(u"x"));
  EXPECT_EQ(
      invoke(control(), idOf(control(), "SetText"), MKV_INVOKE_METHOD, std::move(args)).Status,
      S_OK);
  EXPECT_EQ(get(control(), "Text").text(), u"x");
}

struct EventCase {
  std::string_view Name;
  std::function<void(reference::Host&)> Act;
  ReceivedEvent Expected;
};

void PrintTo(const EventCase& c, std::ostream* out) {
  *out << c.Name;
}

constexpr uint16_t kI16 = MKV_VT_INT16 | MKV_VT_BYREF;
constexpr uint16_t kF32 = MKV_VT_SINGLE | MKV_VT_BYREF;

// Mouse events carry button and shift as by-reference Int16 and x and y as by-reference Single;
// the expected values are compared as doubles, and 10.5 and 20.25 are exact in a Single, so no
// rounding enters.
const EventCase kEventCases[] = {
    {"MouseDown",
     [](reference::Host& h) { h.txtText.mouseDown(1, 2, 10.5F, 20.25F); },
     {5, {kI16, kI16, kF32, kF32}, {1, 2, 10.5, 20.25}}},
    {"MouseMove",
     [](reference::Host& h) { h.txtText.mouseMove(0, 0, 1, 2); },
     {6, {kI16, kI16, kF32, kF32}, {0, 0, 1, 2}}},
    {"MouseUp",
     [](reference::Host& h) { h.txtText.mouseUp(2, 1, 3, 4); },
     {7, {kI16, kI16, kF32, kF32}, {2, 1, 3, 4}}},
    {"Click", [](reference::Host& h) { h.txtText.click(); }, {8, {}, {}}},
    {"DblClick", [](reference::Host& h) { h.txtText.dblClick(); }, {9, {}, {}}},
    {"KeyUp", [](reference::Host& h) { h.txtText.pressKey(37); }, {4, {kI16, kI16}, {37, 0}}},
};

class EventTest : public InstanceTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(EventTest, ReachesTheContainerByIdentifier) {
  m_sink.Events.clear();
  GetParam().Act(m_placed.Host);
  // Asserting first keeps back() from running on an empty list.
  ASSERT_FALSE(m_sink.Events.empty());
  // Only the last event is compared, so events the same action raises earlier, such as KeyDown
  // before KeyUp, do not matter.
  const ReceivedEvent& last = m_sink.Events.back();
  EXPECT_EQ(last.DispId, GetParam().Expected.DispId);
  EXPECT_EQ(last.ArgTypes, GetParam().Expected.ArgTypes);
  EXPECT_EQ(last.Args, GetParam().Expected.Args);
}

INSTANTIATE_TEST_SUITE_P(Table, EventTest, ::testing::ValuesIn(kEventCases),
                         [](const auto& p) { return std::string(p.param.Name); });

}  // namespace
}  // namespace mkvorn::automation_test
