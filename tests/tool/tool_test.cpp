// The mkvorn tool as a user runs it: a process with arguments, standard output, standard error and
// an exit status. Whole transcripts are compared with the files in golden/; setting
// MKVORN_UPDATE_GOLDEN=1 writes the tool's transcripts there instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct RunResult {
  int Status = -1;
  std::string Out;
  std::string Err;
};

/// An anonymous temporary file that a child process writes into.
class CaptureFile {
 public:
  CaptureFile() {
    char name[] = "/tmp/mkvorn_tool_test_XXXXXX";
    m_fd = mkstemp(name);
    unlink(name);
  }
  ~CaptureFile() { close(m_fd); }
  CaptureFile(const CaptureFile&) = delete;
  CaptureFile& operator=(const CaptureFile&) = delete;
  int fd() const { return m_fd; }
  std::string contents() const {
    std::string text;
    char buffer[4096];
    lseek(m_fd, 0, SEEK_SET);
    for (ssize_t n = read(m_fd, buffer, sizeof buffer); n > 0;
         n = read(m_fd, buffer, sizeof buffer)) {
      text.append(buffer, static_cast<size_t>(n));
    }
    return text;
  }

 private:
  int m_fd = -1;
};

/// Runs the tool with `args`; `env` entries (NAME=VALUE) are added to the environment.
RunResult runTool(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
  CaptureFile out;
  CaptureFile err;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out.fd(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err.fd(), STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

  std::string path = MKVORN_TOOL_PATH;
  std::vector<std::string> argStore{path};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argStore) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  std::vector<std::string> envStore(env);
  for (char** entry = environ; *entry != nullptr; ++entry) {
    envStore.emplace_back(*entry);
  }
  std::vector<char*> envp;
  for (std::string& entry : envStore) {
    envp.push_back(entry.data());
  }
  envp.push_back(nullptr);

  RunResult result;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << path;
    return result;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.Out = out.contents();
  result.Err = err.contents();
  return result;
}

template <typename Case>
std::string caseName(const testing::TestParamInfo<Case>& param) {
  return std::string(param.param.Name);
}

/// `arg` as it would be typed into a shell.
std::string shellWord(std::string_view arg) {
  constexpr std::string_view kPlain =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_=,./:+-";
  if (!arg.empty() && arg.find_first_not_of(kPlain) == std::string_view::npos) {
    return std::string(arg);
  }
  std::string word = "'";
  for (const char c : arg) {
    word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return word + "'";
}

struct GoldenCase {
  std::string_view Name;
  /// The golden file under golden/.
  std::string_view File;
  std::vector<std::string> Args;
  std::vector<std::string> Env;
  bool NeedsIcu = false;
};

void PrintTo(const GoldenCase& c, std::ostream* os) {
  *os << c.Name << " (" << c.File << ")";
}

const std::vector<std::string> kSeparators{"--decimal", ",", "--thousands", "."};

std::vector<std::string> play(std::vector<std::string> actions,
                              const std::vector<std::string>& options = kSeparators) {
  std::vector<std::string> args{"play"};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), actions.begin(), actions.end());
  return args;
}

