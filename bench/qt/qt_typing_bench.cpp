// The cost of a date typed into the control's Qt widget against the same keys typed into a plain
// QLineEdit with the input mask "99/99/9999", measured in one run: both are focused windows, and
// each iteration presses Home (not timed) and types the date's eight digits as key events, which
// overwrite the date typed before. The run ends with the ratio of the two per digit.
#include "mkvorn/hosts/qt/mask_vorn_widget.h"
#include "mkvorn/hosts/reference/reference_host.h"
#include "qt/qt_keys.h"

#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using mkvorn::bench::focus;
using mkvorn::bench::press;
using mkvorn::bench::typeDigits;

constexpr char kDigits[] = "01022024";

constexpr int kDigitCount = sizeof(kDigits) - 1;

// Home outside the timing, then the date's eight digits.
void typeDate(benchmark::State& state, QWidget* target) {
  state.PauseTiming();
  press(target, Qt::Key_Home, QString());
  state.ResumeTiming();
  typeDigits(target, kDigits);
}

void BM_TypeDateIntoControl(benchmark::State& state) {
  mkvorn::qt::MaskVornWidget widget(std::make_shared<mkvorn::box::FixedLocale>(u",", u"."),
                                    nullptr);
  widget.Mask(QStringLiteral("99/99/9999"));
  QWidget* box = focus(widget);
  if (box != widget.activeBox()) {
    state.SkipWithError("the control's box did not take the focus");
    return;
  }
  for (auto _ : state) {
    typeDate(state, box);
  }
  if (widget.Text() != QStringLiteral("01/02/2024")) {
    state.SkipWithError("the control did not show the date typed");
  }
  state.SetItemsProcessed(state.iterations() * kDigitCount);
}
BENCHMARK(BM_TypeDateIntoControl);

void BM_TypeDateIntoMaskedLineEdit(benchmark::State& state) {
  QLineEdit edit;
  edit.setInputMask(QStringLiteral("99/99/9999"));
  if (focus(edit) != &edit) {
    state.SkipWithError("the line edit did not take the focus");
    return;
  }
  for (auto _ : state) {
    typeDate(state, &edit);
  }
  if (edit.text() != QStringLiteral("01/02/2024")) {
    state.SkipWithError("the line edit did not show the date typed");
  }
  state.SetItemsProcessed(state.iterations() * kDigitCount);
}
BENCHMARK(BM_TypeDateIntoMaskedLineEdit);

/// Shows the results as usual and keeps each benchmark's CPU time per iteration: the mean of
/// its repetitions when it is repeated.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string& name = run.run_name.function_name;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean") {
        m_times[name] = run.GetAdjustedCPUTime();
        m_fromMean[name] = true;
      } else if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !m_fromMean[name]) {
        m_times[name] = run.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  double time(const std::string& name) const {
    const auto found = m_times.find(name);
    return found == m_times.end() ? 0 : found->second;
  }

 private:
  std::map<std::string, double> m_times;
  std::map<std::string, bool> m_fromMean;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double control = reporter.time("BM_TypeDateIntoControl");
  const double lineEdit = reporter.time("BM_TypeDateIntoMaskedLineEdit");
  if (control > 0 && lineEdit > 0) {
    std::printf("\nmaskVorn widget / QLineEdit with input mask: %.2f times the cost per digit\n",
                control / lineEdit);
  }
  return 0;
}
