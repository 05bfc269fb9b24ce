#include "mkvorn/hosts/quick/field_box.h"

#include "mkvorn/host/error.h"
#include "mkvorn/host/events.h"
#include "mkvorn/hosts/qt/conversions.h"
#include "mkvorn/hosts/qt/key_map.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHoverEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <exception>
#include <vector>

namespace mkvorn::quick {

namespace keys = host::keys;
using qt::toQString;
using qt::toU16;

namespace {

int16_t buttonCode(Qt::MouseButtons buttons) {
  int16_t code = 0;
  if (buttons.testFlag(Qt::LeftButton)) {
    code |= 1;
  }
  if (buttons.testFlag(Qt::RightButton)) {
    code |= 2;
  }
  if (buttons.testFlag(Qt::MiddleButton)) {
    code |= 4;
  }
  return code;
}

// The application's clipboard, where the boxes' cut and copy put text and Ctrl+V takes it from.
class SystemClipboard final : public box::ClipboardAccess {
 public:
  std::u16string clipboardText() const override {
    return toU16(QGuiApplication::clipboard()->text());
  }
  void setClipboardText(std::u16string_view text) override {
    QGuiApplication::clipboard()->setText(toQString(text));
  }
};

box::ClipboardAccess& systemClipboard() {
  static SystemClipboard clipboard;
  return clipboard;
}

QMetaProperty propertyOf(const QObject& object, const char* name) {
  const QMetaObject* meta = object.metaObject();
  const QMetaProperty property = meta->property(meta->indexOfProperty(name));
  if (!property.isValid()) {
    qWarning("mkvorn: the field's text input has no property %s", name);
  }
  return property;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// FieldView

FieldView::FieldView(QQuickItem& input)
    : QObject(&input),
      m_input(&input),
      m_text(propertyOf(input, "text")),
      m_cursorPosition(propertyOf(input, "cursorPosition")),
      m_selectionStart(propertyOf(input, "selectionStart")),
      m_selectionEnd(propertyOf(input, "selectionEnd")),
      m_alignment(propertyOf(input, "horizontalAlignment")) {
  const QMetaObject* meta = input.metaObject();
  m_select = meta->method(meta->indexOfMethod("select(int,int)"));
  // The box keeps its selection when the focus leaves, and so does what shows it.
  input.setProperty("persistentSelection", true);
  input.installEventFilter(this);
}

FieldView::~FieldView() {
  if (m_input != nullptr) {
    m_input->removeEventFilter(this);
  }
}

QString FieldView::shownText() const {
  return m_input != nullptr ? m_text.read(m_input).toString() : QString();
}

int FieldView::readInt(const QMetaProperty& property) const {
  return property.read(m_input).toInt();
}

void FieldView::showBox(EditBox* box) {
  m_box = box;
  if (box == nullptr || m_input == nullptr) {
    return;
  }
  const int alignment = static_cast<int>(box->alignment());
  if (m_alignment.read(m_input).toInt() != alignment) {
    m_alignment.write(m_input, alignment);
  }
  m_shownPasswordChar = box->passwordChar();
  showStates();
  showModel(true);
}

void FieldView::showStates() {
  if (m_box == nullptr || m_input == nullptr) {
    return;
  }
  // An input that the items around it disable stays disabled whatever the box.
  if (m_input->isEnabled() != m_box->enabled()) {
    m_input->setEnabled(m_box->enabled());
  }
  if (m_input->isVisible() != m_box->visible()) {
    m_input->setVisible(m_box->visible());
  }
}

void FieldView::writeText(const QString& text) {
  m_text.write(m_input, text);
}

void FieldView::showModel(bool textChanged) {
  if (m_box == nullptr || m_input == nullptr) {
    return;
  }
  const box::EditModel& shown = m_box->model();
  if (textChanged) {
    const std::u16string& text = shown.text();
    if (m_shownPasswordChar.empty()) {
      const QString current = shownText();
      if (QStringView(current) != QStringView(text.data(), static_cast<qsizetype>(text.size()))) {
        writeText(toQString(text));
      }
    } else {
      // A password box's text never leaves its model: the input holds one password character
      // for each UTF-16 unit of it, so that positions stay the same.
      const QString hidden(static_cast<qsizetype>(text.size()), QChar(m_shownPasswordChar.front()));
      if (shownText() != hidden) {
        writeText(hidden);
      }
    }
  }
  const int anchor = shown.anchor();
  const int caret = shown.caret();
  const int start = readInt(m_selectionStart);
  const int end = readInt(m_selectionEnd);
  const int cursor = readInt(m_cursorPosition);
  if (anchor == caret) {
    if (start != end || cursor != caret) {
      m_cursorPosition.write(m_input, caret);
    }
  } else if (cursor != caret || start != std::min(anchor, caret) ||
             end != std::max(anchor, caret)) {
    // The input's select puts its cursor at the second position.
    m_select.invoke(m_input, Q_ARG(int, anchor), Q_ARG(int, caret));
  }
}

void FieldView::takeEnds() {
  if (m_box == nullptr || m_input == nullptr) {
    return;
  }
  const int caret = readInt(m_cursorPosition);
  const int start = readInt(m_selectionStart);
  const int end = readInt(m_selectionEnd);
  const int anchor = caret == start ? end : start;
  if (anchor != m_box->anchor() || caret != m_box->caret()) {
    m_box->moveEnds(anchor, caret);
  }
}

void FieldView::takeClickedEnds() {
  takeEnds();
  // A click that only places the caret places it as every host does: in a character mask never
  // past the first blank input position. The TextField places it on the press or, where it waits
  // to tell a press from a press and hold, on the release.
  if (m_clickPending && m_box->caret() == m_box->anchor()) {
    const int32_t caret = m_box->clickedCaret(m_box->caret());
    if (caret != m_box->caret()) {
      m_box->moveEnds(caret, caret);
      showModel(false);
    }
  }
}

void FieldView::inputHandles(QEvent& event) {
  // Through QObject, whose event() is public: the input's own handling, as if unwatched.
  static_cast<QObject*>(m_input.data())->event(&event);
}

bool FieldView::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_input || m_box == nullptr) {
    return false;
  }
  switch (event->type()) {
    case QEvent::KeyPress:
      return keyPressed(*static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        return false;
      }
      // The whole keystroke, key-up included, ran when the key went down.
      event->ignore();
      return true;
    }
    case QEvent::InputMethod: {
      // Text that an input method commits is typed through the box; text still being composed
      // is not part of the box's text.
      const QString committed = static_cast<QInputMethodEvent*>(event)->commitString();
      event->accept();
      if (!committed.isEmpty()) {
        m_box->commitText(toU16(committed));
      }
      return true;
    }
    case QEvent::MouseButtonPress:
      return mousePressed(*event, *static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      return mouseMoved(*event, mouse->position(), mouse->buttons(), mouse->modifiers());
    }
    case QEvent::HoverMove: {
      const auto* hover = static_cast<QHoverEvent*>(event);
      return mouseMoved(*event, hover->position(), Qt::NoButton, hover->modifiers());
    }
    case QEvent::MouseButtonRelease:
      return mouseReleased(*event, *static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonDblClick:
      return mouseDoubleClicked(*event, *static_cast<QMouseEvent*>(event));
    case QEvent::FocusIn:
      return focusIn(*static_cast<QFocusEvent*>(event));
    case QEvent::FocusOut:
      inputHandles(*event);
      if (m_box != nullptr) {
        m_box->setHasFocus(false);
      }
      return true;
    default:
      return false;
  }
}

bool FieldView::keyPressed(QKeyEvent& event) {
  // Tab and Backtab move the focus, as the input and the items around it do it.
  if (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab) {
    return false;
  }
  // A key the box does nothing with (Enter, Escape, F1 ...) goes on to the items around the
  // field, so that a dialog's default and cancel buttons still work.
  event.setAccepted(m_box->keyPressed(event.key(), event.modifiers(), event.text()));
  return true;
}

bool FieldView::mousePressed(QEvent& event, const QMouseEvent& mouse) {
  const QPointer<FieldView> self(this);
  // The input places the caret and starts a selection first, so that the receivers of MouseDown
  // see where the press put the caret. The middle button pastes when it comes up, and the input
  // does nothing with it.
  if (mouse.button() != Qt::MiddleButton) {
    inputHandles(event);
  }
  // Every button's release comes back to the input, for MouseUp.
  event.accept();
  if (self == nullptr || m_box == nullptr) {
    return true;
  }
  m_clickPending = mouse.button() == Qt::LeftButton;
  takeClickedEnds();
  const QPointF at = mouse.position();
  m_box->mouseDown(buttonCode(mouse.button()), qt::shiftStateOf(mouse.modifiers()),
                   static_cast<float>(at.x()), static_cast<float>(at.y()));
  return true;
}

bool FieldView::mouseMoved(QEvent& event, QPointF at, Qt::MouseButtons buttons,
                           Qt::KeyboardModifiers modifiers) {
  const QPointer<FieldView> self(this);
  inputHandles(event);
  if (self == nullptr || m_box == nullptr) {
    return true;
  }
  takeEnds();
  m_box->mouseMove(buttonCode(buttons), qt::shiftStateOf(modifiers), static_cast<float>(at.x()),
                   static_cast<float>(at.y()));
  return true;
}

bool FieldView::mouseReleased(QEvent& event, const QMouseEvent& mouse) {
  const QPointer<FieldView> self(this);
  if (mouse.button() == Qt::MiddleButton) {
    // The middle button pastes the selection clipboard where the platform has one, as the paste
    // key pastes the clipboard.
    event.accept();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection()) {
      const std::u16string pasted = toU16(clipboard->text(QClipboard::Selection));
      if (!pasted.empty()) {
        m_box->pasteKeystroke(pasted);
      }
    }
  } else {
    inputHandles(event);
  }
  if (self == nullptr || m_box == nullptr) {
    return true;
  }
  takeClickedEnds();
  const QPointF at = mouse.position();
  const bool click = m_clickPending && mouse.button() == Qt::LeftButton &&
                     m_input->contains(m_input->mapFromScene(mouse.scenePosition()));
  m_clickPending = false;
  m_box->mouseUp(buttonCode(mouse.button()), qt::shiftStateOf(mouse.modifiers()),
                 static_cast<float>(at.x()), static_cast<float>(at.y()));
  if (click && self != nullptr && m_box != nullptr) {
    m_box->click();
  }
  return true;
}

