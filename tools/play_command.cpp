// `mkvorn play`: one control on a host (the headless host, or a Qt widget), driven by a script of
// actions given on the command line. Every action prints one line of JSON with the state it left
// behind, so that a script's transcript shows exactly what the control did, and the same script
// shows the same lines on every host.
#include "mkvorn/host/error.h"
#include "mkvorn/host/utf.h"
#include "mkvorn/shell/mask_vorn.h"
#include "tools/commands.h"
#include "tools/play_host.h"
#include "tools/tool_support.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

namespace mkvorn::tools {

namespace {

enum class ActionKind { Mask, Text, SetText, Type, Key, Caret, Select, Click, Clip, Property };

enum class Property {
  Enabled,
  Locked,
  PasswordChar,
  BackColor,
  ValMin,
  ValMax,
  SelStart,
  SelLength
};

/// A named key and the chord it stands for.
struct NamedKey {
  std::string_view Name;
  KeyChord Chord;
};

constexpr std::array<NamedKey, 19> kKeys{{
    {"BS", {PlayKey::Backspace}},
    {"DEL", {PlayKey::Delete}},
    {"ENTER", {PlayKey::Enter}},
    {"TAB", {PlayKey::Tab}},
    {"SHIFT+TAB", {PlayKey::Tab, true}},
    {"LEFT", {PlayKey::Left}},
    {"RIGHT", {PlayKey::Right}},
    {"HOME", {PlayKey::Home}},
    {"END", {PlayKey::End}},
    {"SHIFT+LEFT", {PlayKey::Left, true}},
    {"SHIFT+RIGHT", {PlayKey::Right, true}},
    {"SHIFT+HOME", {PlayKey::Home, true}},
    {"SHIFT+END", {PlayKey::End, true}},
    {"CTRL+A", {PlayKey::A, false, true}},
    {"CTRL+C", {PlayKey::C, false, true}},
    {"CTRL+V", {PlayKey::V, false, true}},
    {"CTRL+X", {PlayKey::X, false, true}},
    {"CTRL+Y", {PlayKey::Y, false, true}},
    {"CTRL+Z", {PlayKey::Z, false, true}},
}};

struct NamedProperty {
  std::string_view Name;
  Property Which;
};

constexpr std::array<NamedProperty, 8> kProperties{{
    {"Enabled", Property::Enabled},
    {"Locked", Property::Locked},
    {"PasswordChar", Property::PasswordChar},
    {"BackColor", Property::BackColor},
    {"ValMin", Property::ValMin},
    {"ValMax", Property::ValMax},
    {"SelStart", Property::SelStart},
    {"SelLength", Property::SelLength},
}};

/// One action of the script, checked and converted before the control exists.
struct Action {
  std::string Source;
  ActionKind Kind = ActionKind::Mask;
  Property Which = Property::Enabled;
  std::u16string Text;
  NamedKey Key{};
  int64_t First = 0;
  int64_t Second = 0;
  double Number = 0;
  bool Flag = false;
};

struct PlayOptions {
  LocaleOptions Locale;
  bool Design = false;
  std::string Host = "reference";
  std::vector<std::string> Actions;
};

#ifdef MKVORN_TOOL_QT
const std::vector<std::string> kHosts{"reference", "qt"};
constexpr const char* kHostHelp =
    "the host of the control: reference (the headless host) or qt (a shown, focused widget on "
    "Qt's offscreen platform, typed into with real key events)";
#else
const std::vector<std::string> kHosts{"reference"};
constexpr const char* kHostHelp =
    "the host of the control: reference (the headless host; this build has no Qt host)";
#endif

constexpr std::string_view kActionHelp =
    R"(Actions, applied in order, each printing one line of JSON:
  mask=M          assign Mask (M may be empty)
  text=T          write the Text property
  settext=T       call SetText(T)
  type=CHARS      type each character (one beyond U+FFFF too) as one keystroke into the
                  focused box
  key=NAME        BS, DEL, ENTER, LEFT, RIGHT, HOME, END, SHIFT+LEFT, SHIFT+RIGHT,
                  SHIFT+HOME, SHIFT+END, CTRL+A (select all), CTRL+C, CTRL+V,
                  CTRL+X, CTRL+Z (undo), CTRL+Y (redo); TAB and SHIFT+TAB move the
                  focus to a second control without a mask and back, selecting the
                  whole text of the box they enter
  caret=N         the active box's selection start := N (no control events)
  select=S,L      the active box's selection start := S, then its length := L
  click=N         a press and release of the left mouse button on character N of the
                  active box: the control takes the focus and the caret goes there,
                  in a character mask never past the first blank input position; its
                  MouseDown and MouseUp show the button and shift only, as where a
                  character lies depends on the host's font
  clip=T          put T on the host clipboard
  prop=NAME=VAL   set Enabled, Locked (True/False), PasswordChar, BackColor (decimal,
                  0x... or &H...), ValMin, ValMax (numbers with "." as decimal point),
                  SelStart or SelLength

Each line holds, in this order: "action", "box" (the first control's active box), "text",
"selStart" and "selLength" of that box as the host shows it, the control's "Text" and "GetText", the "events" the control
raised during the action, and "state" ("EditBuffer", "CaretPos", "DecimalEntry", "MaxLength").
A failing action prints {"action":...,"error":{"number":N,"description":...,"source":...}}
instead, and the run goes on. Exit status: 0, 1 when an action failed, 2 for a malformed
command line (nothing is run).)";

// Letters are folded only in ASCII, by adding 32 to 'A'..'Z' ('T' is 84, 't' is 116), so "TRUE"
// and "true" match; any other byte, including each byte of a UTF-8 sequence, must be equal as it
// stands.
bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

// The text must be a whole integer for parseInteger; otherwise the script is rejected as a usage
// error that names the action it came from.
int64_t integerArgument(std::string_view text, const std::string& action) {
  const std::optional<int64_t> value = parseInteger(text);
  if (!value) {
    throw UsageError("\"" + std::string(text) + "\" is not an integer in " + action);
  }
  return *value;
}

/// A colour written in decimal, as 0x... or as &H...; hexadecimal digits are read as the
/// colour's bits, and values too large for 64 bits are held at the top so that they overflow.
int64_t colourArgument(std::string_view text, const std::string& action) {
  // The prefix counts only with at least one character after it: requiring a size above 2 also
  // makes digits.front() below safe to read.
  const bool hex = text.size() > 2 && ((text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) ||
                                       (text[0] == '&' && (text[1] == 'h' || text[1] == 'H')));
  if (!hex) {
    if (const std::optional<int64_t> value = parseInteger(text)) {
      return *value;
    }
    throw UsageError("\"" + std::string(text) + "\" is not a colour in " + action);
  }
  const std::string_view digits = text.substr(2);
  uint64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  // The whole rest must be read as hexadecimal, and a sign right after the prefix is refused, so
  // "0xFFg", "&H-1" and "0x+1" are all rejected.
  if (end != digits.data() + digits.size() || digits.front() == '+' || digits.front() == '-') {
    throw UsageError("\"" + std::string(text) + "\" is not a colour in " + action);
  }
  // A value out of range, such as 17 digits of F, or one above INT64_MAX, such as
  // 0x8000000000000000, becomes INT64_MAX; colourValue then rejects it with an overflow error when
  // the action runs, not at parse time.
  if (ec == std::errc::result_out_of_range || value > static_cast<uint64_t>(INT64_MAX)) {
    return INT64_MAX;
  }
  return static_cast<int64_t>(value);
}

/// A number with "." as decimal point: sign, digits, optional fraction and exponent.
double numberArgument(std::string_view text, const std::string& action) {
  // At most one leading sign is stripped, so a second sign, as in "+-1" or "--2", fails the check
  // on the next line.
  std::string_view body = text;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    body.remove_prefix(1);
  }
  bool wellFormed = !body.empty() && body.front() != '+' && body.front() != '-';
  size_t digits = 0;
  // Only the part before the exponent is scanned: it may hold digits and '.', and at least one
  // digit is needed, so "." and "e5" fail. A second point, as in "1.2.3", passes this scan but
  // stops from_chars early.
  for (const char c : body.substr(0, body.find_first_of("eE"))) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c != '.') {
      wellFormed = false;
    }
  }
  double value = 0;
  // std::from_chars takes no leading '+', so it is skipped here; a leading '-' is left for
  // from_chars to read.
  const char* first = text.data() + (!text.empty() && text.front() == '+' ? 1 : 0);
  const char* last = text.data() + text.size();
  const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
  // An out-of-range result such as 1e999 fails through ec, and the finiteness check keeps any
  // non-finite value out of ValMin and ValMax.
  if (!wellFormed || digits == 0 || end != last || ec != std::errc() || !std::isfinite(value)) {
    throw UsageError("\"" + std::string(text) + "\" is not a number in " + action);
  }
  return value;
}

