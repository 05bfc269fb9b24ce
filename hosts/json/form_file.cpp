#include "mkvorn/hosts/json/form_file.h"

#include "mkvorn/host/error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mkvorn::json {

namespace {

// The kinds of value the control's own settings must have in a file.
enum class Kind : uint8_t { String, Number, Boolean, Integer, Colour, Font };

struct KeyKind {
  std::string_view Key;
  Kind ValueKind;
};

constexpr KeyKind kControlKeys[] = {
    {"Mask", Kind::String},       {"ValMin", Kind::Number},       {"ValMax", Kind::Number},
    {"Enabled", Kind::Boolean},   {"BackColor", Kind::Colour},    {"SelStart", Kind::Integer},
    {"SelLength", Kind::Integer}, {"PasswordChar", Kind::String}, {"Font", Kind::Font},
    {"Text", Kind::String},       {"Locked", Kind::Boolean},
};

std::string composeMessage(const std::string& file, const std::string& control,
                           const std::string& key, int64_t line, int64_t column,
                           const std::string& problem) {
  std::string out = file.empty() ? std::string("form file") : file;
  if (line > 0) {
    out += ":" + std::to_string(line) + ":" + std::to_string(column);
  }
  out += ": ";
  if (!control.empty()) {
    out += control.front() == '#' ? "control " + control : "control \"" + control + "\"";
    out += key.empty() ? ": " : ", ";
  }
  if (!key.empty()) {
    out += "key \"" + key + "\": ";
  }
  return out + problem;
}

// The 1-based line and column (in characters) of the byte at 1-based `byte` of `text`.
std::pair<int64_t, int64_t> lineAndColumn(std::string_view text, size_t byte) {
  const size_t end = std::min(std::max<size_t>(byte, 1), text.size() + 1) - 1;
  int64_t line = 1;
  int64_t column = 1;
  for (size_t i = 0; i < end; ++i) {
    const auto ch = static_cast<unsigned char>(text[i]);
    if (ch == '\n') {
      ++line;
      column = 1;
    } else if ((ch & 0xC0U) != 0x80U) {
      // Continuation bytes of a UTF-8 sequence belong to the character before them.
      ++column;
    }
  }
  return {line, column};
}

// The parser's explanation without its own prefix and position, which the caller gives itself.
std::string syntaxProblem(const std::string& what) {
  const size_t column = what.find("column ");
  const size_t colon = what.find(": ", column == std::string::npos ? 0 : column);
  return colon == std::string::npos ? what : what.substr(colon + 2);
}

std::string fontProblem(const Json& value) {
  if (!value.is_object()) {
    return R"(must be a font object with "name" and "size")";
  }
  const auto name = value.find("name");
  if (name == value.end() || !name->is_string()) {
    return "must be a font object: \"name\" must be a string";
  }
  const auto size = value.find("size");
  if (size == value.end() || !size->is_number()) {
    return "must be a font object: \"size\" must be a number";
  }
  for (const char* flag : {"bold", "italic", "underline", "strikethrough"}) {
    const auto it = value.find(flag);
    if (it != value.end() && !it->is_boolean()) {
      return std::string("must be a font object: \"") + flag + "\" must be a boolean";
    }
  }
  return {};
}

bool isTaggedDouble(const Json& value) {
  if (!value.is_object()) {
    return false;
  }
  try {
    return fromJson(value, host::VarType::Double).type() == host::VarType::Double;
  } catch (const Error&) {
    return false;
  }
}

bool isColour(const Json& value) {
  if (value.is_string()) {
    return colourFromText(value.get_ref<const std::string&>()).has_value();
  }
  if (value.is_number_unsigned()) {
    return value.get<uint64_t>() <= std::numeric_limits<uint32_t>::max();
  }
  return value.is_number_integer() && value.get<int64_t>() >= 0 &&
         value.get<int64_t>() <= std::numeric_limits<uint32_t>::max();
}

// What is wrong with the value of `key`, or "" when nothing is.
std::string propertyProblem(std::string_view key, const Json& value) {
  const auto* known = std::find_if(std::begin(kControlKeys), std::end(kControlKeys),
                                   [key](const KeyKind& entry) { return entry.Key == key; });
  if (known == std::end(kControlKeys)) {
    if (value.is_primitive() && !value.is_binary()) {
      return {};
    }
    if (value.is_object() && (isTaggedDouble(value) || fontProblem(value).empty())) {
      return {};
    }
    return "must be a string, a number, a boolean, null or a font object";
  }
  switch (known->ValueKind) {
    case Kind::String:
      return value.is_string() ? std::string() : "must be a string";
    case Kind::Number:
      return value.is_number() || isTaggedDouble(value) ? std::string() : "must be a number";
    case Kind::Boolean:
      return value.is_boolean() ? std::string() : "must be true or false";
    case Kind::Integer:
      return value.is_number_integer() ? std::string() : "must be an integer";
    case Kind::Colour:
      return isColour(value) ? std::string()
                             : R"(must be a colour such as "#RRGGBB" or "system:WindowBackground")";
    case Kind::Font:
      return fontProblem(value);
  }
  return {};
}

// Checks the whole of `root` and builds the form from it; nothing is built from a file with a
// fault anywhere in it.
Form buildForm(const Json& root, const std::string& file) {
  const auto fail = [&file](const std::string& control, const std::string& key,
                            const std::string& problem) {
    throw FormFileError(file, control, key, 0, 0, problem);
  };
  if (!root.is_object()) {
    fail({}, {}, R"(must hold a JSON object with "title" and "controls")");
  }
  const auto title = root.find("title");
  if (title == root.end()) {
    fail({}, "title", "is missing");
  }
  if (!title->is_string()) {
    fail({}, "title", "must be a string");
  }
  const auto controls = root.find("controls");
  if (controls == root.end()) {
    fail({}, "controls", "is missing");
  }
  if (!controls->is_array()) {
    fail({}, "controls", "must be an array of controls");
  }

  Form form;
  form.Title = title->get<std::string>();
  std::set<std::string, std::less<>> names;
  for (size_t i = 0; i < controls->size(); ++i) {
    const Json& entry = (*controls)[i];
    std::string control = "#" + std::to_string(i + 1);
    if (!entry.is_object()) {
      fail(control, {}, R"(must be an object with "name", "caption" and "properties")");
    }
    const auto field = [&](const char* key, bool (Json::*hasType)() const noexcept,
                           const char* typeProblem) -> const Json& {
      const auto it = entry.find(key);
      if (it == entry.end()) {
        fail(control, key, "is missing");
      }
      if (!((*it).*hasType)()) {
        fail(control, key, typeProblem);
      }
      return *it;
    };
    const std::string& name =
        field("name", &Json::is_string, "must be a string").get_ref<const std::string&>();
    if (name.empty()) {
      fail(control, "name", "must not be empty");
    }
    if (!names.insert(name).second) {
      fail(control, "name", "\"" + name + "\" is the name of an earlier control");
    }
    control = name;
    const Json& caption = field("caption", &Json::is_string, "must be a string");
    const Json& properties = field("properties", &Json::is_object, "must be an object");
    for (const auto& [key, value] : properties.items()) {
      const std::string problem = propertyProblem(key, value);
      if (!problem.empty()) {
        fail(control, key, problem);
      }
    }
    form.Controls.push_back({name, caption.get<std::string>(), properties});
  }
  return form;
}

Json formToJson(const Form& form) {
  Json controls = Json::array();
  for (const FormControl& control : form.Controls) {
    controls.push_back(Json{
        {"name", control.Name}, {"caption", control.Caption}, {"properties", control.Properties}});
  }
  return Json{{"title", form.Title}, {"controls", std::move(controls)}};
}

std::string systemProblem(const std::string& action) {
  return action + ": " + std::strerror(errno);
}

// A new file next to the one it replaces; removed again unless it was renamed into place.
class ReplacementFile {
 public:
  ReplacementFile(std::filesystem::path target, std::string file)
      : m_target(std::move(target)), m_file(std::move(file)) {
    const std::filesystem::path dir =
        m_target.has_parent_path() ? m_target.parent_path() : std::filesystem::path(".");
    const std::string stem =
        "." + m_target.filename().string() + ".tmp-" + std::to_string(getpid());
    for (int attempt = 0; m_fd < 0; ++attempt) {
      m_path = dir / (stem + "-" + std::to_string(attempt));
      m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (m_fd < 0 && (errno != EEXIST || attempt == 100)) {
        fail(systemProblem("cannot create " + m_path.string()));
      }
    }
    // The new file takes the permissions of the one it replaces.
    struct stat old {};
    if (::stat(m_target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
      ::fchmod(m_fd, old.st_mode & 07777);
    }
  }

  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ReplacementFile(ReplacementFile&&) = delete;
  ReplacementFile& operator=(ReplacementFile&&) = delete;

  ~ReplacementFile() {
    if (m_fd >= 0) {
      ::close(m_fd);
    }
    if (!m_renamed && !m_path.empty()) {
      ::unlink(m_path.c_str());
    }
  }

  void write(std::string_view text) {
    while (!text.empty()) {
      const ssize_t written = ::write(m_fd, text.data(), text.size());
      if (written < 0 && errno == EINTR) {
        continue;
      }
      if (written <= 0) {
        fail(systemProblem("cannot write " + m_path.string()));
      }
      text.remove_prefix(static_cast<size_t>(written));
    }
  }

  // Flushes the new file to disk, closes it and puts it in place of the target.
  void commit() {
    if (::fsync(m_fd) != 0) {
      fail(systemProblem("cannot flush " + m_path.string()));
    }
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0) {
      fail(systemProblem("cannot close " + m_path.string()));
    }
    if (::rename(m_path.c_str(), m_target.c_str()) != 0) {
      fail(systemProblem("cannot replace the file"));
    }
    m_renamed = true;
    // Make the rename itself durable; the file is already in place, so a failure here is not one
    // of the save.
    const std::filesystem::path dir =
        m_target.has_parent_path() ? m_target.parent_path() : std::filesystem::path(".");
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
      ::fsync(dirFd);
      ::close(dirFd);
    }
  }

