// The reference host's edit box: operations from code and the order of its notifications,
// including a change handler that writes the box again. Its edits and caret keys, which every
// host's box shares, are the box contract's (box_contract_test.cpp).
#include "mkvorn/host/error.h"
#include "mkvorn/host/events.h"
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/reference/reference_host.h"
#include "mkvorn/mask/text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using mkvorn::Error;
using mkvorn::toUtf8;
using mkvorn::box::EventRecorder;
using mkvorn::box::FixedLocale;
using mkvorn::reference::Clipboard;
using mkvorn::reference::EditBox;
using mkvorn::reference::Host;
using testing::ElementsAre;
namespace keys = mkvorn::host::keys;

// A key script: every character is typed, except these, which press a key without a character.
// "⇧" holds Shift for the key after it.
constexpr char16_t kDeleteKey = u'⌦';
constexpr char16_t kLeftKey = u'←';
constexpr char16_t kRightKey = u'→';
constexpr char16_t kHomeKey = u'⇤';
constexpr char16_t kEndKey = u'⇥';
constexpr char16_t kShiftNext = u'⇧';

// Walks the script one UTF-16 unit at a time. A mapped symbol becomes a pressKey call with the
// current shift, and any other unit, control characters included, goes to typeChar without a
// shift. For example, "⇧←" presses Left with Shift, while "⇧x←" types x and then presses Left
// without Shift.
void play(EditBox& box, std::u16string_view script) {
  int16_t shift = 0;
  for (const char16_t ch : script) {
    std::optional<int16_t> key;
    switch (ch) {
      case kShiftNext:
        // The continue skips the reset below, so the mask survives only until the next unit is
        // handled.
        shift = keys::kShiftMask;
        continue;
      case kDeleteKey:
        key = keys::kDelete;
        break;
      case kLeftKey:
        key = keys::kLeft;
        break;
      case kRightKey:
        key = keys::kRight;
        break;
      case kHomeKey:
        key = keys::kHome;
        break;
      case kEndKey:
        key = keys::kEnd;
        break;
      default:
        box.typeChar(ch);
        break;
    }
    if (key) {
      box.pressKey(*key, shift);
    }
    // Reached after every typed character or key, so a ⇧ applies to exactly one following unit.
    shift = 0;
  }
}

// Passes only if the action throws mkvorn::Error with this number. Returning normally records a
// failure. Exceptions of any other type are not caught and leave the test.
void expectError(int32_t number, const std::function<void()>& action) {
  try {
    action();
    ADD_FAILURE() << "expected error " << number;
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), number);
  }
}

// A container that can act on each notification it receives, passed on by a recorder.
struct Container : mkvorn::host::NullEventSink {
  std::function<void()> OnChange;
  std::function<void(int16_t&, int16_t&)> OnKeyDown;
  std::function<void(int16_t&)> OnKeyPress;
  void Change() override {
    if (OnChange) {
      OnChange();
    }
  }
  void KeyDown(int16_t& KeyCode, int16_t& Shift) override {
    if (OnKeyDown) {
      OnKeyDown(KeyCode, Shift);
    }
  }
  void KeyPress(int16_t& KeyAscii) override {
    if (OnKeyPress) {
      OnKeyPress(KeyAscii);
    }
  }
};

class BoxFixture : public testing::Test {
 protected:
  // Notifications flow box to recorder to container: the recorder logs each one and then hands it
  // to the container's hooks.
  BoxFixture() {
    box.setEvents(&recorder);
    recorder.connect(&container);
  }

  // Sets text and selection without recording the notifications this causes.
  void prepare(std::u16string_view text, int32_t start, int32_t length) {
    box.setText(text);
    // The start is set before the length because setting the start collapses the selection, as the
    // clamping test shows.
    box.setSelStart(start);
    box.setSelLength(length);
    // Drains whatever the setters raised, so each test's take() sees only its own actions.
    recorder.take();
  }

  // The first argument is the decimal separator and the second the thousands separator, as the
  // instance test's DecimalSep and ThousandsSep checks show.
  FixedLocale locale{u".", u","};
  Clipboard clipboard;
  // The box takes the locale and clipboard declared above it, and declaration order guarantees
  // they are built first.
  EditBox box{locale, clipboard};
  EventRecorder recorder;
  Container container;
};

// ---------------------------------------------------------------------------------------------
// The box's own edits and caret keys are the box contract's (contract/box_contract.h), run
// against every host's box; what follows is the reference box's own.

