// The control's costs counted in instructions, which unlike times do not depend on what else the
// machine is doing: a keystroke on the reference host, a keystroke into the Qt widget against a
// QLineEdit with the equivalent input mask, the creation of a control and of a widget, a keystroke
// into a large terminal form, and the memory the event recorder keeps. Runs under callgrind only
// (scripts/bench-instructions starts it): collection is switched on around the measured steps
// alone, and the counts are read back from the dump written after each case.
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/box/event_recorder.h"
#include "mkvorn/hosts/reference/instance.h"
#include "mkvorn/hosts/reference/reference_host.h"

#ifdef MKVORN_INSTRUCTIONS_ICU
#  include "mkvorn/hosts/icu/icu_locale.h"
#endif
#ifdef MKVORN_INSTRUCTIONS_TERMINAL
#  include "mkvorn/hosts/json/form_file.h"
#  include "mkvorn/hosts/json/json_property_bag.h"
#  include "mkvorn/hosts/terminal/form_session.h"
#endif
#ifdef MKVORN_INSTRUCTIONS_QT
#  include "mkvorn/hosts/qt/mask_vorn_widget.h"
#  include "qt/qt_keys.h"

#  include <QApplication>
#  include <QGridLayout>
#  include <QLabel>
#  include <QLineEdit>
#  include <QScrollArea>
#  include <QVBoxLayout>
#  ifdef MKVORN_INSTRUCTIONS_DEMO
#    include "mkvorn/hosts/json/form_file.h"

#    include "demo_window.h"
#  endif
#endif
#ifdef MKVORN_INSTRUCTIONS_QUICK
#  include "mkvorn/hosts/quick/mask_vorn_field.h"

#  include <QQmlComponent>
#  include <QQmlEngine>
#  include <QQuickItem>
#  include <QQuickWindow>
#  include <QSGRendererInterface>
#endif

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <malloc.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

// ---------------------------------------------------------------------------------------------
// Every allocation through operator new is counted, so that a keystroke can be checked to
// allocate nothing.

namespace {
uint64_t g_allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) {
    return memory;
  }
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t /*size*/) noexcept {
  std::free(memory);
}

namespace {

namespace box = mkvorn::box;
namespace fs = std::filesystem;
#ifdef MKVORN_INSTRUCTIONS_TERMINAL
namespace json = mkvorn::json;
#endif
using mkvorn::reference::EditBox;
using mkvorn::reference::Instance;

// ---------------------------------------------------------------------------------------------
// Counting

/// Reads back what callgrind collected: each dump goes to "<out>.<n>", n counting from 1.
class Counter {
 public:
  explicit Counter(std::string outFile) : m_outFile(std::move(outFile)) {}

  /// Runs `steps` with collection switched on.
  template <class Steps>
  static void collect(Steps&& steps) {
    CALLGRIND_TOGGLE_COLLECT;
    steps();
    CALLGRIND_TOGGLE_COLLECT;
  }

  /// The instructions collected since the last dump, which this dump clears.
  uint64_t take(const char* name) {
    CALLGRIND_DUMP_STATS_AT(name);
    ++m_dumps;
    std::ifstream dump(m_outFile + "." + std::to_string(m_dumps));
    std::string line;
    uint64_t total = 0;
    while (std::getline(dump, line)) {
      for (const std::string_view key : {"totals: ", "summary: "}) {
        if (line.starts_with(key)) {
          total = std::stoull(line.substr(key.size()));
        }
      }
    }
    if (!dump.eof() && total == 0) {
      std::fprintf(stderr, "mkvorn_instructions: no counts in %s.%d\n", m_outFile.c_str(), m_dumps);
      std::exit(2);
    }
    return total;
  }

 private:
  std::string m_outFile;
  int m_dumps = 0;
};

/// Bytes of the heap in use, as malloc counts them (operator new and Qt's own malloc alike).
size_t heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// ---------------------------------------------------------------------------------------------
// The report: one line per figure, with its goal.

struct Line {
  std::string What;
  std::string Figure;
  std::string Goal;
  bool Met = true;
};

std::vector<Line> g_lines;
bool g_allMet = true;

std::string grouped(double value) {
  auto whole = static_cast<uint64_t>(value + 0.5);
  std::string digits = std::to_string(whole);
  for (auto at = static_cast<int64_t>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<size_t>(at), ",");
  }
  return digits;
}

std::string fixed(double value, int places) {
  std::array<char, 64> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "%.*f", places, value);
  return buffer.data();
}