// The split is at the first '=', so the value may itself hold '=': prop=PasswordChar== gives the
// name PasswordChar and the value "=".
void parseProperty(std::string_view assignment, Action& action) {
  const size_t eq = assignment.find('=');
  if (eq == std::string_view::npos) {
    throw UsageError("prop= needs NAME=VALUE: " + action.Source);
  }
  const std::string_view name = assignment.substr(0, eq);
  const std::string_view value = assignment.substr(eq + 1);
  const NamedProperty* found = nullptr;
  // Names are compared with their case as it stands, so "enabled" is unknown; the names are
  // distinct, so at most one entry matches.
  for (const NamedProperty& property : kProperties) {
    if (property.Name == name) {
      found = &property;
    }
  }
  if (found == nullptr) {
    throw UsageError("unknown property \"" + std::string(name) + "\" in " + action.Source);
  }
  action.Which = found->Which;
  switch (found->Which) {
    case Property::Enabled:
    case Property::Locked:
      if (!equalsNoCase(value, "true") && !equalsNoCase(value, "false")) {
        throw UsageError(std::string(name) + " takes True or False: " + action.Source);
      }
      action.Flag = equalsNoCase(value, "true");
      break;
    case Property::PasswordChar:
      // The PasswordChar text is only converted here; any rule on its length is left to the
      // control, which raises any error when the action runs.
      action.Text = utf16FromArgument(value, action.Source);
      break;
    case Property::BackColor:
      action.First = colourArgument(value, action.Source);
      break;
    case Property::ValMin:
    case Property::ValMax:
      action.Number = numberArgument(value, action.Source);
      break;
    case Property::SelStart:
    case Property::SelLength:
      // The integer is kept at 64 bits and narrowed to 16 bits only in applyProperty, so
      // SelStart=70000 parses, then fails as that action's error line.
      action.First = integerArgument(value, action.Source);
      break;
  }
}

