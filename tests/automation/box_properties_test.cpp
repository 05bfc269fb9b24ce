// The box table read from both sides of a site: what the control writes into its side of a box
// arrives in the container's box, what the container's box holds reads back on the control's
// side, and a value of the wrong kind, or a property the table does not have both ways, is
// refused with the error a container expects.
#include "mkvorn/hosts/automation/box_properties.h"

#include "automation/site_bridge.h"
#include "mkvorn/host/events.h"
#include "mkvorn/host/font.h"
#include "mkvorn/hosts/automation/object.h"
#include "mkvorn/hosts/automation/site_adapter.h"
#include "mkvorn/hosts/reference/reference_host.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>

#include "container_support.h"

namespace mkvorn::automation_test {
namespace {

using ContainerBox = reference::EditBox;

// The number of rows of the box table that can be written, or read.
constexpr size_t kWritableRows =
    std::apply([](auto... rows) { return (size_t{decltype(rows)::kWritable} + ...); },
               automation::BoxProperties{});
constexpr size_t kReadableRows =
    std::apply([](auto... rows) { return (size_t{decltype(rows)::kReadable} + ...); },
               automation::BoxProperties{});

// The control's side of a site over the reference host's text box, the container's side.
class BoxTableTest : public ::testing::Test {
 protected:
  // The control's side: the txtText box of the site the adapter presents to the control.
  host::EditBox& control() { return m_adapter.site().txtText; }
  // The container's side: the reference host's own text box, which the site forwards to.
  ContainerBox& container() { return m_host.txtText; }
  // The raw C site, so that a test can call its table of functions directly, as a container would.
  MkvSite* site() { return m_site.get(); }

 private:
  // Keeps the site's notifications from pulling the adapter away; nothing else holds it.
  class Owner final : public automation::RefCounted {
   public:
    Owner() = default;
    ~Owner() override = default;
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;
    Owner(Owner&&) = delete;
    Owner& operator=(Owner&&) = delete;
    // Answers no interface for any identifier, so the object only holds the adapter's reference
    // count.
    void* findInterface(const MkvGuid& /*iid*/) override { return nullptr; }
  };