// clang-format off
const GoldenCase kGoldenCases[] = {
    {"ReadmeSession", "readme_session.txt",
     play({"mask=#.##0,00", "type=1", "type=2", "type=3", "type=4", "type=5", "type=6", "key=BS",
           "mask=99/99/9999", "key=HOME", "type=25", "type=12", "type=2024"}),
     {}, false},
    {"NumericKeys", "numeric_keys.txt",
     play({"mask=#.##0,00", "text=1234", "key=HOME", "key=DEL", "key=END", "key=BS", "key=BS",
           "key=LEFT", "key=SHIFT+LEFT", "type=9", "type=,", "type=5", "type=a",
           "select=0,1", "type=7", "clip=55", "select=0,4", "key=CTRL+V",
           "key=SHIFT+HOME", "key=CTRL+C", "key=CTRL+X", "key=ENTER",
           "settext=123456", "text=", "mask=#,00", "type=5", "mask=###", "type=,", "type=1"}),
     {}, false},
    {"DateKeys", "date_keys.txt",
     play({"mask=99/99/9999", "type=2512", "type=x", "type=2024",
           "key=HOME", "key=DEL", "key=RIGHT", "key=RIGHT", "type=1",
           "key=END", "key=BS", "key=BS", "select=3,4", "key=BS", "type=0",
           "key=SHIFT+END", "key=DEL", "settext=01022024", "text=abc", "settext=1 /05/2020",
           "mask=(999) 999-9999", "key=HOME", "type=5551234567",
           "mask=??" "?-99", "key=HOME", "type=ab1", "type=C"}),
     {}, false},
    {"PlainEntry", "plain_entry.txt",
     play({"mask=", "type=abc", "type=é€日", "key=LEFT", "key=SHIFT+HOME", "key=CTRL+C",
           "key=END", "clip=x\"y\\z", "key=CTRL+V", "key=ENTER", "text=  padded  ",
           "prop=PasswordChar=*", "mask=XXXX", "type=abcdef", "key=BS"}),
     {}, false},
    {"Properties", "properties.txt",
     play({"mask=#.##0,00", "prop=Enabled=False", "type=1", "caret=2", "select=1,2",
           "prop=Enabled=TRUE", "prop=Locked=true", "type=5", "key=BS", "prop=Locked=fAlSe",
           "prop=BackColor=&H80000005", "prop=BackColor=0xFF", "prop=BackColor=-2147483643",
           "prop=BackColor=4294967296", "prop=PasswordChar=*", "prop=ValMin=-1.5",
           "prop=ValMax=1e3", "type=12", "prop=SelStart=1", "prop=SelLength=2", "type=3",
           "prop=SelStart=32768", "prop=SelLength=-32769", "caret=-1", "select=1,-1",
           "caret=99", "type=4"}),
     {}, false},
    {"Design", "design.txt",
     play({"mask=#.##0,00", "type=12", "prop=SelStart=1", "prop=SelLength=1",
           "prop=SelStart=40000", "prop=SelLength=-40000", "caret=1", "type=3"},
          {"--design", "--decimal", ",", "--thousands", "."}),
     {}, false},
    {"FocusKeys", "focus_keys.txt",
     play({"mask=#.##0,00", "type=1234", "key=LEFT", "key=TAB", "type=ab", "key=SHIFT+TAB",
           "type=99", "select=1,2", "key=TAB", "key=TAB", "mask=", "type=x\U0001F600y",
           "prop=Enabled=False", "key=TAB", "type=z", "prop=Enabled=True", "type=w"}),
     {}, false},
    // A click puts the caret where it lands, in a character mask never past the first blank
    // input position; a paste into a mask is typed, a character beyond U+FFFF as one key.
    {"ClickAndPaste", "click_paste.txt",
     play({"mask=99/99/9999", "type=241", "click=9", "type=5", "click=1", "type=3", "key=TAB",
           "key=SHIFT+TAB", "type=1", "prop=Enabled=False", "click=0", "prop=Enabled=True",
           "mask=#.##0,00", "text=1234", "click=2", "type=9", "mask=??" "?-99",
           "clip=a\U0001F600b12", "click=5", "key=CTRL+V", "prop=PasswordChar=*", "click=-1"}),
     {}, false},
    // Text of every script is kept whole, one keystroke per character; a digit of any script
    // (full-width, Arabic-Indic, Devanagari) typed or pasted into a date or an amount is its
    // ASCII digit.
    {"EveryScript", "every_script.txt",
     play({"mask=", "type=\u0141\u00F3d\u017A \u6771\u4EAC\U0001F600",
           "mask=(999) 999-9999", "type=\uFF10\uFF13\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16\uFF17\uFF18",
           "mask=99/99/9999", "key=HOME", "type=\u0662\u0664\u0661\u0662",
           "type=\u0968\u0966\u0968\u096B", "mask=#.##0,00", "key=HOME",
           "type=\u0967\u0968\u0969\u096A", "clip=\uFF11\uFF12\uFF0C\uFF15", "select=0,99",
           "key=CTRL+V", "mask=XX-XX", "key=HOME", "type=\u00E9\u6771\U0001F600xy"},
          {"--decimal", ",", "--thousands", "."}),
     {}, false},
    // A PIN in a numeric mask hides: its box shows stars, and no copy of it reaches a paste.
    {"PasswordAmount", "password_amount.txt",
     play({"mask=0000", "prop=PasswordChar=*", "type=4711", "key=CTRL+A", "key=CTRL+C", "mask=",
           "key=CTRL+V"}),
     {}, false},
    {"FormatAmount", "format_amount.txt",
     {"format", "--mask", "#.##0,00", "--decimal", ",", "--thousands", ".",
      "5", "56", "123456", "123456789", "", "1234,5", "1.234,56", "12 34"},
     {}, false},
    {"FormatDate", "format_date.txt",
     {"format", "--mask", "99/99/9999", "--decimal", ",", "--thousands", ".",
      "12/05/2020", "12052020", "1 /05/2020", "abc"},
     {}, false},
    {"FormatPlain", "format_plain.txt",
     {"format", "--mask", "", "--decimal", ",", "--thousands", ".", " lead", "x\ty"},
     {}, false},
    {"LocaleGerman", "locale_de.txt",
     play({"mask=#.##0,00", "type=1234", "type=,", "type=5", "mask=999.999.999-99"},
          {"--locale", "de_DE"}),
     {}, true},
    {"LocaleEnglish", "locale_en.txt",
     play({"mask=#.##0,00", "type=1234", "type=.", "type=5", "mask=999.999.999-99"},
          {"--locale", "en_US"}),
     {}, true},
    {"LocaleDefault", "locale_default.txt",
     play({"mask=#.##0,00", "type=1234"}, {}),
     {"LC_ALL=de_DE.UTF-8"}, true},
};
// clang-format on