// A box showing a password character neither copies nor cuts: the clipboard would reveal the text.
TEST_F(BoxFixture, PasswordBoxKeepsItsTextOffTheClipboard) {
  prepare(u"secret", 0, 6);
  box.setPasswordChar(u"*");
  clipboard.Text = u"old";

  // \x03 is Ctrl+C and \x18 is Ctrl+X. With a password character set, neither reaches the
  // clipboard and the cut removes nothing.
  play(box, u"\x03\x18");

  EXPECT_EQ(toUtf8(box.text()), "secret");
  EXPECT_EQ(toUtf8(clipboard.Text), "old");
  // The whole selection survives because the cut did nothing.
  EXPECT_EQ(box.selLength(), 6);
}

// ---------------------------------------------------------------------------------------------
// Operations from code.

TEST_F(BoxFixture, SelectionFromCodeIsClampedAndNegativesRefused) {
  struct Case {
    int32_t Start, Length, StartAfter, LengthAfter, CaretAfter;
  };
  // Each case gives start and length set on "abcde", then the expected start, length and caret.
  // For example, {9,1} clamps the start to 5, and the length then clamps to 0 since nothing
  // follows. In {3,9} the length clamps to 5-3=2. In every case the caret lands at start plus
  // length.
  constexpr Case kCases[] = {
      {2, 3, 2, 3, 5}, {9, 1, 5, 0, 5}, {3, 9, 3, 2, 5}, {0, 0, 0, 0, 0}, {5, 0, 5, 0, 5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "start " << c.Start << " length " << c.Length);
    prepare(u"abcde", c.Start, c.Length);
    EXPECT_EQ(box.selStart(), c.StartAfter);
    EXPECT_EQ(box.selLength(), c.LengthAfter);
    EXPECT_EQ(box.caret(), c.CaretAfter);
  }
  prepare(u"abcde", 1, 2);
  EXPECT_EQ(toUtf8(box.selText()), "bc");
  // Negative start, length and maximum length are refused with 380, and the checks below show a
  // refused set changes nothing.
  expectError(380, [&] { box.setSelStart(-1); });
  expectError(380, [&] { box.setSelLength(-1); });
  expectError(380, [&] { box.setMaxLength(-1); });
  EXPECT_EQ(box.selStart(), 1);
  EXPECT_EQ(box.selLength(), 2);
  EXPECT_EQ(box.maxLength(), 0);
  // Setting the start collapses the selection.
  box.setSelStart(2);
  EXPECT_EQ(box.selLength(), 0);
}

TEST_F(BoxFixture, SetTextNotifiesOnlyWhenTextDiffers) {
  prepare(u"abcdef", 2, 3);
  std::vector<std::string> seenInChange;
  container.OnChange = [&] {
    seenInChange.push_back(toUtf8(box.text()) + "@" + std::to_string(box.selStart()));
  };

  box.setText(u"abcdef");
  EXPECT_TRUE(seenInChange.empty());
  EXPECT_EQ(box.selStart(), 2);
  EXPECT_EQ(box.selLength(), 3);

  // A limit of 2 is then set, yet the six characters set from code are all kept: the limit does
  // not cut text set this way.
  box.setMaxLength(2);
  box.setText(u"ghijkl");
  // Inside the change notification the selection has already moved to 0, so the new text comes
  // with its selection reset.
  EXPECT_THAT(seenInChange, ElementsAre("ghijkl@0"));
  EXPECT_EQ(box.selLength(), 0);
  EXPECT_EQ(toUtf8(box.text()), "ghijkl");

  box.setMaxLength(1);
  EXPECT_EQ(toUtf8(box.text()), "ghijkl");
  // Exactly one Change since prepare: the equal setText and both setMaxLength calls raised
  // nothing.
  EXPECT_THAT(recorder.take(), ElementsAre("Change"));
}

// ---------------------------------------------------------------------------------------------
// Notifications.

