// The simple properties, SetFocus and Refresh: each setter's steps in order, the change reports,
// the design-time selection and boxes that refuse a value part-way.
#include "core/shell_host.h"
#include "mkvorn/host/error.h"
#include "mkvorn/shell/mask_vorn.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using mkvorn::maskVorn;
using mkvorn::tests::LoggedControl;
using Log = std::vector<std::string>;

// Rows that assign this mask make txtNumber the box that Enabled and SetFocus act on; rows with no
// mask reach txtText for these.
constexpr std::u16string_view kMoney = u"#.##0,00";

// One row per setter scenario: the test builds a fixture in UserMode, assigns Mask if it is not
// empty, clears the log, runs Apply, compares the log with Expected and then runs Check.
struct SetterCase {
  std::string_view Name;
  // False builds the fixture at design time, where SelStart and SelLength log nothing, report
  // nothing and keep 0.
  bool UserMode;
  std::u16string_view Mask;  // Assigned before the setter; "" leaves the mask uncompiled.
  // Captureless lambdas convert to plain function pointers, so the whole table can be a const
  // array of aggregates.
  void (*Apply)(maskVorn&);
  Log Expected;
  void (*Check)(LoggedControl&);
  // When not empty, the log refuses this host step, so the row expects error
  // kErrInvalidPropertyValue and its Expected lists only the steps logged before the refusal.
  std::string_view Refused = {};  // A host operation that raises error 380.
};

// Lets gtest show a failing parameter by its name instead of dumping the struct's bytes.
void PrintTo(const SetterCase& c, std::ostream* os) {
  *os << c.Name;
}
// Gives each instantiated test the row's Name as its suffix, so every Name must be a unique
// identifier that gtest accepts.
std::string caseName(const testing::TestParamInfo<SetterCase>& info) {
  return std::string(info.param.Name);
}

// The function-local static is built once, so every call returns the same FontRef; FontSameObject
// and FontRefusedByTextBox compare the property and both boxes against it.
const mkvorn::host::FontRef& courier() {
  static const mkvorn::host::FontRef font = mkvorn::host::makeFont({u"Courier New", 10, true});
  return font;
}

