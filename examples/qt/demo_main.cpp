// mkvorn-qt-demo: the example order form in Qt widgets. With --screenshot it draws the window
// into an image and ends, on the offscreen platform unless another one is chosen.
#include "mkvorn/hosts/json/form_file.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QPixmap>

#include <cstdio>
#include <cstring>
#include <filesystem>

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

}  // namespace

int main(int argc, char** argv) {
  // A screenshot needs no display.
  if (asksForScreenshot(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("mkvorn-qt-demo"));

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("The masked edit control in Qt widgets, on a form loaded from a form file."));
  parser.addHelpOption();
  parser.addPositionalArgument(QStringLiteral("form"),
                               QStringLiteral("The form file (default: the example order form)."),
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
  parser.addOption(localeOption);
  parser.addOption(screenshotOption);
  parser.process(app);

  const QStringList positional = parser.positionalArguments();
  const std::filesystem::path path = positional.isEmpty()
                                         ? std::filesystem::path(MKVORN_EXAMPLE_FORM)
                                         : std::filesystem::path(positional.front().toStdString());
  const bool screenshot = parser.isSet(screenshotOption);

  mkvorn::json::Form form;
  try {
    form = mkvorn::json::FormFile::load(path);
  } catch (const mkvorn::json::FormFileError& failure) {
    std::fprintf(stderr, "mkvorn-qt-demo: %s\n", failure.what());
    if (!screenshot) {
      QMessageBox::critical(nullptr, QStringLiteral("mkvorn-qt-demo"),
                            QString::fromStdString(failure.what()));
    }
    return 1;
  }

  mkvorn::demo::DemoWindow window(std::move(form), path, parser.value(localeOption));
  window.resize(980, 520);
  window.show();
  if (!screenshot) {
    return QApplication::exec();
  }

  window.typeInto(QStringLiteral("Password"), QStringLiteral("abc1"));
  window.typeInto(QStringLiteral("Amount"), QStringLiteral("7"));
  QApplication::processEvents();
  const QString file = parser.value(screenshotOption);
  if (!window.grab().save(file, "PNG")) {
    std::fprintf(stderr, "mkvorn-qt-demo: cannot write %s\n", qUtf8Printable(file));
    return 1;
  }
  std::printf("%s\n", qUtf8Printable(file));
  return 0;
}
