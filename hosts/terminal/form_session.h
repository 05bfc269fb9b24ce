// A form being edited: the controls of a form file, each on its own host, with the focus, the
// clipboard they share, and the user's actions turned into keystrokes of the focused field's box.
// Nothing here touches the terminal, so the same session can be driven by any front end. Each
// field's validity is kept up to date by the actions that reach it, for the screen to mark.
#pragma once

#include "mkvorn/host/locale.h"
#include "mkvorn/hosts/box/edit_box.h"
#include "mkvorn/hosts/box/instance.h"
#include "mkvorn/hosts/json/form_file.h"
#include "mkvorn/mask/state.h"
#include "mkvorn/shell/mask_vorn.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mkvorn::terminal {

/// One control of the form, with the host it runs on.
class FormField {
 public:
  FormField(std::string name, std::string caption, std::unique_ptr<box::Instance> instance);

  const std::string& name() const { return m_name; }
  const std::string& caption() const { return m_caption; }
  maskVorn& control() { return m_instance->control(); }
  const maskVorn& control() const { return m_instance->control(); }
  box::Host& host() { return m_instance->host(); }
  /// The box the control uses: txtNumber for a numeric mask, txtText otherwise.
  box::EditBox& box();
  const box::EditBox& box() const;
  /// True for the right-aligned numeric box.
  bool rightAligned() const;
  /// True when the control shows a password character instead of its text.
  bool hidesText() const;
  /// False for a disabled or hidden box, which drops every user action.
  bool takesFocus() const;

 private:
  std::string m_name;
  std::string m_caption;
  std::unique_ptr<box::Instance> m_instance;
};

/// The editing keys of a field, each sent to the box as the keystroke of the same key: the
/// clipboard keys, select all, undo and redo as Ctrl+C, X, V, A, Z and Y.
enum class EditKey {
  Backspace,
  Delete,
  Left,
  Right,
  Home,
  End,
  Copy,
  Cut,
  Paste,
  SelectAll,
  Undo,
  Redo
};

/// How a form session opens its file.
struct FormSessionOptions {
  /// The name of the session's locale, recorded in the file with its separators; "" for none.
  std::string LocaleName;
  /// The bounds within which the file is read.
  json::FormLimits Limits;
};

/// A form file opened for editing.
class FormSession {
 public:
  /// Reads the form file at `path` and starts one control per entry, loading its settings with
  /// UserControl_ReadProperties. The numeric texts of a file written under other separators are
  /// translated to those of `locale` first. json::FormFileError when the file cannot be read or
  /// checked, and when a control refuses its settings (naming the control, the key being applied
  /// and the error). `locale` must outlive the session.
  FormSession(std::filesystem::path path, const host::Locale& locale,
              const FormSessionOptions& options = {});

  const std::filesystem::path& path() const { return m_path; }
  const std::string& title() const { return m_form.Title; }
  /// What the loading of the file had to say (a file without recorded separators, keys that
  /// are no setting of the control), each naming the file.
  const std::vector<std::string>& warnings() const { return m_warnings; }
  /// True when a field shows a password character; its text is not saved to the file.
  bool hasPasswordFields() const;
  std::vector<FormField>& fields() { return m_fields; }
  const std::vector<FormField>& fields() const { return m_fields; }

  /// The focused field; none only when no field takes the focus.
  std::optional<size_t> focus() const { return m_focus; }
  /// Moves the focus to `index` when that field takes it; the field left is marked when its value
  /// is not acceptable (see showsInvalid).
  void setFocus(size_t index);
  /// Moves the focus to the next (previous) field that takes it, round the end of the form, and
  /// selects that field's whole text, as Tab and Shift+Tab do.
  void focusNext();
  void focusPrevious();

  /// Types `ch` into the focused field as one keystroke, a character beyond U+FFFF too.
  void typeChar(char32_t ch);
  /// Presses `key` in the focused field; `shift` extends the selection with the caret keys.
  void pressKey(EditKey key, bool shift = false);
  /// A paste of `text`: it goes on the clipboard and Ctrl+V is pressed in the focused field.
  void paste(std::u16string_view text);
  /// A click at text position `position` of field `index`: the field takes the focus, the caret
  /// moves there (in a character mask never past the first blank input position), and the box
  /// sees the mouse going down, going up and the click.
  void click(size_t index, int32_t position);

