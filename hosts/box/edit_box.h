// The edit box of every host: the editing model (text, anchor and caret, limits, the box's own
// edits), the keystroke pipeline that runs a user's key through the box's notifications in the
// documented order, and the menu verbs. Written once, used by every host: a headless host uses
// this box as it is; a toolkit box derives from it and only shows the model, as a widget shows
// a document.
#pragma once

#include "mkvorn/host/colour.h"
#include "mkvorn/host/edit_box.h"
#include "mkvorn/host/events.h"
#include "mkvorn/host/font.h"
#include "mkvorn/host/locale.h"
#include "mkvorn/hosts/box/edit_model.h"
#include "mkvorn/hosts/box/keystroke.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mkvorn::box {

/// A user action handed to EditBox::perform: a reference to a callable that outlives the call,
/// which costs neither the copy nor the allocation of a std::function on every keystroke.
class ActionRef {
 public:
  template <class Action>
  requires(std::invocable<Action&> && !std::same_as<Action, ActionRef>)
      // Implicit, as a std::function is: any action converts.
      ActionRef(Action& action)  // NOLINT(google-explicit-constructor)
      : m_action(std::addressof(action)),
        m_call([](void* callable) { (*static_cast<Action*>(callable))(); }) {}

  void operator()() const { m_call(m_action); }

 private:
  void* m_action;
  void (*m_call)(void*);
};

/// One edit box (txtText or txtNumber). Operations from code follow host::EditBox; user actions
/// run the whole keystroke pipeline: key-down, key-press (character keys), the box's own edit,
/// change (when the text changed), key-up. A disabled or hidden box drops user actions whole.
/// Geometry is kept as given, in the surface's scale units.
class EditBox : public host::EditBox {
 public:
  /// `locale` gives the code page of typed characters; `locale` and `clipboard` must outlive the
  /// box (setLocale replaces the locale).
  EditBox(const host::Locale& locale, ClipboardAccess& clipboard);
  ~EditBox() override = default;
  EditBox(const EditBox&) = delete;
  EditBox& operator=(const EditBox&) = delete;
  EditBox(EditBox&&) = delete;
  EditBox& operator=(EditBox&&) = delete;

  void setEvents(host::EventSink* sink) override;
  std::u16string text() const override;
  void readText(std::u16string& into) const override { into = m_model.text(); }
  std::u16string_view textView(std::u16string& /*room*/) const override { return m_model.text(); }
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
  void setMasked(bool masked) override { m_masked = masked; }
  char32_t typedChar(int16_t KeyAscii) const override {
    return m_typed.Char != 0 && m_typed.Code == KeyAscii ? m_typed.Char : 0;
  }
  host::FontRef font() const override;
  void setFont(host::FontRef font) override;
  float height() const override;
  void setHeight(float height) override;
  float width() const override;
  void setWidth(float width) override;
  void setTop(float top) override;
  void setLeft(float left) override;
  void setFocus() override;

  // State that hosts, tools and tests read.
  const EditModel& model() const { return m_model; }
  const host::Locale& locale() const { return *m_locale; }
  void setLocale(const host::Locale& locale);
  bool enabled() const { return m_enabled; }
  bool visible() const { return m_visible; }
  bool locked() const { return m_model.locked(); }
  bool masked() const { return m_masked; }
  bool hasFocus() const { return m_hasFocus; }
  void setHasFocus(bool focus) { m_hasFocus = focus; }
  host::Colour backColor() const { return m_backColor; }
  const std::u16string& passwordChar() const { return m_model.passwordChar(); }
  float top() const { return m_top; }
  float left() const { return m_left; }
  /// The caret (active end of the selection); the anchor is the other end.
  int32_t caret() const { return m_model.caret(); }
  int32_t anchor() const { return m_model.anchor(); }
  /// The smallest height the box takes, whatever height is set (0: none).
  void setMinimumHeight(float height) { m_minimumHeight = height; }
  /// When set, setFocus raises this error (a box that cannot take the focus).
  void setFocusRefusal(std::optional<int32_t> errorNumber) { m_focusRefusal = errorNumber; }
  /// The box that loses the focus when this one takes it (the other box of the same surface).
  void setFocusPeer(EditBox* peer) { m_focusPeer = peer; }

