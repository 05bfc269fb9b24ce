#include "mkvorn/hosts/json/form_file.h"

#include "mkvorn/host/error.h"
#include "mkvorn/host/locale.h"
#include "mkvorn/host/utf.h"
#include "mkvorn/mask/compile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <ctime>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mkvorn::json {

namespace {

namespace fs = std::filesystem;

// The kinds of value the control's own settings must have in a file.
enum class Kind : uint8_t { String, Number, Boolean, Integer, Colour, Font };

struct KeyKind {
  std::string_view Key;
  Kind ValueKind;
};

constexpr auto kControlKeys = std::to_array<KeyKind>({
    {"Mask", Kind::String},
    {"ValMin", Kind::Number},
    {"ValMax", Kind::Number},
    {"Enabled", Kind::Boolean},
    {"BackColor", Kind::Colour},
    {"SelStart", Kind::Integer},
    {"SelLength", Kind::Integer},
    {"PasswordChar", Kind::String},
    {"Font", Kind::Font},
    {"Text", Kind::String},
    {"Locked", Kind::Boolean},
});

// The keys of the file's own object and of a control's; any others are kept for the save.
constexpr std::string_view kTitleKey = "title";
constexpr std::string_view kControlsKey = "controls";
constexpr std::string_view kSeparatorsKey = "separators";
constexpr auto kLayoutKeys =
    std::to_array<std::string_view>({kTitleKey, kSeparatorsKey, kControlsKey});
constexpr auto kControlFields = std::to_array<std::string_view>({"name", "caption", "properties"});

// How many of the keys left out of a form a warning names before it only counts the rest.
constexpr size_t kNamedLeftOutKeys = 5;
// How much of the text a parser's message quotes is kept, in bytes.
constexpr size_t kQuotedBytes = 40;
// Symbolic links followed before a save gives up, as the system itself does.
constexpr int kMaxLinkHops = 40;
// A temporary file of a save this old is left over from a save that never finished, whatever
// process now has the number in its name.
constexpr time_t kStaleSeconds = time_t{60} * 60;

std::string composeReason(const std::string& control, const std::string& key,
                          const std::string& problem) {
  std::string out;
  if (!control.empty()) {
    out += control.front() == '#' ? "control " + control : "control \"" + control + "\"";
    out += key.empty() ? ": " : ", ";
  }
  if (!key.empty()) {
    out += "key \"" + key + "\": ";
  }
  return out + problem;
}

std::string composeMessage(const std::string& file, int64_t line, int64_t column,
                           const std::string& reason) {
  std::string out = file.empty() ? std::string("form file") : file;
  if (line > 0) {
    out += ":" + std::to_string(line) + ":" + std::to_string(column);
  }
  return out + ": " + reason;
}

// 1,234,567: limits read better with their thousands marked.
std::string grouped(uint64_t value) {
  std::string digits = std::to_string(value);
  for (size_t at = digits.size(); at > 3; at -= 3) {
    digits.insert(at - 3, 1, ',');
  }
  return digits;
}

std::string byteCount(uint64_t bytes) {
  constexpr uint64_t kKiB = 1024;
  constexpr uint64_t kMiB = kKiB * kKiB;
  if (bytes >= kMiB && bytes % kMiB == 0) {
    return grouped(bytes / kMiB) + " MiB";
  }
  if (bytes >= kKiB && bytes % kKiB == 0) {
    return grouped(bytes / kKiB) + " KiB";
  }
  return grouped(bytes) + " bytes";
}

// The 1-based line and column (in characters) of the byte at 1-based `byte` of `text`.
std::pair<int64_t, int64_t> lineAndColumn(std::string_view text, size_t byte) {
  const size_t end = std::min(std::max<size_t>(byte, 1), text.size() + 1) - 1;
  int64_t line = 1;
  int64_t column = 1;
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if (!continuesUtf8(text[i])) {
      // Continuation bytes of a UTF-8 sequence belong to the character before them.
      ++column;
    }
  }
  return {line, column};
}

// The parser's explanation without its own prefix and position, which the caller gives itself.
std::string parserProblem(const std::string& what) {
  std::string out = what;
  if (out.starts_with("[json.exception.")) {
    const size_t close = out.find("] ");
    out = close == std::string::npos ? out : out.substr(close + 2);
  }
  if (out.starts_with("parse error")) {
    const size_t column = out.find("column ");
    const size_t colon = out.find(": ", column == std::string::npos ? 0 : column);
    out = colon == std::string::npos ? out : out.substr(colon + 2);
  }
  // The text the parser last read may be part of a password that a file holds; the line and
  // column already say where the problem is, so it is not quoted.
  const size_t lastRead = out.find("; last read: '");
  if (lastRead != std::string::npos) {
    out.erase(lastRead);
  }
  // Any other text the parser quotes may be as long as the file; the start of it is enough.
  const size_t open = out.find('\'');
  const size_t close = out.rfind('\'');
  if (open != std::string::npos && close > open + kQuotedBytes + 1) {
    size_t cut = open + 1 + kQuotedBytes;
    while (cut > open + 1 && continuesUtf8(out[cut])) {
      --cut;
    }
    out = out.substr(0, cut) + "\u2026" + out.substr(close);
  }
  return out;
}

// The 1-based byte of the quote that opens the string whose closing quote is at 1-based
// `closing`: the nearest quote before it that no backslash escapes.
size_t openingQuote(std::string_view text, size_t closing) {
  if (closing == 0 || closing > text.size()) {
    return closing;
  }
  for (size_t i = closing - 1; i-- > 0;) {
    if (text[i] != '"') {
      continue;
    }
    size_t backslashes = 0;
    while (backslashes < i && text[i - 1 - backslashes] == '\\') {
      ++backslashes;
    }
    if (backslashes % 2 == 0) {
      return i + 1;
    }
  }
  return closing;
}

// ---------------------------------------------------------------------------------------------
// Reading the JSON text within the limits.

