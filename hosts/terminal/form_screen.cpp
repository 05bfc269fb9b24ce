#include "mkvorn/hosts/terminal/form_screen.h"

#include "mkvorn/host/error.h"
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/json/form_file.h"
#include "mkvorn/hosts/terminal/field_view.h"
#include "mkvorn/hosts/terminal/form_messages.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

// The curses names stay functions; as macros they would clash with the standard library's
// erase, clear and move.
#ifndef NCURSES_NOMACROS
#  define NCURSES_NOMACROS
#endif
#include <curses.h>

namespace mkvorn::terminal {

namespace {

// A signal handler can reach nothing but a flag of static storage.
volatile std::sig_atomic_t g_endingSignal = 0;

extern "C" void noteEndingSignal(int signal) {
  g_endingSignal = signal;
}

constexpr std::array<int, 4> kEndingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// How often the input loop looks at the signal flag while no key comes, in milliseconds.
constexpr int kPollMilliseconds = 100;
// How long a lone Esc waits for the rest of an escape sequence, in milliseconds.
constexpr int kEscapeDelay = 25;

// Codes of our own for the two ends of a bracketed paste.
constexpr int kPasteBegin = KEY_MAX + 1;
constexpr int kPasteEnd = KEY_MAX + 2;
// A terminal sends a paste all at once: a pause this long means that its end was lost, and the
// paste is taken as ended, so that no key is taken for pasted text for longer.
constexpr int kPastePauseMilliseconds = 500;
// The most characters (UTF-16 units) of one paste; the rest of a longer paste is dropped.
constexpr size_t kMaxPasteUnits = size_t{64} * 1024;

constexpr std::string_view kBracketedPasteOn = "\033[?2004h";
constexpr std::string_view kBracketedPasteOff = "\033[?2004l";

/// An escape sequence and the key it stands for.
struct KeySequence {
  const char* Sequence;
  int Code;
};

// Sequences that terminals send but their terminfo entries often leave out: the paste brackets,
// the xterm forms of Shift+arrows, Home and End, and the other common Home and End forms.
constexpr std::array<KeySequence, 16> kExtraKeys{{
    {"\033[200~", kPasteBegin},
    {"\033[201~", kPasteEnd},
    {"\033[1;2D", KEY_SLEFT},
    {"\033[1;2C", KEY_SRIGHT},
    {"\033[1;2H", KEY_SHOME},
    {"\033[1;2F", KEY_SEND},
    {"\033[H", KEY_HOME},
    {"\033[F", KEY_END},
    {"\033OH", KEY_HOME},
    {"\033OF", KEY_END},
    {"\033[1~", KEY_HOME},
    {"\033[4~", KEY_END},
    {"\033[7~", KEY_HOME},
    {"\033[8~", KEY_END},
    {"\033[3~", KEY_DC},
    {"\033[Z", KEY_BTAB},
}};

/// A key code of curses and the editing key it is, with Shift or without.
struct EditKeyCode {
  int Code;
  EditKey Key;
  bool Shift;
};

constexpr std::array<EditKeyCode, 12> kEditKeyCodes{{
    {KEY_BACKSPACE, EditKey::Backspace, false},
    {KEY_DC, EditKey::Delete, false},
    {KEY_LEFT, EditKey::Left, false},
    {KEY_RIGHT, EditKey::Right, false},
    {KEY_HOME, EditKey::Home, false},
    {KEY_END, EditKey::End, false},
    {KEY_SLEFT, EditKey::Left, true},
    {KEY_SRIGHT, EditKey::Right, true},
    {KEY_SHOME, EditKey::Home, true},
    {KEY_SEND, EditKey::End, true},
    {KEY_A1, EditKey::Home, false},
    {KEY_C1, EditKey::End, false},
}};

constexpr char32_t kCtrlA = 1;
constexpr char32_t kCtrlC = 3;
constexpr char32_t kBackspaceChar = 8;
constexpr char32_t kTab = 9;
constexpr char32_t kLineFeed = 10;
constexpr char32_t kCarriageReturn = 13;
constexpr char32_t kCtrlV = 22;
constexpr char32_t kCtrlX = 24;
constexpr char32_t kCtrlY = 25;
constexpr char32_t kCtrlZ = 26;
constexpr char32_t kEscape = 27;
constexpr char32_t kDeleteChar = 127;

// One line that fits an 80-column terminal; Shift+Tab and Shift+arrows go without saying.
constexpr std::string_view kHelp =
    "Tab: field  Ctrl+A/C/X/V/Z/Y: all/copy/cut/paste/undo/redo  F2: save  Esc: quit";

void writeToTerminal(std::string_view text) {
  // Only for the few mode switches curses knows nothing of; a short write to a terminal is not
  // worth retrying.
  [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
}

std::wstring wide(std::string_view utf8) {
  std::wstring out;
  const std::u16string units = mkvorn::fromUtf8(utf8);
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      const char32_t high = unit - 0xD800U;
      const char32_t low = units[i + 1] - 0xDC00U;
      out.push_back(static_cast<wchar_t>(0x10000U + (high << 10U) + low));
      ++i;
      continue;
    }
    out.push_back(static_cast<wchar_t>(unit));
  }
  return out;
}

// The cells curses gives a character of a caption or a message line.
int cellsOf(wchar_t ch) {
  const int cells = ::wcwidth(ch);
  return cells < 0 ? 1 : cells;
}

int displayWidth(std::string_view utf8) {
  int width = 0;
  for (const wchar_t ch : wide(utf8)) {
    width += cellsOf(ch);
  }
  return width;
}

/// Writes `text` from (row, column), cut at the edges of the screen; `column` is negative for a
/// text that starts left of the screen.
void putText(int row, int column, std::string_view text, attr_t attributes = A_NORMAL) {
  std::wstring shown = wide(text);
  size_t hidden = 0;
  for (; column < 0 && hidden < shown.size(); ++hidden) {
    column += cellsOf(shown[hidden]);
  }
  shown.erase(0, hidden);
  const int room = getmaxx(stdscr) - column;
  if (column < 0 || room <= 0 || row < 0 || row >= getmaxy(stdscr)) {
    return;
  }
  // Cut where the cells run out, a two-cell character too, so that nothing wraps to the next row.
  size_t fits = 0;
  for (int cells = 0; fits < shown.size() && cells + cellsOf(shown[fits]) <= room; ++fits) {
    cells += cellsOf(shown[fits]);
  }
  attr_set(attributes, 0, nullptr);
  mvaddnwstr(row, column, shown.c_str(), static_cast<int>(fits));
  attr_set(A_NORMAL, 0, nullptr);
}

/// "  ↓ 3 fields below", for the fields of a form scrolled out of view.
std::string fieldsOutOfView(size_t count, std::string_view arrow, std::string_view where) {
  return "  " + std::string(arrow) + " " + std::to_string(count) +
         (count == 1 ? " field " : " fields ") + std::string(where);
}

/// Draws the character of `shown`, `cells` wide, with its combining characters, at (row,
/// column). A character that the right edge of the screen would cut is drawn as a blank.
void putCell(int row, int column, const FieldCell& shown, int cells, attr_t attributes,
             short pair) {
  if (column < 0 || column >= getmaxx(stdscr)) {
    return;
  }
  const bool fits = column + cells <= getmaxx(stdscr);
  std::array<wchar_t, CCHARW_MAX + 1> text{};
  text[0] = fits ? static_cast<wchar_t>(shown.Char) : L' ';
  for (size_t i = 0; fits && i < shown.Combining.size() && i + 1 < CCHARW_MAX; ++i) {
    text[i + 1] = static_cast<wchar_t>(shown.Combining[i]);
  }
  cchar_t cell{};
  setcchar(&cell, text.data(), attributes, pair, nullptr);
  mvadd_wch(row, column, &cell);
}

/// Puts curses in charge of the terminal and hands it back when it goes, also when an error or a
/// signal ends the run.
class TerminalGuard {
 public:
  TerminalGuard() {
    g_endingSignal = 0;
    struct sigaction action {};
    action.sa_handler = noteEndingSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a signal wakes the input loop at once.
    for (size_t i = 0; i < kEndingSignals.size(); ++i) {
      sigaction(kEndingSignals[i], &action, &m_oldActions[i]);
    }

    // curses draws wide characters only under the user's character set; an unset locale is
    // taken as UTF-8, which terminals speak today.
    if (const char* current = std::setlocale(LC_CTYPE, nullptr); current != nullptr) {
      m_oldCtype = current;
    }
    const char* chosen = std::setlocale(LC_CTYPE, "");
    if (chosen == nullptr || std::strcmp(chosen, "C") == 0 || std::strcmp(chosen, "POSIX") == 0) {
      std::setlocale(LC_CTYPE, "C.UTF-8");
    }

    m_screen = newterm(nullptr, stdout, stdin);
    if (m_screen == nullptr) {
      restoreSignalsAndLocale();
      const char* term = std::getenv("TERM");
      throw std::runtime_error(std::string("cannot use the terminal (TERM=") +
                               (term != nullptr ? term : "") + ")");
    }
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    set_escdelay(kEscapeDelay);
    wtimeout(stdscr, kPollMilliseconds);
    for (const KeySequence& key : kExtraKeys) {
      define_key(key.Sequence, key.Code);
    }
    mousemask(BUTTON1_PRESSED, nullptr);
    mouseinterval(0);
    // Colours only where the terminal's own default colours stay for everything else. A
    // terminal of more than 256 colours numbers them by their red, green and blue past the first
    // eight, which are the basic colours.
    if (has_colors() && start_color() == OK && use_default_colors() == OK) {
      m_colours = COLORS > 256 ? 8 : COLORS;
    }
    writeToTerminal(kBracketedPasteOn);
  }

