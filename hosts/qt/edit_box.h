// The edit boxes of the control on one QLineEdit. Each box does all of its editing itself, in
// the box kit, as the control expects of a box, and keeps its own state; the line edit only shows
// the box in use: its text, caret and selection, and how the box looks. Every key goes through the
// box's own keystroke pipeline, and the menu's commands, the middle button's paste and drops go
// through the keystrokes of their keys, so that Qt's own editing (its maximum length, undo, its
// paste) never changes the text behind the control's back.
#pragma once

#include "mkvorn/host/colour.h"
#include "mkvorn/host/edit_box.h"
#include "mkvorn/host/events.h"
#include "mkvorn/host/font.h"
#include "mkvorn/host/locale.h"
#include "mkvorn/hosts/box/edit_box.h"
#include "mkvorn/hosts/qt/key_map.h"
#include "mkvorn/hosts/qt/surface.h"

#include <QFont>
#include <QLineEdit>
#include <QPointer>
#include <QRect>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QMenu;
class QMimeData;

namespace mkvorn::mask {
struct State;
}  // namespace mkvorn::mask

namespace mkvorn::qt {

class EditBox;

/// The one line edit of a control widget. It shows whichever box the control types into, with
/// that box's text, caret, selection, alignment, colour, font, password character, input method
/// hints and geometry, and hands the box the user's keys, mouse, menu actions and input method
/// commits. The other box keeps all of its state in its own model and is shown again, whole,
/// when it becomes the box in use. A masked box is laid out left to right in every form, so that
/// its digits, literals and separators stand in the order the mask gives them and the caret
/// keys move as they do in any other form; plain entry follows the direction of the form.
class LineEdit final : public QLineEdit {
  Q_OBJECT

 public:
  explicit LineEdit(QWidget* parent);

  /// The box shown, nullptr for none (the line edit then handles nothing).
  EditBox* box() const { return m_box; }
  /// Shows `box` from now on: everything the box holds is written to the line edit.
  void showBox(EditBox* box);
  /// Writes the shown box's model (its text when `textChanged`, its caret and selection).
  void showModel(bool textChanged);
  /// Hands the caret and selection that the line edit shows to the shown box's model. The line
  /// edit moves them on its own only in its handlers of the mouse and the focus, which hand them
  /// over themselves; whoever else moves them through QLineEdit's functions calls this.
  void takeEnds();
  /// Shows whether the shown box is enabled and visible.
  void showStates();
  /// While held, the shown box's enabled and visible states wait for showStates: an owner that
  /// runs an operation which may swap the box in use holds them, so that the line edit is never
  /// hidden or disabled in between and keeps the focus.
  void holdStates(bool hold) { m_statesHeld = hold; }
  bool statesHeld() const { return m_statesHeld; }
  /// Frames the box in red, for a value that is not acceptable, or takes the frame away. The
  /// frame is a style sheet of the line edit's, which keeps the box's colour as its background.
  void showInvalidCue(bool shown);
  bool invalidCueShown() const { return m_cueShown; }
  /// Shows the shown box's input method hints.
  void showInputHints();
  /// Lays the shown box out left to right when it is masked, in the form's direction otherwise.
  void showDirection();

  /// The input method's queries about the text (the surrounding text, the caret, the anchor, the
  /// selection, the maximum length, whether the box takes input) are answered from the shown
  /// box's model; a password box answers with the password characters the line edit shows.
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  /// The context menu: Undo, Redo, Cut, Copy, Paste, Delete and Select All, each enabled only
  /// when it can act, and each done as its key does it (Ctrl+Z, Ctrl+Y, Ctrl+X, Ctrl+C, Ctrl+V,
  /// Delete, Ctrl+A) through the box's keystroke pipeline. The caller owns the menu.
  QMenu* createBoxContextMenu();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  /// A composition is shown as the input method draws it, over the caret, and is no part of the
  /// box's text; a commit goes to the box (EditBox::commitText), which types it through a mask
  /// or inserts it in plain entry.
  void inputMethodEvent(QInputMethodEvent* event) override;
  // Dropped text is pasted as the paste key pastes, at the point of the drop.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  friend class EditBox;

  void popUpBoxContextMenu(const QPoint& at);
  /// Whether a drag may drop its data here: text, onto a box that takes user actions.
  bool takesDrop(const QMimeData* dragged) const;
  // How the shown box looks, each written only when it differs from what the line edit shows.
  void showFont(const host::FontRef& font);
  void showBackColor(host::Colour colour);
  /// Writes the colour shown into the palette, and into the style sheet while the frame shows.
  void writeBackColor();
  void showPasswordChar(std::u16string_view passwordChar);
  /// Writes `text` with the caret at `caret`, together: the line edit reports one move of the
  /// caret, to where the box has it.
  void writeText(QString text, int32_t caret);
  /// Draws `preedit` (with the input method's formats and caret) at the caret, or clears the
  /// composition shown for an empty one, without changing the line edit's text.
  void showPreedit(const QInputMethodEvent& event);

