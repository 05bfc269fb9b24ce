// The editing rules of an edit box, kept apart from any toolkit: the text with its anchor and
// caret, the writes from code, and the box's own edit of a typed character code or of a key.
// Every box of every host keeps its whole state here; a toolkit widget only shows it.
#pragma once

#include "mkvorn/host/locale.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace mkvorn::box {

/// Where a box's cut and copy put text and where its paste key takes text from.
class ClipboardAccess {
 public:
  virtual ~ClipboardAccess() = default;
  /// The text on the clipboard ("" for none).
  virtual std::u16string clipboardText() const = 0;
  virtual void setClipboardText(std::u16string_view text) = 0;

 protected:
  ClipboardAccess() = default;
  ClipboardAccess(const ClipboardAccess&) = default;
  ClipboardAccess& operator=(const ClipboardAccess&) = default;
  ClipboardAccess(ClipboardAccess&&) = default;
  ClipboardAccess& operator=(ClipboardAccess&&) = default;
};

/// A clipboard of the host's own, in memory: one per headless host.
class Clipboard final : public ClipboardAccess {
 public:
  std::u16string clipboardText() const override { return Text; }
  void setClipboardText(std::u16string_view text) override { Text.assign(text); }

  std::u16string Text;
};

/// `text` on one line: each line break (CR LF, CR or LF) and each tab becomes a space.
std::u16string oneLine(std::u16string_view text);

/// The text, selection and editing of one edit box. Positions are 0-based; the anchor is the
/// fixed end of the selection and the caret its active end. The editing verbs return true when
/// they changed the text; sending the change notification is left to the box.
class EditModel {
 public:
  /// `locale` gives the code page of typed character codes; `locale` and `clipboard` must
  /// outlive the model (setLocale replaces the locale).
  EditModel(const host::Locale& locale, ClipboardAccess& clipboard);
  /// Wipes the text of a box that hides it.
  ~EditModel();
  EditModel(const EditModel&) = delete;
  EditModel& operator=(const EditModel&) = delete;
  EditModel(EditModel&&) = delete;
  EditModel& operator=(EditModel&&) = delete;

  void setLocale(const host::Locale& locale);

  const std::u16string& text() const { return m_text; }
  /// Replaces the whole text, caret and anchor to 0, only when `text` differs from the text
  /// held; returns whether it did.
  bool setText(std::u16string_view text);
  /// Takes over both ends as a widget moved them itself (a mouse drag), without any check.
  void setEnds(int32_t anchor, int32_t caret);

  int32_t anchor() const { return m_anchor; }
  int32_t caret() const { return m_caret; }
  int32_t selStart() const { return std::min(m_anchor, m_caret); }
  /// Places the caret; error 380 for a negative value; a value past the end means the end.
  void setSelStart(int32_t start) {
    if (start < 0) {
      refuseNegative();
    }
    m_anchor = std::min(start, static_cast<int32_t>(m_text.size()));
    m_caret = m_anchor;
  }
  int32_t selLength() const { return std::abs(m_caret - m_anchor); }
  /// Selects from the selection start; error 380 for a negative value; cut to the text.
  void setSelLength(int32_t length);
  std::u16string selText() const;

  int32_t maxLength() const { return m_maxLength; }
  /// Limits typing and pasting only (0: no limit). Error 380 for a negative value.
  void setMaxLength(int32_t length);
  bool locked() const { return m_locked; }
  void setLocked(bool locked);
  const std::u16string& passwordChar() const { return m_passwordChar; }
  void setPasswordChar(std::u16string_view passwordChar);
  /// The box's own edit of a typed character code: Backspace, Ctrl+A (select all), Ctrl+V,
  /// Ctrl+X, Ctrl+C, and the printable characters of the code page (negative codes are
  /// double-byte ones). Every box is a single line: Enter edits nothing.
  bool editForCode(int16_t KeyAscii);
  /// The box's own action on a key without a character: Delete and the caret keys (with Shift
  /// they extend the selection).
  bool actOnKey(int16_t KeyCode, int16_t Shift);
  /// Typed text over the selection; refused whole when locked or past the maximum length.
  bool insertTyped(std::u16string_view typed);
  bool removeBackward();
  bool removeForward();
  /// Pastes the clipboard's text.
  bool paste();
  /// The text on the clipboard the box uses.
  std::u16string clipboardText() const { return m_clipboard.clipboardText(); }
  /// `pasted` over the selection, cut to the room the maximum length leaves; each line break
  /// (CR LF, CR or LF) and tab of it becomes a space, so the box keeps one line.
  bool paste(std::u16string_view pasted);
  /// The selection to the clipboard and out of the text; never for a password box.
  bool cut();
  /// The selection to the clipboard; never for a password box.
  void copy();
  /// Removes the selection, unless the box is locked.
  bool removeSelection();
  bool replaceSelection(std::u16string_view with);
  void moveCaret(int32_t position, bool extend);

 private:
  /// Raises error 380 for a negative position or length.
  [[noreturn]] static void refuseNegative();
  /// Replaces the characters [start, start + length) of the text with `with`.
  void replaceText(size_t start, size_t length, std::u16string_view with);

  const host::Locale* m_locale;
  ClipboardAccess& m_clipboard;
  std::u16string m_text;
  int32_t m_anchor = 0;
  int32_t m_caret = 0;
  int32_t m_maxLength = 0;
  bool m_locked = false;
  std::u16string m_passwordChar;
};

}  // namespace mkvorn::box