/// What a run of `c` shows: the command line as typed, the output and the exit status.
std::string transcriptOf(const GoldenCase& c, const RunResult& run) {
  std::string transcript = "$";
  for (const std::string& entry : c.Env) {
    transcript += " " + shellWord(entry);
  }
  transcript += " mkvorn";
  for (const std::string& arg : c.Args) {
    transcript += " " + shellWord(arg);
  }
  return transcript + "\n" + run.Out + "[exit status " + std::to_string(run.Status) + "]\n";
}

std::string goldenPath(const GoldenCase& c) {
  return std::string(MKVORN_GOLDEN_DIR) + "/" + std::string(c.File);
}

std::string goldenText(const GoldenCase& c) {
  std::ifstream file(goldenPath(c), std::ios::binary);
  std::ostringstream golden;
  golden << file.rdbuf();
  return golden.str();
}

class GoldenTest : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenTest, TranscriptMatches) {
  const GoldenCase& c = GetParam();
#ifndef MKVORN_TOOL_ICU
  if (c.NeedsIcu) {
    GTEST_SKIP() << "the tool is built without ICU locales";
  }
#endif
  const RunResult run = runTool(c.Args, c.Env);
  EXPECT_EQ(run.Err, "");
  const std::string transcript = transcriptOf(c, run);
  const std::string path = goldenPath(c);
  const char* update = std::getenv("MKVORN_UPDATE_GOLDEN");
  if (update != nullptr && std::string_view(update) == "1") {
    std::ofstream(path, std::ios::binary) << transcript;
    return;
  }
  std::ifstream file(path, std::ios::binary);
  ASSERT_TRUE(file.good()) << path << " is missing; run with MKVORN_UPDATE_GOLDEN=1";
  EXPECT_EQ(transcript, goldenText(c));
}

INSTANTIATE_TEST_SUITE_P(Scripts, GoldenTest, testing::ValuesIn(kGoldenCases),
                         caseName<GoldenCase>);

// Every golden play transcript replayed on the Qt widget, with real Qt key events on the offscreen
// platform, gives the same lines as on the headless host, which wrote it.
class QtHostReplayTest : public testing::TestWithParam<GoldenCase> {};

TEST_P(QtHostReplayTest, SameLinesAsTheHeadlessHost) {
  const GoldenCase& c = GetParam();
#ifndef MKVORN_TOOL_QT
  GTEST_SKIP() << "the tool is built without the Qt host";
#endif
#ifndef MKVORN_TOOL_ICU
  if (c.NeedsIcu) {
    GTEST_SKIP() << "the tool is built without ICU locales";
  }
#endif
  std::vector<std::string> onQt = c.Args;
  onQt.insert(onQt.begin() + 1, {"--host", "qt"});
  const RunResult run = runTool(onQt, c.Env);
  EXPECT_EQ(run.Err, "");
  // The transcript names the command as the golden file does, without the host option.
  EXPECT_EQ(transcriptOf(c, run), goldenText(c));
}