// An iterator over the text that notes how far the parser has read, so that the reader can say
// where in the file a fault stands.
class TrackedIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  TrackedIterator() = default;
  TrackedIterator(const char* at, const char** furthest) : m_at(at), m_furthest(furthest) {}

  reference operator*() const { return *m_at; }
  TrackedIterator& operator++() {
    ++m_at;
    *m_furthest = std::max(*m_furthest, m_at);
    return *this;
  }
  TrackedIterator operator++(int) {
    TrackedIterator before = *this;
    ++*this;
    return before;
  }
  friend bool operator==(const TrackedIterator& a, const TrackedIterator& b) {
    return a.m_at == b.m_at;
  }

 private:
  const char* m_at = nullptr;
  const char** m_furthest = nullptr;
};

// Builds the document from the parser's events while it checks what only the text shows: the
// depth, the length of strings, the number of controls and keys that appear twice. Objects are
// filled in the order of their keys without a search per key, so a large object is read in
// linear time.
class FormReader {
 public:
  FormReader(std::string_view text, const std::string& file, const FormLimits& limits)
      : m_text(text), m_file(file), m_limits(limits), m_furthest(text.data()) {}

  Json read() {
    const TrackedIterator first(m_text.data(), &m_furthest);
    const TrackedIterator last(m_text.data() + m_text.size(), &m_furthest);
    Json::sax_parse(first, last, this);
    return std::move(m_root);
  }

  bool null() {
    add(Json(nullptr));
    return true;
  }
  bool boolean(bool value) {
    add(Json(value));
    return true;
  }
  bool number_integer(Json::number_integer_t value) {
    add(Json(value));
    return true;
  }
  bool number_unsigned(Json::number_unsigned_t value) {
    add(Json(value));
    return true;
  }
  bool number_float(Json::number_float_t value, const std::string& /*text*/) {
    add(Json(value));
    return true;
  }
  bool string(std::string& value) {
    checkLength(value);
    add(Json(std::move(value)));
    return true;
  }
  bool binary(Json::binary_t& /*value*/) {
    // JSON text has no binary values; only the binary formats raise this.
    fail({}, "holds a binary value");
  }
  bool start_object(size_t /*elements*/) {
    open(true);
    return true;
  }
  bool key(std::string& name) {
    const size_t end = consumed();
    checkLength(name);
    Open& object = m_open.back();
    if (const std::optional<size_t> first = noteKey(object, name, end)) {
      const int64_t firstLine = lineAndColumn(m_text, *first).first;
      failAt(openingQuote(m_text, end), name,
             "appears twice in one object (first on line " + std::to_string(firstLine) + ")");
    }
    m_slot = nullptr;
    if (m_open.size() == 1) {
      m_topKey = name;
    }
    if (object.Value == nullptr) {
      return true;
    }
    // Keys are unique (checked above), so the pair goes at the end without a search.
    auto& pairs = static_cast<Json::object_t::Container&>(object.Value->get_ref<Json::object_t&>());
    pairs.emplace_back(std::move(name), nullptr);
    m_slot = &pairs.back().second;
    return true;
  }
  bool end_object() {
    m_keys.resize(m_open.back().FirstKey);
    m_open.pop_back();
    return true;
  }
  bool start_array(size_t /*elements*/) {
    open(false);
    return true;
  }
  bool end_array() {
    m_open.pop_back();
    return true;
  }
  bool parse_error(size_t position, const std::string& lastToken, const Json::exception& error) {
    if (const auto* syntax = dynamic_cast<const Json::parse_error*>(&error)) {
      failAt(syntax->byte, {}, parserProblem(error.what()));
    }
    // A number out of range: the position is the end of the number, the fault its start.
    const size_t start = position > lastToken.size() ? position - lastToken.size() + 1 : position;
    failAt(start, {}, parserProblem(error.what()));
  }

 private:
  struct Open {
    // The object or array being filled; nullptr for one that is read but not kept.
    Json* Value = nullptr;
    bool IsObject = false;
    bool IsControls = false;
    size_t Elements = 0;
    // Where the object's keys start in m_keys, while it has few of them.
    size_t FirstKey = 0;
    // The keys of an object that has many, each with the 1-based byte of its closing quote.
    std::unique_ptr<std::unordered_map<std::string, size_t>> ManyKeys;
  };

  // An object's keys are looked up one after another while it has no more than this many; an
  // object with more gets a hash table of its own.
  static constexpr size_t kScannedKeys = 16;

  /// Notes the key `name` of `object`, whose closing quote is at `end`; the byte of its earlier
  /// closing quote when the object has it already.
  std::optional<size_t> noteKey(Open& object, const std::string& name, size_t end) {
    if (object.ManyKeys == nullptr) {
      for (size_t i = object.FirstKey; i < m_keys.size(); ++i) {
        if (m_keys[i].first == name) {
          return m_keys[i].second;
        }
      }
      if (m_keys.size() - object.FirstKey < kScannedKeys) {
        m_keys.emplace_back(name, end);
        return std::nullopt;
      }
      object.ManyKeys = std::make_unique<std::unordered_map<std::string, size_t>>();
      for (size_t i = object.FirstKey; i < m_keys.size(); ++i) {
        object.ManyKeys->emplace(std::move(m_keys[i].first), m_keys[i].second);
      }
      m_keys.resize(object.FirstKey);
    }
    const auto [first, inserted] = object.ManyKeys->try_emplace(name, end);
    return inserted ? std::nullopt : std::optional<size_t>(first->second);
  }

  [[noreturn]] void failAt(size_t byte, const std::string& key, const std::string& problem) {
    const auto [line, column] = lineAndColumn(m_text, byte);
    throw FormFileError(m_file, {}, key, line, column, problem);
  }
  [[noreturn]] void fail(const std::string& key, const std::string& problem) {
    failAt(consumed(), key, problem);
  }

  size_t consumed() const { return static_cast<size_t>(m_furthest - m_text.data()); }