bool FieldView::mouseDoubleClicked(QEvent& event, const QMouseEvent& mouse) {
  const QPointer<FieldView> self(this);
  inputHandles(event);
  if (self == nullptr || m_box == nullptr) {
    return true;
  }
  takeEnds();
  // The second press of a double click is the double click itself: no MouseDown, and its
  // release makes no click.
  m_clickPending = false;
  if (mouse.button() == Qt::LeftButton) {
    m_box->dblClick();
  }
  return true;
}

bool FieldView::focusIn(QFocusEvent& event) {
  const QPointer<FieldView> self(this);
  inputHandles(event);
  if (self == nullptr || m_box == nullptr) {
    return true;
  }
  m_box->setHasFocus(true);
  // A Tab (or Shift+Tab, or a shortcut) into the box selects its whole text, whatever was
  // selected before. Any other way in finds the selection the box kept, which the input still
  // shows.
  const Qt::FocusReason reason = event.reason();
  if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
      reason == Qt::ShortcutFocusReason) {
    m_box->enterFromKeyboard();
    return true;
  }
  takeEnds();
  return true;
}

// ---------------------------------------------------------------------------------------------
// EditBox

EditBox::EditBox(const host::Locale& locale, Qt::Alignment alignment)
    : box::EditBox(locale, systemClipboard()), m_alignment(alignment) {}