/// The golden cases that are play transcripts.
std::vector<GoldenCase> playCases() {
  std::vector<GoldenCase> cases;
  for (const GoldenCase& c : kGoldenCases) {
    if (c.Args.front() == "play") {
      cases.push_back(c);
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Scripts, QtHostReplayTest, testing::ValuesIn(playCases()),
                         caseName<GoldenCase>);

struct UsageCase {
  std::string_view Name;
  std::vector<std::string> Args;
};

void PrintTo(const UsageCase& c, std::ostream* os) {
  *os << c.Name;
}

// Every one of these is refused before a control exists: a message on stderr, nothing on
// stdout, exit status 2. Valid actions before the bad one must not run either.
const UsageCase kUsageCases[] = {
    {"NoCommand", {}},
    {"UnknownCommand", {"replay"}},
    {"NoActions", {"play"}},
    {"UnknownOption", {"play", "--fast", "mask=9"}},
    {"ActionWithoutEquals", {"play", "mask=9", "type"}},
    {"UnknownAction", {"play", "mask=9", "paste=1"}},
    {"UnknownKey", {"play", "mask=9", "type=1", "key=F1"}},
    {"UnknownHost", {"play", "--host", "gtk", "mask=9"}},
    {"KeyNameInLowerCase", {"play", "key=bs"}},
    {"CaretNotInteger", {"play", "caret=1.5"}},
    {"CaretEmpty", {"play", "caret="}},
    {"SelectWithoutLength", {"play", "select=1"}},
    {"SelectLengthNotInteger", {"play", "select=1,x"}},
    {"SelStartNotInteger", {"play", "prop=SelStart=1.5"}},
    {"SelLengthNotInteger", {"play", "prop=SelLength=two"}},
    {"BackColorName", {"play", "prop=BackColor=red"}},
    {"BackColorBadHex", {"play", "prop=BackColor=&Hxyz"}},
    {"BackColorNoDigits", {"play", "prop=BackColor=0x"}},
    {"ValMinWithComma", {"play", "prop=ValMin=1,5"}},
    {"ValMaxNotNumber", {"play", "prop=ValMax=abc"}},
    {"ValMaxInfinite", {"play", "prop=ValMax=inf"}},
    {"EnabledYes", {"play", "prop=Enabled=yes"}},
    {"LockedOne", {"play", "prop=Locked=1"}},
    {"UnknownProperty", {"play", "prop=Colour=1"}},
    {"PropertyWithoutValue", {"play", "prop=Enabled"}},
    {"TypeTab", {"play", "type=a\tb"}},
    {"TypeNewline", {"play", "type=\n"}},
    {"InvalidUtf8", {"play", "mask=\xff"}},
    {"UnknownLocale", {"play", "--locale", "xx_NOWHERE", "mask=9"}},
    {"DecimalWithoutThousands", {"play", "--decimal", ",", "mask=9"}},
    {"LocaleAndSeparators",
     {"play", "--locale", "de_DE", "--decimal", ",", "--thousands", ".", "mask=9"}},
    {"SeparatorTwoCharacters", {"play", "--decimal", ",,", "--thousands", ".", "mask=9"}},
    {"FormatWithoutMask", {"format", "5"}},
    {"FormatWithoutValues", {"format", "--mask", "9"}},
    {"FormatUnknownLocale", {"format", "--mask", "9", "--locale", "xx_NOWHERE", "5"}},
};

class UsageTest : public testing::TestWithParam<UsageCase> {};

TEST_P(UsageTest, RefusedBeforeAnythingRuns) {
  const RunResult run = runTool(GetParam().Args);
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err.rfind("mkvorn: ", 0), 0U) << run.Err;
}

INSTANTIATE_TEST_SUITE_P(Malformed, UsageTest, testing::ValuesIn(kUsageCases), caseName<UsageCase>);

// The separator options: one printable character each that is no letter or digit and no
// character with a meaning of its own in masks, and not the same for both.
struct SeparatorCase {
  std::string_view Name;
  std::string Decimal;
  std::string Thousands;
  /// The display of 1234 under #.##0,00; empty when the options must be refused.
  std::string Shown;
};

void PrintTo(const SeparatorCase& c, std::ostream* os) {
  *os << c.Name << " (--decimal '" << c.Decimal << "' --thousands '" << c.Thousands << "')";
}

// clang-format off
const SeparatorCase kSeparatorCases[] = {
    {"CommaAndPoint", ",", ".", "1.234,00"},
    {"PointAndComma", ".", ",", "1,234.00"},
    {"Space", ",", " ", "1 234,00"},
    {"NoBreakSpace", ",", "\u00A0", "1\u00A0234,00"},
    {"NarrowNoBreakSpace", ",", "\u202F", "1\u202F234,00"},
    {"Apostrophe", ".", "'", "1'234.00"},
    {"RightQuotationMark", ".", "\u2019", "1\u2019234.00"},
    {"ArabicSeparators", "\u066B", "\u066C", "1\u066C234\u066B00"},
    {"Digits", "1", "2", ""},
    {"DigitDecimal", "0", ".", ""},
    {"ArabicIndicDigit", "\u0663", ".", ""},
    {"SuperscriptTwo", "\u00B2", ".", ""},
    {"VulgarHalf", ",", "\u00BD", ""},
    {"Letter", "a", ".", ""},
    {"LetterThousands", ",", "Z", ""},
    {"AccentedLetter", "\u00E9", ".", ""},
    {"CjkLetter", ",", "\u4E00", ""},
    {"DigitPlaceholder", "#", ".", ""},
    {"LetterPlaceholder", ",", "?", ""},
    {"PromptCharacter", "_", ".", ""},
    {"Same", ",", ",", ""},
    {"SameSpace", " ", " ", ""},
    {"Empty", "", ".", ""},
    {"Tab", "\t", ".", ""},
    {"Delete", ",", "\x7F", ""},
    {"NextLine", "\u0085", ".", ""},
    {"ZeroWidthSpace", ",", "\u200B", ""},
    {"OutsideBasicPlane", "\U0001F600", ".", ""},
    {"TwoCharacters", ",,", ".", ""},
};
// clang-format on

class SeparatorTest : public testing::TestWithParam<SeparatorCase> {};

TEST_P(SeparatorTest, AcceptedOrRefusedByEveryCommand) {
  const SeparatorCase& c = GetParam();
  const std::vector<std::string> separators{"--decimal", c.Decimal, "--thousands", c.Thousands};
  std::vector<std::vector<std::string>> commands{
      play({"mask=#.##0,00", "type=1234"}, separators),
      {"format", "--mask", "#.##0,00", "--decimal", c.Decimal, "--thousands", c.Thousands, "1234"}};
#ifdef MKVORN_TOOL_FORM
  // The form command checks its options before it reads its file.
  commands.push_back(
      {"form", "--decimal", c.Decimal, "--thousands", c.Thousands, "/nonexistent/form.json"});
#endif
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(args.front());
    const RunResult run = runTool(args);
    if (c.Shown.empty()) {
      EXPECT_EQ(run.Status, 2);
      EXPECT_EQ(run.Out, "");
      EXPECT_EQ(run.Err.rfind("mkvorn: --", 0), 0U) << run.Err;
      continue;
    }
    if (args.front() == "form") {
      EXPECT_EQ(run.Status, 1) << run.Err;  // the file is missing
      continue;
    }
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find(c.Shown), std::string::npos) << run.Out;
  }
}

