// Forms kept as JSON files: a title and a list of controls, each with a name, a caption (its
// label on the form) and the property bag of its settings. A file is checked whole before a form
// is built from it, and saved by writing a new file that replaces the old one in a single step.
#pragma once

#include "mkvorn/hosts/json/json_property_bag.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mkvorn::json {

/// One control of a form.
struct FormControl {
  /// Unique within its form.
  std::string Name;
  /// The label shown beside the control.
  std::string Caption;
  /// The control's property bag (see JsonPropertyBag), a JSON object.
  Json Properties = Json::object();
};

/// A form: its title and its controls in order.
struct Form {
  std::string Title;
  std::vector<FormControl> Controls;

  /// The control named `name`, or nullptr.
  FormControl* find(std::string_view name);
  const FormControl* find(std::string_view name) const;
};

/// A form file that cannot be read, parsed, validated or written. The message names the file and,
/// where they are known, the control, the key, and the line and column of a syntax error.
class FormFileError : public std::runtime_error {
 public:
  FormFileError(std::string file, std::string control, std::string key, int64_t line,
                int64_t column, const std::string& problem);

  const std::string& file() const noexcept { return m_file; }
  /// The control's name, or "#<position>" (1-based) when it has no usable name; "" for none.
  const std::string& control() const noexcept { return m_control; }
  /// The property key, or the control's own field ("name", "caption", "properties"); "" for none.
  const std::string& key() const noexcept { return m_key; }
  /// 1-based line and column (in characters) of a syntax error; 0 when not known.
  int64_t line() const noexcept { return m_line; }
  int64_t column() const noexcept { return m_column; }

 private:
  std::string m_file;
  std::string m_control;
  std::string m_key;
  int64_t m_line;
  int64_t m_column;
};

/// Reading and writing whole form files. The layout of a file:
///
///     {"title": "Order",
///      "controls": [{"name": "Amount", "caption": "Amount",
///                    "properties": {"Mask": "#.##0,00", "Text": "1.234,50", ...}}]}
///
/// The settings that the control keeps have fixed types: "Mask", "Text" and "PasswordChar" are
/// strings, "ValMin" and "ValMax" numbers (or a tagged NaN or infinity), "Enabled" and "Locked"
/// booleans, "SelStart" and "SelLength" integers, "BackColor" a colour text or a 32-bit unsigned
/// integer, "Font" a font object. Other keys may hold a string, a number, a boolean, null or a font
/// object.
class FormFile {
 public:
  /// Reads, checks and builds the form in `path`. FormFileError when the file cannot be read, is
  /// not valid JSON (with line and column), or breaks the layout above.
  static Form load(const std::filesystem::path& path);

  /// As load, from the text of a file; `fileName` names it in messages.
  static Form parse(std::string_view text, std::string_view fileName);

  /// The text of a form file for `form` (indented, keys in order, UTF-8). FormFileError when the
  /// form breaks the layout above, so that nothing is written that could not be loaded again;
  /// `fileName` names the file in that message.
  static std::string serialize(const Form& form, std::string_view fileName = {});

  /// Writes `form` to `path` through a new file in the same directory that is flushed to disk and
  /// then renamed over `path`. On any failure the new file is removed, `path` keeps its old
  /// content, and FormFileError is raised.
  static void save(const Form& form, const std::filesystem::path& path);
};

}  // namespace mkvorn::json