  ~TerminalGuard() {
    writeToTerminal(kBracketedPasteOff);
    endwin();
    delscreen(m_screen);
    restoreSignalsAndLocale();
  }

  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;
  TerminalGuard(TerminalGuard&&) = delete;
  TerminalGuard& operator=(TerminalGuard&&) = delete;

  /// How many colours the terminal shows; 0 without colour.
  int colours() const { return m_colours; }

 private:
  void restoreSignalsAndLocale() {
    for (size_t i = 0; i < kEndingSignals.size(); ++i) {
      sigaction(kEndingSignals[i], &m_oldActions[i], nullptr);
    }
    if (!m_oldCtype.empty()) {
      std::setlocale(LC_CTYPE, m_oldCtype.c_str());
    }
  }

  SCREEN* m_screen = nullptr;
  std::array<struct sigaction, kEndingSignals.size()> m_oldActions{};
  std::string m_oldCtype;
  int m_colours = 0;
};

/// The colour pairs of curses that the fields use, each made once when first needed.
class ColourPairs {
 public:
  explicit ColourPairs(int colours) : m_colours(colours) {}

  /// The pair that draws a field with background colour `backColor`; 0, the terminal's default
  /// colours, when the terminal has no colour near it or no pair is left.
  short pairFor(host::Colour backColor) {
    const CellColours colours = fieldColours(backColor, m_colours);
    if (colours.Background < 0) {
      return 0;
    }
    for (size_t i = 0; i < m_made.size(); ++i) {
      if (m_made[i].Background == colours.Background &&
          m_made[i].Foreground == colours.Foreground) {
        return static_cast<short>(i + 1);
      }
    }
    const auto pair = static_cast<short>(m_made.size() + 1);
    if (pair >= COLOR_PAIRS || init_pair(pair, static_cast<short>(colours.Foreground),
                                         static_cast<short>(colours.Background)) != OK) {
      return 0;
    }
    m_made.push_back(colours);
    return pair;
  }