  void checkLength(const std::string& value) {
    if (value.size() > m_limits.MaxStringLength && utf8Length(value) > m_limits.MaxStringLength) {
      failAt(openingQuote(m_text, consumed()), {},
             "a string is longer than the limit of " + grouped(m_limits.MaxStringLength) +
                 " characters");
    }
  }

  void open(bool isObject) {
    if (m_open.size() >= m_limits.MaxDepth) {
      fail({}, "objects and arrays are nested deeper than the limit of " +
                   std::to_string(m_limits.MaxDepth) + " levels");
    }
    const bool isControls = !isObject && m_open.size() == 1 && m_topKey == kControlsKey;
    Json* value = add(isObject ? Json::object() : Json::array());
    m_open.push_back(Open{value, isObject, isControls, 0, m_keys.size(), nullptr});
  }

  // Puts `value` where the document stands and returns where it went; nullptr when it is not
  // kept.
  Json* add(Json&& value) {
    if (m_open.empty()) {
      m_root = std::move(value);
      return &m_root;
    }
    Open& parent = m_open.back();
    if (parent.IsObject) {
      Json* slot = std::exchange(m_slot, nullptr);
      if (slot != nullptr) {
        *slot = std::move(value);
      }
      return slot;
    }
    ++parent.Elements;
    if (parent.IsControls && parent.Elements > m_limits.MaxControls) {
      fail(std::string(kControlsKey),
           "holds more than the limit of " + grouped(m_limits.MaxControls) + " controls");
    }
    if (parent.Value == nullptr) {
      return nullptr;
    }
    parent.Value->push_back(std::move(value));
    return &parent.Value->back();
  }

  std::string_view m_text;
  const std::string& m_file;
  const FormLimits& m_limits;
  const char* m_furthest;
  Json m_root;
  std::vector<Open> m_open;
  // The keys of the open objects that have few, each with the 1-based byte of its closing quote,
  // outer objects first.
  std::vector<std::pair<std::string, size_t>> m_keys;
  Json* m_slot = nullptr;
  std::string m_topKey;
};

// ---------------------------------------------------------------------------------------------
// Checking the document and building the form.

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

const KeyKind* knownKey(std::string_view key) {
  const auto* known =
      std::ranges::find_if(kControlKeys, [key](const KeyKind& entry) { return entry.Key == key; });
  return known == kControlKeys.end() ? nullptr : known;
}