INSTANTIATE_TEST_SUITE_P(Options, SeparatorTest, testing::ValuesIn(kSeparatorCases),
                         caseName<SeparatorCase>);

TEST(ToolUsage, UnknownCommandIsNamed) {
  const RunResult run = runTool({"frobnicate", "mask=9"});
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err.rfind("mkvorn: unknown command \"frobnicate\"", 0), 0U) << run.Err;
  EXPECT_NE(run.Err.find("play"), std::string::npos) << run.Err;
}

TEST(ToolUsage, UnknownOptionBeforeTheCommandIsNamed) {
  const RunResult run = runTool({"-x"});
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Err.rfind("mkvorn: unknown option \"-x\"", 0), 0U) << run.Err;
}

// Whatever a file or an argument holds, the error stream shows control characters only escaped,
// so that nothing in them can retitle, clear or otherwise drive the terminal.
TEST(ToolMessages, ControlCharactersReachTheTerminalEscaped) {
  const std::string hostile = "\x1b]2;retitled\x07\x1b[2J";
  const std::string escaped = "\\u001b]2;retitled\\u0007\\u001b[2J";
  std::vector<std::vector<std::string>> commands{
      play({"prop=ValMin=" + hostile}),
      {"format", "--mask", "9", "--decimal", hostile, "--thousands", ".", "1"}};
#ifdef MKVORN_TOOL_FORM
  char pattern[] = "/tmp/mkvorn_tool_form_XXXXXX";
  const int fd = mkstemp(pattern);
  ASSERT_GE(fd, 0);
  const std::string form = R"({"title": "T", "controls": [{"name": "A", "caption": "",
      "properties": {"\u001b]2;retitled\u0007\u001b[2J": [1]}}]})";
  ASSERT_EQ(write(fd, form.data(), form.size()), static_cast<ssize_t>(form.size()));
  close(fd);
  commands.push_back({"form", pattern});