 private:
  [[noreturn]] void fail(const std::string& problem) const {
    throw FormFileError(m_file, {}, {}, 0, 0, "not saved, " + problem);
  }

  std::filesystem::path m_target;
  std::string m_file;
  std::filesystem::path m_path;
  int m_fd = -1;
  bool m_renamed = false;
};

std::string readWholeFile(const std::filesystem::path& path, const std::string& file) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    throw FormFileError(file, {}, {}, 0, 0, systemProblem("cannot open"));
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      const std::string problem = systemProblem("cannot read");
      ::close(fd);
      throw FormFileError(file, {}, {}, 0, 0, problem);
    }
    if (got == 0) {
      break;
    }
    text.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return text;
}

}  // namespace

FormControl* Form::find(std::string_view name) {
  const auto it = std::find_if(Controls.begin(), Controls.end(),
                               [name](const FormControl& c) { return c.Name == name; });
  return it == Controls.end() ? nullptr : &*it;
}

const FormControl* Form::find(std::string_view name) const {
  const auto it = std::find_if(Controls.begin(), Controls.end(),
                               [name](const FormControl& c) { return c.Name == name; });
  return it == Controls.end() ? nullptr : &*it;
}

FormFileError::FormFileError(std::string file, std::string control, std::string key, int64_t line,
                             int64_t column, const std::string& problem)
    : std::runtime_error(composeMessage(file, control, key, line, column, problem)),
      m_file(std::move(file)),
      m_control(std::move(control)),
      m_key(std::move(key)),
      m_line(line),
      m_column(column) {}

Form FormFile::load(const std::filesystem::path& path) {
  const std::string file = path.string();
  return parse(readWholeFile(path, file), file);
}

Form FormFile::parse(std::string_view text, std::string_view fileName) {
  const std::string file(fileName);
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::parse_error& error) {
    const auto [line, column] = lineAndColumn(text, error.byte);
    throw FormFileError(file, {}, {}, line, column, syntaxProblem(error.what()));
  }
  return buildForm(root, file);
}

std::string FormFile::serialize(const Form& form, std::string_view fileName) {
  const std::string file(fileName);
  const Json root = formToJson(form);
  buildForm(root, file);
  try {
    return root.dump(2, ' ', false, Json::error_handler_t::strict) + "\n";
  } catch (const Json::type_error& error) {
    throw FormFileError(file, {}, {}, 0, 0, std::string("cannot be written: ") + error.what());
  }
}

void FormFile::save(const Form& form, const std::filesystem::path& path) {
  const std::string file = path.string();
  const std::string text = serialize(form, file);
  ReplacementFile replacement(path, file);
  replacement.write(text);
  replacement.commit();
}

}  // namespace mkvorn::json