// What is wrong with the value of `key`, or "" when nothing is.
std::string propertyProblem(const KeyKind* known, const Json& value) {
  if (known == nullptr) {
    // A key of no setting is left out; a value that no setting could hold means a damaged file.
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

// What is wrong with one separator of the record, or "" when nothing is.
std::string separatorProblem(const Json& value) {
  if (!value.is_string()) {
    return "must be a string";
  }
  const auto& text = value.get_ref<const std::string&>();
  const std::u16string separator = fromUtf8(text);
  if (utf8Length(text) != 1 || separator.size() != 1) {
    return "must be a single character";
  }
  if (!host::isSeparatorChar(separator[0])) {
    return "must be a blank, a punctuation mark or a symbol other than \"#\", \"?\" and "
           "\"_\", not a letter, a digit or a control character";
  }
  return {};
}

// Property keys that are no setting of the control, gathered for one warning.
struct LeftOutKeys {
  size_t Count = 0;
  std::string Named;

  void note(const std::string& control, const std::string& key) {
    if (Count++ < kNamedLeftOutKeys) {
      Named += (Named.empty() ? "" : ", ") + ("\"" + key + "\" (control \"" + control + "\")");
    }
  }
  std::string problem() const {
    std::string out = grouped(Count) + (Count == 1 ? " property key is" : " property keys are") +
                      " no setting of the control, which ignores " +
                      (Count == 1 ? "it; it is" : "them; they are") + " kept as " +
                      (Count == 1 ? "it is" : "they are") + ": " + Named;
    if (Count > kNamedLeftOutKeys) {
      out += " and " + grouped(Count - kNamedLeftOutKeys) + " more";
    }
    return out;
  }
};

using WarnFunction = std::function<void(const std::string&)>;

template <size_t N>
bool isOneOf(std::string_view key, const std::array<std::string_view, N>& keys) {
  return std::ranges::find(keys, key) != keys.end();
}

// The keys of `object` other than `layout`, moved out of it, in their place (see OtherKeys). A
// layout key that the object lacks gets its place after the layout key before it, so that the
// form written and read again has the same places.
template <size_t N>
OtherKeys takeOthers(Json& object, const std::array<std::string_view, N>& layout) {
  auto& pairs = static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>());
  if (std::ranges::all_of(pairs,
                          [&layout](const auto& pair) { return isOneOf(pair.first, layout); })) {
    return nullptr;
  }
  const auto present = [&pairs](std::string_view key) {
    return std::ranges::any_of(pairs, [key](const auto& pair) { return pair.first == key; });
  };
  Json others = Json::object();
  auto& kept = static_cast<Json::object_t::Container&>(others.get_ref<Json::object_t&>());
  kept.reserve(pairs.size() + N);
  // Places the missing layout keys that follow layout key `from` (from the start for N).
  const auto placeMissingAfter = [&](size_t from) {
    for (size_t i = from == N ? 0 : from + 1; i < N && !present(layout[i]); ++i) {
      kept.emplace_back(std::string(layout[i]), nullptr);
    }
  };
  placeMissingAfter(N);
  for (auto& [key, value] : pairs) {
    const auto* layoutKey = std::ranges::find(layout, key);
    if (layoutKey == layout.end()) {
      kept.emplace_back(key, std::move(value));
      continue;
    }
    kept.emplace_back(key, nullptr);
    placeMissingAfter(static_cast<size_t>(layoutKey - layout.begin()));
  }
  return others;
}

// `values` (keys of `layout` only) with the other keys of `others` between them, each key in the
// place `others` gives it; a key of `values` that `others` has no place for comes last.
template <size_t N>
Json withOthers(Json values, const OtherKeys& others,
                const std::array<std::string_view, N>& layout) {
  if (!others.is_object()) {
    return values;
  }
  Json out = Json::object();
  auto& pairs = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
  pairs.reserve(values.size() + others.size());
  for (const auto& [key, value] : others.get_ref<const Json::object_t&>()) {
    if (!isOneOf(key, layout)) {
      pairs.emplace_back(key, value);
    } else if (const auto it = values.find(key); it != values.end()) {
      pairs.emplace_back(key, std::move(*it));
    }
  }
  // Layout keys that `others` has no place for come last.
  for (const auto& [key, value] : values.items()) {
    if (!others.contains(key)) {
      pairs.emplace_back(key, std::move(value));
    }
  }
  return out;
}

FormSeparators buildSeparators(const Json& record, const std::string& file) {
  const auto fail = [&file](const std::string& problem) {
    throw FormFileError(file, {}, std::string(kSeparatorsKey), 0, 0, problem);
  };
  if (!record.is_object()) {
    fail(R"(must be an object with "decimal" and "thousands")");
  }
  // `key` named in the message, quoted.
  const auto failAt = [&fail](const std::string& key, const std::string& problem) {
    fail("\"" + key + "\" " + problem);
  };
  FormSeparators separators;
  for (const auto& [key, value] : record.items()) {
    if (key == "locale") {
      if (!value.is_string()) {
        fail("\"locale\" must be a string");
      }
      separators.Locale = value.get<std::string>();
      continue;
    }
    if (key != "decimal" && key != "thousands") {
      failAt(key, R"(is not one of "decimal", "thousands" and "locale")");
    }
    if (const std::string problem = separatorProblem(value); !problem.empty()) {
      failAt(key, problem);
    }
    (key == "decimal" ? separators.Decimal : separators.Thousands) = value.get<std::string>();
  }
  if (separators.Decimal.empty()) {
    fail("\"decimal\" is missing");
  }
  if (separators.Thousands.empty()) {
    fail("\"thousands\" is missing");
  }
  if (separators.Decimal == separators.Thousands) {
    fail(R"("decimal" and "thousands" must differ)");
  }
  return separators;
}

// Builds a form from a parsed file and checks the whole of it on the way: the first fault ends
// the building with a FormFileError that names the control and the key, so nothing is built from
// a file with a fault anywhere in it.
class FormBuilder {
 public:
  FormBuilder(const std::string& file, const FormLimits& limits) : m_file(file), m_limits(limits) {}

  Form build(Json& root, const WarnFunction& warn) {
    Json& controls = checkOutline(root);
    Form form;
    form.Title = root.find(kTitleKey)->get<std::string>();
    if (const auto record = root.find(kSeparatorsKey); record != root.end()) {
      form.Separators = buildSeparators(*record, m_file);
    }
    form.Controls.reserve(controls.size());
    m_names.reserve(controls.size());
    for (size_t i = 0; i < controls.size(); ++i) {
      form.Controls.push_back(buildControl(controls[i], i));
    }
    if (m_leftOut.Count > 0 && warn) {
      warn(composeMessage(m_file, 0, 0, m_leftOut.problem()));
    }
    form.Others = takeOthers(root, kLayoutKeys);
    return form;
  }

 private:
  [[noreturn]] void fail(const std::string& control, const std::string& key,
                         const std::string& problem) const {
    throw FormFileError(m_file, control, key, 0, 0, problem);
  }

  // A title, name or caption: one line of the form, no longer than the limit. `where` names the
  // control the label belongs to, made only for a message.
  template <class Where>
  void checkLabel(const Where& where, const std::string& key, const std::string& text) const {
    if (text.size() > m_limits.MaxLabelLength && utf8Length(text) > m_limits.MaxLabelLength) {
      fail(where(), key,
           "is longer than the limit of " + grouped(m_limits.MaxLabelLength) + " characters");
    }
    // A NUL would cut the label, a line break or a tab break it.
    if (std::ranges::any_of(text,
                            [](char byte) { return (byte >= 0 && byte < 0x20) || byte == 0x7F; })) {
      fail(where(), key, "must not hold control characters (line breaks, tabs, NUL)");
    }
  }

  // The file's own object: a title and an array of no more controls than the limit, which it
  // returns.
  Json& checkOutline(Json& root) const {
    if (!root.is_object()) {
      fail({}, {}, R"(must hold a JSON object with "title" and "controls")");
    }
    const auto title = root.find(kTitleKey);
    if (title == root.end()) {
      fail({}, "title", "is missing");
    }
    if (!title->is_string()) {
      fail({}, "title", "must be a string");
    }
    checkLabel([] { return std::string(); }, "title", title->get_ref<const std::string&>());
    const auto controls = root.find(kControlsKey);
    if (controls == root.end()) {
      fail({}, "controls", "is missing");
    }
    if (!controls->is_array()) {
      fail({}, "controls", "must be an array of controls");
    }
    if (controls->size() > m_limits.MaxControls) {
      fail({}, "controls",
           "holds more than the limit of " + grouped(m_limits.MaxControls) + " controls");
    }
    return *controls;
  }

  // The control at place `index`: a name of its own, a caption and its properties.
  FormControl buildControl(Json& entry, size_t index) {
    // The control is named by its name once that is read, by its place before: "#3". The name
    // is made only for a message, since the place's digits would make each control's cost grow
    // with the form.
    std::string control;
    const auto where = [&control, index] {
      return control.empty() ? "#" + std::to_string(index + 1) : control;
    };
    if (!entry.is_object()) {
      fail(where(), {}, R"(must be an object with "name", "caption" and "properties")");
    }
    const auto field = [&](const char* key, bool (Json::*hasType)() const noexcept,
                           const char* typeProblem) -> Json& {
      const auto it = entry.find(key);
      if (it == entry.end()) {
        fail(where(), key, "is missing");
      }
      if (!((*it).*hasType)()) {
        fail(where(), key, typeProblem);
      }
      return *it;
    };
    std::string name = field("name", &Json::is_string, "must be a string").get<std::string>();
    if (name.empty()) {
      fail(where(), "name", "must not be empty");
    }
    checkLabel(where, "name", name);
    if (!m_names.insert(name).second) {
      fail(where(), "name", "\"" + name + "\" is the name of an earlier control");
    }
    control = name;
    std::string caption = field("caption", &Json::is_string, "must be a string").get<std::string>();
    checkLabel(where, "caption", caption);
    Json& properties = field("properties", &Json::is_object, "must be an object");
    checkProperties(control, properties);
    Json kept = std::move(properties);
    OtherKeys others = takeOthers(entry, kControlFields);
    return {std::move(name), std::move(caption), std::move(kept), std::move(others)};
  }

  // Each setting of the control with a value it can take; the keys of no setting are kept and
  // named in the warning.
  void checkProperties(const std::string& control, const Json& properties) {
    for (const auto& [key, value] : properties.items()) {
      const KeyKind* known = knownKey(key);
      if (const std::string problem = propertyProblem(known, value); !problem.empty()) {
        fail(control, key, problem);
      }
      if (known == nullptr) {
        m_leftOut.note(control, key);
      }
    }
  }

  const std::string& m_file;
  const FormLimits& m_limits;
  std::unordered_set<std::string> m_names;
  LeftOutKeys m_leftOut;
};

// Checks the whole of `root` and builds the form from it.
Form buildForm(Json root, const std::string& file, const FormLimits& limits,
               const WarnFunction& warn) {
  return FormBuilder(file, limits).build(root, warn);
}

Json separatorsToJson(const FormSeparators& separators) {
  Json out{{"decimal", separators.Decimal}, {"thousands", separators.Thousands}};
  if (!separators.Locale.empty()) {
    out["locale"] = separators.Locale;
  }
  return out;
}

// The document of `form`; the text of a control that shows a password character is left empty.
Json formToJson(const Form& form) {
  Json controls = Json::array();
  for (const FormControl& control : form.Controls) {
    Json properties = control.Properties;
    const auto password = properties.find("PasswordChar");
    const auto text = properties.find("Text");
    if (password != properties.end() && password->is_string() &&
        !password->get_ref<const std::string&>().empty() && text != properties.end()) {
      *text = "";
    }
    controls.push_back(withOthers(Json{{"name", control.Name},
                                       {"caption", control.Caption},
                                       {"properties", std::move(properties)}},
                                  control.Others, kControlFields));
  }
  Json root{{"title", form.Title}};
  if (form.Separators) {
    root[kSeparatorsKey] = separatorsToJson(*form.Separators);
  }
  root[kControlsKey] = std::move(controls);
  return withOthers(std::move(root), form.Others, kLayoutKeys);
}

void applySeparators(Form& form, const LoadOptions& options, const std::string& file) {
  if (!options.Separators) {
    return;
  }
  const FormSeparators& current = *options.Separators;
  if (!form.Separators) {
    if (options.Warn) {
      options.Warn(
          composeMessage(file, 0, 0,
                         "records no separators; its numbers are read as written with decimal \"" +
                             current.Decimal + "\" and thousands \"" + current.Thousands + "\""));
    }
  } else if (form.Separators->Decimal != current.Decimal ||
             form.Separators->Thousands != current.Thousands) {
    for (FormControl& control : form.Controls) {
      translateSeparators(control, *form.Separators, current);
    }
  }
  form.Separators = current;
}

void checkSize(uint64_t size, uint64_t limit, const std::string& file) {
  if (size > limit) {
    throw FormFileError(file, {}, {}, 0, 0,
                        "is larger than the limit of " + byteCount(limit) + " for a form file");
  }
}

// A NUL byte cannot stand in a form file; the parser would take it for the end of the text.
void refuseNul(std::string_view text, const std::string& file) {
  const size_t at = text.find('\0');
  if (at == std::string_view::npos) {
    return;
  }
  const auto [line, column] = lineAndColumn(text, at + 1);
  throw FormFileError(file, {}, {}, line, column, "a NUL byte cannot stand in a form file");
}

// ---------------------------------------------------------------------------------------------
// Files on disk.

uint64_t contentHash(std::string_view text) {
  // FNV-1a: enough to tell that a file changed, which is all it is used for.
  uint64_t hash = 14695981039346656037ULL;
  for (const char ch : text) {
    hash ^= static_cast<unsigned char>(ch);
    hash *= 1099511628211ULL;
  }
  return hash;
}

FileStamp stampOf(const struct stat& status, std::string_view text) {
  FileStamp stamp;
  stamp.Exists = true;
  stamp.Size = static_cast<uint64_t>(status.st_size);
  stamp.ModifiedSeconds = static_cast<int64_t>(status.st_mtim.tv_sec);
  stamp.ModifiedNanoseconds = static_cast<int64_t>(status.st_mtim.tv_nsec);
  stamp.Hash = contentHash(text);
  return stamp;
}

std::string systemProblem(const std::string& action) {
  return action + ": " + std::strerror(errno);
}

// What a file that is not a regular file is, for a message.
std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) {
    return "a directory";
  }
  if (S_ISFIFO(mode)) {
    return "a FIFO";
  }
  if (S_ISCHR(mode)) {
    return "a character device";
  }
  if (S_ISBLK(mode)) {
    return "a block device";
  }
  if (S_ISSOCK(mode)) {
    return "a socket";
  }
  return "not a regular file";
}