  box::FixedLocale m_locale{u",", u"."};
  // Members are built in order and destroyed in reverse, so the host outlives the site made from
  // it and the adapter that uses that site.
  reference::Host m_host{m_locale};
  // Released after the adapter that uses it.
  automation::Ref<MkvSite> m_site{automation::newSite(m_host.site())};
  // Declared before the adapter, so it is destroyed after it.
  Owner m_owner;
  host::NullEventSink m_events;
  // Built last and destroyed first; its notifications go to a sink that ignores them.
  automation::SiteAdapter m_adapter{m_site.get(), m_events, m_owner};
};

// One writable row: a change made through the control's box and a check that it reached the
// container's box.
struct WriteCase {
  std::string_view Name;
  void (*Write)(host::EditBox& control);
  bool (*Arrived)(const ContainerBox& container);
};

// The cases share one pair of boxes and run in order, so a case that depends on the text sets that
// text itself.
const WriteCase kWrites[] = {
    {"Text", [](host::EditBox& b) { b.setText(u"12345"); },
     [](const ContainerBox& b) { return b.text() == u"12345"; }},
    {"SelStart",
     [](host::EditBox& b) {
       // The text comes first so that position 3 lies inside it; "12345" has five characters.
       b.setText(u"12345");
       b.setSelStart(3);
     },
     [](const ContainerBox& b) { return b.selStart() == 3; }},
    {"SelLength",
     [](host::EditBox& b) {
       // Start 1 and length 2 over "12345" select "23", which the container's selected text must
       // show.
       b.setText(u"12345");
       b.setSelStart(1);
       b.setSelLength(2);
     },
     [](const ContainerBox& b) { return b.selText() == u"23"; }},
    {"MaxLength", [](host::EditBox& b) { b.setMaxLength(7); },
     [](const ContainerBox& b) { return b.maxLength() == 7; }},
    {"Enabled", [](host::EditBox& b) { b.setEnabled(false); },
     [](const ContainerBox& b) { return !b.enabled(); }},
    {"Visible", [](host::EditBox& b) { b.setVisible(false); },
     [](const ContainerBox& b) { return !b.visible(); }},
    {"Locked", [](host::EditBox& b) { b.setLocked(true); },
     [](const ContainerBox& b) { return b.locked(); }},
    {"BackColor", [](host::EditBox& b) { b.setBackColor(host::Colour{0x80000005}); },
     [](const ContainerBox& b) { return b.backColor().Value == 0x80000005; }},
    {"PasswordChar", [](host::EditBox& b) { b.setPasswordChar(u"*"); },
     [](const ContainerBox& b) { return b.passwordChar() == u"*"; }},
    {"Font", [](host::EditBox& b) { b.setFont(host::makeFont({.Name = u"Courier New"})); },
     [](const ContainerBox& b) { return b.font() != nullptr && b.font()->Name == u"Courier New"; }},
    {"Height", [](host::EditBox& b) { b.setHeight(12.5F); },
     [](const ContainerBox& b) { return b.height() == 12.5F; }},
    {"Width", [](host::EditBox& b) { b.setWidth(80.0F); },
     [](const ContainerBox& b) { return b.width() == 80.0F; }},
    {"Top", [](host::EditBox& b) { b.setTop(3.0F); },
     [](const ContainerBox& b) { return b.top() == 3.0F; }},
    {"Left", [](host::EditBox& b) { b.setLeft(4.0F); },
     [](const ContainerBox& b) { return b.left() == 4.0F; }},
    {"Masked", [](host::EditBox& b) { b.setMasked(true); },
     [](const ContainerBox& b) { return b.masked(); }},
};

// A row added to the table without a matching case changes the count and fails here, before any
// case runs.
TEST_F(BoxTableTest, EveryWriteArrivesInTheContainersBox) {
  ASSERT_EQ(std::size(kWrites), kWritableRows) << "a property of the box table without a case";
  for (const WriteCase& c : kWrites) {
    SCOPED_TRACE(std::string(c.Name));
    // Each write goes through the site adapter, and the check then reads the reference host's box
    // directly.
    c.Write(control());
    EXPECT_TRUE(c.Arrived(container()));
  }
}

// One readable row: a value set in the container's box and a check that the control's side reads
// it back.
struct ReadCase {
  std::string_view Name;
  void (*Hold)(ContainerBox& container);
  bool (*ReadsBack)(const host::EditBox& control);
};

// Each case builds on the container's box as the case before left it.
const ReadCase kReads[] = {
    {"Text", [](ContainerBox& b) { b.setText(u"abcdef"); },
     [](const host::EditBox& b) { return b.text() == u"abcdef"; }},
    {"SelStart", [](ContainerBox& b) { b.setSelStart(2); },
     [](const host::EditBox& b) { return b.selStart() == 2; }},
    {"SelLength", [](ContainerBox& b) { b.setSelLength(3); },
     [](const host::EditBox& b) { return b.selLength() == 3; }},
    {"SelText", [](ContainerBox& /*b*/) {},
     [](const host::EditBox& b) { return b.selText() == u"cde"; }},
    {"MaxLength", [](ContainerBox& b) { b.setMaxLength(9); },
     [](const host::EditBox& b) { return b.maxLength() == 9; }},
    {"Font", [](ContainerBox& b) { b.setFont(host::makeFont({.Name = u"Arial"})); },
     [](const host::EditBox& b) { return b.font() != nullptr && b.font()->Name == u"Arial"; }},
    {"Height", [](ContainerBox& b) { b.setHeight(20.0F); },
     [](const host::EditBox& b) { return b.height() == 20.0F; }},
    {"Width", [](ContainerBox& b) { b.setWidth(64.5F); },
     [](const host::EditBox& b) { return b.width() == 64.5F; }},
};

TEST_F(BoxTableTest, EveryReadComesFromTheContainersBox) {
  ASSERT_EQ(std::size(kReads), kReadableRows) << "a property of the box table without a case";
  for (const ReadCase& c : kReads) {
    SCOPED_TRACE(std::string(c.Name));
    // Holds accumulate: after "abcdef", start 2 and length 3, the SelText case holds nothing and
    // must read "cde".
    c.Hold(container());
    EXPECT_TRUE(c.ReadsBack(control()));
  }
}

// What a container's site over host boxes answers to a get or a put that it cannot carry out.
struct RefusedCase {
  std::string_view Name;
  // Selects SetBoxProperty when true and GetBoxProperty when false.
  bool Write;
  int32_t Box;
  int32_t Property;
  Var (*Value)();
  // The status the call must return; DISP_E_EXCEPTION carries an error number, E_INVALIDARG does
  // not.
  MkvStatus Status;
  // The error number expected in the error information, 0 for the E_INVALIDARG cases.
  int32_t Number;
};

// A NaN selection start must be refused with the same number as a value beyond the int32 range.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Values of the wrong kind expect 13, numbers out of range expect 6, and a position the box itself
// refuses expects 380. A property the table lacks in that direction, an unknown property or an
// unknown box expects E_INVALIDARG.
const RefusedCase kRefused[] = {
    {"TextFromNumber", true, MKV_BOX_TEXT, MKV_BOXPROP_TEXT, [] { return Var::int32(5); },
     DISP_E_EXCEPTION, 13},
    {"SelStartFromText", true, MKV_BOX_TEXT, MKV_BOXPROP_SELSTART, [] { return Var(u"1"); },
     DISP_E_EXCEPTION, 13},
    {"SelStartBeyondInt32", true, MKV_BOX_TEXT, MKV_BOXPROP_SELSTART,
     [] { return Var::real(1e10); }, DISP_E_EXCEPTION, 6},
    {"SelStartNotANumber", true, MKV_BOX_TEXT, MKV_BOXPROP_SELSTART, [] { return Var::real(kNaN); },
     DISP_E_EXCEPTION, 6},
    {"SelStartTheBoxRefuses", true, MKV_BOX_TEXT, MKV_BOXPROP_SELSTART,
     [] { return Var::int32(-1); }, DISP_E_EXCEPTION, 380},
    {"HeightBeyondSingle", true, MKV_BOX_TEXT, MKV_BOXPROP_HEIGHT, [] { return Var::real(1e300); },
     DISP_E_EXCEPTION, 6},
    {"EnabledFromNumber", true, MKV_BOX_TEXT, MKV_BOXPROP_ENABLED, [] { return Var::int16(1); },
     DISP_E_EXCEPTION, 13},
    {"BackColorFromNumber", true, MKV_BOX_TEXT, MKV_BOXPROP_BACKCOLOR, [] { return Var::int32(5); },
     DISP_E_EXCEPTION, 13},
    {"FontFromText", true, MKV_BOX_TEXT, MKV_BOXPROP_FONT, [] { return Var(u"Arial"); },
     DISP_E_EXCEPTION, 13},
    {"WriteSelText", true, MKV_BOX_TEXT, MKV_BOXPROP_SELTEXT, [] { return Var(u"x"); },
     E_INVALIDARG, 0},
    {"ReadEnabled", false, MKV_BOX_TEXT, MKV_BOXPROP_ENABLED, [] { return Var(); }, E_INVALIDARG,
     0},
    {"UnknownProperty", true, MKV_BOX_TEXT, 99, [] { return Var(u"x"); }, E_INVALIDARG, 0},
    {"UnknownBox", false, 2, MKV_BOXPROP_TEXT, [] { return Var(); }, E_INVALIDARG, 0},
};

// Unlike the write and read tests, these cases do not depend on each other's state, apart from the
// shared boxes.
TEST_F(BoxTableTest, ContainerSideRefusesWhatItCannotCarryOut) {
  for (const RefusedCase& c : kRefused) {
    SCOPED_TRACE(std::string(c.Name));
    // The variant is owned by Var, so it is freed at the end of each iteration; for a get, it also
    // receives any result.
    Var value = c.Value();
    MkvErrorInfo error{};
    const MkvStatus status =
        c.Write ? site()->Vtbl->SetBoxProperty(site(), c.Box, c.Property, value.get(), &error)
                : site()->Vtbl->GetBoxProperty(site(), c.Box, c.Property, value.get(), &error);
    // Compared as hex text, so a failure prints both statuses in a readable form.
    EXPECT_EQ(hex(status), hex(c.Status));
    EXPECT_EQ(error.Number, c.Number);
    // Even a refusal that carries no error number must come with a description.
    EXPECT_NE(error.Description, nullptr);
    // Frees the description before the next case reuses nothing but a fresh error record.
    mkvErrorInfoClear(&error);
  }
}

// A number of another kind is taken as a container converts it: a fraction truncated to a
// position, a whole number for a size.
TEST_F(BoxTableTest, ContainerSideConvertsNumbers) {
  // Five characters make position 2 a valid place for the caret.
  container().setText(u"12345");
  // A double of 2.9 must become position 2: truncated, not rounded to 3.
  Var position = Var::real(2.9);
  // A 16-bit integer must be accepted for the single-precision height and arrive as 7.0.
  Var height = Var::int16(7);
  MkvErrorInfo error{};
  EXPECT_EQ(site()->Vtbl->SetBoxProperty(site(), MKV_BOX_TEXT, MKV_BOXPROP_SELSTART, position.get(),
                                         &error),
            S_OK);
  EXPECT_EQ(
      site()->Vtbl->SetBoxProperty(site(), MKV_BOX_TEXT, MKV_BOXPROP_HEIGHT, height.get(), &error),
      S_OK);
  // Both calls share one error record, which is cleared once after them.
  mkvErrorInfoClear(&error);
  EXPECT_EQ(container().selStart(), 2);
  EXPECT_EQ(container().height(), 7.0F);
}

}  // namespace
}  // namespace mkvorn::automation_test
