// The headless reference host: edit boxes, label, surface, clipboard and property bag that behave
// exactly as the control expects of a host. Tests, tools, fuzzers and benchmarks run on it.
#pragma once

#include "host/edit_box.h"
#include "host/events.h"
#include "host/label.h"
#include "host/locale.h"
#include "host/property_bag.h"
#include "host/site.h"
#include "host/surface.h"
#include "host/variant.h"
#include "hosts/reference/edit_model.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mkvorn::reference {

/// One clipboard per host.
struct Clipboard {
  std::u16string Text;
};

/// The key code and shift state that typing `ch` produces: digits 48..57, letters their upper-case
/// code (Shift 1 for an upper-case letter), space 32, "," 188, "-" 189, "." 190, "/" 191;
/// Backspace (U+0008) 8 and Enter (U+000D) 13; the clipboard control codes U+0003, U+0016 and
/// U+0018 are Ctrl+C, Ctrl+V and Ctrl+X (key codes 67, 86, 88 with Shift 2).
/// KeyCode 0 and Shift 0 for any other character.
struct KeyStroke {
  int16_t KeyCode = 0;
  int16_t Shift = 0;
};
KeyStroke keyForChar(char16_t ch);

/// The reference edit box. Operations from code follow host::EditBox; user actions run the
/// whole keystroke pipeline: key-down, key-press (character keys), the box's own edit, change
/// (when the text changed), key-up. A disabled or hidden box drops user actions whole.
class EditBox final : public host::EditBox {
 public:
  EditBox(const host::Locale& locale, Clipboard& clipboard);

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
  void setFocus() override;

  // State that tests, tools and drawing hosts read.
  bool enabled() const;
  bool visible() const;
  bool locked() const;
  bool hasFocus() const;
  void setHasFocus(bool focus);
  host::Colour backColor() const;
  const std::u16string& passwordChar() const;
  float top() const;
  float left() const;
  /// The caret (active end of the selection); the anchor is the other end.
  int32_t caret() const;
  /// The smallest height the box takes, whatever height is set (0: none).
  void setMinimumHeight(float height);
  /// When set, setFocus raises this error (a box that cannot take the focus).
  void setFocusRefusal(std::optional<int32_t> errorNumber);
  /// The box that loses the focus when this one takes it (the other box of the same surface).
  void setFocusPeer(EditBox* peer);

  // User actions.
  /// One keystroke: `KeyAscii` is the character code of a key that produces one (a printable
  /// character, 8, 13, 22, 24, 3), std::nullopt for a key that produces none.
  void keystroke(int16_t KeyCode, int16_t Shift, std::optional<int16_t> KeyAscii);
  /// Types one character as one keystroke (key code from keyForChar, code from the code page).
  void typeChar(char16_t ch);
  /// A keystroke of a key without a character: Delete, Left, Right, Home, End, ...
  void pressKey(int16_t KeyCode, int16_t Shift = 0);
  void mouseDown(int16_t Button, int16_t Shift, float X, float Y);
  void mouseMove(int16_t Button, int16_t Shift, float X, float Y);
  void mouseUp(int16_t Button, int16_t Shift, float X, float Y);
  void click();
  void dblClick();

 private:
  // The box's clipboard as the editing rules reach it.
  class ClipboardLink final : public ClipboardAccess {
   public:
    explicit ClipboardLink(Clipboard& clipboard);
    std::u16string clipboardText() const override;
    void setClipboardText(std::u16string_view text) override;

   private:
    Clipboard& m_clipboard;
  };

  bool acceptsUserActions() const;
  void notifyChange();

  const host::Locale& m_locale;
  ClipboardLink m_clipboard;
  EditModel m_model;
  host::EventSink* m_events = nullptr;
  bool m_enabled = true;
  bool m_visible = true;
  bool m_hasFocus = false;
  host::Colour m_backColor{0x80000005U};
  host::FontRef m_font;
  float m_height = 0;
  float m_minimumHeight = 0;
  float m_width = 0;
  float m_top = 0;
  float m_left = 0;
  std::optional<int32_t> m_focusRefusal;
  EditBox* m_focusPeer = nullptr;
};

/// The reference label.
class Label final : public host::Label {
 public:
  Label();
  host::FontRef font() const override;
  void setFont(host::FontRef font);

 private:
  host::FontRef m_font;
};