std::string notRegular(mode_t mode) {
  return "is " + kindOf(mode) + ", not a regular file";
}

// Closes a file descriptor when it goes.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  ~FileDescriptor() {
    if (m_fd >= 0) {
      ::close(m_fd);
    }
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor(FileDescriptor&&) = delete;
  FileDescriptor& operator=(FileDescriptor&&) = delete;

  int get() const { return m_fd; }

 private:
  int m_fd;
};

// Reads at most `limit` bytes of `fd` (and one more, to tell a file that grows past it);
// std::nullopt with errno set on a read error.
std::optional<std::string> readUpTo(int fd, uint64_t limit) {
  std::string text;
  std::array<char, 65536> buffer{};
  while (text.size() <= limit) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return std::nullopt;
    }
    if (got == 0) {
      break;
    }
    text.append(buffer.data(), static_cast<size_t>(got));
  }
  return text;
}

struct FileText {
  std::string Text;
  FileStamp Stamp;
};

// The text of a regular file of at most `limit` bytes. The file is looked at before it is
// opened, and opened without waiting, so that a FIFO or a device is refused at once.
FileText readRegularFile(const fs::path& path, const std::string& file, uint64_t limit) {
  const auto fail = [&file](const std::string& problem) {
    throw FormFileError(file, {}, {}, 0, 0, problem);
  };
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) {
    fail(systemProblem("cannot open"));
  }
  if (!S_ISREG(before.st_mode)) {
    fail(notRegular(before.st_mode));
  }
  checkSize(static_cast<uint64_t>(before.st_size), limit, file);
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    fail(systemProblem("cannot open"));
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) {
    fail(systemProblem("cannot read"));
  }
  // Something else may have taken the name between the look and the opening.
  if (!S_ISREG(status.st_mode)) {
    fail(notRegular(status.st_mode));
  }
  std::optional<std::string> text = readUpTo(fd.get(), limit);
  if (!text) {
    fail(systemProblem("cannot read"));
  }
  checkSize(text->size(), limit, file);
  FileStamp stamp = stampOf(status, *text);
  return {std::move(*text), stamp};
}