#endif
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(args.front());
    const RunResult run = runTool(args);
    EXPECT_NE(run.Status, 0);
    EXPECT_NE(run.Err.find(escaped), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find('\x1b'), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find('\x07'), std::string::npos) << run.Err;
  }
#ifdef MKVORN_TOOL_FORM
  unlink(pattern);
#endif
}

// A mask longer than the longest one is refused with a message that names the limit.
TEST(ToolMessages, LongestMaskIsNamed) {
  const std::string tooLong(32768, '9');
  const RunResult played = runTool(play({"mask=" + tooLong}));
  EXPECT_NE(played.Out.find("a mask holds at most 32,767 characters, this one 32768"),
            std::string::npos)
      << played.Out.substr(0, 200);
  const RunResult formatted = runTool({"format", "--mask", tooLong, "1"});
  EXPECT_EQ(formatted.Status, 1);
  EXPECT_NE(
      formatted.Err.find(
          "mkvorn: Overflow: a mask holds at most 32,767 characters, this one 32768 (error 6"),
      std::string::npos)
      << formatted.Err.substr(0, 200);
  EXPECT_EQ(runTool(play({"mask=" + std::string(32767, '9')})).Out.find("error"),
            std::string::npos);
}

#ifdef MKVORN_TOOL_FORM
// The form command edits only the file it is given: without one, or with an empty name, it
// refuses; asked for the example by its name where there is no such file, it edits a copy of the
// example made there.
TEST(ToolForm, EditsOnlyTheFileItIsGiven) {
  const RunResult none = runTool({"form"});
  EXPECT_EQ(none.Status, 2);
  EXPECT_NE(none.Err.find("FILE is required"), std::string::npos) << none.Err;
  const RunResult empty = runTool({"form", ""});
  EXPECT_EQ(empty.Status, 2);
  EXPECT_NE(empty.Err.find("FILE must not be empty"), std::string::npos) << empty.Err;

  char pattern[] = "/tmp/mkvorn_tool_cwd_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  const RunResult example = runTool({"form", "order.json"});
  ASSERT_EQ(chdir(previous), 0);
  // There is no terminal here, so the form ends after the copy is made.
  EXPECT_EQ(example.Status, 1);
  EXPECT_NE(example.Err.find("opening a copy of the example form in " + dir + "/order.json"),
            std::string::npos)
      << example.Err;
  std::ifstream copy(dir + "/order.json");
  std::ifstream original(std::string(MKVORN_SOURCE_DIR) + "/examples/forms/order.json");
  std::stringstream copied;
  std::stringstream shipped;
  copied << copy.rdbuf();
  shipped << original.rdbuf();
  EXPECT_EQ(copied.str(), shipped.str());
  unlink((dir + "/order.json").c_str());
  rmdir(dir.c_str());
}
#endif

TEST(ToolHelp, EveryCommandHasHelp) {
  for (const auto& args : std::vector<std::vector<std::string>>{{"--help"},
                                                                {"play", "--help"},
                                                                {"format", "--help"},
                                                                {"locales", "--help"},
                                                                {"typelib", "--help"}}) {
    SCOPED_TRACE(args.front() + " " + args.back());
    const RunResult run = runTool(args);
    EXPECT_EQ(run.Status, 0);
    EXPECT_NE(run.Out.find("Usage: mkvorn"), std::string::npos) << run.Out;
    EXPECT_EQ(run.Err, "");
  }
}

