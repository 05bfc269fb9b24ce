#include "mkvorn/hosts/qt/edit_box.h"

#include "mkvorn/host/error.h"
#include "mkvorn/hosts/qt/conversions.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QStyle>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace mkvorn::qt {

namespace keys = host::keys;

namespace {

// Shows every character of a password box as one character of the application's choosing.
class PasswordStyle final : public QProxyStyle {
 public:
  PasswordStyle(char16_t passwordChar, const QString& baseStyle)
      : QProxyStyle(baseStyle), m_passwordChar(passwordChar) {}

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) {
      return m_passwordChar;
    }
    // The last typed character is never shown, not even for a moment.
    if (hint == SH_LineEdit_PasswordMaskDelay) {
      return 0;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }

 private:
  char16_t m_passwordChar;
};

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

std::u16string clipboardText(QClipboard::Mode mode) {
  return toU16(QGuiApplication::clipboard()->text(mode));
}

// The application's clipboard, where the boxes' cut and copy put text and Ctrl+V takes it from.
class SystemClipboard final : public box::ClipboardAccess {
 public:
  std::u16string clipboardText() const override {
    return ::mkvorn::qt::clipboardText(QClipboard::Clipboard);
  }
  void setClipboardText(std::u16string_view text) override {
    QGuiApplication::clipboard()->setText(toQString(text));
  }
};