void report(std::string what, std::string figure, std::string goal, bool met) {
  g_allMet = g_allMet && met;
  g_lines.push_back({std::move(what), std::move(figure), std::move(goal), met});
  const Line& line = g_lines.back();
  std::fprintf(stderr, "mkvorn_instructions: %s: %s\n", line.What.c_str(), line.Figure.c_str());
}

void printReport() {
  std::printf(
      "| Per key or per creation | Figure (instructions unless named) | Goal | |\n"
      "|---|---|---|---|\n");
  for (const Line& line : g_lines) {
    std::printf("| %s | %s | %s | %s |\n", line.What.c_str(), line.Figure.c_str(),
                line.Goal.c_str(), line.Met ? "met" : "MISSED");
  }
}

// ---------------------------------------------------------------------------------------------
// The reference host

constexpr std::u16string_view kMoney = u"#.##0,00";
constexpr std::u16string_view kDate = u"99/99/9999";

void typeDigits(EditBox& box, std::u16string_view digits) {
  for (const char16_t digit : digits) {
    box.typeChar(digit);
  }
}

void pressBackspaces(EditBox& box, int count) {
  for (int i = 0; i < count; ++i) {
    box.typeChar(u'\b');
  }
}

struct KeyCost {
  double Instructions = 0;
  double Allocations = 0;
};

/// "1234" typed into #.##0,00 from 0,00 (0,00, 1,00, 12,00, 123,00, 1.234,00), per digit;
/// four Backspaces outside the count take the display back. The rounds before the counted ones
/// fill the caches, the edit history's ring and the event record, as a control in use has them.
KeyCost moneyDigits(Counter& counter, const mkvorn::host::Locale& locale, const char* name) {
  Instance instance(locale);
  instance->Mask(kMoney);
  EditBox& box = instance.activeBox();
  box.setSelStart(0);
  constexpr int kWarmRounds = 150;
  constexpr int kRounds = 50;
  uint64_t allocations = 0;
  for (int round = -kWarmRounds; round < kRounds; ++round) {
    const uint64_t before = g_allocations;
    if (round < 0) {
      typeDigits(box, u"1234");
    } else {
      Counter::collect([&] { typeDigits(box, u"1234"); });
      allocations += g_allocations - before;
    }
    if (box.text() != u"1.234,00") {
      std::fprintf(stderr, "mkvorn_instructions: %s did not show 1.234,00\n", name);
      std::exit(2);
    }
    pressBackspaces(box, 4);
  }
  const double keys = kRounds * 4.0;
  return {static_cast<double>(counter.take(name)) / keys, static_cast<double>(allocations) / keys};
}

/// One digit typed over the first of the 255 digits of a numeric mask of 255 "9"s, which shows
/// 255 characters throughout; counted warm, as moneyDigits.
KeyCost numeric255Digit(Counter& counter, const mkvorn::host::Locale& locale) {
  Instance instance(locale);
  instance->Mask(std::u16string(255, u'9'));
  EditBox& box = instance.activeBox();
  constexpr int kWarmKeys = 150;
  constexpr int kKeys = 100;
  uint64_t allocations = 0;
  for (int key = -kWarmKeys; key < kKeys; ++key) {
    box.setSelStart(0);
    const auto digit = static_cast<char16_t>(u'1' + (key + kWarmKeys) % 9);
    const uint64_t before = g_allocations;
    if (key < 0) {
      box.typeChar(digit);
    } else {
      Counter::collect([&] { box.typeChar(digit); });
      allocations += g_allocations - before;
    }
  }
  if (box.text().size() != 255) {
    std::fprintf(stderr, "mkvorn_instructions: the 255-digit display changed its length\n");
    std::exit(2);
  }
  return {static_cast<double>(counter.take("numeric255")) / kKeys,
          static_cast<double>(allocations) / kKeys};
}

