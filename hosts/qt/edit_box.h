// An edit box of the control on a QLineEdit. The box does all of its editing itself, in the box
// kit, as the control expects of a box: the line edit only shows the text, the caret and the
// selection. Every key goes through the box's own keystroke pipeline, and the menu's commands,
// the middle button's paste and drops go through the keystrokes of their keys, so that Qt's own
// editing (its maximum length, undo, its paste) never changes the text behind the control's
// back.
#pragma once

#include "mkvorn/host/edit_box.h"
#include "mkvorn/host/events.h"
#include "mkvorn/host/locale.h"
#include "mkvorn/hosts/box/edit_box.h"
#include "mkvorn/hosts/qt/key_map.h"
#include "mkvorn/hosts/qt/surface.h"

#include <QLineEdit>
#include <QPointer>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QMenu;
class QMimeData;

namespace mkvorn::qt {

class EditBox;

/// The line edit that shows an EditBox and hands it the user's keys, mouse and menu actions.
class LineEdit final : public QLineEdit {
  Q_OBJECT

 public:
  LineEdit(EditBox& box, QWidget* parent);

  /// The box is going away: from now on the line edit handles nothing.
  void detach() { m_box = nullptr; }

  /// The context menu: Undo, Redo, Cut, Copy, Paste, Delete and Select All, each enabled only
  /// when it can act, and each done as its key does it (Ctrl+Z, Ctrl+Y, Ctrl+X, Ctrl+C, Ctrl+V,
  /// Delete, Ctrl+A) through the box's keystroke pipeline. The caller owns the menu.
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
  // Dropped text is pasted as the paste key pastes, at the point of the drop.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void popUpBoxContextMenu(const QPoint& at);
  /// Whether a drag may drop its data here: text, onto a box that takes user actions.
  bool takesDrop(const QMimeData* dragged) const;

  EditBox* m_box;
  // A left press inside the box that a release can complete into a click.
  bool m_clickPending = false;
};

/// One edit box (txtText or txtNumber) of a control widget. The box kit's editing model is the
/// one owner of the text, the caret and the selection; the line edit shows the model, written at
/// most once per user action, and hands it the caret and selection moves it makes on its own
/// (mouse clicks and drags).
class EditBox final : public box::EditBox {
 public:
  /// Runs one user action of the box: the owner counts nesting and reports the errors that the
  /// action raises, since no error may reach Qt's event loop.
  using ActionRunner = std::function<void(const std::function<void()>&)>;
  /// Whether the undo key (26) or the redo key (25) would change the box now; the box cannot
  /// know, the control that keeps the edit history answers.
  using HistoryQuery = std::function<bool(int16_t KeyAscii)>;

  /// Creates the line edit as a child of `parent`. `locale` and `surface` must outlive the box
  /// (setLocale replaces the locale).
  EditBox(QWidget* parent, const host::Locale& locale, const Surface& surface,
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
  void setActionRunner(ActionRunner runner) { m_runner = std::move(runner); }
  /// Without a query, the menu's Undo and Redo stay disabled.
  void setHistoryQuery(HistoryQuery query) { m_historyQuery = std::move(query); }
  /// Whether the key of code 26 (undo) or 25 (redo) would act now.
  bool historyKeyActs(int16_t KeyAscii) const;
  /// Called with the new state whenever the control shows or hides the box.
  void setVisibilityListener(std::function<void(bool)> listener);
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
  void perform(const std::function<void()>& action) override;

 private:
  /// The caret and selection the line edit shows, taken into the model.
  void takeWidgetEnds();
  int toPixels(float units, Axis axis) const;

  QPointer<LineEdit> m_widget;
  const Surface& m_surface;
  ActionRunner m_runner;
  HistoryQuery m_historyQuery;
  std::function<void(bool)> m_visibilityListener;
  // Set while the box writes the line edit, whose own signals then tell nothing new.
  bool m_showing = false;
};

}  // namespace mkvorn::qt
