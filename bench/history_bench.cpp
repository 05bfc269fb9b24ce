// What the edit history adds to a keystroke: the bracket of one keystroke (the active box's state
// read when it starts and when it ends, and a step recorded because the text changed), beside a
// whole keystroke into an amount in the same run. The history's share of a keystroke is the
// ratio of the two times_per_key.
#include "mkvorn/hosts/reference/instance.h"
#include "mkvorn/hosts/reference/reference_host.h"
#include "mkvorn/mask/edit_history.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_HistoryOfOneKeystroke(benchmark::State& state) {
  mkvorn::mask::EditHistory history;
  const std::u16string before = u"1.234,00";
  const std::u16string after = u"12.340,00";
  for (auto _ : state) {
    mkvorn::mask::EditState* start = history.beginKeystroke();
    start->Text = before;
    start->Caret = 5;
    mkvorn::mask::EditStep* step = history.endKeystroke();
    if (step->Before.Text != after) {
      step->After.Text = after;
      step->After.Caret = 6;
      history.record();
    }
    benchmark::DoNotOptimize(history.canUndo());
  }
  state.counters["time_per_key"] = benchmark::Counter(
      1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HistoryOfOneKeystroke);

// The whole keystroke it belongs to, history included: a digit typed into 1.234,00 and taken
// back out with Backspace.
void BM_KeystrokeWithHistory(benchmark::State& state) {
  const mkvorn::box::FixedLocale locale(u",", u".");
  mkvorn::reference::Instance instance(locale);
  instance->Mask(u"#.##0,00");
  instance->SetText(u"123400");
  mkvorn::reference::EditBox& box = instance.activeBox();
  box.setSelStart(5);
  for (auto _ : state) {
    box.typeChar(u'5');
    box.typeChar(u'\b');
  }
  state.counters["time_per_key"] = benchmark::Counter(
      2, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_KeystrokeWithHistory);

}  // namespace