/// Heap allocations of the keystrokes that type into a box without making its text longer:
/// digits into a date, the first digit into 0,00 and the decimals of an amount, and digits over
/// a full numeric display of 255 digits. The rounds before the counted one fill the caches and
/// the edit history's ring; the events are taken after each round, as a host that shows them
/// does. Every counted keystroke should allocate nothing.
uint64_t allocationsOfSteadyTyping(const mkvorn::host::Locale& locale) {
  constexpr int kRounds = 40;
  uint64_t allocations = 0;
  const auto rounds = [&](Instance& instance, auto&& start, auto&& steps) {
    for (int round = 0; round <= kRounds; ++round) {
      start();
      const uint64_t before = g_allocations;
      steps();
      if (round == kRounds) {
        allocations += g_allocations - before;
      }
      instance.host().UserControl.recorder().take();
    }
  };
  {
    Instance instance(locale);
    instance->Mask(kDate);
    EditBox& box = instance.activeBox();
    rounds(
        instance, [&] { box.setSelStart(0); }, [&] { typeDigits(box, u"01022024"); });
  }
  {
    Instance instance(locale);
    instance->Mask(kMoney);
    EditBox& box = instance.activeBox();
    rounds(
        instance,
        [&] {
          instance->Text(u"0");
          box.setSelStart(0);
        },
        [&] {
          box.typeChar(u'5');      // 0,00 -> 5,00
          box.typeChar(u',');      // to the decimals
          typeDigits(box, u"25");  // 5,25
        });
  }
  {
    Instance instance(locale);
    instance->Mask(std::u16string(255, u'9'));
    EditBox& box = instance.activeBox();
    rounds(
        instance, [&] { box.setSelStart(0); }, [&] { typeDigits(box, u"123"); });
  }
  return allocations;
}

/// One control created on `locale` (which exists already) and started with its defaults.
double creation(Counter& counter, const mkvorn::host::Locale& locale, const char* name) {
  constexpr int kControls = 20;
  std::optional<Instance> instance;
  instance.emplace(locale);  // Not counted: fills the caches.
  instance.reset();
  for (int i = 0; i < kControls; ++i) {
    Counter::collect([&] { instance.emplace(locale); });
    instance.reset();
  }
  return static_cast<double>(counter.take(name)) / kControls;
}

/// The heap an event recorder keeps after `events` key events that nobody took.
size_t recorderHeap(int events) {
  const size_t before = heapInUse();
  auto recorder = std::make_unique<box::EventRecorder>();
  for (int i = 0; i < events; ++i) {
    int16_t KeyCode = 49;
    int16_t Shift = 0;
    int16_t KeyAscii = 49;
    recorder->KeyDown(KeyCode, Shift);
    recorder->KeyPress(KeyAscii);
    recorder->KeyUp(KeyCode, Shift);
  }
  const size_t after = heapInUse();
  return after > before ? after - before : 0;
}