// `mkvorn typelib` prints the type information whose readable forms the automation tests keep;
// a build without the automation host says that it has none, and fails.
TEST(ToolTypelib, PrintsTheTypeInformationOrSaysThereIsNone) {
  const std::string golden = std::string(MKVORN_SOURCE_DIR) + "/tests/automation/golden/typelib";
  for (const auto& [args, file] :
       {std::pair<std::vector<std::string>, std::string>{{"typelib"}, golden + ".idl"},
        {{"typelib", "--json"}, golden + ".json"}}) {
    SCOPED_TRACE(args.back());
    const RunResult run = runTool(args);
#ifdef MKVORN_TOOL_TYPELIB
    std::ifstream in(file, std::ios::binary);
    std::ostringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out, expected.str());
#else
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err.rfind("mkvorn: this mkvorn was built without automation", 0), 0U) << run.Err;
#endif
  }
}

// Help is wrapped to the terminal: no line reaches the last column of an 80-column terminal or
// of a narrower one (COLUMNS), and nothing is lost in the wrapping.
TEST(ToolHelp, WrapsBelowTheTerminalWidth) {
  std::vector<std::vector<std::string>> commands{{"--help"}, {"play", "--help"}};
#ifdef MKVORN_TOOL_FORM
  commands.push_back({"form", "--help"});
#endif
  const auto words = [](const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> all;
    for (std::string word; in >> word;) {
      all.push_back(word);
    }
    return all;
  };
  for (const auto& args : commands) {
    const RunResult wide = runTool(args, {"COLUMNS=200"});
    for (const int width : {80, 60, 40}) {
      SCOPED_TRACE(args.front() + " at " + std::to_string(width) + " columns");
      const RunResult run = runTool(args, {"COLUMNS=" + std::to_string(width)});
      EXPECT_EQ(run.Status, 0);
      std::istringstream lines(run.Out);
      for (std::string line; std::getline(lines, line);) {
        // A single word longer than the room (an option's name) stays whole.
        if (line.find(' ', line.find_first_not_of(' ')) != std::string::npos) {
          EXPECT_LT(line.size(), static_cast<size_t>(width)) << line;
        }
      }
      EXPECT_EQ(words(run.Out), words(wide.Out));
    }
  }
}

#ifdef MKVORN_TOOL_FORM
// The form's help names every key the form takes.
TEST(ToolHelp, FormHelpListsEveryKey) {
  const RunResult run = runTool({"form", "--help"});
  for (const std::string_view key :
       {"Tab", "Shift+Tab", "Shift+Left", "Ctrl+A", "Ctrl+C", "Ctrl+X", "Ctrl+V", "Ctrl+Z",
        "Ctrl+Y", "Backspace", "Delete", "Home", "End", "F2", "Esc"}) {
    EXPECT_NE(run.Out.find(key), std::string::npos) << key;
  }
}
#endif

#ifdef MKVORN_TOOL_ICU
// A locale name is refused, rather than taken as some other locale, unless there is data for it;
// the message names it first and says where the known names are. C and POSIX are the neutral
// locale.
TEST(ToolLocales, UnknownNamesAreRefusedByName) {
  for (const std::string name : {"de_XX", "en_XX", "xx_NOWHERE"}) {
    SCOPED_TRACE(name);
    const RunResult run = runTool({"play", "--locale", name, "mask=0", "type=1"});
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "mkvorn: unknown locale \"" + name +
                           "\" given to --locale; \"mkvorn locales\" lists the known ones\n");
  }
  for (const std::string name : {"C", "POSIX"}) {
    SCOPED_TRACE(name);
    const RunResult run = runTool({"play", "--locale", name, "mask=#.##0,00", "type=1234"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("\"Text\":\"1,234.00\""), std::string::npos) << run.Out;
  }
}

// `mkvorn locales` lists names that --locale takes, and only those.
TEST(ToolLocales, ListsTheNamesThatLocaleTakes) {
  const RunResult run = runTool({"locales"});
  EXPECT_EQ(run.Status, 0);
  std::vector<std::string> names;
  std::istringstream lines(run.Out);
  for (std::string line; std::getline(lines, line);) {
    names.push_back(line);
  }
  ASSERT_GT(names.size(), 100U);
  for (const std::string_view name : {"C", "POSIX", "de", "de_AT", "de_DE", "en_US", "ja_JP"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
  EXPECT_EQ(std::find(names.begin(), names.end(), "de_XX"), names.end());
  // A sample of them, one from every few dozen, formats an amount.
  for (size_t i = 0; i < names.size(); i += 37) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(runTool({"format", "--mask", "#.##0,00", "--locale", names[i], "1234"}).Status, 0);
  }
}
#endif

}  // namespace
