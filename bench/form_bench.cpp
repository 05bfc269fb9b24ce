// Loading form files against their size: the text parsed and checked, and each control started
// from its settings, for forms of a thousand and ten thousand controls (the most a file may
// hold), and one control with thousands of keys that are no setting of it. Each must grow in
// proportion to the file.
#include "mkvorn/hosts/json/form_file.h"
#include "mkvorn/hosts/json/json_property_bag.h"
#include "mkvorn/hosts/reference/instance.h"
#include "mkvorn/hosts/reference/reference_host.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

namespace json = mkvorn::json;

// A form of `count` controls, each with the settings of the example's amount.
std::string formText(int64_t count) {
  std::string text = R"({"title": "Bench", "separators": {"decimal": ",", "thousands": "."},)"
                     "\n \"controls\": [\n";
  for (int64_t i = 0; i < count; ++i) {
    text += i == 0 ? "  " : ",\n  ";
    text += R"({"name": "Amount)" + std::to_string(i) +
            R"(", "caption": "Amount", "properties": {)"
            R"("Text": "1.250,00", "Mask": "#.##0,00", "ValMin": 0.0, "ValMax": 9999.99, )"
            R"("Enabled": true, "Locked": false, "BackColor": "#FFFFE0", "Font": {"name": )"
            R"("Sans Serif", "size": 8.25, "bold": false, "italic": false, "underline": false, )"
            R"("strikethrough": false}, "PasswordChar": ""}})";
  }
  return text + "\n]}\n";
}

void BM_FormFileParse(benchmark::State& bench) {
  const std::string text = formText(bench.range(0));
  for (auto _ : bench) {
    benchmark::DoNotOptimize(json::FormFile::parse(text, "bench.json"));
  }
  bench.SetComplexityN(bench.range(0));
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_FormFileParse)->RangeMultiplier(10)->Range(1000, 10000)->Complexity(benchmark::oN);

// What an application does on opening a form: parse it under other separators (so that every
// amount is translated) and start each control from its bag.
void BM_FormFileLoadControls(benchmark::State& bench) {
  const std::string text = formText(bench.range(0));
  const mkvorn::box::FixedLocale locale(u".", u",");
  json::LoadOptions options;
  options.Separators = json::separatorsOf(locale);
  for (auto _ : bench) {
    json::Form form = json::FormFile::parse(text, "bench.json", options);
    for (json::FormControl& control : form.Controls) {
      json::JsonPropertyBag bag(control.Properties);
      mkvorn::reference::Instance instance(locale, {true, &bag});
      benchmark::DoNotOptimize(instance->Text());
    }
  }
  bench.SetComplexityN(bench.range(0));
}
BENCHMARK(BM_FormFileLoadControls)
    ->RangeMultiplier(10)
    ->Range(1000, 10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// One control with `n` keys that are no setting of it: read once, left out.
void BM_FormFileUnknownKeys(benchmark::State& bench) {
  std::string text = R"({"title": "Bench", "controls": [{"name": "A", "caption": "a", )"
                     R"("properties": {"Text": "1"})";
  text.pop_back();
  for (int64_t i = 0; i < bench.range(0); ++i) {
    text += ", \"Extra" + std::to_string(i) + "\": " + std::to_string(i);
  }
  text += "}}]}";
  for (auto _ : bench) {
    benchmark::DoNotOptimize(json::FormFile::parse(text, "bench.json"));
  }
  bench.SetComplexityN(bench.range(0));
}
BENCHMARK(BM_FormFileUnknownKeys)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity(benchmark::oN);

}  // namespace