 private:
  int m_colours;
  std::vector<CellColours> m_made;
};

/// The form on the screen and the loop that reads the terminal's input.
class FormScreen {
 public:
  FormScreen(FormSession& session, int colours) : m_session(session), m_pairs(colours) {
    if (!session.warnings().empty()) {
      m_message = loadWarningMessage(session.path().string(), session.warnings(), getmaxx(stdscr));
    }
  }

  int run() {
    while (!m_quit) {
      if (g_endingSignal != 0) {
        return g_endingSignal;
      }
      if (m_redraw) {
        draw();
        m_redraw = false;
      }
      wint_t input = 0;
      const int kind = wget_wch(stdscr, &input);
      if (kind == ERR) {
        continue;
      }
      m_redraw = true;
      if (kind == KEY_CODE_YES) {
        onKeyCode(static_cast<int>(input));
      } else {
        onCharacter(static_cast<char32_t>(input));
      }
    }
    return 0;
  }

 private:
  void onCharacter(char32_t ch) {
    if (m_confirmingQuit) {
      answerQuit(ch == U'y' || ch == U'Y');
      return;
    }
    if (m_confirmingSave) {
      answerSave(ch == U'y' || ch == U'Y');
      return;
    }
    m_message.clear();
    if (ch == kEscape) {
      onEscape();
      return;
    }
    if (!m_layout.Fits) {
      return;
    }
    switch (ch) {
      case kTab:
      case kLineFeed:
      case kCarriageReturn:
        moveFocus(&FormSession::focusNext);
        return;
      case kBackspaceChar:
      case kDeleteChar:
        edit(EditKey::Backspace, false);
        return;
      case kCtrlC:
        edit(EditKey::Copy, false);
        return;
      case kCtrlX:
        edit(EditKey::Cut, false);
        return;
      case kCtrlV:
        edit(EditKey::Paste, false);
        return;
      case kCtrlA:
        edit(EditKey::SelectAll, false);
        return;
      case kCtrlZ:
        edit(EditKey::Undo, false);
        return;
      case kCtrlY:
        edit(EditKey::Redo, false);
        return;
      default:
        break;
    }
    if (ch < 0x20) {
      return;
    }
    m_session.typeChar(ch);
    m_message = m_session.notice();
  }

