// The edit boxes of a field on one Qt Quick Controls TextField. Each box does all of its editing
// itself, in the box kit, and keeps its own state; the TextField only shows the box in use: its
// text, caret, selection, alignment and states. The TextField never edits on its own: its keys and
// its input method's text are taken from it before it sees them and go through the box's
// keystroke pipeline, and the caret and selection it moves under the mouse are handed back to the
// box.
#pragma once

#include "mkvorn/host/edit_box.h"
#include "mkvorn/host/locale.h"
#include "mkvorn/hosts/box/edit_box.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>

#include <cstdint>
#include <string>

class QFocusEvent;
class QKeyEvent;
class QMouseEvent;

namespace mkvorn::quick {

class EditBox;

/// What a box asks of the field that owns it.
class BoxOwner {
 public:
  /// Runs one user action of a box: the owner counts nesting and reports the errors that the
  /// action raises, since no error may reach Qt's event loop.
  virtual void runAction(box::ActionRef action) = 0;
  /// The decimal separator that the keypad's decimal key types into `box`: the locale's while
  /// `box` is the numeric box of a numeric mask, null in any other box (see qt::keystrokesOf).
  virtual QChar keypadDecimal(const EditBox& box) const = 0;
  /// The text of `box` changed.
  virtual void boxTextChanged(const EditBox& box) = 0;

 protected:
  BoxOwner() = default;
  ~BoxOwner() = default;
  BoxOwner(const BoxOwner&) = default;
  BoxOwner& operator=(const BoxOwner&) = default;
  BoxOwner(BoxOwner&&) = default;
  BoxOwner& operator=(BoxOwner&&) = default;
};

/// The text input that shows a field's boxes: a TextField (or any item with TextInput's
/// properties text, cursorPosition, selectionStart, selectionEnd, horizontalAlignment and its
/// method select) that this view watches through an event filter. It shows whichever box the
/// field types into, and hands that box the user's keys, input method, mouse and focus.
class FieldView final : public QObject {
  Q_OBJECT

 public:
  /// Watches `input`, which owns the view and keeps the selection when the focus leaves.
  explicit FieldView(QQuickItem& input);
  ~FieldView() override;
  FieldView(const FieldView&) = delete;
  FieldView& operator=(const FieldView&) = delete;
  FieldView(FieldView&&) = delete;
  FieldView& operator=(FieldView&&) = delete;

  QQuickItem* input() const { return m_input; }
  /// The box shown, nullptr for none (the view then takes nothing from the input).
  EditBox* box() const { return m_box; }
  /// Shows `box` from now on: everything the box holds is written to the input.
  void showBox(EditBox* box);
  /// Writes the shown box's model to the input: its text when `textChanged`, its caret and
  /// selection always.
  void showModel(bool textChanged);
  /// Hands the caret and selection that the input shows to the shown box's model.
  void takeEnds();
  /// Shows whether the shown box is enabled and visible.
  void showStates();
  /// While held, the shown box's enabled and visible states wait for showStates, so that the
  /// input keeps the focus through an operation that swaps the box in use.
  void holdStates(bool hold) { m_statesHeld = hold; }
  bool statesHeld() const { return m_statesHeld; }
  /// The input's text as it shows it (a password box's password characters).
  QString shownText() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool keyPressed(QKeyEvent& event);
  bool mousePressed(QEvent& event, const QMouseEvent& mouse);
  bool mouseMoved(QEvent& event, QPointF at, Qt::MouseButtons buttons,
                  Qt::KeyboardModifiers modifiers);
  bool mouseReleased(QEvent& event, const QMouseEvent& mouse);
  bool mouseDoubleClicked(QEvent& event, const QMouseEvent& mouse);
  bool focusIn(QFocusEvent& event);
  /// takeEnds, then the caret of a click placed as the box places it.
  void takeClickedEnds();
  /// Lets the input handle `event` as it would without the view.
  void inputHandles(QEvent& event);
  void writeText(const QString& text);
  int readInt(const QMetaProperty& property) const;

  QPointer<QQuickItem> m_input;
  EditBox* m_box = nullptr;
  bool m_statesHeld = false;
  // A left press inside the input that a release can complete into a click.
  bool m_clickPending = false;
  // What the input shows of the box's password character.
  std::u16string m_shownPasswordChar;
  // The input's properties and method, looked up once.
  QMetaProperty m_text;
  QMetaProperty m_cursorPosition;
  QMetaProperty m_selectionStart;
  QMetaProperty m_selectionEnd;
  QMetaProperty m_alignment;
  QMetaMethod m_select;
};

/// One edit box (txtText or txtNumber) of a field. The box kit's editing model is the one owner
/// of the text, the caret and the selection. While it is the box in use, the field's view shows
/// it, written at most once per user action.
class EditBox final : public box::EditBox {
 public:
  /// `locale` gives the code page of typed characters and must outlive the box (setLocale
  /// replaces it). The box has no view until setView gives it one.
  EditBox(const host::Locale& locale, Qt::Alignment alignment);
  ~EditBox() override;
  EditBox(const EditBox&) = delete;
  EditBox& operator=(const EditBox&) = delete;
  EditBox(EditBox&&) = delete;
  EditBox& operator=(EditBox&&) = delete;

  void setEnabled(bool enabled) override;
  void setVisible(bool visible) override;
  void setPasswordChar(std::u16string_view passwordChar) override;
  /// Gives the input the active focus. Error 5 "Invalid procedure call or argument" for a
  /// disabled or hidden box.
  void setFocus() override;

  /// The view that shows the box while it is in use (nullptr: none); it must outlive the box or
  /// be given up before it goes.
  void setView(FieldView* view) { m_view = view; }
  /// Whether the view shows this box now.
  bool shown() const { return m_view != nullptr && m_view->box() == this; }
  Qt::Alignment alignment() const { return m_alignment; }
  /// Without an owner, a user action's errors are logged as warnings.
  void setOwner(BoxOwner* owner) { m_owner = owner; }

  /// A Qt key press as its keystrokes; false when the key is one the box does nothing with
  /// (Enter, Escape, function keys ...), which the items around the field may then take.
  bool keyPressed(int key, Qt::KeyboardModifiers modifiers, const QString& text);

 protected:
  void show(bool textChanged) override;
  void perform(box::ActionRef action) override;

 private:
  FieldView* m_view = nullptr;
  Qt::Alignment m_alignment;
  BoxOwner* m_owner = nullptr;
};

}  // namespace mkvorn::quick
