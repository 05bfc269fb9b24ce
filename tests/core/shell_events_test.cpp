// The boxes' notifications reach the container as the control's events, with the box's own
// arguments by reference: what the container stores into them is what the box sees afterwards.
#include "mkvorn/host/events.h"
#include "mkvorn/hosts/reference/instance.h"
#include "mkvorn/hosts/reference/reference_host.h"
#include "mkvorn/shell/mask_vorn.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using mkvorn::maskVorn;

// The arguments a box passes to its owner.
struct Args {
  // The defaults are distinct and non-zero, so any rewrite by the container shows in the
  // comparison.
  int16_t KeyCode = 65;
  int16_t Shift = 1;
  int16_t Button = 1;
  float X = 10;
  float Y = 20;
};

// A container that rewrites every argument it is given.
class RewritingContainer final : public mkvorn::host::NullEventSink {
 public:
  // Only KeyUp and the three mouse notifications are overridden; the rest fall back to
  // NullEventSink.
  void KeyUp(int16_t& KeyCode, int16_t& Shift) override {
    KeyCode = 0;
    Shift = 2;
  }
  void MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y) override {
    rewrite(Button, Shift, X, Y);
  }
  void MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y) override {
    rewrite(Button, Shift, X, Y);
  }
  void MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y) override {
    rewrite(Button, Shift, X, Y);
  }

 private:
  // Every value written differs from the Args defaults.
  static void rewrite(int16_t& Button, int16_t& Shift, float& X, float& Y) {
    Button = 4;
    Shift = 2;
    X = 1.5F;
    Y = -2;
  }
};

// Names which group of arguments the container rewrites, and so which expected values apply.
enum class Rewritten { Nothing, Keys, Mouse };

struct ForwardCase {
  std::string_view Name;
  void (*Notify)(maskVorn&, Args&);
  std::string_view Raised;
  Rewritten After;
};

// Lets googletest print a parameter by its name.
void PrintTo(const ForwardCase& c, std::ostream* os) {
  *os << c.Name;
}
// googletest accepts only letters, digits and underscores in these names, and each must be unique
// across the table.
std::string caseName(const testing::TestParamInfo<ForwardCase>& info) {
  return std::string(info.param.Name);
}

// clang-format off
const ForwardCase kForwardCases[] = {
    {"TextClick", [](maskVorn& c, Args&) { c.txtText_Click(); }, "Click", Rewritten::Nothing},
    {"NumberClick", [](maskVorn& c, Args&) { c.txtNumber_Click(); }, "Click", Rewritten::Nothing},
    {"TextDblClick", [](maskVorn& c, Args&) { c.txtText_DblClick(); }, "DblClick", Rewritten::Nothing},
    {"NumberDblClick", [](maskVorn& c, Args&) { c.txtNumber_DblClick(); }, "DblClick", Rewritten::Nothing},
    {"TextKeyUp", [](maskVorn& c, Args& a) { c.txtText_KeyUp(a.KeyCode, a.Shift); }, "KeyUp(65,1)", Rewritten::Keys},
    {"NumberKeyUp", [](maskVorn& c, Args& a) { c.txtNumber_KeyUp(a.KeyCode, a.Shift); }, "KeyUp(65,1)", Rewritten::Keys},
    {"TextMouseDown", [](maskVorn& c, Args& a) { c.txtText_MouseDown(a.Button, a.Shift, a.X, a.Y); }, "MouseDown(1,1,10,20)", Rewritten::Mouse},
    {"TextMouseMove", [](maskVorn& c, Args& a) { c.txtText_MouseMove(a.Button, a.Shift, a.X, a.Y); }, "MouseMove(1,1,10,20)", Rewritten::Mouse},
    {"TextMouseUp", [](maskVorn& c, Args& a) { c.txtText_MouseUp(a.Button, a.Shift, a.X, a.Y); }, "MouseUp(1,1,10,20)", Rewritten::Mouse},
    {"NumberMouseDown", [](maskVorn& c, Args& a) { c.txtNumber_MouseDown(a.Button, a.Shift, a.X, a.Y); }, "MouseDown(1,1,10,20)", Rewritten::Mouse},
    {"NumberMouseMove", [](maskVorn& c, Args& a) { c.txtNumber_MouseMove(a.Button, a.Shift, a.X, a.Y); }, "MouseMove(1,1,10,20)", Rewritten::Mouse},
    {"NumberMouseUp", [](maskVorn& c, Args& a) { c.txtNumber_MouseUp(a.Button, a.Shift, a.X, a.Y); }, "MouseUp(1,1,10,20)", Rewritten::Mouse},
};
// clang-format on