  // User actions.
  /// One keystroke through the whole pipeline.
  void keystroke(const Keystroke& stroke);
  void keystroke(int16_t KeyCode, int16_t Shift, std::optional<int16_t> KeyAscii) {
    keystroke(Keystroke{KeyCode, Shift, KeyAscii});
  }
  /// Types one character as one keystroke (key code from keyForChar, code from the code page).
  /// A masked box reads a digit of any script as its ASCII digit (see maskedFormOf).
  void typeChar(char32_t ch);
  /// An input method's commit: in a masked box each character is typed through the mask as a
  /// keystroke of its own, as a paste types; plain entry inserts the text as a paste does.
  void commitText(std::u16string_view committed);
  /// A keystroke of a key without a character: Delete, Left, Right, Home, End, ...
  void pressKey(int16_t KeyCode, int16_t Shift = 0);
  /// A paste of `pasted` that does not come from the clipboard (a middle button's selection, a
  /// drop, an assistive tool inserting text) as the paste key: one Ctrl+V keystroke whose paste
  /// takes `pasted` in place of the clipboard's text, so that a masked box types it and plain entry
  /// pastes it.
  void pasteKeystroke(std::u16string_view pasted);
  /// The menu's Cut, Copy, Delete and Select All. In a masked box Cut is the Ctrl+X keystroke
  /// and Delete (of a selection) the Delete keystroke, so that the control deletes.
  void cutSelection();
  void copySelection();
  void deleteSelection();
  void selectAll();
  /// Takes over a selection that the user made on the toolkit's own (a mouse drag).
  void moveEnds(int32_t anchor, int32_t caret);
  /// The focus came in from the keyboard (Tab, Shift+Tab or the form's other keys that move
  /// it): the whole text is selected, the caret at its end. The focus coming in any other way,
  /// and the focus leaving, keep the selection as it is.
  void enterFromKeyboard();
  /// Where a click at character `position` puts the caret: there, within the text, but in a
  /// masked box never past its first blank input position (the first "_"), so that typing after
  /// a click fills the form from where it is empty.
  int32_t clickedCaret(int32_t position) const;
  /// A click of the left button at character `position`, at (X, Y) in the surface's units:
  /// the caret placed (see clickedCaret), MouseDown, MouseUp and Click.
  void clickAt(int32_t position, float X, float Y);
  void mouseDown(int16_t Button, int16_t Shift, float X, float Y);
  void mouseMove(int16_t Button, int16_t Shift, float X, float Y);
  void mouseUp(int16_t Button, int16_t Shift, float X, float Y);
  void click();
  void dblClick();

 protected:
  /// Shows the model after it changed: its text when `textChanged`, and its caret and selection.
  /// Inside a user action this is called once, when the outermost action ends; a write from
  /// code outside one shows at once. The headless box shows nothing.
  virtual void show(bool textChanged);
  /// Runs one user action. A toolkit box overrides it to keep errors out of its event loop.
  virtual void perform(ActionRef action);
  bool acceptsUserActions() const { return m_enabled && m_visible; }

 private:
  template <class Action>
  void userAction(Action&& action);
  /// Notes that the model changed and shows it now or when the outermost action ends.
  void present(bool textChanged) {
    if (m_actionDepth > 0) {
      m_shownTextStale = m_shownTextStale || textChanged;
      m_shownEndsStale = true;
      return;
    }
    show(textChanged);
  }
  /// The box's own edit of the character code a keystroke leaves; true when the text changed.
  bool editForCode(int16_t KeyAscii);
  /// The box's own edit of the paste key (character code 22).
  bool pasteForKey();
  /// A masked box's paste: the pasted characters typed one by one, each a keystroke as typed (a
  /// character beyond U+FFFF too), control codes skipped.
  void typeClipboard(std::u16string_view pasted);
  void notifyChange();
  /// The box's own insertion of the character a keystroke typed, when the code page has no code
  /// for it; false when `KeyAscii` is not the code sent with it.
  bool insertTypedChar(int16_t KeyAscii);

  /// The character of the keystroke whose key-press notification is in progress, with the code
  /// it was sent with; none between keystrokes (a keystroke that failed leaves its own until the
  /// next one).
  struct TypedChar {
    int16_t Code = 0;
    char32_t Char = 0;
  };

  const host::Locale* m_locale;
  EditModel m_model;
  host::EventSink* m_events = nullptr;
  bool m_enabled = true;
  bool m_visible = true;
  bool m_hasFocus = false;
  bool m_masked = false;
  host::Colour m_backColor = host::kWindowBackground;
  host::FontRef m_font;
  float m_height = 0;
  float m_minimumHeight = 0;
  float m_width = 0;
  float m_top = 0;
  float m_left = 0;
  std::optional<int32_t> m_focusRefusal;
  EditBox* m_focusPeer = nullptr;
  // User actions in progress (a paste may run keystrokes inside itself).
  int m_actionDepth = 0;
  // A masked box's paste is typing what it pastes.
  bool m_pasting = false;
  // The text that the paste key in progress pastes in place of the clipboard's.
  std::optional<std::u16string> m_pasteSource;
  bool m_shownTextStale = false;
  bool m_shownEndsStale = false;
  TypedChar m_typed;
};

}  // namespace mkvorn::box
