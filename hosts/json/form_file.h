// Forms kept as JSON files: a title, the separators the numbers were written with, and a list of
// controls, each with a name, a caption (its label on the form) and the property bag of its
// settings. A file is read within fixed bounds and checked whole before a form is built from it;
// it is saved by writing a new file that replaces the old one in a single step, with every key it
// was read with, and not over a change that another program made in the meantime.
#pragma once

#include "mkvorn/hosts/json/json_property_bag.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mkvorn::host {
class Locale;
}

namespace mkvorn::json {

/// The keys of an object of a form file that are no part of its layout, kept so that a save
/// writes them back as they were read and in their place: the layout's own keys stand in it as
/// null where they were read. Null when the object had no other keys.
using OtherKeys = Json;

/// One control of a form.
struct FormControl {
  /// Unique within its form.
  std::string Name;
  /// The label shown beside the control.
  std::string Caption;
  /// The control's property bag (see JsonPropertyBag), a JSON object. Keys that are no setting
  /// of the control are kept in it as they were read.
  Json Properties = Json::object();
  /// The control's keys other than "name", "caption" and "properties".
  OtherKeys Others = nullptr;

  friend bool operator==(const FormControl&, const FormControl&) = default;
};

/// The decimal and thousands separators under which the texts of a form were written.
struct FormSeparators {
  /// One character each (UTF-8) that host::isSeparatorChar accepts, different from each other.
  std::string Decimal;
  std::string Thousands;
  /// The name of the locale they belong to ("de_DE"); "" when there is none.
  std::string Locale;

  friend bool operator==(const FormSeparators&, const FormSeparators&) = default;
};

/// A form: its title, its controls in order, and the separators of its texts.
// Moving a JSON value never throws; the check reads the library's own invariant checks as throws.
// NOLINTNEXTLINE(bugprone-exception-escape)
struct Form {
  std::string Title;
  std::vector<FormControl> Controls;
  /// Written once at the top of the file when set. Files written before the separators were
  /// recorded have none.
  std::optional<FormSeparators> Separators = std::nullopt;
  /// The file's keys other than "title", "separators" and "controls".
  OtherKeys Others = nullptr;

  /// The control named `name`, or nullptr.
  FormControl* find(std::string_view name);
  const FormControl* find(std::string_view name) const;