/// Checks and converts one action; a malformed one throws UsageError.
Action parseAction(const std::string& source) {
  Action action;
  action.Source = source;
  // Validity is checked before anything else, and the message does not quote the invalid text.
  if (!isValidUtf8(source)) {
    throw UsageError("an action is not valid UTF-8");
  }
  // The verb ends at the first '=', so "text==a" writes "=a" and "mask=" assigns an empty mask; an
  // argument with no '=' is rejected as unknown.
  const size_t eq = source.find('=');
  if (eq == std::string::npos) {
    throw UsageError("unknown action \"" + source + "\"");
  }
  const std::string_view verb = std::string_view(source).substr(0, eq);
  const std::string_view rest = std::string_view(source).substr(eq + 1);
  // Verbs are compared with their case as it stands.
  if (verb == "mask" || verb == "text" || verb == "settext" || verb == "clip") {
    action.Kind = verb == "mask"   ? ActionKind::Mask
                  : verb == "text" ? ActionKind::Text
                  : verb == "clip" ? ActionKind::Clip
                                   : ActionKind::SetText;
    action.Text = utf16FromArgument(rest, source);
  } else if (verb == "type") {
    action.Kind = ActionKind::Type;
    action.Text = utf16FromArgument(rest, source);
    for (const char16_t ch : action.Text) {
      // The check is on UTF-16 units: C0 controls, DEL and the C1 range are refused, while
      // surrogate units (0xD800 and above) pass; Backspace and Enter go through key= instead.
      if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F)) {
        throw UsageError("type= takes no control characters: " + source);
      }
    }
  } else if (verb == "key") {
    action.Kind = ActionKind::Key;
    const NamedKey* found = nullptr;
    // Key names match only in upper case, so "key=bs" is an unknown key.
    for (const NamedKey& key : kKeys) {
      if (key.Name == rest) {
        found = &key;
      }
    }
    if (found == nullptr) {
      throw UsageError("unknown key \"" + std::string(rest) + "\"");
    }
    action.Key = *found;
  } else if (verb == "caret") {
    action.Kind = ActionKind::Caret;
    action.First = integerArgument(rest, source);
  } else if (verb == "click") {
    action.Kind = ActionKind::Click;
    action.First = integerArgument(rest, source);
  } else if (verb == "select") {
    action.Kind = ActionKind::Select;
    // Start and length are split at the first comma; each half must be an integer on its own.
    const size_t comma = rest.find(',');
    if (comma == std::string_view::npos) {
      throw UsageError("select= takes START,LENGTH: " + source);
    }
    action.First = integerArgument(rest.substr(0, comma), source);
    action.Second = integerArgument(rest.substr(comma + 1), source);
  } else if (verb == "prop") {
    action.Kind = ActionKind::Property;
    parseProperty(rest, action);
  } else {
    throw UsageError("unknown action \"" + source + "\"");
  }
  return action;
}