// Logged values are written as the host saw them: booleans as 1 or 0, colours in decimal (0x00FF00
// is 65280), and the report entry always comes last.
const SetterCase kSetterCases[] = {
    // Each setter stores, applies to the boxes (txtNumber first), then reports.
    {"ValMin",
     true,
     u"",
     [](maskVorn& c) { c.ValMin(2.5); },
     {"report ValMin"},
     [](LoggedControl& f) { EXPECT_EQ(f.control().ValMin(), 2.5); }},
    {"ValMaxBelowValMin",
     true,
     u"",
     [](maskVorn& c) {
       // ValMax below ValMin is accepted: both values are stored as given and each setter reports,
       // with no error and no clamping.
       c.ValMin(10);
       c.ValMax(-1);
     },
     {"report ValMin", "report ValMax"},
     [](LoggedControl& f) {
       EXPECT_EQ(f.control().ValMin(), 10);
       EXPECT_EQ(f.control().ValMax(), -1);
     }},
    {"EnabledTextBoxOnly",
     true,
     u"",
     [](maskVorn& c) { c.Enabled(false); },
     {"txtText.setEnabled(0)", "report Enabled"},
     [](LoggedControl& f) {
       // With no mask only txtText is disabled, and txtNumber keeps its own enabled state.
       EXPECT_FALSE(f.control().Enabled());
       EXPECT_FALSE(f.host().txtText.enabled());
       EXPECT_TRUE(f.host().txtNumber.enabled());
     }},
    {"EnabledNumberBoxOnly",
     true,
     kMoney,
     [](maskVorn& c) { c.Enabled(false); },
     {"txtNumber.setEnabled(0)", "report Enabled"},
     [](LoggedControl& f) { EXPECT_FALSE(f.host().txtNumber.enabled()); }},
    {"FontSameObject",
     true,
     u"",
     [](maskVorn& c) { c.Font(courier()); },
     {"txtNumber.setFont", "txtText.setFont", "report Font"},
     [](LoggedControl& f) {
       EXPECT_EQ(f.control().Font(), courier());
       EXPECT_EQ(f.host().txtNumber.font(), courier());
       EXPECT_EQ(f.host().txtText.font(), courier());
     }},
    {"Locked",
     true,
     u"",
     [](maskVorn& c) { c.Locked(true); },
     {"txtNumber.setLocked(1)", "txtText.setLocked(1)", "report Locked"},
     [](LoggedControl& f) {
       EXPECT_TRUE(f.control().Locked());
       EXPECT_TRUE(f.host().txtNumber.locked());
       EXPECT_TRUE(f.host().txtText.locked());
     }},
    {"BackColor",
     true,
     u"",
     [](maskVorn& c) { c.BackColor({0x00FF00}); },
     {"txtNumber.setBackColor(65280)", "txtText.setBackColor(65280)", "report BackColor"},
     [](LoggedControl& f) {
       EXPECT_EQ(f.control().BackColor().Value, 0x00FF00U);
       EXPECT_EQ(f.host().txtText.backColor().Value, 0x00FF00U);
     }},
    {"SelStartRunTime",
     true,
     u"",
     [](maskVorn& c) { c.SelStart(3); },
     {"txtNumber.setSelStart(3)", "txtText.setSelStart(3)", "report SelStart"},
     [](LoggedControl& f) {
       // At run time the setter also stores the caret in state().CaretPos.
       EXPECT_EQ(f.control().state().CaretPos, 3);
       // The property keeps the value assigned, wherever the user moves the caret.
       f.host().txtText.setSelStart(1);
       EXPECT_EQ(f.control().SelStart(), 3);
     }},
    {"SelStartDesignTime",
     false,
     u"",
     [](maskVorn& c) { c.SelStart(5); },
     {},
     [](LoggedControl& f) {
       // At design time neither the property nor CaretPos changes, and Expected is empty, so no
       // box is touched and nothing is reported.
       EXPECT_EQ(f.control().SelStart(), 0);
       EXPECT_EQ(f.control().state().CaretPos, 0);
     }},
    {"SelLengthRunTime",
     true,
     u"",
     [](maskVorn& c) { c.SelLength(2); },
     {"txtNumber.setSelLength(2)", "txtText.setSelLength(2)", "report SelLength"},
     [](LoggedControl& f) {
       // SelLength stores its value but leaves CaretPos at 0.
       EXPECT_EQ(f.control().SelLength(), 2);
       EXPECT_EQ(f.control().state().CaretPos, 0);
     }},
    {"SelLengthDesignTime",
     false,
     u"",
     [](maskVorn& c) { c.SelLength(2); },
     {},
     [](LoggedControl& f) { EXPECT_EQ(f.control().SelLength(), 0); }},
    // An amount hides as a text does.
    {"PasswordCharBothBoxes",
     true,
     kMoney,
     [](maskVorn& c) { c.PasswordChar(u"*"); },
     {"txtText.setPasswordChar(*)", "txtNumber.setPasswordChar(*)", "report PasswordChar"},
     [](LoggedControl& f) {
       // PasswordChar reaches txtText before txtNumber, the reverse of the other setters, and
       // applies to both boxes even under a numeric mask.
       EXPECT_EQ(f.control().PasswordChar(), u"*");
       EXPECT_EQ(f.host().txtNumber.passwordChar(), u"*");
     }},
    {"PasswordCharOwnValueAgain",
     true,
     u"",
     [](maskVorn& c) {
       // The second call passes the control's own stored string back; the log expects the full
       // text again, so the argument must still be readable while the field is replaced.
       c.PasswordChar(u"a password character longer than any short-string buffer");
       c.PasswordChar(c.PasswordChar());
     },
     {"txtText.setPasswordChar(a password character longer than any short-string buffer)",
      "txtNumber.setPasswordChar(a password character longer than any short-string buffer)",
      "report PasswordChar",
      "txtText.setPasswordChar(a password character longer than any short-string buffer)",
      "txtNumber.setPasswordChar(a password character longer than any short-string buffer)",
      "report PasswordChar"},
     [](LoggedControl& f) {
       EXPECT_EQ(f.host().txtText.passwordChar(),
                 u"a password character longer than any short-string buffer");
     }},
    {"SetFocusTextBox",
     true,
     u"",
     [](maskVorn& c) { c.SetFocus(); },
     {"txtText.setFocus"},
     [](LoggedControl& f) { EXPECT_TRUE(f.host().txtText.hasFocus()); }},
    {"SetFocusNumberBox",
     true,
     kMoney,
     [](maskVorn& c) { c.SetFocus(); },
     {"txtNumber.setFocus"},
     [](LoggedControl& f) { EXPECT_TRUE(f.host().txtNumber.hasFocus()); }},
    {"Refresh",
     true,
     u"",
     [](maskVorn& c) { c.Refresh(); },
     {"repaint"},
     [](LoggedControl& f) { EXPECT_EQ(f.host().UserControl.repaintCount(), 1); }},

    // A refused step ends the setter: the field keeps the new value, nothing after the step
    // happens and nothing is reported.
    {"LockedRefusedByNumberBox",
     true,
     u"",
     [](maskVorn& c) { c.Locked(true); },
     {},
     [](LoggedControl& f) {
       // The field already holds True even though txtNumber refused, and txtText was never
       // reached.
       EXPECT_TRUE(f.control().Locked());
       EXPECT_FALSE(f.host().txtText.locked());
     },
     "txtNumber.setLocked"},
    {"LockedRefusedByTextBox",
     true,
     u"",
     [](maskVorn& c) { c.Locked(true); },
     {"txtNumber.setLocked(1)"},
     [](LoggedControl& f) {
       // txtNumber was locked and logged before txtText refused, and no report follows.
       EXPECT_TRUE(f.control().Locked());
       EXPECT_TRUE(f.host().txtNumber.locked());
     },
     "txtText.setLocked"},
    {"FontRefusedByTextBox",
     true,
     u"",
     [](maskVorn& c) { c.Font(courier()); },
     {"txtNumber.setFont"},
     [](LoggedControl& f) {
       // The property keeps the new font while txtText keeps its old one.
       EXPECT_EQ(f.control().Font(), courier());
       EXPECT_NE(f.host().txtText.font(), courier());
     },
     "txtText.setFont"},
    {"BackColorRefused",
     true,
     u"",
     [](maskVorn& c) { c.BackColor({0xFF}); },
     {},
     [](LoggedControl& f) { EXPECT_EQ(f.control().BackColor().Value, 0xFFU); },
     "txtNumber.setBackColor"},
    {"EnabledRefused",
     true,
     u"",
     [](maskVorn& c) { c.Enabled(true); },
     {},
     [](LoggedControl& f) { EXPECT_TRUE(f.control().Enabled()); },
     "txtText.setEnabled"},
    {"PasswordCharRefused",
     true,
     u"",
     [](maskVorn& c) { c.PasswordChar(u"#"); },
     {},
     [](LoggedControl& f) { EXPECT_EQ(f.control().PasswordChar(), u"#"); },
     "txtText.setPasswordChar"},
    {"SelStartUserModeUnreadable",
     true,
     u"",
     [](maskVorn& c) { c.SelStart(4); },
     {},
     [](LoggedControl& f) { EXPECT_EQ(f.control().SelStart(), 0); },
     "ambientUserMode"},
    {"SelLengthRefusedByTextBox",
     true,
     u"",
     [](maskVorn& c) { c.SelLength(4); },
     {"txtNumber.setSelLength(4)"},
     [](LoggedControl& f) { EXPECT_EQ(f.control().SelLength(), 4); },
     "txtText.setSelLength"},
    {"SetFocusRefused",
     true,
     kMoney,
     [](maskVorn& c) { c.SetFocus(); },
     {},
     [](LoggedControl& f) { EXPECT_FALSE(f.host().txtNumber.hasFocus()); },
     "txtNumber.setFocus"},
};

