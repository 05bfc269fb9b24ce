#include "mkvorn/hosts/qt/edit_box.h"

#include "mkvorn/host/error.h"
#include "mkvorn/hosts/qt/conversions.h"
#include "mkvorn/hosts/qt/input_hints.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QValidator>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace mkvorn::qt {

namespace keys = host::keys;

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

/// The caret of a text written to a line edit. A line edit puts its caret at the end of a text
/// set from code, and moving it from there to where the box has it would be a second move, which
/// the line edit reports again to input methods, assistive technology and its receivers. A line
/// edit asks its validator about a new text before it reports anything, and a validator may move
/// the caret: this one moves it to the caret placed while a text is written, and takes every
/// text as it is. One object serves every line edit of the application: texts are written one at
/// a time, on the thread of the widgets.
class CaretPlacement final : public QValidator {
 public:
  /// The application's placement, made with the application and gone with it.
  static CaretPlacement& instance() {
    static QPointer<CaretPlacement> shared;
    if (shared == nullptr) {
      shared = new CaretPlacement(QCoreApplication::instance());
    }
    return *shared;
  }

  /// The caret of the text about to be written; -1 for none.
  int32_t placed() const { return m_caret; }
  void place(int32_t caret) { m_caret = caret; }

  State validate(QString& /*input*/, int& pos) const override {
    if (m_caret >= 0) {
      pos = m_caret;
    }
    return Acceptable;
  }

 private:
  explicit CaretPlacement(QObject* parent) : QValidator(parent) {}

  int32_t m_caret = -1;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// LineEdit

LineEdit::LineEdit(QWidget* parent) : QLineEdit(parent) {
  // Text dragged out of the box would be moved by the line edit itself.
  setDragEnabled(false);
  setAcceptDrops(true);
  setMouseTracking(true);
  setValidator(&CaretPlacement::instance());
}

void LineEdit::showBox(EditBox* box) {
  m_box = box;
  if (box == nullptr) {
    return;
  }
  m_showing = true;
  const Qt::Alignment alignment = box->alignment() | Qt::AlignVCenter;
  if (this->alignment() != alignment) {
    setAlignment(alignment);
  }
  if (geometry() != box->geometry()) {
    setGeometry(box->geometry());
  }
  showFont(box->font());
  showBackColor(box->backColor());
  // With the password character, the input method hints.
  showPasswordChar(box->passwordChar());
  showDirection();
  m_showing = false;
  showStates();
  showModel(true);
}

void LineEdit::showStates() {
  if (m_box == nullptr) {
    return;
  }
  if (isEnabled() != m_box->enabled()) {
    setEnabled(m_box->enabled());
  }
  if (isHidden() == m_box->visible()) {
    setVisible(m_box->visible());
  }
}

void LineEdit::showModel(bool textChanged) {
  if (m_box == nullptr) {
    return;
  }
  const box::EditModel& shown = m_box->model();
  const int32_t anchor = shown.anchor();
  const int32_t caret = shown.caret();
  m_showing = true;
  const std::u16string& text = shown.text();
  if (textChanged) {
    if (m_shownPasswordChar.empty()) {
      if (QStringView(this->text()) !=
          QStringView(text.data(), static_cast<qsizetype>(text.size()))) {
        writeText(toQString(text), caret);
      }
    } else {
      // A password box's text never leaves its model: the line edit holds one password
      // character for each UTF-16 unit of it, so that positions stay the same.
      QString hidden(static_cast<qsizetype>(text.size()), QChar(m_shownPasswordChar.front()));
      if (this->text() != hidden) {
        writeText(std::move(hidden), caret);
      }
    }
  }
  if (anchor == caret) {
    if (hasSelectedText() || cursorPosition() != caret) {
      setCursorPosition(caret);
    }
  } else if (cursorPosition() != caret || !hasSelectedText() ||
             std::min(anchor, caret) != selectionStart() ||
             std::max(anchor, caret) != selectionEnd()) {
    setSelection(anchor, caret - anchor);
  }
  m_showing = false;
}

void LineEdit::writeText(QString text, int32_t caret) {
  // The box keeps its own maximum length; Qt's would cut a longer text set from code.
  if (text.size() > maxLength()) {
    setMaxLength(INT_MAX);
  }
  // Another validator, set through the line edit's own functions, leaves the caret at the end,
  // and showModel moves it.
  CaretPlacement& placement = CaretPlacement::instance();
  if (validator() != &placement || caret < 0 || caret > text.size()) {
    setText(text);
    return;
  }
  // A receiver of the line edit's signals may write another line edit in between.
  const int32_t outer = placement.placed();
  placement.place(caret);
  setText(text);
  placement.place(outer);
}

void LineEdit::showFont(const host::FontRef& font) {
  // A fresh line edit shows the stock font already: it inherits the widget's own font.
  const host::Font wanted = font != nullptr ? *font : host::Font{};
  if (wanted == m_shownFont) {
    return;
  }
  setFont(toQFont(wanted, this->font()));
  m_shownFont = wanted;
}

void LineEdit::showBackColor(host::Colour colour) {
  // A fresh line edit shows the window background already, as its palette's base.
  if (colour == m_shownBackColor) {
    return;
  }
  m_shownBackColor = colour;
  writeBackColor();
}

void LineEdit::writeBackColor() {
  const QColor base = toQColor(m_shownBackColor, QApplication::palette(this));
  QPalette shown = palette();
  shown.setColor(QPalette::Base, base);
  setPalette(shown);
  if (!m_cueShown) {
    return;
  }
  // A style sheet takes the place of the palette: it carries the colour itself.
  setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #d0021b; border-radius: 2px; "
                               "background-color: rgba(%1, %2, %3, %4); }")
                    .arg(base.red())
                    .arg(base.green())
                    .arg(base.blue())
                    .arg(base.alpha()));
}