fs::path directoryOf(const fs::path& path) {
  return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

[[noreturn]] void failSave(const std::string& file, const std::string& problem) {
  throw FormFileError(file, {}, {}, 0, 0, "not saved: " + problem);
}

// The file that `path` names once its symbolic links are followed; `path` itself when it is
// none.
fs::path followLinks(const fs::path& path, const std::string& file) {
  fs::path current = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat status {};
    if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
      return current;
    }
    std::error_code error;
    const fs::path target = fs::read_symlink(current, error);
    if (error) {
      failSave(file, "cannot read the symbolic link " + current.string() + ": " + error.message());
    }
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  failSave(file, "too many levels of symbolic links");
}

// True unless the file at `target`, with `status`, is the one `expected` describes.
bool changedSince(const fs::path& target, const struct stat& status, const FileStamp& expected) {
  if (!expected.Exists || static_cast<uint64_t>(status.st_size) != expected.Size ||
      status.st_mtim.tv_sec != expected.ModifiedSeconds ||
      status.st_mtim.tv_nsec != expected.ModifiedNanoseconds) {
    return true;
  }
  const FileDescriptor fd(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    // What cannot be read cannot be shown to be unchanged.
    return true;
  }
  const std::optional<std::string> text = readUpTo(fd.get(), expected.Size);
  return !text || contentHash(*text) != expected.Hash;
}

bool isDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The temporary files of a save are named ".<file>.tmp-<process>-<attempt>". One whose process
// has gone (or that is older than any save takes) was left by a save that was killed, and goes.
void removeStaleTemporaries(const fs::path& target) {
  const std::string prefix = "." + target.filename().string() + ".tmp-";
  DIR* dir = ::opendir(directoryOf(target).c_str());
  if (dir == nullptr) {
    return;
  }
  const int dirFd = ::dirfd(dir);
  const time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(prefix)) {
      continue;
    }
    const std::string_view rest = name.substr(prefix.size());
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos || !isDigits(rest.substr(0, dash)) ||
        !isDigits(rest.substr(dash + 1))) {
      continue;
    }
    pid_t process = 0;
    const auto parsed = std::from_chars(rest.data(), rest.data() + dash, process);
    if (parsed.ec != std::errc() || process <= 0) {
      continue;
    }
    struct stat status {};
    if (::fstatat(dirFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
      continue;
    }
    const bool running = process == ::getpid() || ::kill(process, 0) == 0 || errno == EPERM;
    if (!running || now - status.st_mtime > kStaleSeconds) {
      ::unlinkat(dirFd, entry->d_name, 0);
    }
  }
  ::closedir(dir);
}

// A new file next to the one it replaces; removed again unless it was renamed into place.
class ReplacementFile {
 public:
  ReplacementFile(fs::path target, std::string file)
      : m_target(std::move(target)), m_file(std::move(file)) {
    const std::string stem =
        "." + m_target.filename().string() + ".tmp-" + std::to_string(::getpid());
    for (int attempt = 0; m_fd < 0; ++attempt) {
      m_path = directoryOf(m_target) / (stem + "-" + std::to_string(attempt));
      m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (m_fd < 0 && (errno != EEXIST || attempt == 100)) {
        m_path.clear();
        failSave(m_file, systemProblem("cannot create a temporary file in its directory"));
      }
    }
    // The new file takes the owner, group and permissions of the one it replaces, so that a
    // save by another user (an administrator) leaves the file to its owner. A user who may not
    // give it away keeps what the system allows: the group alone, or neither.
    struct stat old {};
    if (::stat(m_target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
      if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
        if (::fchown(m_fd, old.st_uid, old.st_gid) != 0) {
          (void)::fchown(m_fd, static_cast<uid_t>(-1), old.st_gid);
        }
      }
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
        failSave(m_file, systemProblem("cannot write the new file"));
      }
      text.remove_prefix(static_cast<size_t>(written));
    }
  }

  // Flushes the new file to disk, closes it, puts it in place of the target and returns its
  // stamp; `text` is what was written.
  FileStamp commit(std::string_view text) {
    if (::fsync(m_fd) != 0) {
      failSave(m_file, systemProblem("cannot flush the new file to disk"));
    }
    struct stat status {};
    if (::fstat(m_fd, &status) != 0) {
      failSave(m_file, systemProblem("cannot read back the new file"));
    }
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0) {
      failSave(m_file, systemProblem("cannot close the new file"));
    }
    if (::rename(m_path.c_str(), m_target.c_str()) != 0) {
      failSave(m_file, systemProblem("cannot put the new file in its place"));
    }
    m_renamed = true;
    // Make the rename itself durable; the file is already in place, so a failure here is not one
    // of the save.
    const FileDescriptor dir(
        ::open(directoryOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) {
      ::fsync(dir.get());
    }
    FileStamp stamp = stampOf(status, text);
    stamp.Target = m_target.string();
    return stamp;
  }

 private:
  fs::path m_target;
  std::string m_file;
  fs::path m_path;
  int m_fd = -1;
  bool m_renamed = false;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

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