TEST_F(BoxFixture, KeystrokeNotifiesInOrder) {
  struct Case {
    std::u16string_view Keys;
    std::vector<std::string> Events;
  };
  // Each case starts on "xyz" with the caret at 2 and "Q" on the clipboard. 'a' and 'A' share
  // KeyDown 65 and differ in Shift and KeyPress, while '€' has no key code, so only KeyPress
  // carries a code. Backspace, paste (\x16) and Delete edit the text and raise Change. Delete
  // raises no KeyPress. Shift+Left and copy (\x03) leave the text alone, so no Change.
  const Case kCases[] = {
      {u"1", {"KeyDown(49,0)", "KeyPress(49)", "Change", "KeyUp(49,0)"}},
      {u"A", {"KeyDown(65,1)", "KeyPress(65)", "Change", "KeyUp(65,1)"}},
      {u"a", {"KeyDown(65,0)", "KeyPress(97)", "Change", "KeyUp(65,0)"}},
      {u",", {"KeyDown(188,0)", "KeyPress(44)", "Change", "KeyUp(188,0)"}},
      {u"€", {"KeyDown(0,0)", "KeyPress(128)", "Change", "KeyUp(0,0)"}},
      {u"\b", {"KeyDown(8,0)", "KeyPress(8)", "Change", "KeyUp(8,0)"}},
      {u"\x16", {"KeyDown(86,2)", "KeyPress(22)", "Change", "KeyUp(86,2)"}},
      {u"⌦", {"KeyDown(46,0)", "Change", "KeyUp(46,0)"}},
      {u"⇧←", {"KeyDown(37,1)", "KeyUp(37,1)"}},
      {u"\x03", {"KeyDown(67,2)", "KeyPress(3)", "KeyUp(67,2)"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(toUtf8(c.Keys));
    prepare(u"xyz", 2, 0);
    clipboard.Text = u"Q";
    play(box, c.Keys);
    EXPECT_EQ(recorder.take(), c.Events);
  }
}

TEST_F(BoxFixture, SinkChangesReachTheBox) {
  prepare(u"abc", 1, 0);
  // Setting KeyAscii to 0 cancels the character: nothing is inserted and no Change is raised.
  container.OnKeyPress = [](int16_t& KeyAscii) { KeyAscii = 0; };
  box.typeChar(u'x');
  EXPECT_EQ(toUtf8(box.text()), "abc");
  // The recorder shows the value as raised, before the container changed it.
  EXPECT_THAT(recorder.take(), ElementsAre("KeyDown(88,0)", "KeyPress(120)", "KeyUp(88,0)"));

  // The replacement code is inserted instead of the typed character, at the caret after 'a'.
  container.OnKeyPress = [](int16_t& KeyAscii) { KeyAscii = u'Z'; };
  box.typeChar(u'x');
  EXPECT_EQ(toUtf8(box.text()), "aZbc");

  // A character that the code page lacks comes as 63 and is taken whole, unless the container
  // changed its code.
  container.OnKeyPress = nullptr;
  box.typeChar(U'\u03A9');
  EXPECT_EQ(toUtf8(box.text()), toUtf8(u"aZ\u03A9bc"));
  // Here the container turns 63 into 'Y', so 'Y' is inserted after the Ω typed before, and this Ω
  // is not inserted.
  container.OnKeyPress = [](int16_t& KeyAscii) { KeyAscii = KeyAscii == 63 ? u'Y' : KeyAscii; };
  box.typeChar(U'\u03A9');
  EXPECT_EQ(toUtf8(box.text()), toUtf8(u"aZ\u03A9Ybc"));
  // Resets to "aZbc" with the caret between 'Z' and 'b', and drains the record.
  box.setText(u"aZbc");
  box.setSelStart(2);
  recorder.take();

  container.OnKeyPress = nullptr;
  // Swaps the key before the box acts: Delete becomes Left, and any other key becomes Delete.
  container.OnKeyDown = [](int16_t& KeyCode, int16_t& /*Shift*/) {
    KeyCode = KeyCode == keys::kDelete ? keys::kLeft : keys::kDelete;
  };
  box.pressKey(keys::kDelete);  // turned into Left
  EXPECT_EQ(toUtf8(box.text()), "aZbc");
  // Left moved the caret from 2 to 1 without deleting.
  EXPECT_EQ(box.caret(), 1);
  box.pressKey(keys::kHome);  // turned into Delete
  // Home was turned into Delete at caret 1, removing 'Z'.
  EXPECT_EQ(toUtf8(box.text()), "abc");
}

TEST_F(BoxFixture, ChangeHandlerMayWriteTheBoxAgain) {
  // A handler that keeps the text upper case writes the box from inside its change notification:
  // the nested write notifies once more, and the handler's second write is equal and silent.
  int depth = 0;
  int deepest = 0;
  container.OnChange = [&] {
    ++depth;
    deepest = std::max(deepest, depth);
    std::u16string upper = box.text();
    for (char16_t& ch : upper) {
      if (ch >= u'a' && ch <= u'z') {
        ch = static_cast<char16_t>(ch - u'a' + u'A');
      }
    }
    box.setText(upper);
    // setText moves the selection to 0, so the caret is put back at the end afterwards.
    box.setSelStart(static_cast<int32_t>(upper.size()));
    --depth;
  };
  prepare(u"AB", 2, 0);
  // Typing 'c' makes "ABc" and raises Change at depth 1. The handler writes "ABC", which raises
  // Change at depth 2. The nested handler's write of "ABC" is equal and silent, so the depth never
  // passes 2.
  play(box, u"cd");
  EXPECT_EQ(toUtf8(box.text()), "ABCD");
  EXPECT_EQ(box.selStart(), 4);
  EXPECT_EQ(deepest, 2);
  EXPECT_THAT(recorder.take(),
              ElementsAre("KeyDown(67,0)", "KeyPress(99)", "Change", "Change", "KeyUp(67,0)",
                          "KeyDown(68,0)", "KeyPress(100)", "Change", "Change", "KeyUp(68,0)"));
}

TEST_F(BoxFixture, DisabledOrHiddenBoxDropsUserActions) {
  // In the first pass the box is disabled but visible; in the second it is enabled but hidden.
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "hidden" : "disabled");
    prepare(u"abc", 1, 0);
    box.setEnabled(hidden);
    box.setVisible(!hidden);
    clipboard.Text = u"Q";
    // Types a character, then Backspace, Ctrl+V, Delete and Right, followed by mouse actions and
    // clicks. None of them may edit the text, move the caret or raise anything.
    play(box, u"x\b\x16⌦→");
    box.mouseDown(1, 0, 1, 1);
    box.mouseMove(1, 0, 1, 1);
    box.mouseUp(1, 0, 1, 1);
    box.click();
    box.dblClick();
    EXPECT_EQ(toUtf8(box.text()), "abc");
    EXPECT_EQ(box.caret(), 1);
    EXPECT_TRUE(recorder.events().empty());
    // Restores both properties so the next pass changes only the one it means to.
    box.setEnabled(true);
    box.setVisible(true);
  }
}