void LineEdit::showInvalidCue(bool shown) {
  if (shown == m_cueShown) {
    return;
  }
  m_cueShown = shown;
  if (shown) {
    writeBackColor();
    return;
  }
  // Qt gives back the palette from before the style sheet; the colour may have changed since.
  setStyleSheet(QString());
  writeBackColor();
}

void LineEdit::showPasswordChar(std::u16string_view passwordChar) {
  // The line edit shows a password box as ordinary text made of password characters (see
  // showModel), never in its own password mode: that mode keeps the real text in the line edit,
  // which reports it to input methods and to assistive technology as it changes. What the
  // password mode tells an input method, its input hints say.
  m_shownPasswordChar = passwordChar;
  showInputHints();
}

void LineEdit::showInputHints() {
  if (m_box == nullptr) {
    return;
  }
  // The box's own hints (inputHintsOf) say it already for a password box of the control; a box
  // that shows password characters asks for them whatever it was told.
  const Qt::InputMethodHints hints =
      m_box->inputHints() | (m_shownPasswordChar.empty() ? Qt::ImhNone : kSecretInputHints);
  if (inputMethodHints() != hints) {
    setInputMethodHints(hints);
  }
}

void LineEdit::showDirection() {
  // A mask's form reads left to right in every language: 24/12/2025 and 1.234,56 in a form laid
  // out right to left too. Plain entry follows the form. Within the line edit Qt lays the text
  // out by what it holds, which for digits, literals and separators is left to right as well.
  if (m_box == nullptr) {
    return;
  }
  // Only a form laid out right to left needs a direction of the box's own: setting one costs a
  // new layout of the text (and its memory) in every box of every form.
  const bool own = testAttribute(Qt::WA_SetLayoutDirection);
  if (m_box->masked()) {
    if (!own && layoutDirection() == Qt::RightToLeft) {
      setLayoutDirection(Qt::LeftToRight);
    }
  } else if (own) {
    unsetLayoutDirection();
  }
}