// GetParam comes from TestWithParam; the class adds nothing.
class SetterTest : public testing::TestWithParam<SetterCase> {};

TEST_P(SetterTest, StepsInOrder) {
  const SetterCase& c = GetParam();
  // Each row gets its own fixture, so no state is carried from one case to the next.
  LoggedControl fixture(c.UserMode);
  if (!c.Mask.empty()) {
    fixture.control().Mask(c.Mask);
  }
  // Clears the steps logged by construction and by the mask, so Expected holds only the setter's
  // own steps.
  fixture.log().take();
  // Set after the mask is assigned, so the mask's own host calls are never refused.
  fixture.log().Refused = std::string(c.Refused);

  // A row without Refused lets an exception escape and fail the test; a row with Refused counts a
  // normal return as a failure.
  if (c.Refused.empty()) {
    c.Apply(fixture.control());
  } else {
    try {
      c.Apply(fixture.control());
      ADD_FAILURE() << "no error";
    } catch (const mkvorn::Error& e) {
      EXPECT_EQ(e.number(), mkvorn::kErrInvalidPropertyValue);
    }
  }
  EXPECT_EQ(fixture.log().Entries, c.Expected);
  // Cleared before Check, so host calls made inside Check (such as txtText.setSelStart in
  // SelStartRunTime) are not refused.
  fixture.log().Refused.clear();
  c.Check(fixture);
}