  void onKeyCode(int code) {
    if (code == KEY_RESIZE) {
      return;
    }
    if (m_confirmingQuit) {
      answerQuit(false);
      return;
    }
    if (m_confirmingSave) {
      answerSave(false);
      return;
    }
    m_message.clear();
    if (!m_layout.Fits) {
      return;
    }
    switch (code) {
      case KEY_BTAB:
      case KEY_UP:
        moveFocus(&FormSession::focusPrevious);
        return;
      case KEY_DOWN:
      case KEY_ENTER:
        moveFocus(&FormSession::focusNext);
        return;
      case KEY_F(2):
        save();
        return;
      case KEY_MOUSE:
        onMouse();
        return;
      case kPasteBegin:
        onPaste();
        return;
      default:
        break;
    }
    for (const EditKeyCode& key : kEditKeyCodes) {
      if (key.Code == code) {
        edit(key.Key, key.Shift);
        return;
      }
    }
  }

  void moveFocus(void (FormSession::*move)()) {
    const std::optional<size_t> left = m_session.focus();
    (m_session.*move)();
    m_message = m_session.notice();
    sayWhyLeftIsInvalid(left);
  }

  /// A field whose value is not acceptable says why as the focus leaves it, unless the action
  /// that moved the focus had more to say.
  void sayWhyLeftIsInvalid(std::optional<size_t> left) {
    if (m_message.empty() && left && m_session.focus() != left) {
      m_message = m_session.validityMessage(*left);
    }
  }

  void edit(EditKey key, bool shift) {
    m_session.pressKey(key, shift);
    m_message = m_session.notice();
  }

  void onEscape() {
    // A sequence curses does not know arrives as Esc followed at once by the rest of it; that is
    // no Esc of the user's, so the rest is read and dropped.
    wtimeout(stdscr, 0);
    wint_t next = 0;
    int kind = wget_wch(stdscr, &next);
    const bool sequence = kind != ERR;
    if (sequence && kind == OK && (next == L'[' || next == L'O')) {
      do {
        kind = wget_wch(stdscr, &next);
      } while (kind == OK && !(next >= 0x40 && next <= 0x7E));
    }
    wtimeout(stdscr, kPollMilliseconds);
    if (sequence) {
      return;
    }
    if (!m_session.modified()) {
      m_quit = true;
      return;
    }
    m_confirmingQuit = true;
    m_message = "There are unsaved changes. Quit without saving? (y/n)";
  }

  void answerQuit(bool yes) {
    m_confirmingQuit = false;
    m_quit = yes;
    m_message = yes ? "" : "Not quitting. F2 saves the form.";
  }