// Numbers are written in their shortest form: 12.5F prints as 12.5, 1e-3F as 0.001, and 100000
// stays 100000.
TEST_F(BoxFixture, MouseAndClicksAreRecordedWithShortestNumbers) {
  box.mouseDown(1, 0, 12, 3);
  box.mouseMove(0, 1, 12.5F, -0.25F);
  box.mouseUp(2, 4, 1e-3F, 100000);
  box.click();
  box.dblClick();
  EXPECT_THAT(recorder.take(), ElementsAre("MouseDown(1,0,12,3)", "MouseMove(0,1,12.5,-0.25)",
                                           "MouseUp(2,4,0.001,100000)", "Click", "DblClick"));
}

// ---------------------------------------------------------------------------------------------
// The host bundle and its surface.

TEST(ReferenceHost, StartsAsDesigned) {
  const FixedLocale locale{u",", u"."};
  Host host{locale};
  // Both boxes are laid out the same; only their tops differ, with txtNumber at 450.
  for (const EditBox* box : {&host.txtText, &host.txtNumber}) {
    EXPECT_EQ(box->width(), 2415.0F);
    EXPECT_EQ(box->height(), 375.0F);
    EXPECT_EQ(box->left(), 0.0F);
    EXPECT_TRUE(box->enabled());
    EXPECT_TRUE(box->visible());
    EXPECT_FALSE(box->locked());
    EXPECT_EQ(box->backColor(), mkvorn::host::kWindowBackground);
    EXPECT_NE(box->font(), nullptr);
  }
  EXPECT_EQ(host.txtText.top(), 0.0F);
  EXPECT_EQ(host.txtNumber.top(), 450.0F);
  EXPECT_NE(host.Label1.font(), nullptr);

  auto& surface = host.UserControl;
  EXPECT_TRUE(surface.ambientUserMode());
  EXPECT_EQ(toUtf8(surface.ambientScaleUnits()), "Twip");
  EXPECT_EQ(surface.extenderWidth(), 4800.0);
  EXPECT_EQ(surface.extenderHeight(), 1545.0);
  EXPECT_EQ(surface.scaleMode(), 1);
  EXPECT_EQ(surface.repaintCount(), 0);

  // The address checks show the site refers to the host's own box and to the locale passed to the
  // host.
  const mkvorn::host::Site site = host.site();
  EXPECT_EQ(&site.txtNumber, &host.txtNumber);
  EXPECT_EQ(&site.LocaleService, &locale);
}