/// A colour value as the container hands it over: a 32-bit number, signed or not.
host::Colour colourValue(int64_t value) {
  // Both the signed and the unsigned 32-bit ranges are accepted: -1 becomes 0xFFFFFFFF by the
  // modular cast, 0xFFFFFFFF passes as it is, and 4294967296 raises the overflow error.
  if (value < INT32_MIN || value > static_cast<int64_t>(UINT32_MAX)) {
    raiseError(kErrOverflow);
  }
  return host::Colour{static_cast<uint32_t>(value)};
}

/// The characters of `text`, each as one unit or, beyond U+FFFF, as its surrogate pair.
std::vector<std::u16string_view> charactersOf(std::u16string_view text) {
  // An unpaired surrogate gets an entry of one unit by itself; for example, "a" followed by
  // U+1F600 gives "a" and a two-unit entry.
  std::vector<std::u16string_view> characters;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() &&
                      text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    characters.push_back(text.substr(i, pair ? 2 : 1));
    // Together with the loop's own increment, this steps past the low half of a pair.
    i += pair ? 1 : 0;
  }
  return characters;
}

void applyProperty(PlayHost& host, const Action& action) {
  switch (action.Which) {
    case Property::Enabled:
      host.setEnabled(action.Flag);
      break;
    case Property::Locked:
      host.setLocked(action.Flag);
      break;
    case Property::PasswordChar:
      host.setPasswordChar(action.Text);
      break;
    case Property::BackColor:
      host.setBackColor(colourValue(action.First));
      break;
    case Property::ValMin:
      host.setValMin(action.Number);
      break;
    case Property::ValMax:
      host.setValMax(action.Number);
      break;
    // The property is 16-bit: a value that does not fit overflows before the setter runs,
    // so it fails in a designer too, where the setter itself would do nothing.
    case Property::SelStart:
      host.setSelStart(toInt16Checked(action.First));
      break;
    case Property::SelLength:
      host.setSelLength(toInt16Checked(action.First));
      break;
  }
}

// Any step may throw mkvorn::Error; runPlay turns that into the action's error line and goes on
// with the next action.
void apply(PlayHost& host, const Action& action) {
  switch (action.Kind) {
    case ActionKind::Mask:
      host.setMask(action.Text);
      break;
    case ActionKind::Text:
      host.setText(action.Text);
      break;
    case ActionKind::SetText:
      host.callSetText(action.Text);
      break;
    case ActionKind::Type:
      // Each character is its own keystroke, so when one fails, the characters before it stay
      // typed and those after it are not sent.
      for (const std::u16string_view character : charactersOf(action.Text)) {
        host.type(character);
      }
      break;
    case ActionKind::Key:
      host.press(action.Key.Chord);
      break;
    case ActionKind::Caret:
      // The null length sets only the start; the 64-bit value is narrowed to 32 bits with a check,
      // so a value that does not fit fails as this action's error.
      host.placeSelection(toInt32Checked(action.First), nullptr);
      break;
    case ActionKind::Select: {
      // The length is narrowed before the start, and it is passed by address because the host's
      // length parameter is optional.
      const int32_t length = toInt32Checked(action.Second);
      host.placeSelection(toInt32Checked(action.First), &length);
      break;
    }
    case ActionKind::Click:
      host.click(toInt32Checked(action.First));
      break;
    case ActionKind::Clip:
      host.setClipboard(action.Text);
      break;
    case ActionKind::Property:
      applyProperty(host, action);
      break;
  }
}

/// Cuts X and Y from the mouse events among `events`: MouseDown(1,0,X,Y) becomes MouseDown(1,0).
/// Where a character lies, and so where a click on it is, depends on the host's font.
void dropMousePositions(std::vector<std::string>& events) {
  // For example, "MouseDown(1,0,12,5)" keeps the text up to its second comma and its closing
  // parenthesis, giving "MouseDown(1,0)". An event with fewer than two commas is left as it is,
  // and starts_with first ensures back() never reads an empty string.
  for (std::string& event : events) {
    if (!event.starts_with("Mouse") || event.back() != ')') {
      continue;
    }
    const size_t buttonEnd = event.find(',');
    const size_t shiftEnd =
        buttonEnd == std::string::npos ? buttonEnd : event.find(',', buttonEnd + 1);
    if (shiftEnd != std::string::npos) {
      event.erase(shiftEnd, event.size() - 1 - shiftEnd);
    }
  }
}