FormSeparators separatorsOf(const host::Locale& locale, std::string localeName) {
  // A digit, the thousands separator, three digits, the decimal separator and two digits.
  const std::u16string formatted = locale.formatNumber(1636.32, u"#,###.##");
  const auto at = [&formatted](size_t index) {
    return index < formatted.size() ? mkvorn::toUtf8(formatted.substr(index, 1)) : std::string();
  };
  return {at(5), at(1), std::move(localeName)};
}

bool isNumericMask(std::string_view mask, const FormSeparators& separators) {
  // As the control decides it when the mask is assigned; a mask it refuses is no numeric one.
  const mask::Separators separatorsOfFile(mkvorn::fromUtf8(separators.Decimal),
                                          mkvorn::fromUtf8(separators.Thousands));
  try {
    return mask::compileMask(mkvorn::fromUtf8(mask), separatorsOfFile).NumericMode;
  } catch (const Error&) {
    return false;
  }
}

namespace {

// A character mask's text: where the mask has "." or "," (not escaped), the display shows the
// locale's thousands or decimal separator, which moves to the other locale's. Only separators
// of one character each keep the text's positions in step with the mask's.
void translateLiterals(std::string& text, std::string_view mask, const FormSeparators& from,
                       const FormSeparators& to) {
  const std::u16string fromDecimal = mkvorn::fromUtf8(from.Decimal);
  const std::u16string fromThousands = mkvorn::fromUtf8(from.Thousands);
  const std::u16string toDecimal = mkvorn::fromUtf8(to.Decimal);
  const std::u16string toThousands = mkvorn::fromUtf8(to.Thousands);
  if (fromDecimal.size() != 1 || fromThousands.size() != 1 || toDecimal.size() != 1 ||
      toThousands.size() != 1) {
    return;
  }
  const std::u16string maskText = mkvorn::fromUtf8(mask);
  std::u16string shown = mkvorn::fromUtf8(text);
  bool changed = false;
  size_t position = 0;
  for (size_t i = 0; i < maskText.size() && position < shown.size(); ++i, ++position) {
    if (maskText[i] == u'\\') {
      ++i;  // A fixed literal: the same on every locale.
      continue;
    }
    if (maskText[i] == u'.' && shown[position] == fromThousands[0]) {
      shown[position] = toThousands[0];
      changed = true;
    } else if (maskText[i] == u',' && shown[position] == fromDecimal[0]) {
      shown[position] = toDecimal[0];
      changed = true;
    }
  }
  if (changed) {
    text = mkvorn::toUtf8(shown);
  }
}

}  // namespace

void translateSeparators(FormControl& control, const FormSeparators& from,
                         const FormSeparators& to) {
  Json& properties = control.Properties;
  if (!properties.is_object()) {
    return;
  }
  const auto mask = properties.find("Mask");
  const auto text = properties.find("Text");
  if (mask == properties.end() || text == properties.end() || !mask->is_string() ||
      !text->is_string() || from.Decimal.empty() || from.Thousands.empty()) {
    return;
  }
  const auto& maskText = mask->get_ref<const std::string&>();
  const bool numericFrom = isNumericMask(maskText, from);
  const bool numericTo = isNumericMask(maskText, to);
  if (!numericFrom && !numericTo) {
    translateLiterals(text->get_ref<std::string&>(), maskText, from, to);
    return;
  }
  if (!numericFrom || !numericTo) {
    return;
  }
  // Both separators are swapped at once, so that "," and "." can trade places.
  const auto& old = text->get_ref<const std::string&>();
  std::string translated;
  translated.reserve(old.size());
  for (size_t at = 0; at < old.size();) {
    if (old.compare(at, from.Decimal.size(), from.Decimal) == 0) {
      translated += to.Decimal;
      at += from.Decimal.size();
    } else if (old.compare(at, from.Thousands.size(), from.Thousands) == 0) {
      translated += to.Thousands;
      at += from.Thousands.size();
    } else {
      translated += old[at++];
    }
  }
  *text = std::move(translated);
}

FormFileError::FormFileError(std::string file, std::string control, std::string key, int64_t line,
                             int64_t column, const std::string& problem)
    : std::runtime_error(composeMessage(file, line, column, composeReason(control, key, problem))),
      m_file(std::move(file)),
      m_control(std::move(control)),
      m_key(std::move(key)),
      m_line(line),
      m_column(column),
      m_problem(problem),
      m_reason(composeReason(m_control, m_key, problem)) {}

namespace {

// What a save found, clause by clause, each to follow "it" or the file's name.
std::vector<std::string> findingClauses(const SaveFindings& found, std::string_view since) {
  std::vector<std::string> clauses;
  if (found.ChangedOnDisk && !found.Gone) {
    clauses.push_back("was changed on disk since it was " + std::string(since));
  }
  if (found.Gone) {
    clauses.push_back("was deleted or moved since it was " + std::string(since) +
                      "; saving creates it anew");
  }
  if (!found.LinkTarget.empty()) {
    clauses.push_back("is now a symbolic link; saving writes the form to " + found.LinkTarget);
  }
  if (found.ReadOnly) {
    clauses.emplace_back("is read-only; saving replaces it with a new file, read-only as well");
  }
  if (found.OtherNames > 0) {
    clauses.push_back(found.OtherNames == 1
                          ? "has another hard link, which would keep the old file"
                          : "has " + grouped(found.OtherNames) +
                                " other hard links, which would keep the old file");
  }
  return clauses;
}

std::string conflictProblem(const SaveFindings& found) {
  std::string problem = "not saved: ";
  const std::vector<std::string> clauses = findingClauses(found, "read or last saved");
  for (size_t i = 0; i < clauses.size(); ++i) {
    problem += (i == 0 ? "it " : ", and it ") + clauses[i];
  }
  return problem;
}

}  // namespace

