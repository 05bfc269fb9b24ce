// The mask engine's cost against the size of its input: number formatting and Text writes up to
// a million characters, mask compilation up to the longest mask (32,767 characters). Each must
// grow in proportion to its input.
#include "mkvorn/hosts/reference/reference_host.h"
#include "mkvorn/mask/compile.h"
#include "mkvorn/mask/number_format.h"
#include "mkvorn/mask/state.h"
#include "mkvorn/shell/mask_vorn.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

namespace mask = mkvorn::mask;
namespace box = mkvorn::box;
namespace reference = mkvorn::reference;

constexpr int64_t kLongestMask = 32767;

// The compiled state of #.##0,00 with decimal comma and thousands point.
mask::State moneyState() {
  mask::State state;
  state.DecimalSep = u",";
  state.ThousandsSep = u".";
  state.ReversedMask = u"00,0##.#";
  state.Template = u"00,0";
  state.DecimalPlaces = 2;
  return state;
}

std::u16string repeatTo(std::u16string_view unit, int64_t size) {
  std::u16string out;
  out.reserve(static_cast<size_t>(size));
  while (out.size() < static_cast<size_t>(size)) {
    out.push_back(unit[out.size() % unit.size()]);
  }
  return out;
}

// Digits with a decimal part to cut: the plain case.
void BM_FormatNumber(benchmark::State& bench) {
  const mask::State state = moneyState();
  const std::u16string text = repeatTo(u"1234567890", bench.range(0) - 3) + u",123";
  for (auto _ : bench) {
    benchmark::DoNotOptimize(mask::FormatNumber(state, text));
  }
  bench.SetComplexityN(bench.range(0));
}
BENCHMARK(BM_FormatNumber)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oN);

// A display-form text whose first half is zeros: separators and blanks in the text, and a long
// run of leading zeros to drop.
void BM_FormatNumberLeadingZeros(benchmark::State& bench) {
  const mask::State state = moneyState();
  const int64_t half = bench.range(0) / 2;
  const std::u16string text = repeatTo(u"000.", half) + repeatTo(u"12 345.678", half);
  for (auto _ : bench) {
    benchmark::DoNotOptimize(mask::FormatNumber(state, text));
  }
  bench.SetComplexityN(bench.range(0));
}
BENCHMARK(BM_FormatNumberLeadingZeros)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Complexity(benchmark::oN);

// Text written on a whole control with its handlers connected; two values alternate, so the
// numeric box takes a new text every time.
void BM_TextWrite(benchmark::State& bench) {
  box::FixedLocale locale(u",", u".");
  reference::Host host(locale);
  mkvorn::maskVorn control(host.site());
  control.UserControl_Initialize();
  control.Mask(u"#.##0,00");
  const std::u16string texts[] = {std::u16string(static_cast<size_t>(bench.range(0)), u'4'),
                                  std::u16string(static_cast<size_t>(bench.range(0)), u'5')};
  size_t next = 0;
  for (auto _ : bench) {
    control.Text(texts[next]);
    next ^= 1U;
  }
  bench.SetComplexityN(bench.range(0));
}
BENCHMARK(BM_TextWrite)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oN);

// Compiling a mask of the given kind and length on a bare control. The numeric box is emptied
// before each assignment: a capacity this long is far beyond a Double and would not convert.
void compileBench(benchmark::State& bench, std::u16string_view unit, std::u16string_view tail) {
  box::FixedLocale locale(u",", u".");
  reference::Host host(locale);
  mask::Control ctl(host.site());
  ctl.DecimalSep = u",";
  ctl.ThousandsSep = u".";
  const std::u16string newMask =
      repeatTo(unit, bench.range(0) - static_cast<int64_t>(tail.size())) + std::u16string(tail);
  for (auto _ : bench) {
    host.txtNumber.setText(u"");
    mask::writeMask(ctl, newMask);
  }
  bench.SetComplexityN(bench.range(0));
}

// A character mask: template built and shown.
void BM_CompileCharacterMask(benchmark::State& bench) {
  compileBench(bench, u"(999) 999-9999 ", u"");
}
BENCHMARK(BM_CompileCharacterMask)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(kLongestMask)
    ->Complexity(benchmark::oN);

// A numeric mask made only of "0" positions: its zero display is as long as the mask and is
// formatted when shown.
void BM_CompileNumericMask(benchmark::State& bench) {
  compileBench(bench, u"000.", u"0,00");
}
BENCHMARK(BM_CompileNumericMask)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(kLongestMask)
    ->Complexity(benchmark::oN);

}  // namespace
