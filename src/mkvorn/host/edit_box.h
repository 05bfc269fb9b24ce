// The edit box that a host supplies for txtText and txtNumber. The control computes what a box
// must show and writes it back; everything it relies on from a box is listed here.
#pragma once

#include "mkvorn/host/colour.h"
#include "mkvorn/host/font.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace mkvorn::host {

class EventSink;

/// A single edit box of the host. Positions are 0-based: the selection start counts the
/// characters before the caret. Operations that the host refuses raise `mkvorn::Error`.
class EditBox {
 public:
  virtual ~EditBox() = default;
  EditBox(const EditBox&) = delete;
  EditBox& operator=(const EditBox&) = delete;
  EditBox(EditBox&&) = delete;
  EditBox& operator=(EditBox&&) = delete;

  /// Who receives this box's notifications; nullptr for nobody.
  virtual void setEvents(EventSink* sink) = 0;

  virtual std::u16string text() const = 0;
  /// The text into `into`, whose storage is reused: a box that holds its text copies it without
  /// allocating once `into` has room for it.
  virtual void readText(std::u16string& into) const { into = text(); }
  /// The text as a view that stays valid until the box changes or `room` is written. A box that
  /// holds its text returns a view of it and leaves `room` alone; others read it into `room`.
  virtual std::u16string_view textView(std::u16string& room) const {
    readText(room);
    return room;
  }
  /// Replaces the whole text. Only when the new text differs: caret to 0, selection length 0,
  /// and the change notification runs before this returns. Never cut by the maximum length.
  virtual void setText(std::u16string_view text) = 0;

  virtual int32_t selStart() const = 0;
  /// Places the caret; error 380 for a negative value; a value past the end means the end.
  virtual void setSelStart(int32_t start) = 0;
  virtual int32_t selLength() const = 0;
  /// Selects from the selection start; error 380 for a negative value; cut to the text.
  virtual void setSelLength(int32_t length) = 0;
  virtual std::u16string selText() const = 0;

  virtual int32_t maxLength() const = 0;
  /// Limits typing only (0: no limit); text already present or set from code is never cut.
  /// Error 380 for a negative value.
  virtual void setMaxLength(int32_t length) = 0;

  virtual void setEnabled(bool enabled) = 0;
  virtual void setVisible(bool visible) = 0;
  /// A locked box refuses the user's edits but still moves its caret and notifies.
  virtual void setLocked(bool locked) = 0;
  virtual void setBackColor(Colour colour) = 0;
  /// "" shows the text plainly.
  virtual void setPasswordChar(std::u16string_view passwordChar) = 0;
  /// Whether the box is masked (the control keeps its text in a mask's shape). A masked box that
  /// is not locked pastes (character code 22) by typing the clipboard's characters one by one,
  /// each as a whole keystroke, and cuts (code 24) by copying the selection and deleting it with
  /// a whole Delete keystroke; an unmasked box pastes and cuts as its own edit. Hosts whose boxes
  /// cannot do so may ignore this.
  virtual void setMasked(bool /*masked*/) {}
  /// During a key-press notification: the character the user typed, whole, when `KeyAscii` is
  /// still the code the box sent for it (no receiver changed it). A character the code page
  /// lacks arrives as code 63 ("?"); this is how a handler finds what it was. 0 when the box sent
  /// no character or `KeyAscii` is another code; hosts that know only codes keep this default.
  virtual char32_t typedChar(int16_t /*KeyAscii*/) const { return 0; }

  virtual FontRef font() const = 0;
  virtual void setFont(FontRef font) = 0;

  /// Geometry in the surface's scale units.
  virtual float height() const = 0;
  virtual void setHeight(float height) = 0;
  virtual float width() const = 0;
  virtual void setWidth(float width) = 0;
  virtual void setTop(float top) = 0;
  virtual void setLeft(float left) = 0;

  virtual void setFocus() = 0;

 protected:
  EditBox() = default;
};

}  // namespace mkvorn::host