  void save(json::OnConflict conflicts = json::OnConflict::Refuse) {
    const std::string path = m_session.path().string();
    const int width = getmaxx(stdscr);
    try {
      m_session.save(conflicts);
      m_message =
          savedMessage(path, m_session.hasPasswordFields(), m_session.unacceptableSummary(), width);
    } catch (const json::FormFileConflict& conflict) {
      m_confirmingSave = true;
      m_message = overwriteQuestion(path, conflict, width);
    } catch (const json::FormFileError& error) {
      m_message = notSavedMessage(path, error, width);
    } catch (const Error& error) {
      m_message = "Not saved: error " + std::to_string(error.number()) + ": " +
                  error.description() + " (" + error.source() + ")";
    }
  }

  void answerSave(bool yes) {
    m_confirmingSave = false;
    if (yes) {
      save(json::OnConflict::Overwrite);
      return;
    }
    m_message = "Not saved.";
  }

  // How a paste ended.
  enum class PasteEnd : uint8_t { Closed, Paused, Signal };

  void onPaste() {
    // Everything up to the closing bracket is the pasted text, control characters included (Esc,
    // F2 and Ctrl+C too, which is why the screen says that a paste is going on); a line break at
    // its end (a copied line) is left out.
    std::u16string text;
    bool cut = false;
    const PasteEnd end = readPaste(text, cut);
    if (end == PasteEnd::Signal) {
      return;
    }
    while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) {
      text.pop_back();
    }
    m_session.paste(text);
    m_message = m_session.notice();
    if (cut) {
      m_message = appendSentence(m_message, "Only the first " + groupedCount(kMaxPasteUnits) +
                                                " characters of the paste were taken.");
    }
    if (end == PasteEnd::Paused) {
      m_message = appendSentence(m_message,
                                 "The paste did not say where it ends; it was taken as "
                                 "ended after a pause of half a second.");
    }
  }

  // Reads a paste up to its closing bracket, or up to a pause in the input (a paste whose end
  // was lost), into `text`; `cut` tells that the paste was longer than kMaxPasteUnits.
  PasteEnd readPaste(std::u16string& text, bool& cut) {
    int pausedFor = 0;
    showPasting(0);
    for (;;) {
      wint_t input = 0;
      const int kind = wget_wch(stdscr, &input);
      if (kind == ERR) {
        if (g_endingSignal != 0) {
          return PasteEnd::Signal;
        }
        pausedFor += kPollMilliseconds;
        if (pausedFor >= kPastePauseMilliseconds) {
          return PasteEnd::Paused;
        }
        showPasting(text.size());
        continue;
      }
      pausedFor = 0;
      if (kind == KEY_CODE_YES) {
        if (static_cast<int>(input) == kPasteEnd) {
          return PasteEnd::Closed;
        }
        continue;
      }
      const auto ch = static_cast<char32_t>(input);
      const size_t units = ch > 0xFFFF ? 2 : 1;
      if (text.size() + units > kMaxPasteUnits) {
        cut = true;
        continue;
      }
      if (ch > 0xFFFF) {
        const char32_t offset = ch - 0x10000U;
        text.push_back(static_cast<char16_t>(0xD800U + (offset >> 10U)));
        text.push_back(static_cast<char16_t>(0xDC00U + (offset & 0x3FFU)));
      } else {
        text.push_back(static_cast<char16_t>(ch));
      }
    }
  }

  // Says on the screen that a paste is being read, and how much of it has come.
  void showPasting(size_t units) {
    m_message = "Pasting\u2026 (" + groupedCount(units) +
                " characters so far; keys go into the paste until it ends)";
    draw();
  }

  static std::string appendSentence(const std::string& message, const std::string& sentence) {
    return message.empty() ? sentence : message + " " + sentence;
  }

  static std::string groupedCount(size_t count) {
    std::string digits = std::to_string(count);
    for (size_t at = digits.size(); at > 3; at -= 3) {
      digits.insert(at - 3, 1, ',');
    }
    return digits;
  }