class ForwardTest : public testing::TestWithParam<ForwardCase> {};

TEST_P(ForwardTest, RaisesWithArgumentsByReference) {
  const ForwardCase& c = GetParam();
  const mkvorn::box::FixedLocale locale(u",", u".");
  mkvorn::reference::Instance instance(locale);
  RewritingContainer container;
  instance.host().UserControl.recorder().connect(&container);
  // Drains what the instance raised while starting, so the check below sees only this handler's
  // event.
  instance.host().UserControl.recorder().take();

  Args args;
  // Calls the control's handler directly, bypassing the box.
  c.Notify(instance.control(), args);

  // Exactly one event, logged with the arguments as passed in, before the container rewrote them.
  EXPECT_EQ(instance.host().UserControl.recorder().take(),
            std::vector<std::string>{std::string(c.Raised)});
  const Args untouched;
  // Arguments outside the rewritten group must still equal the defaults. For example, KeyUp
  // changes KeyCode and Shift but leaves Button, X and Y untouched.
  const bool keys = c.After == Rewritten::Keys;
  const bool mouse = c.After == Rewritten::Mouse;
  EXPECT_EQ(args.KeyCode, keys ? 0 : untouched.KeyCode);
  EXPECT_EQ(args.Shift, keys || mouse ? 2 : untouched.Shift);
  EXPECT_EQ(args.Button, mouse ? 4 : untouched.Button);
  EXPECT_EQ(args.X, mouse ? 1.5F : untouched.X);
  EXPECT_EQ(args.Y, mouse ? -2.0F : untouched.Y);
}

INSTANTIATE_TEST_SUITE_P(Table, ForwardTest, testing::ValuesIn(kForwardCases), caseName);

// A user action on either box reaches the handlers of that box and leaves as the control's event.
TEST(ForwardFromBoxes, EachBoxRoutesItsNotifications) {
  const mkvorn::box::FixedLocale locale(u",", u".");
  mkvorn::reference::Instance instance(locale);
  auto& recorder = instance.host().UserControl.recorder();
  // The same actions on each box must yield the same events. Left raises no KeyPress and no Change
  // because it does not edit the text.
  for (mkvorn::reference::EditBox* box : {&instance.host().txtText, &instance.host().txtNumber}) {
    SCOPED_TRACE(box == &instance.host().txtText ? "txtText" : "txtNumber");
    recorder.take();
    box->click();
    box->dblClick();
    box->mouseDown(2, 0, 3, 4);
    box->mouseMove(0, 1, 5.5F, 6);
    box->mouseUp(2, 0, 7, 8);
    box->pressKey(mkvorn::host::keys::kLeft);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Click", "DblClick", "MouseDown(2,0,3,4)",
                                                         "MouseMove(0,1,5.5,6)", "MouseUp(2,0,7,8)",
                                                         "KeyDown(37,0)", "KeyUp(37,0)"}));
  }
}

