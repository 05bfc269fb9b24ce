// The cost of one keystroke through the reference host's whole pipeline (key-down, key-press, the
// box's own edit, change, key-up) into a running control. Each iteration types a cycle of keys
// that fills the box and deletes back to the empty display, so every iteration starts from the
// same state; the counter time_per_key is the CPU time of one keystroke of that mix (seconds, with
// an SI prefix: 1.2u is 1.2 microseconds).
#include "mkvorn/hosts/reference/instance.h"
#include "mkvorn/hosts/reference/reference_host.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

using mkvorn::box::FixedLocale;
using mkvorn::reference::EditBox;
using mkvorn::reference::Instance;

/// `count` digits typed one after another from where the caret is, then `backspaces` presses
/// of Backspace.
struct Cycle {
  int digits;
  int backspaces;
};

void typeCycle(EditBox& box, Cycle cycle) {
  for (int i = 0; i < cycle.digits; ++i) {
    box.typeChar(static_cast<char16_t>(u'1' + i % 9));
  }
  for (int i = 0; i < cycle.backspaces; ++i) {
    box.typeChar(u'\b');
  }
}

void runCycles(benchmark::State& state, std::u16string_view mask, Cycle cycle) {
  FixedLocale locale(u",", u".");
  Instance instance(locale);
  instance->Mask(mask);
  EditBox& box = instance.activeBox();
  const std::u16string empty = box.text();
  const int32_t maxLength = box.maxLength();
  box.setSelStart(0);

  // One cycle must come back to where it started, or the iterations would measure different
  // work.
  typeCycle(box, cycle);
  if (box.text() != empty || box.selStart() != 0) {
    state.SkipWithError("the cycle of keys does not return to the empty display");
    return;
  }

  for (auto _ : state) {
    // Backspace leaves a character box one character of room more; typing in the fresh state is
    // what is measured.
    box.setMaxLength(maxLength);
    typeCycle(box, cycle);
  }
  const auto keys = static_cast<double>(cycle.digits + cycle.backspaces);
  state.SetItemsProcessed(state.iterations() * (cycle.digits + cycle.backspaces));
  state.counters["time_per_key"] = benchmark::Counter(
      keys, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// 0,00 -> 1.234,00 -> back to 0,00: four digits, four Backspaces.
void BM_KeystrokeNumericMoney(benchmark::State& state) {
  runCycles(state, u"#.##0,00", {4, 4});
}
BENCHMARK(BM_KeystrokeNumericMoney);

// __/__/____ -> 12/34/5678 -> back: eight digits, ten Backspaces (two step over the slashes).
void BM_KeystrokeDate(benchmark::State& state) {
  runCycles(state, u"99/99/9999", {8, 10});
}
BENCHMARK(BM_KeystrokeDate);

// A character mask of 255 digit positions, filled and emptied. The literal at its end makes it a
// character mask: a mask of digit positions alone is numeric.
void BM_KeystrokeText255(benchmark::State& state) {
  runCycles(state, std::u16string(255, u'9') + u"-", {255, 255});
}
BENCHMARK(BM_KeystrokeText255);

// A numeric mask 255 characters long (190 integer digits in groups of three, one decimal),
// grown to full and taken back to 0,0.
std::u16string longNumericMask() {
  std::u16string mask = u"#";
  for (int group = 0; group < 62; ++group) {
    mask += u".###";
  }
  mask += u".##0,0";
  return mask;
}

void BM_KeystrokeNumeric255(benchmark::State& state) {
  runCycles(state, longNumericMask(), {190, 190});
}
BENCHMARK(BM_KeystrokeNumeric255);

}  // namespace