  void onMouse() {
    MEVENT event{};
    if (getmouse(&event) != OK || (event.bstate & BUTTON1_PRESSED) == 0) {
      return;
    }
    std::vector<FormField>& fields = m_session.fields();
    for (size_t i = 0; i < m_layout.Fields.size() && i < fields.size(); ++i) {
      const FieldPlace& place = m_layout.Fields[i];
      if (!place.Shown || event.y != place.Row || event.x < place.CaptionColumn ||
          event.x > place.FieldColumn + place.Width) {
        continue;
      }
      // A click on the caption or a bracket puts the caret at the nearest end of the text.
      const int cell = std::clamp(event.x - place.FieldColumn, 0, place.Width - 1);
      const FieldView view = viewField(fields[i].box(), fields[i].rightAligned(), place.Width);
      const auto length = static_cast<int32_t>(fields[i].box().text().size());
      const std::optional<size_t> left = m_session.focus();
      m_session.click(i, textPositionAt(view, cell, length));
      m_message = m_session.notice();
      sayWhyLeftIsInvalid(left);
      return;
    }
  }

  void draw() {
    werase(stdscr);
    const int rows = getmaxy(stdscr);
    const int columns = getmaxx(stdscr);
    std::vector<FieldShape> shapes;
    for (const FormField& field : m_session.fields()) {
      const auto length = static_cast<int32_t>(field.box().text().size());
      shapes.push_back(FieldShape{displayWidth(field.caption()),
                                  naturalWidth(field.control().state().MaxLen, length)});
    }
    m_layout = layoutForm(shapes, columns, rows, m_session.focus(), m_layout.Scroll);
    if (!m_layout.Fits) {
      drawTooSmall(columns, rows);
      wrefresh(stdscr);
      return;
    }

    std::string title = m_session.title() + "   " + m_session.path().string();
    if (m_session.modified()) {
      title += "   [modified]";
    }
    putText(m_layout.TitleRow, 0, title, A_BOLD);

    int caretRow = -1;
    int caretColumn = -1;
    std::vector<FormField>& fields = m_session.fields();
    for (size_t i = 0; i < fields.size(); ++i) {
      const bool focused = m_session.focus() == i;
      const FieldPlace& place = m_layout.Fields[i];
      if (!place.Shown) {
        continue;
      }
      const int caret = drawField(fields[i], place, focused, m_session.showsInvalid(i));
      if (focused) {
        caretRow = place.Row;
        caretColumn = place.FieldColumn + caret;
      }
    }
    // A form taller than the screen says how many fields are out of view, and where.
    if (m_layout.HiddenAbove > 0) {
      putText(m_layout.AboveRow, 0, fieldsOutOfView(m_layout.HiddenAbove, "\u2191", "above"),
              A_DIM);
    }
    if (m_layout.HiddenBelow > 0) {
      putText(m_layout.BelowRow, 0, fieldsOutOfView(m_layout.HiddenBelow, "\u2193", "below"),
              A_DIM);
    }

    // A message too long for its line goes on over the events line (and above, if it must):
    // the reason of a failure or a question is never cut. Without one, the line says why the
    // focused field's value is not acceptable, while it is not.
    std::string shownMessage = printableText(m_message);
    if (shownMessage.empty() && m_session.focus()) {
      shownMessage = m_session.validityMessage(*m_session.focus());
    }
    const std::vector<std::string> message = wrapMessage(shownMessage, columns);
    int messageRow = m_layout.MessageRow - std::max(0, static_cast<int>(message.size()) - 2);
    for (const std::string& line : message) {
      putText(messageRow++, 0, line, m_confirmingQuit || m_confirmingSave ? A_BOLD : A_NORMAL);
    }
    if (message.size() < 2) {
      putText(m_layout.EventsRow, 0, eventsLine(m_session.lastEvents(), columns), A_DIM);
    }
    std::string status = m_session.statusText();
    // The status line is a bar across the whole screen.
    status.append(static_cast<size_t>(std::max(columns - displayWidth(status), 0)), ' ');
    putText(m_layout.StatusRow, 0, status, A_REVERSE);
    putText(m_layout.HelpRow, 0, kHelp, A_DIM);

    if (caretRow >= 0) {
      curs_set(1);
      wmove(stdscr, caretRow, caretColumn);
    } else {
      curs_set(0);
    }
    wrefresh(stdscr);
  }