void measureReferenceHost(Counter& counter) {
  const box::FixedLocale fixedLocale(u",", u".");
  const KeyCost fixedMoney = moneyDigits(counter, fixedLocale, "money-fixed");
  report(
      "Reference host, `#.##0,00`, a digit typed (0,00 to 1.234,00), fixed separators",
      grouped(fixedMoney.Instructions) + ", " + fixed(fixedMoney.Allocations, 0) + " allocations",
      "<= 1,200", fixedMoney.Instructions <= 1200);

#ifdef MKVORN_INSTRUCTIONS_ICU
  const mkvorn::icu::IcuLocale german("de_DE");
  const KeyCost icuMoney = moneyDigits(counter, german, "money-icu");
  const double icuRatio = icuMoney.Instructions / fixedMoney.Instructions;
  report("The same with the ICU locale de_DE",
         grouped(icuMoney.Instructions) + ": " + fixed(icuRatio, 2) + " x fixed", "<= 1.1 x fixed",
         icuRatio <= 1.1);
#endif

  const KeyCost numeric = numeric255Digit(counter, fixedLocale);
  report("Numeric mask of 255 digit positions, a digit typed",
         grouped(numeric.Instructions) + ", " + fixed(numeric.Allocations, 0) + " allocations",
         "<= 10,000", numeric.Instructions <= 10000);

  uint64_t steady = allocationsOfSteadyTyping(fixedLocale);
#ifdef MKVORN_INSTRUCTIONS_ICU
  steady += allocationsOfSteadyTyping(german);
#endif
  report(
      "Heap allocations of keys typed into boxes that do not grow (a date, 0,00 to 5,25, "
      "255 digits)",
      std::to_string(steady), "0", steady == 0);

  const double fixedCreation = creation(counter, fixedLocale, "create-fixed");
#ifdef MKVORN_INSTRUCTIONS_ICU
  const double icuCreation = creation(counter, german, "create-icu");
  const double creationRatio = icuCreation / fixedCreation;
  report("Creating one control with the ICU locale de_DE",
         grouped(icuCreation) + " vs " + grouped(fixedCreation) +
             " fixed: " + fixed(creationRatio, 2) + " x",
         "<= 2 x fixed", creationRatio <= 2);
#else
  report("Creating one control with fixed separators", grouped(fixedCreation) + " instructions",
         "-", true);
#endif

  const size_t small = recorderHeap(10'000);
  const size_t large = recorderHeap(100'000);
  report("Event recorder, heap kept after 10^4 and 10^5 keystrokes that nobody took",
         fixed(static_cast<double>(small) / 1024, 1) + " KB, " +
             fixed(static_cast<double>(large) / 1024, 1) + " KB",
         "bounded", large <= small + 1024);
}

// ---------------------------------------------------------------------------------------------
// The terminal form

#ifdef MKVORN_INSTRUCTIONS_TERMINAL
/// The example order form (five controls), or `copies` (at most 10,000) copies of its controls.
fs::path writeForm(const fs::path& dir, int copies) {
  json::Form form = json::FormFile::load(fs::path(MKVORN_SOURCE_DIR) / "examples/forms/order.json");
  if (copies > 1) {
    const std::vector<json::FormControl> controls = form.Controls;
    form.Controls.clear();
    for (int copy = 0; copy < copies; ++copy) {
      for (json::FormControl control : controls) {
        if (copy > 0) {
          // Every copy's name has the same length, so that each control takes as many bytes
          // in a small form as in a large one.
          std::array<char, 8> number{};
          std::snprintf(number.data(), number.size(), "%04d", copy);
          control.Name += number.data();
        }
        form.Controls.push_back(std::move(control));
      }
    }
  }
  const fs::path path = dir / ("form" + std::to_string(form.Controls.size()) + ".json");
  json::FormFile::save(form, path);
  return path;
}

/// One digit typed into the form's first field (a date, which keeps its length), and the
/// question whether the form is modified that each redraw of the screen asks.
double formKeystroke(Counter& counter, const fs::path& path, const mkvorn::host::Locale& locale,
                     const char* name) {
  mkvorn::terminal::FormSession session(path, locale);
  session.setFocus(0);
  constexpr int kKeys = 20;
  for (int key = 0; key <= kKeys; ++key) {
    const auto steps = [&] {
      session.typeChar(U'1' + static_cast<char32_t>(key % 9));
      return session.modified();
    };
    if (key == 0) {
      steps();
    } else {
      Counter::collect(steps);
    }
  }
  return static_cast<double>(counter.take(name)) / kKeys;
}

struct LoadCost {
  double Load = 0;   // The file's text parsed, checked and translated.
  double Start = 0;  // Each control started from its settings.
};

/// Opening the form file at `path` under other separators than it was written with (so that
/// every amount is translated): the text loaded (parsed, checked, translated), then each control
/// started from its settings, counted apart. The file's text is read, and loaded once, outside
/// the count.
LoadCost formLoad(Counter& counter, const fs::path& path, const std::string& name) {
  std::ifstream file(path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const box::FixedLocale locale(u".", u",");
  json::LoadOptions options;
  options.Separators = json::separatorsOf(locale);
  // A first parse, not counted and let go, leaves the heap as a program that has loaded such a
  // file has it, so that the count does not depend on what the heap held before.
  (void)json::FormFile::parse(text, path.string(), options);
  json::Form form;
  Counter::collect([&] { form = json::FormFile::parse(text, path.string(), options); });
  LoadCost cost;
  cost.Load = static_cast<double>(counter.take((name + "-load").c_str()));
  size_t started = 0;
  Counter::collect([&] {
    for (json::FormControl& control : form.Controls) {
      json::JsonPropertyBag bag(control.Properties);
      Instance instance(locale, {true, &bag});
      started += instance->Text().size() < std::u16string::npos ? 1U : 0U;
    }
  });
  cost.Start = static_cast<double>(counter.take((name + "-start").c_str()));
  if (started != form.Controls.size()) {
    std::fprintf(stderr, "mkvorn_instructions: %s did not start every control\n", name.c_str());
    std::exit(2);
  }
  return cost;
}

void measureTerminal(Counter& counter) {
  const fs::path dir =
      fs::temp_directory_path() / ("mkvorn_instructions_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const box::FixedLocale locale(u",", u".");
  const double small = formKeystroke(counter, writeForm(dir, 1), locale, "form-5");
  const double large = formKeystroke(counter, writeForm(dir, 200), locale, "form-1000");
  const LoadCost thousand = formLoad(counter, writeForm(dir, 200), "form-file-1000");
  const LoadCost tenThousand = formLoad(counter, writeForm(dir, 2000), "form-file-10000");
  fs::remove_all(dir);
  const double ratio = large / small;
  report("Terminal form of 1,000 controls, a key typed and the redraw's modified()",
         grouped(large) + " vs " + grouped(small) + " for 5 controls: " + fixed(ratio, 2) + " x",
         "<= 1.5 x the 5-control form", ratio <= 1.5);
  const double loadRatio = tenThousand.Load / thousand.Load;
  const double startRatio = tenThousand.Start / thousand.Start;
  report(
      "Loading a form file of 10,000 controls under other separators (parse, check, "
      "translate); then starting each control",
      grouped(tenThousand.Load) + " vs " + grouped(thousand.Load) + " for 1,000 controls: " +
          fixed(loadRatio, 3) + " x; starting the controls " + fixed(startRatio, 3) + " x",
      "<= 10 x the 1,000-control file", loadRatio <= 10.0);
}
#endif

// ---------------------------------------------------------------------------------------------
// Qt

#ifdef MKVORN_INSTRUCTIONS_QT
using mkvorn::bench::focus;
using mkvorn::bench::press;
using mkvorn::bench::typeDigits;

/// What is measured of one way of typing: the keys before the digits (not counted), the digits
/// (counted), and what takes the display back afterwards (not counted).
struct QtTyping {
  const char* Name;
  std::function<void(QWidget*)> Before;
  std::string_view Digits;
  std::function<void(QWidget*)> After;
  bool Vary = true;
};

struct QtCost {
  double Instructions = 0;
  double TextWrites = 0;
};

/// Types `typing` `rounds` times into the focused box of a window that `make` creates once, or
/// anew for every round when `fresh`; a window made anew is not counted.
template <class Make>
QtCost qtTyping(Counter& counter, const std::string& name, const QtTyping& typing, Make make,
                bool fresh) {
  constexpr int kRounds = 10;
  std::unique_ptr<QWidget> window;
  QWidget* target = nullptr;
  int writes = 0;
  int textWrites = 0;
  QMetaObject::Connection watch;
  const auto open = [&] {
    QObject::disconnect(watch);
    window = make();
    target = focus(*window);
    if (auto* edit = qobject_cast<QLineEdit*>(target)) {
      watch = QObject::connect(edit, &QLineEdit::textChanged, [&] { ++writes; });
    }
  };
  open();
  for (int round = 0; round <= kRounds; ++round) {
    if (fresh && round > 0) {
      open();
    }
    typing.Before(target);
    // Each round types other digits into a date, so that every key changes the text; an amount
    // changes with every digit anyway.
    std::string digits(typing.Digits);
    for (char& digit : digits) {
      digit = typing.Vary ? static_cast<char>('0' + (digit - '0' + round) % 10) : digit;
    }
    if (round == 0) {
      typeDigits(target, digits);
    } else {
      const int writesBefore = writes;
      Counter::collect([&] { typeDigits(target, digits); });
      textWrites += writes - writesBefore;
    }
    typing.After(target);
  }
  if (auto* edit = qobject_cast<QLineEdit*>(target)) {
    std::fprintf(stderr, "mkvorn_instructions: %s ends showing \"%s\"\n", name.c_str(),
                 edit->text().toStdString().c_str());
  }
  QObject::disconnect(watch);
  const double keys = kRounds * static_cast<double>(typing.Digits.size());
  return {static_cast<double>(counter.take(name.c_str())) / keys, textWrites / keys};
}

std::unique_ptr<QWidget> controlWith(std::u16string_view mask) {
  auto widget = std::make_unique<mkvorn::qt::MaskVornWidget>(
      std::make_shared<box::FixedLocale>(u",", u"."), nullptr);
  widget->Mask(QString::fromUtf16(mask.data(), static_cast<qsizetype>(mask.size())));
  return widget;
}

std::unique_ptr<QWidget> lineEditWith(const QString& inputMask) {
  auto edit = std::make_unique<QLineEdit>();
  edit->setInputMask(inputMask);
  return edit;
}

void measureQtTyping(Counter& counter) {
  const auto nothing = [](QWidget*) {};
  const auto home = [](QWidget* target) { press(target, Qt::Key_Home); };
  const auto arrows = [](QWidget* target) {
    press(target, Qt::Key_End);
    for (int i = 0; i < 7; ++i) {
      press(target, Qt::Key_Left);
    }
    press(target, Qt::Key_Right);
    press(target, Qt::Key_Home);
  };
  // Back to 0,00 with the caret at the start, where the digits began.
  const auto backspaces = [](QWidget* target) {
    for (int i = 0; i < 4; ++i) {
      press(target, Qt::Key_Backspace);
    }
  };
  const auto clearLineEdit = [](QWidget* target) {
    static_cast<QLineEdit*>(target)->clear();
    press(target, Qt::Key_Home);
  };
  struct State {
    const char* What;
    QtTyping Control;
    QtTyping LineEdit;
    bool Fresh;
    std::u16string_view Mask;
    QString InputMask;
  };
  const std::vector<State> states = {
      {"fresh",
       {"qt-fresh", nothing, "01022024", nothing},
       {"qle-fresh", nothing, "01022024", nothing},
       true,
       kDate,
       QStringLiteral("99/99/9999")},
      {"after Home",
       {"qt-home", home, "01022024", nothing},
       {"qle-home", home, "01022024", nothing},
       false,
       kDate,
       QStringLiteral("99/99/9999")},
      {"after arrows",
       {"qt-arrows", arrows, "01022024", nothing},
       {"qle-arrows", arrows, "01022024", nothing},
       false,
       kDate,
       QStringLiteral("99/99/9999")},
      {"amounts",
       {"qt-amounts", nothing, "1234", backspaces, false},
       {"qle-amounts", nothing, "1234", clearLineEdit, false},
       false,
       kMoney,
       QStringLiteral("9.999,99")},
  };
  for (const State& state : states) {
    const QtCost control = qtTyping(
        counter, state.Control.Name, state.Control, [&] { return controlWith(state.Mask); },
        state.Fresh);
    const QtCost lineEdit = qtTyping(
        counter, state.LineEdit.Name, state.LineEdit, [&] { return lineEditWith(state.InputMask); },
        state.Fresh);
    const double ratio = control.Instructions / lineEdit.Instructions;
    report(std::string("Qt widget, `") + mkvorn::toUtf8(state.Mask) + "`, digits into the " +
               "focused widget, " + state.What,
           grouped(control.Instructions) + " vs " + grouped(lineEdit.Instructions) +
               " (QLineEdit, mask `" + state.InputMask.toStdString() + "`): " + fixed(ratio, 2) +
               " x; " + fixed(control.TextWrites, 2) + " text writes",
           "<= 0.6 x", ratio <= 0.6);
  }
}

void measureQtCreation(Counter& counter) {
  constexpr int kWidgets = 20;
  struct Made {
    double Instructions = 0;
    double Heap = 0;
  };
  const auto measure = [&](const char* name, const std::function<QWidget*()>& make) {
    delete make();  // Not counted: fills the caches.
    std::vector<std::unique_ptr<QWidget>> made;
    const size_t before = heapInUse();
    for (int i = 0; i < kWidgets; ++i) {
      Counter::collect([&] { made.emplace_back(make()); });
    }
    const size_t after = heapInUse();
    made.clear();
    return Made{static_cast<double>(counter.take(name)) / kWidgets,
                static_cast<double>(after > before ? after - before : 0) / kWidgets};
  };
  const Made control = measure("qt-create", [] {
    auto* widget = new mkvorn::qt::MaskVornWidget();
    widget->Mask(QStringLiteral("99/99/9999"));
    return widget;
  });
  const Made lineEdit = measure("qle-create", [] {
    auto* edit = new QLineEdit();
    edit->setInputMask(QStringLiteral("99/99/9999"));
    return edit;
  });
  // What any widget that holds a line edit starts from: a QWidget with a QLineEdit showing the
  // mask's empty text, and no state of its own.
  const Made holder = measure("holder-create", [] {
    auto* widget = new QWidget();
    auto* edit = new QLineEdit(widget);
    edit->setText(QStringLiteral("__/__/____"));
    return widget;
  });
  const double instructionRatio = control.Instructions / lineEdit.Instructions;
  const double heapRatio = control.Heap / lineEdit.Heap;
  report("Creating one MaskVornWidget, mask `99/99/9999`",
         grouped(control.Instructions) + ", " + fixed(control.Heap / 1024, 1) + " KB vs " +
             grouped(lineEdit.Instructions) + ", " + fixed(lineEdit.Heap / 1024, 1) +
             " KB (QLineEdit, same mask): " + fixed(instructionRatio, 2) + " x, " +
             fixed(heapRatio, 2) + " x; a QWidget holding a QLineEdit of the same text: " +
             fixed(holder.Heap / 1024, 1) + " KB, " + fixed(holder.Heap / lineEdit.Heap, 2) + " x",
         "<= 1.5 x instructions, <= 1.65 x heap", instructionRatio <= 1.5 && heapRatio <= 1.65);
}

#  ifdef MKVORN_INSTRUCTIONS_DEMO
/// The example order form's first field, a date, repeated `fields` times.
mkvorn::json::Form formOf(int fields) {
  const std::filesystem::path path =
      std::filesystem::path(MKVORN_SOURCE_DIR) / "examples/forms/order.json";
  mkvorn::json::Form form = mkvorn::json::FormFile::load(path);
  const mkvorn::json::FormControl first = form.Controls.front();
  form.Controls.clear();
  for (int i = 0; i < fields; ++i) {
    mkvorn::json::FormControl control = first;
    control.Name = "Field" + std::to_string(i);
    form.Controls.push_back(std::move(control));
  }
  return form;
}

/// The demo's form laid out with QLineEdits in place of the control: per row a caption, a line
/// edit with the date's input mask and the two selectable labels that show its values, in a
/// scroll area.
QWidget* lineEditForm(int fields) {
  auto* window = new QWidget();
  auto* area = new QScrollArea(window);
  area->setWidgetResizable(true);
  auto* box = new QWidget();
  auto* grid = new QGridLayout(box);
  for (int row = 0; row < fields; ++row) {
    auto* edit = new QLineEdit(box);
    edit->setInputMask(QStringLiteral("99/99/9999"));
    edit->setText(QStringLiteral("05032024"));
    edit->setMinimumWidth(170);
    auto* caption = new QLabel(QStringLiteral("Order date"), box);
    caption->setBuddy(edit);
    grid->addWidget(caption, row, 0);
    grid->addWidget(edit, row, 1);
    int column = 2;
    for (const QString& value :
         {QStringLiteral("\"05/03/2024\""), QStringLiteral("\"05032024\"")}) {
      auto* label = new QLabel(value, box);
      label->setTextInteractionFlags(Qt::TextSelectableByMouse);
      label->setMinimumWidth(110);
      grid->addWidget(label, row, column++);
    }
  }
  area->setWidget(box);
  auto* layout = new QVBoxLayout(window);
  layout->addWidget(area);
  return window;
}

/// Opening the Qt demo on a form of many fields: the window made, shown and drawn once, per
/// field, against the same form of QLineEdits; and the cost per field of a form four times as
/// large, which stays the same when opening grows in proportion to the form.
void measureDemoForm(Counter& counter) {
  struct Opened {
    double Instructions = 0;
    double Heap = 0;
  };
  const std::filesystem::path path =
      std::filesystem::path(MKVORN_SOURCE_DIR) / "examples/forms/order.json";
  const auto open = [&](const char* name, int fields, const std::function<QWidget*()>& make) {
    const size_t before = heapInUse();
    std::unique_ptr<QWidget> window;
    Counter::collect([&] {
      window.reset(make());
      window->show();
      QApplication::processEvents();
    });
    const size_t after = heapInUse();
    window.reset();
    QApplication::processEvents();
    return Opened{static_cast<double>(counter.take(name)) / fields,
                  static_cast<double>(after > before ? after - before : 0) / fields};
  };
  constexpr int kFields = 500;
  const auto demo = [&](int fields) {
    return [&path, fields] {
      return new mkvorn::demo::DemoWindow(formOf(fields), path, QStringLiteral("de_DE"));
    };
  };
  delete demo(10)();  // Not counted: fills the caches.
  const Opened control = open("demo-form", kFields, demo(kFields));
  const Opened large = open("demo-form-large", 4 * kFields, demo(4 * kFields));
  const Opened lineEdits = open("qle-form", kFields, [] { return lineEditForm(kFields); });
  const double instructionRatio = control.Instructions / lineEdits.Instructions;
  const double heapRatio = control.Heap / lineEdits.Heap;
  const double growth = large.Instructions / control.Instructions;
  report("Qt demo opening a form of 500 date fields, per field",
         grouped(control.Instructions) + ", " + fixed(control.Heap / 1024, 1) + " KB vs " +
             grouped(lineEdits.Instructions) + ", " + fixed(lineEdits.Heap / 1024, 1) +
             " KB (the same form of QLineEdits): " + fixed(instructionRatio, 2) + " x, " +
             fixed(heapRatio, 2) + " x; a form of 2,000 fields: " + fixed(growth, 2) +
             " x per field",
         "<= 2 x instructions and heap; <= 1.25 x per field at 2,000",
         instructionRatio <= 2 && heapRatio <= 2 && growth <= 1.25);
}
#  endif
#endif

// ---------------------------------------------------------------------------------------------
// Qt Quick

#ifdef MKVORN_INSTRUCTIONS_QUICK
/// One key pressed and released on `window`, which hands it to its focused item.
void pressOn(QQuickWindow& window, Qt::Key key, const QString& text = {}) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(&window, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(&window, &up);
}

/// Digits typed into a date, after Home, into the focused text input that `qml` (one item) makes
/// in a shown window, per digit.
double quickTyping(Counter& counter, const char* name, const QByteArray& qml) {
  QQmlEngine engine;
  QQuickWindow window;
  QQmlComponent component(&engine);
  component.setData(qml, QUrl(QStringLiteral("qrc:/instructions.qml")));
  std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.create()));
  if (item == nullptr) {
    std::fprintf(stderr, "mkvorn_instructions: %s does not load: %s\n", name,
                 qUtf8Printable(component.errorString()));
    std::exit(2);
  }
  item->setParentItem(window.contentItem());
  window.resize(320, 60);
  window.show();
  window.requestActivate();
  QApplication::processEvents();
  // The text input that shows the date: the field's TextField, or the TextField itself.
  auto* field = qobject_cast<mkvorn::quick::MaskVornField*>(item.get());
  QObject* input = field != nullptr ? field->input() : item.get();
  constexpr int kRounds = 10;
  constexpr std::string_view kDigits = "01022024";
  for (int round = 0; round <= kRounds; ++round) {
    pressOn(window, Qt::Key_Home);
    // Each round types other digits, so that every key changes the text.
    std::string digits(kDigits);
    for (char& digit : digits) {
      digit = static_cast<char>('0' + (digit - '0' + round) % 10);
    }
    const auto type = [&] {
      for (const char digit : digits) {
        pressOn(window, static_cast<Qt::Key>(Qt::Key_0 + (digit - '0')), QString(QChar(digit)));
      }
    };
    if (round == 0) {
      type();
    } else {
      Counter::collect(type);
    }
  }
  std::fprintf(stderr, "mkvorn_instructions: %s ends showing \"%s\"\n", name,
               qUtf8Printable(input->property("text").toString()));
  return static_cast<double>(counter.take(name)) / (kRounds * static_cast<double>(kDigits.size()));
}

void measureQuickTyping(Counter& counter) {
  const double field = quickTyping(counter, "quick-field", QByteArrayLiteral(R"qml(
import QtQuick
import Mkvorn
MaskVornField { width: 300; focus: true; mask: "99/99/9999" }
)qml"));
  const double textField = quickTyping(counter, "quick-textfield", QByteArrayLiteral(R"qml(
import QtQuick
import QtQuick.Controls
TextField { width: 300; focus: true; inputMask: "99/99/9999;_" }
)qml"));
  const double ratio = field / textField;
  report("Qt Quick field, `99/99/9999`, digits into the focused field, after Home",
         grouped(field) + " vs " + grouped(textField) +
             " (TextField, inputMask `99/99/9999;_`): " + fixed(ratio, 2) + " x",
         "<= 1.0 x", ratio <= 1.0);
}
#endif

}  // namespace

int main(int argc, char** argv) {
  if (RUNNING_ON_VALGRIND == 0 || argc < 2) {
    std::fprintf(stderr,
                 "usage: valgrind --tool=callgrind --collect-atstart=no "
                 "--callgrind-out-file=OUT %s OUT\n(scripts/bench-instructions runs it)\n",
                 argc > 0 ? argv[0] : "mkvorn_instructions");
    return 2;
  }
  // Without malloc's fast bins no allocation sweeps up the small blocks that earlier cases
  // freed, so that what a case costs does not depend on the cases before it.
  mallopt(M_MXFAST, 0);
  Counter counter(argv[1]);
  measureReferenceHost(counter);
#ifdef MKVORN_INSTRUCTIONS_TERMINAL
  measureTerminal(counter);
#endif
#ifdef MKVORN_INSTRUCTIONS_QT
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
#  ifdef MKVORN_INSTRUCTIONS_QUICK
  // Qt Quick draws in software on the offscreen platform, in the Basic style.
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  if (qEnvironmentVariableIsEmpty("QT_QUICK_CONTROLS_STYLE")) {
    qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
  }
#  endif
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
#  ifdef MKVORN_INSTRUCTIONS_QUICK
  mkvorn::quick::registerQmlTypes();
#  endif
  measureQtTyping(counter);
  measureQtCreation(counter);
#  ifdef MKVORN_INSTRUCTIONS_DEMO
  measureDemoForm(counter);
#  endif
#  ifdef MKVORN_INSTRUCTIONS_QUICK
  measureQuickTyping(counter);
#  endif
#endif
  printReport();
  return g_allMet ? 0 : 1;
}