FormFileConflict::FormFileConflict(std::string file, SaveFindings findings)
    : FormFileError(std::move(file), {}, {}, 0, 0, conflictProblem(findings)),
      m_findings(std::move(findings)) {}

FormFileConflict::FormFileConflict(std::string file, bool changedOnDisk, uint64_t otherNames)
    : FormFileConflict(std::move(file), SaveFindings{changedOnDisk, otherNames, false, false, {}}) {
}

std::string FormFileConflict::question() const {
  std::string question;
  for (const std::string& clause : findingClauses(m_findings, "loaded or saved")) {
    question += (question.empty() ? " " : ". It ") + clause;
  }
  // A file that is there would be replaced; one that is gone only made again.
  const bool replaces = (m_findings.ChangedOnDisk && !m_findings.Gone) ||
                        !m_findings.LinkTarget.empty() || m_findings.ReadOnly;
  return question + (replaces ? ". Overwrite it?" : ". Save anyway?");
}

Form FormFile::load(const std::filesystem::path& path, const LoadOptions& options,
                    FileStamp* stamp) {
  const std::string file = path.string();
  FileText read = readRegularFile(path, file, options.Limits.MaxFileBytes);
  Form form = parse(read.Text, file, options);
  if (stamp != nullptr) {
    *stamp = read.Stamp;
    try {
      stamp->Target = followLinks(path, file).string();
    } catch (const FormFileError&) {
      // The file was read, so its links lead somewhere; a save looks again.
    }
  }
  return form;
}

Form FormFile::parse(std::string_view text, std::string_view fileName, const LoadOptions& options) {
  const std::string file(fileName);
  try {
    checkSize(text.size(), options.Limits.MaxFileBytes, file);
    refuseNul(text, file);
    FormReader reader(text, file, options.Limits);
    Form form = buildForm(reader.read(), file, options.Limits, options.Warn);
    applySeparators(form, options, file);
    return form;
  } catch (const Json::exception& error) {
    // Whatever else the JSON library raises is a fault of the file too.
    throw FormFileError(file, {}, {}, 0, 0, parserProblem(error.what()));
  }
}

std::string FormFile::serialize(const Form& form, std::string_view fileName) {
  const std::string file(fileName);
  const Json root = formToJson(form);
  buildForm(root, file, FormLimits{}, nullptr);
  std::string text;
  try {
    text = root.dump(2, ' ', false, Json::error_handler_t::strict) + "\n";
  } catch (const Json::exception& error) {
    throw FormFileError(file, {}, {}, 0, 0, "cannot be written: " + parserProblem(error.what()));
  }
  // The limits that only the text shows (its size, its strings, its depth) are checked as a load
  // would check them, so that the file can be loaded again.
  try {
    parse(text, file);
  } catch (const FormFileError& error) {
    throw FormFileError(file, error.control(), error.key(), 0, 0, error.problem());
  }
  return text;
}

FileStamp FormFile::save(const Form& form, const std::filesystem::path& path,
                         const SaveOptions& options) {
  const std::string file = path.string();
  const std::string text = serialize(form, file);
  const fs::path target = followLinks(path, file);
  const std::optional<FileStamp>& expected = options.Expected;
  SaveFindings found;
  struct stat status {};
  if (::stat(target.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode)) {
      failSave(file, "it " + notRegular(status.st_mode));
    }
    found.ChangedOnDisk = expected && changedSince(target, status, *expected);
    found.OtherNames = status.st_nlink > 1 ? status.st_nlink - 1 : 0;
    // Without any write permission a file is read-only, also to a user whom the system would let
    // write it.
    found.ReadOnly = (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
                     ::access(target.c_str(), W_OK) != 0;
  } else if (expected && expected->Exists) {
    found.Gone = true;
  }
  if (expected && !expected->Target.empty() && target.string() != expected->Target) {
    found.LinkTarget = target.string();
  }
  const bool conflict = found.ChangedOnDisk || found.Gone || found.ReadOnly ||
                        found.OtherNames > 0 || !found.LinkTarget.empty();
  if (conflict && options.Conflicts == OnConflict::Refuse) {
    throw FormFileConflict(file, std::move(found));
  }
  removeStaleTemporaries(target);
  ReplacementFile replacement(target, file);
  replacement.write(text);
  return replacement.commit(text);
}

// ---------------------------------------------------------------------------------------------
// Reading a control's settings

namespace {

/// Passes reads and writes on to another bag and remembers the last key read, so that an error
/// raised while a control applies its settings can name the setting.
class KeyTrackingBag final : public host::PropertyBag {
 public:
  explicit KeyTrackingBag(host::PropertyBag& inner) : m_inner(inner) {}

  host::Variant read(std::u16string_view name, const host::Variant& defaultValue) override {
    m_lastKey.assign(name);
    return m_inner.read(name, defaultValue);
  }
  void write(std::u16string_view name, const host::Variant& value,
             const host::Variant& defaultValue) override {
    m_inner.write(name, value, defaultValue);
  }
  const std::u16string& lastKey() const { return m_lastKey; }

 private:
  host::PropertyBag& m_inner;
  std::u16string m_lastKey;
};

}  // namespace

void readSettings(FormControl& control, const std::string& file,
                  const std::function<void(host::PropertyBag&)>& read) {
  JsonPropertyBag bag(control.Properties);
  KeyTrackingBag tracking(bag);
  try {
    read(tracking);
  } catch (const Error& error) {
    throw FormFileError(file, control.Name, toUtf8(tracking.lastKey()), 0, 0, error.summary());
  }
}

}  // namespace mkvorn::json