  EditBox* m_box = nullptr;
  // A left press inside the box that a release can complete into a click.
  bool m_clickPending = false;
  // Set while the line edit is written, whose own signals then tell nothing new.
  bool m_showing = false;
  bool m_statesHeld = false;
  // What the line edit shows of the box's look; a fresh line edit shows the stock font, the
  // window background and no password character.
  host::Font m_shownFont;
  host::Colour m_shownBackColor = host::kWindowBackground;
  std::u16string m_shownPasswordChar;
  bool m_cueShown = false;
  // Whether the line edit draws a composition at the caret.
  bool m_composing = false;
};

/// What a box asks of the widget that owns it.
class BoxOwner {
 public:
  /// Runs one user action of a box: the owner counts nesting and reports the errors that the
  /// action raises, since no error may reach Qt's event loop.
  virtual void runAction(box::ActionRef action) = 0;
  /// Whether the undo key (26) or the redo key (25) would change the box now; the box cannot
  /// know, the control that keeps the edit history answers.
  virtual bool historyKeyActs(int16_t KeyAscii) const = 0;
  /// The decimal separator that the keypad's decimal key types into `box`: the locale's while
  /// `box` is the numeric box of a numeric mask, null in any other box (see keystrokesOf).
  virtual QChar keypadDecimal(const EditBox& box) const = 0;
  /// The focus left the line edit for `reason`.
  virtual void focusLeft(Qt::FocusReason reason) = 0;
  /// The state of the control the box belongs to; nullptr while there is none.
  virtual const mask::State* controlState() const = 0;

 protected:
  BoxOwner() = default;
  ~BoxOwner() = default;
  BoxOwner(const BoxOwner&) = default;
  BoxOwner& operator=(const BoxOwner&) = default;
  BoxOwner(BoxOwner&&) = default;
  BoxOwner& operator=(BoxOwner&&) = default;
};

/// One edit box (txtText or txtNumber) of a control widget. The box kit's editing model is the
/// one owner of the text, the caret and the selection, and the box keeps its colour, font,
/// password character and geometry itself. While it is the box in use, the widget's line edit
/// shows it, written at most once per user action, and hands it the caret and selection moves it
/// makes on its own (mouse clicks and drags).
class EditBox final : public box::EditBox {
 public:
  /// A box shown by `view` when the box is in use. `view`, `locale` and `surface` must outlive
  /// the box (setLocale replaces the locale).
  EditBox(LineEdit& view, const host::Locale& locale, const Surface& surface,
          Qt::Alignment alignment);
  ~EditBox() override;
  EditBox(const EditBox&) = delete;
  EditBox& operator=(const EditBox&) = delete;
  EditBox(EditBox&&) = delete;
  EditBox& operator=(EditBox&&) = delete;

  void setEnabled(bool enabled) override;
  void setVisible(bool visible) override;
  void setBackColor(host::Colour colour) override;
  void setPasswordChar(std::u16string_view passwordChar) override;
  /// A masked box is laid out left to right (see LineEdit).
  void setMasked(bool masked) override;
  void setFont(host::FontRef font) override;
  float height() const override;
  void setHeight(float height) override;
  float width() const override;
  void setWidth(float width) override;
  void setTop(float top) override;
  void setLeft(float left) override;
  /// Error 5 "Invalid procedure call or argument" for a disabled or hidden box.
  void setFocus() override;

  /// Whether the widget's line edit shows this box now.
  bool shown() const { return m_view != nullptr && m_view->box() == this; }
  /// The box's place in the widget, in pixels.
  const QRect& geometry() const { return m_geometry; }
  void setGeometry(const QRect& geometry);
  Qt::Alignment alignment() const { return m_alignment; }
  /// Without an owner, a user action's errors are logged as warnings, and the menu's Undo and
  /// Redo stay disabled.
  void setOwner(BoxOwner* owner) { m_owner = owner; }
  /// Whether the key of code 26 (undo) or 25 (redo) would act now.
  bool historyKeyActs(int16_t KeyAscii) const;
  /// The state of the control the box belongs to; nullptr without an owner or a control.
  const mask::State* controlState() const;
  /// What the box asks of an input method (inputHintsOf), shown while the box is in use.
  Qt::InputMethodHints inputHints() const { return m_inputHints; }
  void setInputHints(Qt::InputMethodHints hints);
  /// The font the line edit shows is taken again from the shared font object, which its owner
  /// may have changed in place.
  void refreshFont();

  /// A Qt key press as its keystrokes; false when the key is one the box does nothing with
  /// (Enter, Escape, function keys ...), which the parent widgets may then take.
  bool keyPressed(int key, Qt::KeyboardModifiers modifiers, const QString& text);
  /// A point of the line edit in the surface's scale units.
  float toUnitsX(double pixels) const;
  float toUnitsY(double pixels) const;

 protected:
  void show(bool textChanged) override;
  void perform(box::ActionRef action) override;

 private:
  friend class LineEdit;

  int toPixels(float units, Axis axis) const;
  /// The font the box shows: its font object over the line edit's own font.
  QFont qFont() const;
  /// The least height in pixels that the line edit needs for the box's font.
  int minimumHeight() const;

  QPointer<LineEdit> m_view;
  const Surface& m_surface;
  Qt::Alignment m_alignment;
  QRect m_geometry;
  BoxOwner* m_owner = nullptr;
  Qt::InputMethodHints m_inputHints = Qt::ImhNone;
};

}  // namespace mkvorn::qt