QVariant LineEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (m_box == nullptr) {
    return QLineEdit::inputMethodQuery(query);
  }
  const box::EditModel& model = m_box->model();
  switch (query) {
    case Qt::ImEnabled:
      return m_box->enabled() && m_box->visible() && !m_box->locked();
    case Qt::ImReadOnly:
      return m_box->locked();
    case Qt::ImCursorPosition:
      return model.caret();
    case Qt::ImAnchorPosition:
      return model.anchor();
    case Qt::ImMaximumTextLength:
      return model.maxLength() > 0 ? QVariant(model.maxLength()) : QVariant();
    default:
      break;
  }
  // A password box's text never leaves its model: the line edit's text, made of password
  // characters, answers for it.
  if (!m_shownPasswordChar.empty()) {
    return QLineEdit::inputMethodQuery(query);
  }
  const std::u16string_view text = model.text();
  const auto caret =
      static_cast<size_t>(std::clamp<int32_t>(model.caret(), 0, static_cast<int32_t>(text.size())));
  switch (query) {
    case Qt::ImSurroundingText:
      return toQString(text);
    case Qt::ImCurrentSelection:
      return toQString(model.selText());
    case Qt::ImTextBeforeCursor:
      return toQString(text.substr(0, caret));
    case Qt::ImTextAfterCursor:
      return toQString(text.substr(caret));
    default:
      return QLineEdit::inputMethodQuery(query);
  }
}

void LineEdit::takeEnds() {
  if (m_showing || m_box == nullptr) {
    return;
  }
  // Qt reports a selection start of -1 without a selection; the caret is then both ends.
  const int32_t caret = cursorPosition();
  if (!hasSelectedText()) {
    m_box->moveEnds(caret, caret);
    return;
  }
  const int32_t start = selectionStart();
  const int32_t end = selectionEnd();
  m_box->moveEnds(caret == start ? end : start, caret);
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

bool LineEdit::event(QEvent* event) {
  // The form's direction reaches the box: a masked box keeps left to right.
  if (event->type() == QEvent::LayoutDirectionChange) {
    const bool handled = QLineEdit::event(event);
    showDirection();
    return handled;
  }
  // Before every key press Qt asks the focused widget whether it takes the key ahead of the
  // window's shortcuts. A line edit that can be edited takes every key without Ctrl or Alt below
  // Escape (the keys that type text), whichever command the platform binds to it, so its answer
  // is given here without looking the key up among the platform's key bindings.
  if (event->type() == QEvent::ShortcutOverride && !isReadOnly()) {
    auto* pressed = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = pressed->modifiers();
    if (pressed->key() < Qt::Key_Escape &&
        (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier ||
         modifiers == Qt::KeypadModifier)) {
      pressed->accept();
      return QWidget::event(event);
    }
  }
  return QLineEdit::event(event);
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
  takeEnds();
  m_clickPending = event->button() == Qt::LeftButton;
  // A click that only places the caret places it as every host does: in a character mask never
  // past the first blank input position.
  if (m_clickPending && m_box->caret() == m_box->anchor()) {
    const int32_t caret = m_box->clickedCaret(m_box->caret());
    if (caret != m_box->caret()) {
      m_box->moveEnds(caret, caret);
      showModel(false);
    }
  }
  const QPointF at = event->position();
  m_box->mouseDown(buttonCode(event->button()), shiftStateOf(event->modifiers()),
                   m_box->toUnitsX(at.x()), m_box->toUnitsY(at.y()));
}

void LineEdit::mouseMoveEvent(QMouseEvent* event) {
  QLineEdit::mouseMoveEvent(event);
  if (m_box == nullptr) {
    return;
  }
  takeEnds();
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
  } else if (m_shownPasswordChar.empty() || !QGuiApplication::clipboard()->supportsSelection()) {
    // The line edit puts a selection made with the mouse on the selection clipboard, which a
    // password box leaves alone, as it never copies.
    QLineEdit::mouseReleaseEvent(event);
  }
  if (self == nullptr || m_box == nullptr) {
    return;
  }
  takeEnds();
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
  takeEnds();
  // The second press of a double click is the double click itself: no MouseDown, and its
  // release makes no click.
  m_clickPending = false;
  if (m_box != nullptr && event->button() == Qt::LeftButton) {
    m_box->dblClick();
  }
}

void LineEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (m_box == nullptr) {
    return;
  }
  // A Tab (or Shift+Tab, or a buddy label's shortcut) into the box selects its whole text,
  // whatever was selected before. Any other way in finds the selection the box kept, which the
  // line edit still shows, or one that the line edit's owner made before giving it the focus (an
  // item view selects an editor's text).
  const Qt::FocusReason reason = event->reason();
  if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
      reason == Qt::ShortcutFocusReason) {
    m_box->moveEnds(0, static_cast<int32_t>(m_box->model().text().size()));
    showModel(false);
    return;
  }
  takeEnds();
}

void LineEdit::focusOutEvent(QFocusEvent* event) {
  // The line edit drops its selection when the focus leaves; the box keeps its own, as its
  // SelStart and SelLength, and the line edit goes on showing it.
  QLineEdit::focusOutEvent(event);
  showModel(false);
  if (m_box != nullptr && m_box->m_owner != nullptr) {
    m_box->m_owner->focusLeft(event->reason());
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
  event->accept();
  const QString committed = event->commitString();
  const bool replaces = event->replacementLength() > 0;
  if (!committed.isEmpty() || replaces) {
    // The composition ends in its commit, which the box shows as its own text.
    showPreedit(QInputMethodEvent());
    const QPointer<LineEdit> self(this);
    if (replaces) {
      // The input method replaces text around the caret (a correction): it is selected, and the
      // commit goes over it as typing goes over a selection.
      const auto length = static_cast<int32_t>(m_box->model().text().size());
      const int32_t from =
          std::clamp<int32_t>(m_box->caret() + event->replacementStart(), 0, length);
      const int32_t to = std::clamp<int32_t>(from + event->replacementLength(), from, length);
      m_box->moveEnds(from, to);
    }
    if (!committed.isEmpty()) {
      m_box->commitText(toU16(committed));
    } else {
      m_box->deleteSelection();
    }
    if (self == nullptr || m_box == nullptr) {
      return;
    }
  }
  showPreedit(*event);
}

void LineEdit::showPreedit(const QInputMethodEvent& event) {
  // A password box draws no composition: it would show what the user types.
  const QString preedit = m_shownPasswordChar.empty() ? event.preeditString() : QString();
  if (preedit.isEmpty() && !m_composing) {
    return;
  }
  // Only what draws the composition: its formats and its caret. A selection that the input
  // method asks for would move the line edit's ends apart from the box's.
  QList<QInputMethodEvent::Attribute> drawn;
  for (const QInputMethodEvent::Attribute& attribute : event.attributes()) {
    if (attribute.type == QInputMethodEvent::TextFormat ||
        attribute.type == QInputMethodEvent::Cursor) {
      drawn.push_back(attribute);
    }
  }
  QInputMethodEvent shown(preedit, drawn);
  m_showing = true;
  // A line edit removes its selected text when a composition starts; it shows the caret alone
  // while the user composes, and the box's selection again when the composition ends.
  if (!preedit.isEmpty() && hasSelectedText()) {
    setCursorPosition(cursorPosition());
  }
  QLineEdit::inputMethodEvent(&shown);
  m_showing = false;
  m_composing = !preedit.isEmpty();
  if (preedit.isEmpty()) {
    showModel(false);
  }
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

EditBox::EditBox(LineEdit& view, const host::Locale& locale, const Surface& surface,
                 Qt::Alignment alignment)
    : box::EditBox(locale, systemClipboard()),
      m_view(&view),
      m_surface(surface),
      m_alignment(alignment) {}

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

void EditBox::setBackColor(host::Colour colour) {
  box::EditBox::setBackColor(colour);
  if (shown()) {
    m_view->showBackColor(colour);
  }
}

void EditBox::setMasked(bool masked) {
  box::EditBox::setMasked(masked);
  if (shown()) {
    m_view->showDirection();
  }
}

void EditBox::setInputHints(Qt::InputMethodHints hints) {
  m_inputHints = hints;
  if (shown()) {
    m_view->showInputHints();
  }
}

const mask::State* EditBox::controlState() const {
  return m_owner != nullptr ? m_owner->controlState() : nullptr;
}

void EditBox::setPasswordChar(std::u16string_view passwordChar) {
  box::EditBox::setPasswordChar(passwordChar);
  if (shown()) {
    m_view->showPasswordChar(passwordChar);
    m_view->showModel(true);
  }
}

void EditBox::setFont(host::FontRef font) {
  box::EditBox::setFont(std::move(font));
  refreshFont();
}

void EditBox::refreshFont() {
  if (shown()) {
    m_view->showFont(font());
  }
}

QFont EditBox::qFont() const {
  const host::FontRef shared = font();
  const QFont base = m_view != nullptr ? m_view->font() : QFont();
  return shared != nullptr ? toQFont(*shared, base) : base;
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

int EditBox::minimumHeight() const {
  if (m_view == nullptr) {
    return 0;
  }
  const int shownHeight = m_view->minimumSizeHint().height();
  if (shown()) {
    return shownHeight;
  }
  // The line edit shows the other box: its frame and margins around this box's line.
  const QFont own = qFont();
  if (own == m_view->font()) {
    return shownHeight;
  }
  return shownHeight - QFontMetrics(m_view->font()).height() + QFontMetrics(own).height();
}

float EditBox::height() const {
  return toUnitsY(m_geometry.height());
}

void EditBox::setHeight(float height) {
  const int pixels = toPixels(height, Axis::Vertical);
  if (pixels < 0) {
    raiseError(kErrInvalidPropertyValue);
  }
  // A line edit is never lower than its text needs; the control reads the height back and
  // grows to it.
  setGeometry(
      QRect(m_geometry.topLeft(), QSize(m_geometry.width(), std::max(pixels, minimumHeight()))));
}

float EditBox::width() const {
  return toUnitsX(m_geometry.width());
}

void EditBox::setWidth(float width) {
  const int pixels = toPixels(width, Axis::Horizontal);
  if (pixels < 0) {
    raiseError(kErrInvalidPropertyValue);
  }
  setGeometry(QRect(m_geometry.topLeft(), QSize(pixels, m_geometry.height())));
}

void EditBox::setTop(float top) {
  setGeometry(QRect(QPoint(m_geometry.x(), toPixels(top, Axis::Vertical)), m_geometry.size()));
}

void EditBox::setLeft(float left) {
  setGeometry(QRect(QPoint(toPixels(left, Axis::Horizontal), m_geometry.y()), m_geometry.size()));
}

void EditBox::setGeometry(const QRect& geometry) {
  m_geometry = geometry;
  if (shown() && m_view->geometry() != geometry) {
    m_view->setGeometry(geometry);
  }
}

void EditBox::setFocus() {
  if (!acceptsUserActions()) {
    raiseError(kErrInvalidCall);
  }
  if (m_view != nullptr) {
    m_view->setFocus(Qt::OtherFocusReason);
  }
}

// ---------------------------------------------------------------------------------------------
// User actions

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

bool EditBox::historyKeyActs(int16_t KeyAscii) const {
  return m_owner != nullptr && m_owner->historyKeyActs(KeyAscii);
}

bool EditBox::keyPressed(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  const QChar decimalSep = m_owner != nullptr ? m_owner->keypadDecimal(*this) : QChar();
  const std::vector<Keystroke> strokes = keystrokesOf(key, modifiers, text, locale(), decimalSep);
  bool taken = false;
  const QPointer<LineEdit> widget = m_view;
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
  if (shown()) {
    m_view->showModel(textChanged);
  }
}

}  // namespace mkvorn::qt