  /// Draws one field, with a "!" in the margin when `invalid`, and returns the cell of its caret.
  int drawField(const FormField& field, const FieldPlace& place, bool focused, bool invalid) {
    const box::EditBox& box = field.box();
    const bool disabled = !box.enabled() || !box.visible();
    const attr_t frame = focused ? A_BOLD : A_NORMAL;
    if (invalid) {
      putText(place.Row, place.CaptionColumn - kFormMargin, "!", A_BOLD);
    }
    putText(place.Row, place.CaptionColumn, field.caption(), frame | (disabled ? A_DIM : 0));
    putText(place.Row, place.FieldColumn - 1, "[", frame);
    const FieldView view = viewField(box, field.rightAligned(), place.Width);
    const short pair = m_pairs.pairFor(box.backColor());
    for (size_t cell = 0; cell < view.Cells.size(); ++cell) {
      const FieldCell& shown = view.Cells[cell];
      // The character of the cell before covers this one too.
      if (shown.RightHalf) {
        continue;
      }
      const bool twoCells = cell + 1 < view.Cells.size() && view.Cells[cell + 1].RightHalf;
      attr_t attributes = A_UNDERLINE;
      if (shown.Selected) {
        attributes |= A_REVERSE;
      }
      if (shown.StandIn || disabled) {
        attributes |= A_DIM;
      }
      putCell(place.Row, place.FieldColumn + static_cast<int>(cell), shown, twoCells ? 2 : 1,
              attributes, pair);
    }
    putText(place.Row, place.FieldColumn + place.Width, "]", frame);
    if (disabled) {
      putText(place.Row, place.FieldColumn + place.Width + 1, " (disabled)", A_DIM);
    } else if (box.locked()) {
      putText(place.Row, place.FieldColumn + place.Width + 1, " (locked)");
    }
    return view.Caret;
  }

  void drawTooSmall(int columns, int rows) {
    curs_set(0);
    std::string text = "The terminal is too small for this form. It needs " +
                       std::to_string(m_layout.NeededColumns) + " columns and " +
                       std::to_string(m_layout.NeededRows) + " rows; this one has " +
                       std::to_string(columns) + " by " + std::to_string(rows) +
                       ". Make the window larger, or press Esc to quit.";
    int row = 0;
    for (const std::string& line : wrapMessage(text, columns)) {
      putText(row++, 0, line);
    }
    for (const std::string& line : wrapMessage(printableText(m_message), columns)) {
      putText(row++, 0, line, A_BOLD);
    }
  }

  FormSession& m_session;
  ColourPairs m_pairs;
  FormLayout m_layout;
  std::string m_message;
  bool m_confirmingQuit = false;
  bool m_confirmingSave = false;
  bool m_quit = false;
  bool m_redraw = true;
};

}  // namespace

bool haveTerminal() {
  return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1;
}

namespace {

// Core dumps are off while the form runs: a dump would hold what was typed, passwords included.
// The limit the process had comes back when the form ends.
class NoCoreDumps {
 public:
  NoCoreDumps() : m_saved(::getrlimit(RLIMIT_CORE, &m_limit) == 0) {
    // Only the soft limit goes to 0, so that it can be raised back to the hard one.
    struct rlimit none {};
    none.rlim_max = m_saved ? m_limit.rlim_max : RLIM_INFINITY;
    ::setrlimit(RLIMIT_CORE, &none);
  }
  ~NoCoreDumps() {
    if (m_saved) {
      ::setrlimit(RLIMIT_CORE, &m_limit);
    }
  }
  NoCoreDumps(const NoCoreDumps&) = delete;
  NoCoreDumps& operator=(const NoCoreDumps&) = delete;
  NoCoreDumps(NoCoreDumps&&) = delete;
  NoCoreDumps& operator=(NoCoreDumps&&) = delete;

 private:
  struct rlimit m_limit {};
  bool m_saved;
};

}  // namespace

int runFormScreen(FormSession& session) {
  const NoCoreDumps noCoreDumps;
  const TerminalGuard guard;
  FormScreen screen(session, guard.colours());
  return screen.run();
}

}  // namespace mkvorn::terminal