INSTANTIATE_TEST_SUITE_P(Table, SetterTest, testing::ValuesIn(kSetterCases), caseName);

// The reference box itself refuses a negative selection: SelStart keeps the value, the caret to
// restore does not, txtText is never reached, nothing is reported.
TEST(SetterRefusal, NegativeSelStartStopsAtNumberBox) {
  LoggedControl fixture;
  // Text and caret are placed in txtText first, so the last check can show txtText still has its
  // caret at 2.
  fixture.host().txtText.setText(u"abcd");
  fixture.host().txtText.setSelStart(2);
  // Drops the two setup steps from the log.
  fixture.log().take();
  try {
    fixture.control().SelStart(-1);
    FAIL() << "no error";
  } catch (const mkvorn::Error& e) {
    EXPECT_EQ(e.number(), mkvorn::kErrInvalidPropertyValue);
  }
  EXPECT_EQ(fixture.log().Entries, Log{"txtNumber.setSelStart(-1)"});
  // The refused value stays in the property while CaretPos keeps its old value of 0.
  EXPECT_EQ(fixture.control().SelStart(), -1);
  EXPECT_EQ(fixture.control().state().CaretPos, 0);
  EXPECT_EQ(fixture.host().txtText.selStart(), 2);
}

// A refused caret is not kept for the edits to come: each of them would put it back and fail.
TEST(SetterRefusal, RefusedSelStartLeavesLaterEditsWorking) {
  LoggedControl fixture;
  fixture.control().Mask(kMoney);
  EXPECT_THROW(fixture.control().SelStart(-1), mkvorn::Error);

  // Typing after the refusal still works: under kMoney the digit 1 shows as "1,00" with the caret
  // after it at 1.
  fixture.host().txtNumber.typeChar(u'1');

  EXPECT_EQ(fixture.host().txtNumber.text(), u"1,00");
  EXPECT_EQ(fixture.host().txtNumber.selStart(), 1);
}

// Enabled disables only the box in use; compiling a mask enables the newly active box again while
// the property still reads False.
TEST(SetterEnabled, MaskEnablesNewActiveBox) {
  LoggedControl fixture;
  maskVorn& control = fixture.control();
  // Disabling before the mask is compiled touches only txtText, as EnabledTextBoxOnly shows.
  control.Enabled(false);
  control.Mask(kMoney);
  EXPECT_FALSE(control.Enabled());
  // The mask switches the active box to txtNumber, which is enabled although the property reads
  // False.
  EXPECT_TRUE(fixture.host().txtNumber.enabled());
  EXPECT_FALSE(fixture.host().txtText.enabled());
}

}  // namespace