/// The line that reports the state after an action.
std::string stateLine(PlayHost& host, const std::string& source,
                      const std::vector<std::string>& events) {
  // The box fields come from what the host shows, while Text, GetText and the state fields come
  // from the control; the keys follow the order listed in kActionHelp.
  const ShownBox box = host.shownBox();
  maskVorn& control = host.control();
  const mask::State& state = control.state();
  std::string line = "{\"action\":" + jsonString(std::string_view(source));
  line += ",\"box\":";
  line += box.IsNumberBox ? "\"txtNumber\"" : "\"txtText\"";
  line += ",\"text\":" + jsonString(box.Text);
  line += ",\"selStart\":" + std::to_string(box.SelStart);
  line += ",\"selLength\":" + std::to_string(box.SelLength);
  line += ",\"Text\":" + jsonString(control.Text());
  line += ",\"GetText\":" + jsonString(control.GetText());
  line += ",\"events\":[";
  for (size_t i = 0; i < events.size(); ++i) {
    line += (i == 0 ? "" : ",") + jsonString(std::string_view(events[i]));
  }
  line += "],\"state\":{\"EditBuffer\":" + jsonString(state.EditBuffer);
  line += ",\"CaretPos\":" + std::to_string(state.CaretPos);
  line += ",\"DecimalEntry\":";
  line += state.DecimalEntry ? "true" : "false";
  // MaxLength is the box's, though it is printed inside "state".
  line += ",\"MaxLength\":" + std::to_string(box.MaxLength) + "}}";
  return line;
}

std::string errorLine(std::string_view source, const Error& error) {
  return "{\"action\":" + jsonString(source) + ",\"error\":" + jsonError(error) + "}";
}

// When the build has no Qt host, or for "reference", the headless host is built; it is given the
// locale by reference, so the locale must outlive it.
std::unique_ptr<PlayHost> makeHost(const PlayOptions& options,
                                   std::shared_ptr<const host::Locale> locale) {
#ifdef MKVORN_TOOL_QT
  if (options.Host == "qt") {
    return makeQtPlayHost(std::move(locale), options.Design);
  }
#endif
  return makeHeadlessPlayHost(*locale, options.Design);
}

// Every action is parsed before any host exists, so a malformed argument anywhere prints only the
// usage error and runs nothing.
int runPlay(const PlayOptions& options) {
  std::shared_ptr<const host::Locale> locale;
  std::vector<Action> actions;
  try {
    locale = makeLocale(options.Locale);
    actions.reserve(options.Actions.size());
    for (const std::string& source : options.Actions) {
      actions.push_back(parseAction(source));
    }
  } catch (const UsageError& error) {
    printUsageError(std::cerr, error.what());
    return kExitUsage;
  }

  // The host is declared after the locale, so it is destroyed first; the headless host needs the
  // locale to outlive it.
  std::unique_ptr<PlayHost> host;
  try {
    host = makeHost(options, locale);
  } catch (const Error& error) {
    // Without a control there is nothing to apply the actions to.
    std::cout << errorLine("(start-up)", error) << std::endl;
    return kExitFailed;
  }
  int status = kExitOk;
  for (const Action& action : actions) {
    try {
      apply(*host, action);
      // Events are taken right after the action, so each line shows only the events that action
      // raised.
      std::vector<std::string> events = host->takeEvents();
      if (action.Kind == ActionKind::Click) {
        dropMousePositions(events);
      }
      // The lines end with '\n', not std::endl, and are flushed once after the loop.
      std::cout << stateLine(*host, action.Source, events) << '\n';
    } catch (const Error& error) {
      // The failed action's events are thrown away, so they do not show up in the next action's
      // line.
      host->takeEvents();
      std::cout << errorLine(action.Source, error) << '\n';
      status = kExitFailed;
    }
  }
  std::cout.flush();
  return status;
}

}  // namespace

void addPlayCommand(CLI::App& app, int& exitCode) {
  CLI::App* play =
      app.add_subcommand("play", "Drive one control on the headless host with a script of actions");
  // The options are shared so that they outlive this function: CLI11 fills them, and the callback
  // reads them later.
  auto options = std::make_shared<PlayOptions>();
  addLocaleOptions(*play, options->Locale);
  play->add_flag("--design", options->Design, "run as in a designer (ambient user mode False)");
  play->add_option("--host", options->Host, kHostHelp)
      ->check(CLI::IsMember(kHosts))
      ->capture_default_str();
  // At least one action is required; without one, CLI11 rejects the command line.
  play->add_option("ACTION", options->Actions, "the actions, applied in order")->required();
  play->footer(std::string(kActionHelp));
  // exitCode is set only when the play subcommand runs.
  play->callback([options, &exitCode] { exitCode = runPlay(*options); });
}

}  // namespace mkvorn::tools
