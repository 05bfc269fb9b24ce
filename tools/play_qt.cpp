// `mkvorn play --host qt`: the control in a MaskVornWidget, shown and focused in a window on Qt's
// offscreen platform. Keys reach it as a keyboard sends them: key events through the application
// to the focused widget, each modifier key pressed before the key it modifies and released after
// it. What a line reports of the box is what the widget's line edit shows.
#include "mkvorn/host/error.h"
#include "mkvorn/hosts/box/event_recorder.h"
#include "mkvorn/hosts/qt/mask_vorn_widget.h"
#include "tools/play_host.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mkvorn::tools {

namespace {

QString toQ(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string toU16(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())};
}

// While the application starts, the platform's remarks on the environment (a missing runtime
// directory) say nothing about the control.
bool g_starting = false;

/// The widget reports its errors through warnings as well; the tool prints them as the failing
/// action's line, and passes every other message on.
void forwardMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (g_starting && type != QtCriticalMsg && type != QtFatalMsg) {
    return;
  }
  if (type == QtWarningMsg && message.startsWith(QLatin1String("mkvorn: error "))) {
    return;
  }
  const QString line = qFormatLogMessage(type, context, message);
  std::fprintf(stderr, "%s\n", qUtf8Printable(line));
}

/// The application of the Qt host: on the offscreen platform, whatever the environment says,
/// so that no display is needed.
std::unique_ptr<QApplication> startApplication() {
  static int argc = 3;
  static char name[] = "mkvorn";
  static char platformOption[] = "-platform";
  static char platform[] = "offscreen";
  static char* argv[] = {name, platformOption, platform, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(forwardMessages);
  g_starting = true;
  auto application = std::make_unique<QApplication>(argc, argv);
  g_starting = false;
  return application;
}

/// The Qt key and text of a key= chord.
struct QtKey {
  int Key = 0;
  QString Text;
};

QtKey qtKeyOf(const KeyChord& chord) {
  switch (chord.Key) {
    case PlayKey::Backspace:
      return {Qt::Key_Backspace, QStringLiteral("\b")};
    case PlayKey::Delete:
      return {Qt::Key_Delete, QString(QChar(0x7F))};
    case PlayKey::Enter:
      return {Qt::Key_Return, QStringLiteral("\r")};
    case PlayKey::Tab:
      return {chord.Shift ? Qt::Key_Backtab : Qt::Key_Tab, QStringLiteral("\t")};
    case PlayKey::Left:
      return {Qt::Key_Left, {}};
    case PlayKey::Right:
      return {Qt::Key_Right, {}};
    case PlayKey::Home:
      return {Qt::Key_Home, {}};
    case PlayKey::End:
      return {Qt::Key_End, {}};
    case PlayKey::A:
      return {Qt::Key_A, QString(QChar(1))};
    case PlayKey::C:
      return {Qt::Key_C, QString(QChar(3))};
    case PlayKey::V:
      return {Qt::Key_V, QString(QChar(22))};
    case PlayKey::X:
      return {Qt::Key_X, QString(QChar(24))};
    case PlayKey::Y:
      return {Qt::Key_Y, QString(QChar(25))};
    case PlayKey::Z:
      return {Qt::Key_Z, QString(QChar(26))};
  }
  return {};
}

/// The key that types `character` on a keyboard, as Qt names it: printable ASCII by its code
/// (letters upper-case, typed with Shift for an upper-case one), other characters by their
/// upper-case form, and a character beyond U+FFFF as a key Qt does not know.
QtKey qtKeyTyping(std::u16string_view character, bool& shift) {
  const char16_t ch = character.front();
  shift = ch >= u'A' && ch <= u'Z';
  if (character.size() > 1) {
    return {Qt::Key_unknown, toQ(character)};
  }
  if (ch >= u'a' && ch <= u'z') {
    return {Qt::Key_A + (ch - u'a'), toQ(character)};
  }
  if (ch < 0x80) {
    return {ch, toQ(character)};
  }
  return {QChar(ch).toUpper().unicode(), toQ(character)};
}

class QtPlayHost final : public PlayHost {
 public:
  QtPlayHost(std::shared_ptr<const host::Locale> locale, bool design)
      : m_application(startApplication()) {
    m_window.resize(200, 80);
    for (size_t i = 0; i < m_widgets.size(); ++i) {
      m_widgets[i] = new qt::MaskVornWidget(locale, nullptr, &m_window);
      m_widgets[i]->move(0, static_cast<int>(i) * 40);
      m_widgets[i]->setUserMode(!design);
      raiseReported();
    }
    connectRecorder(*m_widgets[0]);
    m_window.show();
    m_window.activateWindow();
    for (int i = 0; i < 200 && QApplication::activeWindow() != &m_window; ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    if (QApplication::activeWindow() != &m_window) {
      throw Error(kErrInvalidCall, "The Qt host could not activate its window", "mkvorn play");
    }
    viaWidget([this] { m_widgets[0]->SetFocus(); });
    QCoreApplication::processEvents();
    takeEvents();
  }

  ~QtPlayHost() override {
    // The widgets go with the window, before the application.
    qInstallMessageHandler(nullptr);
  }
  QtPlayHost(const QtPlayHost&) = delete;
  QtPlayHost& operator=(const QtPlayHost&) = delete;
  QtPlayHost(QtPlayHost&&) = delete;
  QtPlayHost& operator=(QtPlayHost&&) = delete;

  maskVorn& control() override { return m_widgets[0]->control(); }

  ShownBox shownBox() override {
    qt::MaskVornWidget& widget = *m_widgets[0];
    const QLineEdit& edit = *widget.activeBox();
    const bool number = &widget.control().activeBox() == &widget.numberBox();
    const host::EditBox& box = number ? widget.numberBox() : widget.textBox();
    // A password box's line edit holds one password character for each unit of its text.
    ShownBox shown{number, toU16(edit.text()), 0, 0, box.maxLength()};
    if (edit.hasSelectedText()) {
      shown.SelStart = edit.selectionStart();
      shown.SelLength = edit.selectionEnd() - edit.selectionStart();
    } else {
      shown.SelStart = edit.cursorPosition();
    }
    return shown;
  }

  std::vector<std::string> takeEvents() override { return m_recorder.take(); }

  void setMask(std::u16string_view mask) override {
    viaWidget([&] { m_widgets[0]->Mask(toQ(mask)); });
  }
  void setText(std::u16string_view text) override {
    viaWidget([&] { m_widgets[0]->Text(toQ(text)); });
  }
  void callSetText(std::u16string_view text) override {
    viaWidget([&] { m_widgets[0]->SetText(toQ(text)); });
  }
  void setEnabled(bool enabled) override {
    viaWidget([&] { m_widgets[0]->Enabled(enabled); });
  }
  void setLocked(bool locked) override {
    viaWidget([&] { m_widgets[0]->Locked(locked); });
  }
  void setPasswordChar(std::u16string_view passwordChar) override {
    viaWidget([&] { m_widgets[0]->PasswordChar(toQ(passwordChar)); });
  }
  void setBackColor(host::Colour colour) override {
    // The widget's BackColor is a QColor, which cannot name a system colour: the control's own
    // property takes the colour as the container hands it over.
    viaWidget([&] { m_widgets[0]->control().BackColor(colour); });
  }
  void setValMin(double value) override {
    viaWidget([&] { m_widgets[0]->ValMin(value); });
  }
  void setValMax(double value) override {
    viaWidget([&] { m_widgets[0]->ValMax(value); });
  }
  void setSelStart(int16_t start) override {
    viaWidget([&] { m_widgets[0]->SelStart(start); });
  }
  void setSelLength(int16_t length) override {
    viaWidget([&] { m_widgets[0]->SelLength(length); });
  }

  void type(std::u16string_view character) override {
    bool shift = false;
    const QtKey key = qtKeyTyping(character, shift);
    pressKey(key, shift ? Qt::ShiftModifier : Qt::NoModifier);
  }

  void press(const KeyChord& chord) override {
    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Qt::ShiftModifier, chord.Shift);
    modifiers.setFlag(Qt::ControlModifier, chord.Ctrl);
    pressKey(qtKeyOf(chord), modifiers);
  }

  void placeSelection(int32_t start, const int32_t* length) override {
    qt::MaskVornWidget& widget = *m_widgets[0];
    host::EditBox& box = &widget.control().activeBox() == &widget.numberBox() ? widget.numberBox()
                                                                              : widget.textBox();
    box.setSelStart(start);
    if (length != nullptr) {
      box.setSelLength(*length);
    }
  }

  void click(int32_t position) override {
    QLineEdit& edit = *m_widgets[0]->activeBox();
    // The line edit lays its text out, and scrolls it, when it paints: where a character lies
    // is known once it has painted what it shows now.
    edit.repaint();
    const QPoint at = pointOf(edit, position);
    const QPoint global = edit.mapToGlobal(at);
    // The application gives the focus on a press only from the window system; a press sent to
    // the line edit takes it as a click would.
    const bool takesFocus =
        edit.isEnabled() && edit.isVisible() && (edit.focusPolicy() & Qt::ClickFocus) != 0;
    if (takesFocus) {
      edit.setFocus(Qt::MouseFocusReason);
    }
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&edit, &press);
    QCoreApplication::processEvents();
    raiseReported();
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&edit, &release);
    QCoreApplication::processEvents();
    raiseReported();
    // A click on a control that cannot take the focus leaves it where the keys go now.
    if (takesFocus) {
      followFocus();
    }
  }

  void setClipboard(std::u16string_view text) override {
    QGuiApplication::clipboard()->setText(toQ(text));
  }

 private:
  /// Runs one call of the widget's face; an error it reported ends the action with that error.
  template <class Call>
  void viaWidget(Call&& call) {
    m_widgets[0]->clearLastError();
    call();
    raiseReported();
  }

  /// Raises the error that a widget reported, if any, as the control raised it.
  void raiseReported() {
    for (qt::MaskVornWidget* widget : m_widgets) {
      if (widget == nullptr || !widget->lastError()) {
        continue;
      }
      const qt::MaskVornWidget::ErrorInfo error = *widget->lastError();
      widget->clearLastError();
      throw Error(error.Number, error.Description.toStdString(), error.Source.toStdString());
    }
  }

  void connectRecorder(qt::MaskVornWidget& widget) {
    using W = qt::MaskVornWidget;
    box::EventRecorder& r = m_recorder;
    QObject::connect(&widget, &W::Change, [&r] { r.Change(); });
    QObject::connect(&widget, &W::KeyDown, [&r](int16_t& k, int16_t& s) { r.KeyDown(k, s); });
    QObject::connect(&widget, &W::KeyPress, [&r](int16_t& k) { r.KeyPress(k); });
    QObject::connect(&widget, &W::KeyUp, [&r](int16_t& k, int16_t& s) { r.KeyUp(k, s); });
    QObject::connect(&widget, &W::MouseDown,
                     [&r](int16_t& b, int16_t& s, float& x, float& y) { r.MouseDown(b, s, x, y); });
    QObject::connect(&widget, &W::MouseMove,
                     [&r](int16_t& b, int16_t& s, float& x, float& y) { r.MouseMove(b, s, x, y); });
    QObject::connect(&widget, &W::MouseUp,
                     [&r](int16_t& b, int16_t& s, float& x, float& y) { r.MouseUp(b, s, x, y); });
    QObject::connect(&widget, &W::Click, [&r] { r.Click(); });
    QObject::connect(&widget, &W::DblClick, [&r] { r.DblClick(); });
  }

  /// The line edit that keys go to: the focused control's. A control that lost the focus by
  /// being disabled gets it back, as the API gives it, once it takes the focus again; while it
  /// cannot, its line edit drops the keys, as Qt drops input to a disabled widget.
  QWidget* keyTarget() {
    QWidget* edit = m_widgets[m_focused]->activeBox();
    if (edit->isEnabled() && edit->isVisible() && QApplication::focusWidget() != edit) {
      edit->setFocus(Qt::OtherFocusReason);
    }
    return edit;
  }

  /// After Tab or Shift+Tab: the control whose line edit has the focus now. The focus moves
  /// between the controls only so; one that a disabled control gives away comes back to it.
  void followFocus() {
    for (size_t i = 0; i < m_widgets.size(); ++i) {
      if (QApplication::focusWidget() == m_widgets[i]->activeBox()) {
        m_focused = i;
      }
    }
  }

  /// The point of `edit` that a click puts the caret at character `position` with: the middle
  /// of the run of points across the middle of the line edit that give that position (the first
  /// point before the first character, the last after the last).
  static QPoint pointOf(QLineEdit& edit, int32_t position) {
    const int y = edit.height() / 2;
    const int length = static_cast<int>(edit.text().size());
    if (position <= 0 || position >= length) {
      return {position <= 0 ? 0 : edit.width() - 1, y};
    }
    int first = -1;
    int last = -1;
    for (int x = 0; x < edit.width(); ++x) {
      if (edit.cursorPositionAt(QPoint(x, y)) == position) {
        first = first < 0 ? x : first;
        last = x;
      }
    }
    return {first < 0 ? 0 : (first + last) / 2, y};
  }

  /// Sends one key event through the application, and raises an error it ended with. A key
  /// press is offered to the widget as a shortcut first, as the application does with a key
  /// from the keyboard.
  void sendKey(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QWidget* target = keyTarget();
    if (type == QEvent::KeyPress) {
      QKeyEvent shortcut(QEvent::ShortcutOverride, key, modifiers, text);
      QApplication::sendEvent(target, &shortcut);
    }
    QKeyEvent event(type, key, modifiers, text);
    QApplication::sendEvent(target, &event);
    QCoreApplication::processEvents();
    raiseReported();
  }

  /// Presses and releases `key` with `modifiers` held: each modifier key goes down before it,
  /// Shift first, and comes up after it, as on a keyboard.
  void pressKey(const QtKey& key, Qt::KeyboardModifiers modifiers) {
    Qt::KeyboardModifiers held;
    if (modifiers.testFlag(Qt::ShiftModifier)) {
      sendKey(QEvent::KeyPress, Qt::Key_Shift, held, {});
      held |= Qt::ShiftModifier;
    }
    if (modifiers.testFlag(Qt::ControlModifier)) {
      sendKey(QEvent::KeyPress, Qt::Key_Control, held, {});
      held |= Qt::ControlModifier;
    }
    // A Tab that a disabled line edit drops moves no focus, wherever Qt put the focus when it
    // took it from that line edit.
    const bool taken = keyTarget()->isEnabled();
    sendKey(QEvent::KeyPress, key.Key, held, key.Text);
    if (taken && (key.Key == Qt::Key_Tab || key.Key == Qt::Key_Backtab)) {
      followFocus();
    }
    sendKey(QEvent::KeyRelease, key.Key, held, key.Text);
    if (modifiers.testFlag(Qt::ControlModifier)) {
      sendKey(QEvent::KeyRelease, Qt::Key_Control, held, {});
      held.setFlag(Qt::ControlModifier, false);
    }
    if (modifiers.testFlag(Qt::ShiftModifier)) {
      sendKey(QEvent::KeyRelease, Qt::Key_Shift, held, {});
    }
  }

  // Declared first, so that it goes last: every widget needs it.
  std::unique_ptr<QApplication> m_application;
  box::EventRecorder m_recorder;
  QWidget m_window;
  // The control the lines report, and after it a control without a mask in the focus chain;
  // both are children of the window.
  std::array<qt::MaskVornWidget*, 2> m_widgets{};
  size_t m_focused = 0;
};

}  // namespace

std::unique_ptr<PlayHost> makeQtPlayHost(std::shared_ptr<const host::Locale> locale, bool design) {
  return std::make_unique<QtPlayHost>(std::move(locale), design);
}

}  // namespace mkvorn::tools