box::ClipboardAccess& systemClipboard() {
  static SystemClipboard clipboard;
  return clipboard;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// LineEdit

LineEdit::LineEdit(EditBox& box, QWidget* parent) : QLineEdit(parent), m_box(&box) {
  // The box keeps its own maximum length; Qt's would cut text set from code.
  setMaxLength(INT_MAX);
  // Text dragged out of the box would be moved by the line edit itself.
  setDragEnabled(false);
  setAcceptDrops(true);
  setMouseTracking(true);
}

QMenu* LineEdit::createBoxContextMenu() {
  auto* menu = new QMenu(this);
  if (m_box == nullptr) {
    return menu;
  }
  const int32_t length = static_cast<int32_t>(m_box->model().text().size());
  const int32_t selected = m_box->selLength();
  const bool secret = !m_box->passwordChar().empty();
  const bool locked = m_box->locked();
  const QPointer<LineEdit> self(this);
  // Each command is its key's keystroke. The action asks for the box afresh: the control may be
  // gone by the time one is chosen.
  const auto addCommand = [&](const QString& name, const Keystroke& stroke, bool enabled) {
    QAction* action = menu->addAction(name, [self, stroke] {
      if (self != nullptr && self->m_box != nullptr) {
        self->m_box->keystroke(stroke);
      }
    });
    action->setEnabled(enabled);
    return action;
  };

  addCommand(tr("&Undo"), commandKeystroke(keys::kCtrlZ), m_box->historyKeyActs(keys::kCtrlZ))
      ->setShortcut(QKeySequence::Undo);
  addCommand(tr("&Redo"), commandKeystroke(keys::kCtrlY), m_box->historyKeyActs(keys::kCtrlY))
      ->setShortcut(QKeySequence::Redo);
  menu->addSeparator();
  addCommand(tr("Cu&t"), commandKeystroke(keys::kCtrlX), selected > 0 && !locked && !secret)
      ->setShortcut(QKeySequence::Cut);
  addCommand(tr("&Copy"), commandKeystroke(keys::kCtrlC), selected > 0 && !secret)
      ->setShortcut(QKeySequence::Copy);
  addCommand(tr("&Paste"), commandKeystroke(keys::kCtrlV),
             !locked && !QGuiApplication::clipboard()->text().isEmpty())
      ->setShortcut(QKeySequence::Paste);
  addCommand(tr("Delete"), box::pressing(keys::kDelete), selected > 0 && !locked);
  menu->addSeparator();
  addCommand(tr("Select All"), commandKeystroke(keys::kCtrlA), length > 0 && selected < length)
      ->setShortcut(QKeySequence::SelectAll);
  return menu;
}

void LineEdit::keyPressEvent(QKeyEvent* event) {
  if (m_box == nullptr) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  // Keys the box does nothing with (Enter, Escape, F1 ...) go on to the parent widgets, so that
  // a dialog's default and cancel buttons still work.
  event->setAccepted(m_box->keyPressed(event->key(), event->modifiers(), event->text()));
}

void LineEdit::keyReleaseEvent(QKeyEvent* event) {
  // The whole keystroke, key-up included, ran when the key went down.
  event->ignore();
}

void LineEdit::mousePressEvent(QMouseEvent* event) {
  // The line edit places the caret and starts a selection first, so that the receivers of
  // MouseDown see where the press put the caret.
  QLineEdit::mousePressEvent(event);
  if (m_box == nullptr) {
    return;
  }
  m_clickPending = event->button() == Qt::LeftButton;
  const QPointF at = event->position();
  m_box->mouseDown(buttonCode(event->button()), shiftStateOf(event->modifiers()),
                   m_box->toUnitsX(at.x()), m_box->toUnitsY(at.y()));
}

void LineEdit::mouseMoveEvent(QMouseEvent* event) {
  QLineEdit::mouseMoveEvent(event);
  if (m_box == nullptr) {
    return;
  }
  const QPointF at = event->position();
  m_box->mouseMove(buttonCode(event->buttons()), shiftStateOf(event->modifiers()),
                   m_box->toUnitsX(at.x()), m_box->toUnitsY(at.y()));
}

void LineEdit::mouseReleaseEvent(QMouseEvent* event) {
  if (m_box == nullptr) {
    QLineEdit::mouseReleaseEvent(event);
    return;
  }
  const QPointer<LineEdit> self(this);
  if (event->button() == Qt::MiddleButton) {
    // The middle button pastes the selection clipboard where the platform has one, as the
    // paste key pastes the clipboard.
    if (QGuiApplication::clipboard()->supportsSelection()) {
      const std::u16string pasted = clipboardText(QClipboard::Selection);
      if (!pasted.empty()) {
        m_box->pasteKeystroke(pasted);
      }
    }
  } else {
    QLineEdit::mouseReleaseEvent(event);
  }
  if (self == nullptr || m_box == nullptr) {
    return;
  }
  const bool click = m_clickPending && event->button() == Qt::LeftButton &&
                     rect().contains(event->position().toPoint());
  m_clickPending = false;
  const QPointF at = event->position();
  m_box->mouseUp(buttonCode(event->button()), shiftStateOf(event->modifiers()),
                 m_box->toUnitsX(at.x()), m_box->toUnitsY(at.y()));
  if (click && self != nullptr && m_box != nullptr) {
    m_box->click();
  }
  if (event->button() == Qt::RightButton && self != nullptr && m_box != nullptr &&
      rect().contains(event->position().toPoint()) &&
      contextMenuPolicy() == Qt::DefaultContextMenu) {
    popUpBoxContextMenu(event->globalPosition().toPoint());
  }
}

void LineEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  QLineEdit::mouseDoubleClickEvent(event);
  // The second press of a double click is the double click itself: no MouseDown, and its
  // release makes no click.
  m_clickPending = false;
  if (m_box != nullptr && event->button() == Qt::LeftButton) {
    m_box->dblClick();
  }
}

void LineEdit::contextMenuEvent(QContextMenuEvent* event) {
  if (m_box == nullptr) {
    QLineEdit::contextMenuEvent(event);
    return;
  }
  // The right button's menu opens when the button comes up, after MouseUp, so that the menu
  // does not swallow the release; the keyboard's menu key opens it at once.
  if (event->reason() != QContextMenuEvent::Mouse) {
    popUpBoxContextMenu(event->globalPos());
  }
  event->accept();
}

void LineEdit::popUpBoxContextMenu(const QPoint& at) {
  QMenu* menu = createBoxContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(at);
}

void LineEdit::inputMethodEvent(QInputMethodEvent* event) {
  if (m_box == nullptr) {
    QLineEdit::inputMethodEvent(event);
    return;
  }
  // Text that an input method commits is typed, character by character; text still being
  // composed is not part of the box's text.
  const QString committed = event->commitString();
  if (!committed.isEmpty()) {
    m_box->keyPressed(0, Qt::NoModifier, committed);
  }
  event->accept();
}

