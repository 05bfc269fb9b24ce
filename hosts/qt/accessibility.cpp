#include "mkvorn/hosts/qt/accessibility.h"

#include "mkvorn/hosts/box/spoken_field.h"
#include "mkvorn/hosts/qt/conversions.h"
#include "mkvorn/hosts/qt/edit_box.h"
#include "mkvorn/hosts/qt/mask_vorn_widget.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace mkvorn::qt {

namespace {

/// One box of a control widget as an editable text. Its name is the widget's (the widget's
/// accessible name, else the text of the label whose buddy it is), so that a screen reader
/// announces the field the user sees. Its value is the data entered, without the blanks of the
/// mask's form (spokenValue: `24/12` for `24/12/____`), and its description the widget's
/// followed by the field's format and how much of it is filled (spokenFormat: "8 digits, as
/// 99/99/9999, 4 of 8 entered"). It reports and changes the text, the caret and the selection as
/// the user sees them: a password box has no value and gives out its password characters, never
/// its text. Edits from assistive technology are the user's own: inserted text is pasted as the
/// paste key pastes (a masked box types it, character by character, plain entry pastes it) and
/// removed text is deleted as the Delete key deletes, so that the control's mask applies to them.
class BoxAccessible final : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
 public:
  BoxAccessible(QLineEdit* edit, MaskVornWidget* owner)
      : QAccessibleWidget(edit, QAccessible::EditableText), m_owner(owner) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) {
      return static_cast<QAccessibleTextInterface*>(this);
    }
    if (type == QAccessible::EditableTextInterface) {
      return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text kind) const override {
    switch (kind) {
      case QAccessible::Value: {
        const mask::State* shown = controlState();
        return shown != nullptr ? toQString(box::spokenValue(*shown, box()->model().text()))
                                : QString();
      }
      case QAccessible::Name:
      case QAccessible::Help:
        return givenText(kind);
      case QAccessible::Description: {
        const mask::State* shown = controlState();
        return joined(givenText(kind),
                      shown != nullptr ? toQString(box::spokenFormat(*shown, box()->model().text()))
                                       : QString());
      }
      default:
        return QAccessibleWidget::text(kind);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.selectableText = true;
    state.passwordEdit = secret();
    state.readOnly = box() == nullptr || box()->locked();
    return state;
  }

  // QAccessibleTextInterface: the text the box shows.
  QString text(int startOffset, int endOffset) const override {
    if (startOffset > endOffset) {
      return {};
    }
    return edit()->displayText().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(edit()->displayText().size()); }
  int cursorPosition() const override { return edit()->cursorPosition(); }
  void setCursorPosition(int position) override {
    edit()->setCursorPosition(position);
    edit()->takeEnds();
  }
  int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = 0;
    if (selectionIndex == 0 && edit()->hasSelectedText()) {
      *startOffset = edit()->selectionStart();
      *endOffset = edit()->selectionEnd();
    }
  }
  void addSelection(int startOffset, int endOffset) override {
    setSelection(0, startOffset, endOffset);
  }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0) {
      edit()->setCursorPosition(edit()->cursorPosition());
      edit()->takeEnds();
    }
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex == 0) {
      edit()->setSelection(startOffset, endOffset - startOffset);
      edit()->takeEnds();
    }
  }
  QRect characterRect(int offset) const override {
    // Where the character stands while the text fits the box (the line edit does not say where
    // it has scrolled to): after the frame and the line edit's margin of 2 pixels, aligned as
    // the box aligns its text.
    const QString shown = edit()->displayText();
    if (offset < 0 || offset >= shown.size()) {
      return {};
    }
    constexpr int kMargin = 2;
    const QFontMetrics metrics(edit()->font());
    const QRect area = edit()->contentsRect().marginsRemoved(edit()->textMargins());
    const int before = metrics.horizontalAdvance(shown.left(offset));
    const int width = metrics.horizontalAdvance(shown.at(offset));
    int left = area.left() + kMargin;
    if (edit()->alignment().testFlag(Qt::AlignRight)) {
      left = area.right() - kMargin - metrics.horizontalAdvance(shown);
    }
    const int top = area.top() + (area.height() - metrics.height()) / 2;
    const QRect local(left + before, top, width, metrics.height());
    return {edit()->mapToGlobal(local.topLeft()), local.size()};
  }
  int offsetAtPoint(const QPoint& point) const override {
    return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
  }
  void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}
  QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
  }

  // QAccessibleEditableTextInterface: edits as the user's own paste and delete.
  void deleteText(int startOffset, int endOffset) override {
    if (box() != nullptr && select(startOffset, endOffset)) {
      box()->deleteSelection();
    }
  }
  void insertText(int offset, const QString& text) override {
    if (box() != nullptr && select(offset, offset) && !text.isEmpty()) {
      box()->pasteKeystroke(toU16(text));
    }
  }
  void replaceText(int startOffset, int endOffset, const QString& text) override {
    if (box() == nullptr || !select(startOffset, endOffset)) {
      return;
    }
    if (text.isEmpty()) {
      box()->deleteSelection();
    } else {
      box()->pasteKeystroke(toU16(text));
    }
  }

 private:
  LineEdit* edit() const { return static_cast<LineEdit*>(widget()); }
  bool secret() const { return box() != nullptr && !box()->passwordChar().empty(); }

  /// The box shown, or nullptr once the widget is going away.
  EditBox* box() const { return m_owner != nullptr ? edit()->box() : nullptr; }
  /// The state of the control whose box is shown; nullptr while there is none.
  const mask::State* controlState() const {
    return box() != nullptr ? box()->controlState() : nullptr;
  }

  /// The text of `kind` that the application gave: the box's own, else the widget's.
  QString givenText(QAccessible::Text kind) const {
    QString own = QAccessibleWidget::text(kind);
    if (!own.isEmpty() || m_owner == nullptr) {
      return own;
    }
    QAccessibleInterface* widget = QAccessible::queryAccessibleInterface(m_owner);
    return widget != nullptr ? widget->text(kind) : QString();
  }

  /// `first` and `second` as one text, a sentence each.
  static QString joined(const QString& first, const QString& second) {
    if (first.isEmpty() || second.isEmpty()) {
      return first.isEmpty() ? second : first;
    }
    const QChar last = first.back();
    const bool ended = last == u'.' || last == u'!' || last == u'?' || last == u':' || last == u';';
    QString sentence = second;
    sentence[0] = sentence[0].toUpper();
    return first + (ended ? QStringLiteral(" ") : QStringLiteral(". ")) + sentence;
  }

  /// Selects from `startOffset` to `endOffset`; false for offsets outside the text.
  bool select(int startOffset, int endOffset) {
    const int length = characterCount();
    if (startOffset < 0 || endOffset < startOffset || endOffset > length) {
      return false;
    }
    if (startOffset == endOffset) {
      edit()->setCursorPosition(startOffset);
    } else {
      edit()->setSelection(startOffset, endOffset - startOffset);
    }
    edit()->takeEnds();
    return true;
  }

  QPointer<MaskVornWidget> m_owner;
};

QAccessibleInterface* boxAccessible(const QString& className, QObject* object) {
  if (className != QLatin1String(LineEdit::staticMetaObject.className())) {
    return nullptr;
  }
  // Another copy of the host in the same process (a Designer plugin) answers for its own boxes.
  auto* edit = qobject_cast<LineEdit*>(object);
  auto* owner = edit != nullptr ? qobject_cast<MaskVornWidget*>(edit->parentWidget()) : nullptr;
  if (owner == nullptr) {
    return nullptr;
  }
  return new BoxAccessible(edit, owner);
}

// The listener of the control's events, read and written on the widgets' thread.
AccessibleEventListener& installedListener() {
  static AccessibleEventListener listener = nullptr;
  return listener;
}

}  // namespace

void tellAssistiveTechnology(QAccessibleEvent& event) {
  if (const AccessibleEventListener listener = installedListener(); listener != nullptr) {
    listener(&event);
  }
  QAccessible::updateAccessibility(&event);
}

AccessibleEventListener installAccessibleEventListener(AccessibleEventListener listener) {
  return std::exchange(installedListener(), listener);
}

void installBoxAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(boxAccessible);
    return true;
  }();
  static_cast<void>(installed);
}

}  // namespace mkvorn::qt
