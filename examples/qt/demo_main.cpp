// mkvorn-qt-demo: the example order form in Qt widgets, on a copy of it in the build directory
// (the one `make demo` edits too), so that saving never changes the example itself. With
// --screenshot it draws the window into an image and ends, on the offscreen platform unless
// another one is chosen; with --rtl the window is laid out right to left.
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/json/form_file.h"
#include "mkvorn/hosts/qt/locales.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo_window.h"

namespace {

bool asksForScreenshot(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 ||
        std::strncmp(argv[i], "--screenshot=", 13) == 0) {
      return true;
    }
  }
  return false;
}

bool asksForHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0 ||
        std::strcmp(argv[i], "--help-all") == 0) {
      return true;
    }
  }
  return false;
}

// Without a platform of its own choosing, Qt would look for a display server and abort the
// process when there is none; the user is told instead, and how to see the form anyway.
bool hasNoDisplay() {
  return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
         qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
  // A screenshot needs no display.
  if (asksForScreenshot(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  if (hasNoDisplay()) {
    if (!asksForHelp(argc, argv)) {
      std::fprintf(stderr,
                   "mkvorn-qt-demo: there is no display to open the window on (neither DISPLAY "
                   "nor WAYLAND_DISPLAY is set).\n"
                   "To draw the window into a picture instead, run:\n"
                   "  %s --screenshot qt-demo.png\n",
                   argv[0]);
      return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("mkvorn-qt-demo"));

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("The masked edit control in Qt widgets, on a form loaded from a form file."));
  parser.addHelpOption();
  parser.addPositionalArgument(
      QStringLiteral("form"),
      QStringLiteral("The form file (default: a copy of the example order form in the build "
                     "directory, " MKVORN_DEMO_FORM "; delete it to start again from the "
                     "example)."),
      QStringLiteral("[form]"));
  const QCommandLineOption localeOption(
      QStringLiteral("locale"),
      QStringLiteral("The locale whose separators the fields use (default de_DE, the one the "
                     "example form is written in)."),
      QStringLiteral("name"), QStringLiteral("de_DE"));
  const QCommandLineOption screenshotOption(
      QStringLiteral("screenshot"),
      QStringLiteral("Type a password and a digit of the amount, draw the window into this PNG "
                     "file and end."),
      QStringLiteral("file"));
  const QCommandLineOption rtlOption(
      QStringLiteral("rtl"),
      QStringLiteral("Lay the window out right to left, as for Arabic or Hebrew (try it with "
                     "--locale ar_EG); masked fields keep their characters left to right."));
  parser.addOption(localeOption);
  parser.addOption(screenshotOption);
  parser.addOption(rtlOption);
  parser.process(app);
  // Before any window is made, so that every widget starts right to left.
  if (parser.isSet(rtlOption)) {
    QApplication::setLayoutDirection(Qt::RightToLeft);
  }

  const QStringList positional = parser.positionalArguments();
  const bool screenshot = parser.isSet(screenshotOption);
  const QString localeName = parser.value(localeOption);
  const auto fail = [screenshot](const std::string& message) {
    // A message may quote the form file: its control characters reach the terminal escaped.
    std::fprintf(stderr, "mkvorn-qt-demo: %s\n", mkvorn::printableText(message).c_str());
    if (!screenshot) {
      QMessageBox::critical(nullptr, QStringLiteral("mkvorn-qt-demo"),
                            QString::fromStdString(message));
    }
    return 1;
  };

  std::filesystem::path path;
  mkvorn::json::Form form;
  mkvorn::json::FileStamp stamp;
  std::vector<std::string> warnings;
  try {
    path = positional.isEmpty() ? mkvorn::demo::demoCopy(MKVORN_EXAMPLE_FORM, MKVORN_DEMO_FORM)
                                : std::filesystem::path(positional.front().toStdString());
    mkvorn::json::LoadOptions options;
    options.Separators =
        mkvorn::json::separatorsOf(*mkvorn::qt::makeLocale(localeName), localeName.toStdString());
    options.Warn = [&warnings](const std::string& warning) { warnings.push_back(warning); };
    form = mkvorn::json::FormFile::load(path, options, &stamp);
  } catch (const std::exception& failure) {
    return fail(failure.what());
  }
  for (const std::string& warning : warnings) {
    std::fprintf(stderr, "mkvorn-qt-demo: warning: %s\n", mkvorn::printableText(warning).c_str());
  }

  std::unique_ptr<mkvorn::demo::DemoWindow> made;
  try {
    made = std::make_unique<mkvorn::demo::DemoWindow>(std::move(form), path, localeName);
  } catch (const mkvorn::json::FormFileError& failure) {
    return fail(failure.what());
  }
  mkvorn::demo::DemoWindow& window = *made;
  window.setFileStamp(stamp);
  window.showLoadWarnings(warnings);
  window.resize(980, 520);
  window.show();
  if (!screenshot) {
    return QApplication::exec();
  }

  window.typeInto(QStringLiteral("Password"), QStringLiteral("abc1"));
  window.typeInto(QStringLiteral("Amount"), QStringLiteral("7"));
  // End puts the amount's caret after its last digit: a caret between a digit and a separator
  // would hide a separator as thin as the point.
  if (auto* amount = window.findChild<mkvorn::qt::MaskVornWidget*>(QStringLiteral("Amount"));
      amount != nullptr) {
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(amount->activeBox(), &end);
    QKeyEvent endUp(QEvent::KeyRelease, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(amount->activeBox(), &endUp);
  }
  QApplication::processEvents();
  const QString file = parser.value(screenshotOption);
  if (!window.grab().save(file, "PNG")) {
    std::fprintf(stderr, "mkvorn-qt-demo: cannot write %s\n",
                 mkvorn::printableText(file.toStdString()).c_str());
    return 1;
  }
  std::printf("%s\n", qUtf8Printable(file));
  return 0;
}
