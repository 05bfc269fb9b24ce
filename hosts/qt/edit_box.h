// An edit box of the control on a QLineEdit. The box does all of its editing itself, as the
// control expects of a box: the line edit only shows the text, the caret and the selection. Every
// key goes through the box's own keystroke pipeline, every paste and cut (keys, menu, middle
// button) through the box's own edit, and drops are refused, so that Qt's own editing (its
// maximum length, undo, its paste) never changes the text behind the control's back.
#pragma once

#include "host/edit_box.h"
#include "host/events.h"
#include "host/locale.h"
#include "hosts/qt/key_map.h"
#include "hosts/qt/surface.h"
#include "hosts/reference/edit_model.h"

#include <QLineEdit>
#include <QPointer>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QMenu;

namespace mkvorn::qt {

class EditBox;

/// The line edit that shows an EditBox and hands it the user's keys, mouse and menu actions.
class LineEdit final : public QLineEdit {
  Q_OBJECT

 public:
  LineEdit(EditBox& box, QWidget* parent);

  /// The box is going away: from now on the line edit handles nothing.
  void detach() { m_box = nullptr; }

  /// The context menu: Cut, Copy, Paste, Delete and Select All, each done by the box itself.
  /// The caller owns the menu.
  QMenu* createBoxContextMenu();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  // Dropped text would bypass the box's own editing: the box takes no drops.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void popUpBoxContextMenu(const QPoint& at);

  EditBox* m_box;
  // A left press inside the box that a release can complete into a click.
  bool m_clickPending = false;
};

/// One edit box (txtText or txtNumber) of a control widget.
class EditBox final : public host::EditBox {
 public:
  /// Runs one user action of the box: the owner counts nesting and reports the errors that the
  /// action raises, since no error may reach Qt's event loop.
  using ActionRunner = std::function<void(const std::function<void()>&)>;

  /// Creates the line edit as a child of `parent`. `locale` and `surface` must outlive the box
  /// (setLocale replaces the locale).
  EditBox(QWidget* parent, const host::Locale& locale, const Surface& surface,
          Qt::Alignment alignment);
  ~EditBox() override;
  EditBox(const EditBox&) = delete;
  EditBox& operator=(const EditBox&) = delete;
  EditBox(EditBox&&) = delete;
  EditBox& operator=(EditBox&&) = delete;

  void setEvents(host::EventSink* sink) override;
  std::u16string text() const override;
  void setText(std::u16string_view text) override;
  int32_t selStart() const override;
  void setSelStart(int32_t start) override;
  int32_t selLength() const override;
  void setSelLength(int32_t length) override;
  std::u16string selText() const override;
  int32_t maxLength() const override;
  void setMaxLength(int32_t length) override;
  void setEnabled(bool enabled) override;
  void setVisible(bool visible) override;
  void setLocked(bool locked) override;
  void setBackColor(host::Colour colour) override;
  void setPasswordChar(std::u16string_view passwordChar) override;
  host::FontRef font() const override;
  void setFont(host::FontRef font) override;
  float height() const override;
  void setHeight(float height) override;
  float width() const override;
  void setWidth(float width) override;
  void setTop(float top) override;
  void setLeft(float left) override;
  /// Error 5 "Invalid procedure call or argument" for a disabled or hidden box.
  void setFocus() override;

  /// The line edit; nullptr once Qt has destroyed it.
  QLineEdit* widget() const { return m_widget; }
  void setLocale(const host::Locale& locale) {
    m_locale = &locale;
    m_model.setLocale(locale);
  }
  void setActionRunner(ActionRunner runner) { m_runner = std::move(runner); }
  /// Called with the new state whenever the control shows or hides the box.
  void setVisibilityListener(std::function<void(bool)> listener);

  bool enabled() const { return m_enabled; }
  bool visible() const { return m_visible; }
  bool locked() const { return m_model.locked(); }
  host::Colour backColor() const { return m_backColor; }
  const std::u16string& passwordChar() const { return m_model.passwordChar(); }
  /// The caret: the active end of the selection.
  int32_t caret() const;
  /// The font the line edit shows is taken again from the shared font object, which its owner
  /// may have changed in place.
  void refreshFont();

  // User actions. Each runs through the action runner; a disabled or hidden box drops them.
  /// One keystroke: key-down, key-press (when the key produces a character), the box's own edit
  /// of the code left by the receivers, change when the text changed, key-up.
  void keystroke(Keystroke stroke);
  /// A Qt key press as its keystrokes; false when the key is one the box does nothing with
  /// (Enter, Escape, function keys ...), which the parent widgets may then take.
  bool keyPressed(int key, Qt::KeyboardModifiers modifiers, const QString& text);
  /// A paste that is not a keystroke (menu, middle button): `pasted` over the selection, cut to
  /// the room the maximum length leaves, then the change notification when the text changed.
  void pasteText(std::u16string_view pasted);
  /// The menu's Cut, Copy and Delete.
  void cutSelection();
  void copySelection();
  void deleteSelection();
  void selectAll();
  void mouseDown(int16_t Button, int16_t Shift, float X, float Y);
  void mouseMove(int16_t Button, int16_t Shift, float X, float Y);
  void mouseUp(int16_t Button, int16_t Shift, float X, float Y);
  void click();
  void dblClick();
  /// A point of the line edit in the surface's scale units.
  float toUnitsX(double pixels) const;
  float toUnitsY(double pixels) const;

 private:
  struct Ends {
    int32_t Anchor;
    int32_t Caret;
  };

  bool acceptsUserActions() const;
  void run(const std::function<void()>& action);
  Ends ends() const;
  void show(const QString& text, Ends ends);
  void select(Ends ends);
  /// The editing rules, loaded with the text and the selection the line edit shows (the line
  /// edit's own mouse handling moves the caret and the selection).
  reference::EditModel& model() const;
  /// Shows the rules' text and selection after an edit that returned `changed`; returns it.
  bool present(bool changed);
  void notifyChange();
  int toPixels(float units, Axis axis) const;

  QPointer<LineEdit> m_widget;
  const host::Locale* m_locale;
  mutable reference::EditModel m_model;
  const Surface& m_surface;
  host::EventSink* m_events = nullptr;
  ActionRunner m_runner;
  std::function<void(bool)> m_visibilityListener;
  bool m_enabled = true;
  bool m_visible = true;
  host::Colour m_backColor = host::kWindowBackground;
  host::FontRef m_font;
};

}  // namespace mkvorn::qt