// A recorder that hides arguments shows what happened but neither the keys nor the mouse
// positions, while the container still gets every argument.
TEST(ForwardFromBoxes, HiddenArgumentsStayOffTheRecordOnly) {
  class Container final : public mkvorn::host::NullEventSink {
   public:
    // Each override stores a pair of values; KeyPress pairs its code with 0. MouseMove and MouseUp
    // are not overridden, so they add nothing.
    void KeyDown(int16_t& KeyCode, int16_t& Shift) override { seen(KeyCode, Shift); }
    void KeyPress(int16_t& KeyAscii) override { seen(KeyAscii, 0); }
    void KeyUp(int16_t& KeyCode, int16_t& Shift) override { seen(KeyCode, Shift); }
    void MouseDown(int16_t& Button, int16_t& Shift, float&, float&) override {
      seen(Button, Shift);
    }
    std::vector<int> Seen;

   private:
    void seen(int16_t first, int16_t second) {
      Seen.push_back(first);
      Seen.push_back(second);
    }
  };
  const mkvorn::box::FixedLocale locale(u",", u".");
  mkvorn::reference::Instance instance(locale);
  auto& recorder = instance.host().UserControl.recorder();
  Container container;
  recorder.connect(&container);
  auto& box = instance.host().txtText;
  recorder.take();

  // The record replaces the arguments with "•", while the container is still called with them.
  recorder.setHideArguments(true);
  EXPECT_TRUE(recorder.hidesArguments());
  box.typeChar(u'a');
  box.mouseDown(1, 0, 30, 40);
  box.mouseMove(1, 0, 35, 40);
  box.mouseUp(1, 0, 35, 40);
  box.click();
  EXPECT_EQ(recorder.take(),
            (std::vector<std::string>{"KeyDown(\u2022)", "KeyPress(\u2022)", "Change",
                                      "KeyUp(\u2022)", "MouseDown(\u2022)", "MouseMove(\u2022)",
                                      "MouseUp(\u2022)", "Click"}));
  // The pairs are KeyDown (65,0), KeyPress (97,0), KeyUp (65,0) and MouseDown (1,0), so the
  // container saw every argument.
  EXPECT_EQ(container.Seen, (std::vector<int>{65, 0, 97, 0, 65, 0, 1, 0}));

  // With hiding turned off, the record shows full arguments again.
  recorder.setHideArguments(false);
  box.typeChar(u'b');
  EXPECT_EQ(recorder.take(),
            (std::vector<std::string>{"KeyDown(66,0)", "KeyPress(98)", "Change", "KeyUp(66,0)"}));
}

// The container changes or cancels a character typed into the numeric box; the box goes on with
// what the container left in the argument, as if that had been typed.
TEST(ForwardFromBoxes, ContainerRewritesTypedCharacter) {
  class Container final : public mkvorn::host::NullEventSink {
   public:
    explicit Container(int16_t replacement) : m_replacement(replacement) {}
    void KeyPress(int16_t& KeyAscii) override { KeyAscii = m_replacement; }

   private:
    int16_t m_replacement;
  };
  const mkvorn::box::FixedLocale locale(u",", u".");
  // Each call builds a fresh instance with the amount mask, so no typing carries over between
  // calls.
  const auto typed = [&locale](char16_t ch, mkvorn::host::EventSink* container) {
    mkvorn::reference::Instance instance(locale);
    instance.host().UserControl.recorder().connect(container);
    instance->Mask(u"#.##0,00");
    instance.host().txtNumber.typeChar(ch);
    return instance.host().txtNumber.text();
  };
  Container toSeven(u'7');
  EXPECT_EQ(typed(u'5', &toSeven), typed(u'7', nullptr));
  // Typing 5 and typing 7 give different texts, so the equality above shows that the rewrite took
  // effect.
  EXPECT_NE(typed(u'5', nullptr), typed(u'7', nullptr));
  Container cancel(0);
  // A cancelled character leaves the mask's empty amount, written with the locale's decimal comma.
  EXPECT_EQ(typed(u'5', &cancel), u"0,00");
}

}  // namespace