bool LineEdit::takesDrop(const QMimeData* dragged) const {
  return m_box != nullptr && dragged != nullptr && dragged->hasText() && isEnabled() &&
         !m_box->locked();
}

void LineEdit::dragEnterEvent(QDragEnterEvent* event) {
  // The dragged text is copied: the box never takes it away from where it comes from.
  if (takesDrop(event->mimeData())) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void LineEdit::dragMoveEvent(QDragMoveEvent* event) {
  if (takesDrop(event->mimeData())) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void LineEdit::dropEvent(QDropEvent* event) {
  if (!takesDrop(event->mimeData())) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  const std::u16string dropped = toU16(event->mimeData()->text());
  const QPointer<LineEdit> self(this);
  // The caret goes where the text was dropped; the paste key then pastes it there.
  m_box->setSelStart(cursorPositionAt(event->position().toPoint()));
  if (self != nullptr && m_box != nullptr && !dropped.empty()) {
    m_box->pasteKeystroke(dropped);
  }
}

// ---------------------------------------------------------------------------------------------
// EditBox

EditBox::EditBox(QWidget* parent, const host::Locale& locale, const Surface& surface,
                 Qt::Alignment alignment)
    : box::EditBox(locale, systemClipboard()),
      m_widget(new LineEdit(*this, parent)),
      m_surface(surface) {
  // A single-line box takes no line break; the control's change handling puts back what a box
  // that took one would have shown.
  setTakesLineBreaks(false);
  m_widget->setAlignment(alignment | Qt::AlignVCenter);
  box::EditBox::setFont(host::makeFont(fromQFont(m_widget->font())));
  // The line edit moves the caret and the selection itself only under the mouse; the model
  // takes those moves over.
  QObject::connect(m_widget, &QLineEdit::cursorPositionChanged, m_widget,
                   [this] { takeWidgetEnds(); });
  QObject::connect(m_widget, &QLineEdit::selectionChanged, m_widget, [this] { takeWidgetEnds(); });
}

EditBox::~EditBox() {
  if (m_widget != nullptr) {
    m_widget->detach();
    QObject::disconnect(m_widget, nullptr, m_widget, nullptr);
  }
}

void EditBox::setEnabled(bool enabled) {
  box::EditBox::setEnabled(enabled);
  m_widget->setEnabled(enabled);
}

void EditBox::setVisible(bool visible) {
  box::EditBox::setVisible(visible);
  m_widget->setVisible(visible);
  if (m_visibilityListener) {
    m_visibilityListener(visible);
  }
}

void EditBox::setVisibilityListener(std::function<void(bool)> listener) {
  m_visibilityListener = std::move(listener);
}

void EditBox::setBackColor(host::Colour colour) {
  box::EditBox::setBackColor(colour);
  QPalette palette = m_widget->palette();
  palette.setColor(QPalette::Base, toQColor(colour, QApplication::palette(m_widget)));
  m_widget->setPalette(palette);
}

void EditBox::setPasswordChar(std::u16string_view passwordChar) {
  // Qt's read-only mode would hide the caret; a locked box refuses edits in the model.
  box::EditBox::setPasswordChar(passwordChar);
  QStyle* previous = m_widget->style();
  const bool ownStyle = previous != nullptr && previous->parent() == m_widget;
  if (passwordChar.empty()) {
    m_widget->setEchoMode(QLineEdit::Normal);
    if (ownStyle) {
      m_widget->setStyle(nullptr);
      delete previous;
    }
    return;
  }
  const QString baseStyle = QApplication::style()->name();
  auto* style = new PasswordStyle(passwordChar.front(), baseStyle);
  style->setParent(m_widget);
  m_widget->setStyle(style);
  if (ownStyle) {
    delete previous;
  }
  m_widget->setEchoMode(QLineEdit::Password);
}

void EditBox::setFont(host::FontRef font) {
  box::EditBox::setFont(std::move(font));
  refreshFont();
}

void EditBox::refreshFont() {
  const host::FontRef shared = font();
  if (shared != nullptr) {
    m_widget->setFont(toQFont(*shared, m_widget->font()));
  }
}

int EditBox::toPixels(float units, Axis axis) const {
  const double pixels = std::round(static_cast<double>(units) * m_surface.pixelsPerUnit(axis));
  if (!std::isfinite(pixels) || std::abs(pixels) > QWIDGETSIZE_MAX) {
    raiseError(kErrInvalidPropertyValue);
  }
  return static_cast<int>(pixels);
}

float EditBox::toUnitsX(double pixels) const {
  return static_cast<float>(pixels / m_surface.pixelsPerUnit(Axis::Horizontal));
}

float EditBox::toUnitsY(double pixels) const {
  return static_cast<float>(pixels / m_surface.pixelsPerUnit(Axis::Vertical));
}

float EditBox::height() const {
  return toUnitsY(m_widget->height());
}

void EditBox::setHeight(float height) {
  const int pixels = toPixels(height, Axis::Vertical);
  if (pixels < 0) {
    raiseError(kErrInvalidPropertyValue);
  }
  // A line edit is never lower than its text needs; the control reads the height back and
  // grows to it.
  m_widget->resize(m_widget->width(), std::max(pixels, m_widget->minimumSizeHint().height()));
}

float EditBox::width() const {
  return toUnitsX(m_widget->width());
}

void EditBox::setWidth(float width) {
  const int pixels = toPixels(width, Axis::Horizontal);
  if (pixels < 0) {
    raiseError(kErrInvalidPropertyValue);
  }
  m_widget->resize(pixels, m_widget->height());
}

void EditBox::setTop(float top) {
  m_widget->move(m_widget->x(), toPixels(top, Axis::Vertical));
}

void EditBox::setLeft(float left) {
  m_widget->move(toPixels(left, Axis::Horizontal), m_widget->y());
}

void EditBox::setFocus() {
  if (!acceptsUserActions()) {
    raiseError(kErrInvalidCall);
  }
  m_widget->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------------------------
// User actions

void EditBox::perform(const std::function<void()>& action) {
  if (m_runner) {
    m_runner(action);
    return;
  }
  try {
    action();
  } catch (const Error& failure) {
    qWarning("mkvorn: error %d: %s (%s)", static_cast<int>(failure.number()),
             failure.description().c_str(), failure.source().c_str());
  } catch (const std::exception& failure) {
    qWarning("mkvorn: %s", failure.what());
  }
}

bool EditBox::historyKeyActs(int16_t KeyAscii) const {
  return m_historyQuery && m_historyQuery(KeyAscii);
}

bool EditBox::keyPressed(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  const std::vector<Keystroke> strokes = keystrokesOf(key, modifiers, text, locale());
  bool taken = false;
  const QPointer<LineEdit> widget = m_widget;
  for (const Keystroke& stroke : strokes) {
    if (widget == nullptr) {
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

// ---------------------------------------------------------------------------------------------
// Showing the model

void EditBox::show(bool textChanged) {
  if (m_widget == nullptr) {
    return;
  }
  const box::EditModel& shown = model();
  const int32_t anchor = shown.anchor();
  const int32_t caret = shown.caret();
  m_showing = true;
  const std::u16string& text = shown.text();
  if (textChanged && QStringView(m_widget->text()) !=
                         QStringView(text.data(), static_cast<qsizetype>(text.size()))) {
    m_widget->setText(toQString(text));
  }
  if (anchor == caret) {
    if (m_widget->hasSelectedText() || m_widget->cursorPosition() != caret) {
      m_widget->setCursorPosition(caret);
    }
  } else if (m_widget->cursorPosition() != caret || !m_widget->hasSelectedText() ||
             std::min(anchor, caret) != m_widget->selectionStart() ||
             std::max(anchor, caret) != m_widget->selectionEnd()) {
    m_widget->setSelection(anchor, caret - anchor);
  }
  m_showing = false;
}

void EditBox::takeWidgetEnds() {
  if (m_showing || m_widget == nullptr) {
    return;
  }
  // Qt reports a selection start of -1 without a selection; the caret is then both ends.
  const int32_t caret = m_widget->cursorPosition();
  if (!m_widget->hasSelectedText()) {
    moveEnds(caret, caret);
    return;
  }
  const int32_t start = m_widget->selectionStart();
  const int32_t end = m_widget->selectionEnd();
  moveEnds(caret == start ? end : start, caret);
}

}  // namespace mkvorn::qt