/// Records every event the control raises, as "Name(args)" ("Change", "Click", "DblClick"
/// without parentheses), and passes it on to a connected container sink by reference.
class EventRecorder final : public host::EventSink {
 public:
  void connect(host::EventSink* container);
  const std::vector<std::string>& events() const;
  /// Returns the events recorded so far and starts a new record.
  std::vector<std::string> take();

  void Change() override;
  void KeyDown(int16_t& KeyCode, int16_t& Shift) override;
  void KeyPress(int16_t& KeyAscii) override;
  void KeyUp(int16_t& KeyCode, int16_t& Shift) override;
  void MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
  void MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
  void MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y) override;
  void Click() override;
  void DblClick() override;

 private:
  host::EventSink* m_container = nullptr;
  std::vector<std::string> m_events;
};

/// The reference surface. Ambient properties and the extender are set by the test or tool;
/// property-change reports, repaints and the scale mode are recorded.
class Surface final : public host::Surface {
 public:
  Surface();

  void setScaleMode(int16_t scaleMode) override;
  void repaint() override;
  bool ambientUserMode() const override;
  std::u16string ambientScaleUnits() const override;
  double extenderHeight() const override;
  double extenderWidth() const override;
  void setExtenderHeight(double height) override;
  void propertyChanged(std::u16string_view name) override;
  host::EventSink& events() override;

  void setAmbientUserMode(bool userMode);
  void setAmbientScaleUnits(std::u16string units);
  void setExtenderWidth(double width);
  int16_t scaleMode() const;
  int repaintCount() const;
  /// Names reported through propertyChanged, in order.
  const std::vector<std::u16string>& propertyChanges() const;
  void clearPropertyChanges();
  EventRecorder& recorder();

 private:
  bool m_userMode = true;
  std::u16string m_scaleUnits = u"Twip";
  double m_extenderHeight = 1545;
  double m_extenderWidth = 4800;
  int16_t m_scaleMode = 1;
  int m_repaints = 0;
  std::vector<std::u16string> m_propertyChanges;
  EventRecorder m_recorder;
};

/// An in-memory property bag; a write always stores (even a value equal to its default).
class MemoryPropertyBag final : public host::PropertyBag {
 public:
  host::Variant read(std::u16string_view name, const host::Variant& defaultValue) override;
  void write(std::u16string_view name, const host::Variant& value,
             const host::Variant& defaultValue) override;

  bool contains(std::u16string_view name) const;
  void set(std::u16string name, host::Variant value);
  /// Keys written, in the order of the writes.
  const std::vector<std::u16string>& writeOrder() const;
  const std::map<std::u16string, host::Variant, std::less<>>& values() const;

 private:
  std::map<std::u16string, host::Variant, std::less<>> m_values;
  std::vector<std::u16string> m_writeOrder;
};

/// A locale given its two separators directly, with code page 1252.
class FixedLocale final : public host::Locale {
 public:
  FixedLocale(std::u16string decimalSep, std::u16string thousandsSep);

  /// Formats with a pattern of "#", "0", "," (grouping) and "." (decimal point), such as
  /// "#,###.##" or "#,##0.00". The number is rounded as it is written, half away from zero
  /// (2.675 with two places gives 2.68).
  std::u16string formatNumber(double value, std::u16string_view format) const override;
  /// Strict: optional sign, digits with thousands separators anywhere, one decimal separator;
  /// leading and trailing blanks allowed; error 13 otherwise.
  double parseNumber(std::u16string_view text) const override;
  char16_t charFromCode(int16_t keyAscii) const override;
  int16_t codeFromChar(char16_t ch) const override;

 private:
  std::u16string m_decimalSep;
  std::u16string m_thousandsSep;
};

/// Code page 1252 conversions, shared by hosts that have no code page of their own.
char16_t cp1252ToChar(uint8_t code);
/// The code of `ch` in code page 1252, or std::nullopt when it has none.
std::optional<uint8_t> cp1252FromChar(char16_t ch);

/// The host objects of one control, laid out as the control's surface is designed: txtText at
/// the top left, txtNumber 450 twips below it, both 2415 by 375 twips, the surface 4800 by 1545.
struct Host {
  explicit Host(const host::Locale& locale);

  host::Site site();

  const host::Locale& LocaleService;
  Clipboard clipboard;
  Surface UserControl;
  EditBox txtText;
  EditBox txtNumber;
  Label Label1;
};

}  // namespace mkvorn::reference
