// mkvorn-qml-demo: the order form in Qt Quick, its fields MaskVornFields of the QML module Mkvorn.
// The program is QML alone: the module comes from this build tree, or from QML_IMPORT_PATH when
// that is set (an installed module). With --screenshot it types into the form, draws the window
// into a picture, prints what the fields hold and ends, on the offscreen platform unless another
// one is chosen.
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cstdio>
#include <cstring>

namespace {

bool asksFor(int argc, char** argv, const char* option) {
  const size_t length = std::strlen(option);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], option, length) == 0 &&
        (argv[i][length] == '\0' || argv[i][length] == '=')) {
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

/// One key pressed and released on `window`, as a keyboard sends it to the focused field.
void press(QQuickWindow& window, Qt::Key key, const QString& text = {}) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
  QGuiApplication::sendEvent(&window, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QGuiApplication::sendEvent(&window, &up);
}

/// Gives the field `name` the focus, presses `before` and types `text` into it.
void typeInto(QQuickWindow& window, const char* name, std::initializer_list<Qt::Key> before,
              const QString& text) {
  auto* field = window.findChild<QQuickItem*>(QLatin1String(name));
  if (field == nullptr) {
    return;
  }
  field->forceActiveFocus();
  for (const Qt::Key key : before) {
    press(window, key);
  }
  for (const QChar ch : text) {
    const auto key = ch.isDigit() ? static_cast<Qt::Key>(Qt::Key_0 + ch.digitValue())
                                  : static_cast<Qt::Key>(ch.toUpper().unicode());
    press(window, key, QString(ch));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool screenshot = asksFor(argc, argv, "--screenshot");
  // A screenshot needs no display.
  if (screenshot && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  if (hasNoDisplay()) {
    if (!asksFor(argc, argv, "--help") && !asksFor(argc, argv, "-h")) {
      std::fprintf(stderr,
                   "mkvorn-qml-demo: there is no display to open the window on (neither DISPLAY "
                   "nor WAYLAND_DISPLAY is set).\n"
                   "To draw the window into a picture instead, run:\n"
                   "  %s --screenshot qml-demo.png\n",
                   argv[0]);
      return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // The offscreen platform has no graphics device: Qt Quick draws in software there.
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  }
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("mkvorn-qml-demo"));

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("The order form in Qt Quick, with the masked edit control's QML field."));
  parser.addHelpOption();
  const QCommandLineOption localeOption(
      QStringLiteral("locale"), QStringLiteral("The locale whose separators the fields use."),
      QStringLiteral("name"), QStringLiteral("de_DE"));
  const QCommandLineOption screenshotOption(
      QStringLiteral("screenshot"),
      QStringLiteral("Type into the form, draw the window into this PNG file, print what the "
                     "fields hold and end."),
      QStringLiteral("file"));
  parser.addOption(localeOption);
  parser.addOption(screenshotOption);
  parser.process(app);

  QQmlApplicationEngine engine;
  if (qEnvironmentVariableIsEmpty("QML_IMPORT_PATH")) {
    engine.addImportPath(QStringLiteral(MKVORN_QML_DIR));
  }
  engine.setInitialProperties({{QStringLiteral("localeName"), parser.value(localeOption)}});
  engine.load(QUrl(QStringLiteral("qrc:/mkvorn/order_form.qml")));
  auto* window = engine.rootObjects().isEmpty()
                     ? nullptr
                     : qobject_cast<QQuickWindow*>(engine.rootObjects().front());
  if (window == nullptr) {
    std::fprintf(stderr, "mkvorn-qml-demo: the form does not load\n");
    return 1;
  }
  if (!screenshot) {
    return QGuiApplication::exec();
  }

  typeInto(*window, "Phone", {}, QStringLiteral("5551234567"));
  typeInto(*window, "Amount", {Qt::Key_End}, QStringLiteral(",75"));
  typeInto(*window, "Name", {}, QStringLiteral("Ana"));
  QGuiApplication::processEvents();
  const QString file = parser.value(screenshotOption);
  if (!window->grabWindow().save(file, "PNG")) {
    std::fprintf(stderr, "mkvorn-qml-demo: cannot write %s\n", qUtf8Printable(file));
    return 1;
  }
  std::printf("%s\n", qUtf8Printable(file));
  const char* separator = "";
  for (const char* name : {"OrderDate", "Phone", "Amount", "Name"}) {
    const auto* field = window->findChild<QQuickItem*>(QLatin1String(name));
    std::printf("%s%s=\"%s\"", separator, name,
                field != nullptr ? qUtf8Printable(field->property("text").toString()) : "?");
    separator = " ";
  }
  std::printf("\n");
  return 0;
}