// Each setter is read back as set, repaints are counted, and property changes are kept in call
// order until cleared.
TEST(ReferenceHost, SurfaceRecordsWhatTheControlDoes) {
  const FixedLocale locale{u".", u","};
  Host host{locale};
  auto& surface = host.UserControl;
  surface.setAmbientUserMode(false);
  surface.setAmbientScaleUnits(u"Pixel");
  surface.setExtenderWidth(200);
  surface.setExtenderHeight(30);
  surface.setScaleMode(3);
  surface.repaint();
  surface.repaint();
  surface.propertyChanged(u"Mask");
  surface.propertyChanged(u"Text");
  EXPECT_FALSE(surface.ambientUserMode());
  EXPECT_EQ(toUtf8(surface.ambientScaleUnits()), "Pixel");
  EXPECT_EQ(surface.extenderWidth(), 200.0);
  EXPECT_EQ(surface.extenderHeight(), 30.0);
  EXPECT_EQ(surface.scaleMode(), 3);
  EXPECT_EQ(surface.repaintCount(), 2);
  EXPECT_THAT(surface.propertyChanges(), ElementsAre(u"Mask", u"Text"));
  surface.clearPropertyChanges();
  EXPECT_TRUE(surface.propertyChanges().empty());

  // Events raised to the container are recorded and passed on by reference.
  Container container;
  container.OnKeyPress = [](int16_t& KeyAscii) { KeyAscii = 0; };
  surface.recorder().connect(&container);
  // The recorder logs 49 as raised, while the container's write of 0 reaches the caller's
  // variable.
  int16_t keyAscii = 49;
  surface.events().KeyPress(keyAscii);
  EXPECT_EQ(keyAscii, 0);
  EXPECT_THAT(surface.recorder().take(), ElementsAre("KeyPress(49)"));
}

TEST(ReferenceHost, BoxGeometryFocusAndMinimumHeight) {
  const FixedLocale locale{u".", u","};
  Host host{locale};
  // The minimum lifts the height from 375 to 400. A later height of 500, above the minimum, is
  // kept as given.
  host.txtNumber.setMinimumHeight(400);
  EXPECT_EQ(host.txtNumber.height(), 400.0F);
  host.txtNumber.setHeight(500);
  EXPECT_EQ(host.txtNumber.height(), 500.0F);

  host.txtText.setFocus();
  host.txtNumber.setFocus();
  EXPECT_FALSE(host.txtText.hasFocus());
  EXPECT_TRUE(host.txtNumber.hasFocus());

  // After this, setFocus on txtText throws Error 5 and focus stays on txtNumber.
  host.txtText.setFocusRefusal(5);
  expectError(5, [&] { host.txtText.setFocus(); });
  EXPECT_TRUE(host.txtNumber.hasFocus());

  // One clipboard serves both boxes.
  host.txtText.setText(u"abc");
  // After setText the selection starts at 0, so a length of 2 selects "ab". Ctrl+C copies it and
  // Ctrl+V pastes it into the empty txtNumber.
  host.txtText.setSelLength(2);
  host.txtText.typeChar(u'\x03');
  host.txtNumber.typeChar(u'\x16');
  EXPECT_EQ(toUtf8(host.txtNumber.text()), "ab");
}

TEST(ReferenceHost, MemoryPropertyBag) {
  mkvorn::box::MemoryPropertyBag bag;
  using mkvorn::host::Variant;
  // A missing name reads back the default given.
  EXPECT_EQ(bag.read(u"Mask", Variant(u"none")), Variant(u"none"));
  bag.write(u"Text", Variant(u""), Variant(u""));
  bag.write(u"Mask", Variant(u"99/99"), Variant(u""));
  bag.write(u"Text", Variant(u"12/34"), Variant(u""));
  // set stores a value without entering the write order. Writes are kept in order with repeats,
  // while a repeated name keeps one value, so three values remain. Names are matched
  // case-sensitively.
  bag.set(u"Enabled", Variant(true));
  EXPECT_TRUE(bag.contains(u"Text"));
  EXPECT_FALSE(bag.contains(u"text"));
  EXPECT_EQ(bag.read(u"Text", Variant()), Variant(u"12/34"));
  EXPECT_EQ(bag.read(u"Enabled", Variant(false)), Variant(true));
  EXPECT_THAT(bag.writeOrder(), ElementsAre(u"Text", u"Mask", u"Text"));
  EXPECT_EQ(bag.values().size(), 3U);
}

}  // namespace