  /// The clipboard shared by every field.
  const std::u16string& clipboard() const { return m_clipboard; }
  /// Puts `text` on the clipboard, as a copy made elsewhere would.
  void setClipboard(std::u16string_view text) { m_clipboard.assign(text); }

  /// True when a field holds something other than at the last save (or the load), password
  /// fields included. Only the fields that the session's actions reached since the last call are
  /// compared again, each on its own, so asking on every redraw costs nothing for a large form.
  bool modified();
  /// Saves every control with UserControl_WriteProperties and replaces the form file in one step
  /// (through a symbolic link, to the file it names), the texts of password fields left empty.
  /// Values that are not acceptable are saved as they stand; from then on every field whose value
  /// is not acceptable is marked (see showsInvalid and unacceptableSummary).
  /// json::FormFileConflict, unless `conflicts` is Overwrite, when another program changed,
  /// deleted or moved the file since it was loaded or last saved, its name now leads through a
  /// symbolic link to another file, or it is read-only or has other hard links; other
  /// json::FormFileError or mkvorn::Error when the save fails. The file then keeps its old
  /// content.
  void save(json::OnConflict conflicts = json::OnConflict::Refuse);

  /// Whether the value of field `index` is acceptable (maskVorn::validity), as worked out when the
  /// session started and after each action that reached the field: asking costs nothing.
  mask::Validity validity(size_t index) const { return m_validity[index]; }
  /// True when field `index` is to be marked as not acceptable: it takes the focus, its value is
  /// not acceptable, and the focus has left it since the load (or a save has listed it). A field
  /// that is disabled or hidden is never checked: the user could not put it right.
  bool showsInvalid(size_t index) const;
  /// "<caption>: Incomplete", "<caption>: Below the minimum 10" or "<caption>: Above the maximum
  /// 100" (the bound under the locale's decimal separator) for field `index`; empty when its
  /// value is acceptable or the field is never checked.
  std::string validityMessage(size_t index) const;
  /// The checked fields whose value is not acceptable, "Order date (incomplete), Amount (above the
  /// maximum 100)", the first five named and the others counted (", and 3 more"); empty when
  /// there are none.
  std::string unacceptableSummary() const;

  /// "Name: Text "..."  GetText "..."" for the focused field; "(hidden)" stands for both values of
  /// a field with a password character. Empty without a focused field.
  std::string statusText() const;
  /// The events the control raised during the last action, as the box kit records them; those
  /// of a field that hides its text without their arguments ("KeyPress(•)").
  const std::vector<std::string>& lastEvents() const { return m_lastEvents; }
  /// A message about the last action (an error the control raised); empty when it went well.
  const std::string& notice() const { return m_notice; }

 private:
  /// Moves the focus to `index` from the keyboard: the field's whole text is selected.
  void enterFromKeyboard(size_t index);
  template <typename Action>
  void withFocused(Action&& action);
  json::Form writtenForm();
  /// Whether field `index` holds something other than at the last save, written out afresh.
  bool differsFromSaved(size_t index);
  /// Why the value of field `index` is not acceptable ("Incomplete", "Above the maximum 100"), or
  /// empty.
  std::string reasonOf(size_t index) const;
  void updateValidity(size_t index);

  std::filesystem::path m_path;
  json::Form m_form;
  std::vector<FormField> m_fields;
  std::optional<size_t> m_focus;
  std::u16string m_clipboard;
  // What the fields held at the last save or the load, password texts included.
  json::Form m_saved;
  // Per field, whether it differed from m_saved when last compared; how many did; and the fields
  // that actions reached since (marked in m_touched, listed in m_touchedList).
  std::vector<bool> m_differs;
  size_t m_differing = 0;
  std::vector<bool> m_touched;
  std::vector<size_t> m_touchedList;
  // The decimal separator the bounds of a range are named with.
  std::string m_decimal;
  // Per field, its validity after the last action that reached it, and whether the focus has
  // left it (or a save listed it) so that the screen marks it when it is not acceptable.
  std::vector<mask::Validity> m_validity;
  std::vector<bool> m_left;
  json::FileStamp m_stamp;
  std::vector<std::string> m_warnings;
  std::vector<std::string> m_lastEvents;
  std::string m_notice;
};

/// The examples' order form: the installed copy beside the running program
/// (<prefix>/share/mkvorn/forms/order.json for a program in <prefix>/bin) when there is one, else
/// the copy in the source tree the library was built from.
std::filesystem::path exampleFormPath();

}  // namespace mkvorn::terminal
