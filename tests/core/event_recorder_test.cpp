// The event recorder: what it shows of each event, hidden arguments, and a record that nobody
// takes keeping only the latest events.
#include "mkvorn/hosts/box/event_recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace mkvorn::box {
namespace {

using testing::ElementsAre;

// Raises each of the nine events once with fixed arguments, so that the expected strings can be
// written out. The values sit in local variables because the recorder's methods take their
// arguments by reference.
void raiseEach(EventRecorder& recorder) {
  int16_t code = 65;
  int16_t shift = 1;
  int16_t ascii = 97;
  int16_t button = 2;
  float x = 12.5F;
  float y = -0.25F;
  recorder.KeyDown(code, shift);
  recorder.KeyPress(ascii);
  recorder.KeyUp(code, shift);
  recorder.MouseDown(button, shift, x, y);
  recorder.MouseMove(button, shift, x, y);
  recorder.MouseUp(button, shift, x, y);
  recorder.Change();
  recorder.Click();
  recorder.DblClick();
}

TEST(EventRecorder, ShowsEachEventWithItsArgumentsOrHidden) {
  EventRecorder recorder;
  raiseEach(recorder);
  EXPECT_THAT(recorder.take(),
              ElementsAre("KeyDown(65,1)", "KeyPress(97)", "KeyUp(65,1)",
                          "MouseDown(2,1,12.5,-0.25)", "MouseMove(2,1,12.5,-0.25)",
                          "MouseUp(2,1,12.5,-0.25)", "Change", "Click", "DblClick"));
  // take() hands over the record and leaves it empty, so the next expectations see only events
  // raised after this point.
  EXPECT_TRUE(recorder.events().empty());

  // Hiding applies to the events recorded from then on.
  int16_t ascii = 98;
  recorder.KeyPress(ascii);
  // The KeyPress(98) raised just before this still shows its argument. Hiding turns every argument
  // list into a bullet, while Change, Click and DblClick look the same either way.
  recorder.setHideArguments(true);
  raiseEach(recorder);
  recorder.setHideArguments(false);
  EXPECT_THAT(recorder.take(),
              ElementsAre("KeyPress(98)", "KeyDown(•)", "KeyPress(•)", "KeyUp(•)", "MouseDown(•)",
                          "MouseMove(•)", "MouseUp(•)", "Change", "Click", "DblClick"));
}

TEST(EventRecorder, RecordNobodyTakesKeepsTheLatestEvents) {
  EventRecorder recorder;
  // Ten events more than the record holds, so the ten oldest presses (codes 0 to 9) are dropped
  // and the record starts at KeyPress(10).
  const auto total = static_cast<int16_t>(EventRecorder::kCapacity + 10);
  for (int16_t i = 0; i < total; ++i) {
    int16_t ascii = i;
    recorder.KeyPress(ascii);
  }
  const std::vector<std::string>& events = recorder.events();
  ASSERT_EQ(events.size(), EventRecorder::kCapacity);
  EXPECT_EQ(events.front(), "KeyPress(10)");
  EXPECT_EQ(events.back(), "KeyPress(" + std::to_string(total - 1) + ")");
  // Reading twice gives the same record.
  EXPECT_EQ(&recorder.events(), &events);
  // take() returns the full record. The Change raised afterwards then starts a new record of its
  // own.
  EXPECT_EQ(recorder.take().size(), EventRecorder::kCapacity);
  recorder.Change();
  EXPECT_THAT(recorder.take(), ElementsAre("Change"));
}

}  // namespace
}  // namespace mkvorn::box