  friend bool operator==(const Form&, const Form&) = default;
};

/// The separators that a control started under `locale` uses: read off 1636.32 formatted with
/// "#,###.##", as the control itself learns them. `localeName` is recorded with them.
FormSeparators separatorsOf(const host::Locale& locale, std::string localeName = {});

/// True when `mask` selects numeric entry under `separators`, as the control decides it: after
/// "," and "." become the two separators, it holds only digit positions and separators (leading
/// and trailing blanks aside) and no fixed literal ("\.").
bool isNumericMask(std::string_view mask, const FormSeparators& separators);

/// Rewrites the saved "Text" of `control` from the separators `from` to the separators `to`, so
/// that it stands for the same number, when its "Mask" is numeric under both. Under a character
/// mask only the characters at the mask's "." and "," positions (the locale's separators there)
/// move to the other locale's; everything else the user typed stays as it is.
void translateSeparators(FormControl& control, const FormSeparators& from,
                         const FormSeparators& to);

/// The bounds within which a form file is read. Each one broken is a FormFileError that says
/// which.
struct FormLimits {
  /// The largest file, in bytes.
  uint64_t MaxFileBytes = uint64_t{16} * 1024 * 1024;
  /// The most controls in one form.
  size_t MaxControls = 10'000;
  /// The longest string anywhere in the file, keys included, in characters.
  size_t MaxStringLength = size_t{64} * 1024;
  /// The longest title, control name or caption, in characters.
  size_t MaxLabelLength = 1024;
  /// The deepest nesting of objects and arrays; the layout itself needs five levels.
  size_t MaxDepth = 16;
};

/// How a form file is read.
struct LoadOptions {
  FormLimits Limits;
  /// The separators the application's controls use. When set, the numeric texts of a file
  /// written under other separators are translated to these (see translateSeparators), and the
  /// loaded form carries these separators. A file without recorded separators is taken to use
  /// these, and Warn is told so once.
  std::optional<FormSeparators> Separators = std::nullopt;
  /// Receives each warning: a file without recorded separators, property keys that are not
  /// settings of the control (the control ignores them; they are kept for the save). May be
  /// empty.
  std::function<void(const std::string&)> Warn;
};

/// What a file was on disk when it was last read or written, to tell later whether another
/// program has changed it since.
struct FileStamp {
  bool Exists = false;
  uint64_t Size = 0;
  int64_t ModifiedSeconds = 0;
  int64_t ModifiedNanoseconds = 0;
  /// A hash of the content.
  uint64_t Hash = 0;
  /// The file the name led to, its symbolic links followed; "" when not known.
  std::string Target;

  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

/// What a save does when it finds a conflict (see FormFileConflict).
enum class OnConflict : uint8_t {
  /// Raise FormFileConflict and write nothing, so that the user can be asked.
  Refuse,
  /// Write anyway: the user has agreed.
  Overwrite,
};

/// How a form file is saved.
struct SaveOptions {
  /// The file as it was read or last written. When the file on disk now differs from it (in size,
  /// modification time or content), that is a conflict.
  std::optional<FileStamp> Expected;
  OnConflict Conflicts = OnConflict::Refuse;
};

/// A form file that cannot be read, parsed, validated or written. The message names the file and,
/// where they are known, the control, the key, and the line and column of the fault.
class FormFileError : public std::runtime_error {
 public:
  FormFileError(std::string file, std::string control, std::string key, int64_t line,
                int64_t column, const std::string& problem);

  const std::string& file() const noexcept { return m_file; }
  /// The control's name, or "#<position>" (1-based) when it has no usable name; "" for none.
  const std::string& control() const noexcept { return m_control; }
  /// The property key, or the control's own field ("name", "caption", "properties"), or a key of
  /// the file's own ("title", "controls", "separators"); "" for none.
  const std::string& key() const noexcept { return m_key; }
  /// 1-based line and column (in characters) of the fault in the file; 0 when not known.
  int64_t line() const noexcept { return m_line; }
  int64_t column() const noexcept { return m_column; }
  /// What is wrong, without the file, the position, the control or the key.
  const std::string& problem() const noexcept { return m_problem; }
  /// The message without the file's name and position: the control, the key and the problem.
  const std::string& reason() const noexcept { return m_reason; }

 private:
  std::string m_file;
  std::string m_control;
  std::string m_key;
  int64_t m_line;
  int64_t m_column;
  std::string m_problem;
  std::string m_reason;
};

/// Hands `read` the settings of `control` as a bag, as a control reads them when it starts. An
/// error that a setting raises (a mkvorn::Error) becomes the FormFileError of `file` that names
/// the control and the key read last, so that a setting the control refuses stops the loading
/// of the form instead of leaving the control without its settings.
void readSettings(FormControl& control, const std::string& file,
                  const std::function<void(host::PropertyBag&)>& read);

/// What a save found that the user must agree to before it writes.
struct SaveFindings {
  /// The file differs from the stamp the save was given.
  bool ChangedOnDisk = false;
  /// The number of other names (hard links) of the file; they keep the old content, since the
  /// save puts a new file in place of this name.
  uint64_t OtherNames = 0;
  /// The file was there when it was read and is gone now (deleted or moved away).
  bool Gone = false;
  /// The file has no write permission.
  bool ReadOnly = false;
  /// When the name now leads through symbolic links to another file than when it was read: the
  /// file that the save would write.
  std::string LinkTarget;
};

/// A save that would overwrite a change made by another program, split a hard link, create a
/// file that was deleted or moved, replace a read-only file or write through a symbolic link that
/// was not there before; nothing was written. Saving again with OnConflict::Overwrite writes
/// anyway.
class FormFileConflict : public FormFileError {
 public:
  FormFileConflict(std::string file, SaveFindings findings);
  FormFileConflict(std::string file, bool changedOnDisk, uint64_t otherNames);