EditBox::~EditBox() {
  if (shown()) {
    m_view->showBox(nullptr);
  }
}

void EditBox::setEnabled(bool enabled) {
  box::EditBox::setEnabled(enabled);
  if (shown() && !m_view->statesHeld()) {
    m_view->showStates();
  }
}

void EditBox::setVisible(bool visible) {
  box::EditBox::setVisible(visible);
  if (shown() && !m_view->statesHeld()) {
    m_view->showStates();
  }
}

void EditBox::setPasswordChar(std::u16string_view passwordChar) {
  box::EditBox::setPasswordChar(passwordChar);
  if (shown()) {
    m_view->showBox(this);
  }
}

void EditBox::setFocus() {
  if (!acceptsUserActions()) {
    raiseError(kErrInvalidCall);
  }
  box::EditBox::setFocus();
  if (m_view != nullptr && m_view->input() != nullptr) {
    m_view->input()->forceActiveFocus(Qt::OtherFocusReason);
  }
}

void EditBox::perform(box::ActionRef action) {
  if (m_owner != nullptr) {
    m_owner->runAction(action);
    return;
  }
  try {
    action();
  } catch (const Error& failure) {
    qWarning("mkvorn: %s", failure.summary().c_str());
  } catch (const std::exception& failure) {
    qWarning("mkvorn: %s", failure.what());
  }
}

bool EditBox::keyPressed(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  const QChar decimalSep = m_owner != nullptr ? m_owner->keypadDecimal(*this) : QChar();
  const std::vector<box::Keystroke> strokes =
      qt::keystrokesOf(key, modifiers, text, locale(), decimalSep);
  bool taken = false;
  // A receiver of the control's events may take the field away between two keystrokes.
  const bool viewed = m_view != nullptr;
  const QPointer<FieldView> view = m_view;
  for (const box::Keystroke& stroke : strokes) {
    if (viewed && view == nullptr) {
      break;
    }
    keystroke(stroke);
    switch (stroke.KeyCode) {
      case keys::kDelete:
      case keys::kLeft:
      case keys::kRight:
      case keys::kHome:
      case keys::kEnd:
        taken = true;
        break;
      default:
        taken = taken || (stroke.KeyAscii && *stroke.KeyAscii != keys::kReturn);
        break;
    }
  }
  return taken;
}

void EditBox::show(bool textChanged) {
  if (shown()) {
    m_view->showModel(textChanged);
  }
  if (textChanged && m_owner != nullptr) {
    m_owner->boxTextChanged(*this);
  }
}

}  // namespace mkvorn::quick
