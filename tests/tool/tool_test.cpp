// The mkvorn tool as a user runs it: a process with arguments, standard output, standard error and
// an exit status. Whole transcripts are compared with the files in golden/; setting
// MKVORN_UPDATE_GOLDEN=1 writes the tool's transcripts there instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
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
  std::string transcript = "$";
  for (const std::string& entry : c.Env) {
    transcript += " " + shellWord(entry);
  }
  transcript += " mkvorn";
  for (const std::string& arg : c.Args) {
    transcript += " " + shellWord(arg);
  }
  transcript += "\n" + run.Out + "[exit status " + std::to_string(run.Status) + "]\n";

  const std::string path = std::string(MKVORN_GOLDEN_DIR) + "/" + std::string(c.File);
  const char* update = std::getenv("MKVORN_UPDATE_GOLDEN");
  if (update != nullptr && std::string_view(update) == "1") {
    std::ofstream(path, std::ios::binary) << transcript;
    return;
  }
  std::ifstream file(path, std::ios::binary);
  ASSERT_TRUE(file.good()) << path << " is missing; run with MKVORN_UPDATE_GOLDEN=1";
  std::ostringstream golden;
  golden << file.rdbuf();
  EXPECT_EQ(transcript, golden.str());
}

INSTANTIATE_TEST_SUITE_P(Scripts, GoldenTest, testing::ValuesIn(kGoldenCases),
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
    {"UnknownKey", {"play", "mask=9", "type=1", "key=TAB"}},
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

TEST(ToolHelp, EveryCommandHasHelp) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"play", "--help"}, {"format", "--help"}}) {
    SCOPED_TRACE(args.front() + " " + args.back());
    const RunResult run = runTool(args);
    EXPECT_EQ(run.Status, 0);
    EXPECT_NE(run.Out.find("Usage: mkvorn"), std::string::npos) << run.Out;
    EXPECT_EQ(run.Err, "");
  }
}

}  // namespace