  bool changedOnDisk() const noexcept { return m_findings.ChangedOnDisk; }
  uint64_t otherNames() const noexcept { return m_findings.OtherNames; }
  bool gone() const noexcept { return m_findings.Gone; }
  bool readOnly() const noexcept { return m_findings.ReadOnly; }
  /// The file a save through a new symbolic link would write; "" for none.
  const std::string& linkTarget() const noexcept { return m_findings.LinkTarget; }

  /// The question to ask the user, which says what would be written where, to follow the file's
  /// name: " was changed on disk since it was loaded or saved. Overwrite it?".
  std::string question() const;

 private:
  SaveFindings m_findings;
};

/// Reading and writing whole form files. The layout of a file:
///
///     {"title": "Order",
///      "separators": {"decimal": ",", "thousands": ".", "locale": "de_DE"},
///      "controls": [{"name": "Amount", "caption": "Amount",
///                    "properties": {"Mask": "#.##0,00", "Text": "1.234,50", ...}}]}
///
/// "separators" is optional ("locale" within it too). The settings that the control keeps have
/// fixed types: "Mask", "Text" and "PasswordChar" are strings, "ValMin" and "ValMax" numbers (or
/// a tagged NaN or infinity), "Enabled" and "Locked" booleans, "SelStart" and "SelLength"
/// integers, "BackColor" a colour text or a 32-bit unsigned integer, "Font" a font object. Any
/// other property key is no setting of the control: when it holds a string, a number, a
/// boolean, null or a font object it is kept (with a warning) and written back by a save,
/// otherwise the file is refused. Other keys of the file's own object, of a control's and of a
/// font's are kept in the same way. A key may appear only once in an object, and the file may
/// hold no NUL byte. The separators are checked as the command line checks them.
///
/// The text of a control with a password character is never written to a file: its "Text" is
/// saved empty.
class FormFile {
 public:
  /// Reads, checks and builds the form in `path`. Only a regular file is read (a FIFO, device or
  /// directory is refused without waiting on it), and no more than options.Limits allow.
  /// FormFileError when the file cannot be read, is not valid JSON (with line and column),
  /// breaks a limit, or breaks the layout above. When `stamp` is not null it receives the file's
  /// stamp, for a later save.
  static Form load(const std::filesystem::path& path, const LoadOptions& options = {},
                   FileStamp* stamp = nullptr);

  /// As load, from the text of a file; `fileName` names it in messages.
  static Form parse(std::string_view text, std::string_view fileName,
                    const LoadOptions& options = {});

  /// The text of a form file for `form` (indented, keys in order, UTF-8), password texts left
  /// empty. FormFileError when the form breaks the layout above or the default limits, so that
  /// nothing is written that could not be loaded again; `fileName` names the file in that
  /// message.
  static std::string serialize(const Form& form, std::string_view fileName = {});

  /// Writes `form` to `path` through a new file in the same directory that is flushed to disk
  /// and then renamed over `path`, and returns the new file's stamp. A symbolic link is followed
  /// to the file it names, which is replaced; the link stays. The new file keeps the old one's
  /// permissions, owner and group (as far as the saving user may give them). Temporary files
  /// that an earlier save of the same file left behind (its process gone) are removed first. On
  /// any failure the new file is removed, the old file keeps its content, and FormFileError is
  /// raised; FormFileConflict (unless options.Conflicts is Overwrite) when the file has other
  /// hard links or is read-only, or, against options.Expected, when it changed, is gone, or the
  /// name now leads through symbolic links to another file.
  static FileStamp save(const Form& form, const std::filesystem::path& path,
                        const SaveOptions& options = {});
};

}  // namespace mkvorn::json
