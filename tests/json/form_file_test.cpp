// Whole form files: every setting of a control through a saved file and back, files that are
// malformed or of the wrong shape, and saves that fail part-way.
#include "mkvorn/hosts/json/form_file.h"

#include "json/file_support.h"
#include "mkvorn/host/error.h"
#include "mkvorn/host/font.h"
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/json/json_property_bag.h"
#include "mkvorn/hosts/reference/instance.h"
#include "mkvorn/hosts/reference/reference_host.h"
#include "mkvorn/shell/mask_vorn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

namespace json = mkvorn::json;
namespace fs = std::filesystem;
using namespace std::string_view_literals;
using json::FormFile;
using json::FormFileError;
using mkvorn::maskVorn;
using mkvorn::toUtf8;
using mkvorn::box::FixedLocale;
using mkvorn::reference::Instance;

using mkvorn::testing_files::readFile;
using mkvorn::testing_files::TempDir;
using mkvorn::testing_files::writeFile;

// The control's settings as one form control.
json::FormControl saveControl(maskVorn& control, std::string name, std::string caption) {
  // The control writes its settings through a JsonPropertyBag built on the new entry's Properties,
  // so what it writes is what the returned entry holds. Name and caption are moved into the entry
  // first, and the control only fills in properties.
  json::FormControl saved{std::move(name), std::move(caption)};
  json::JsonPropertyBag bag(saved.Properties);
  control.UserControl_WriteProperties(bag);
  return saved;
}

// --- Round trips ------------------------------------------------------------------------------

struct RoundTripCase {
  // Becomes the suffix of the generated test name through roundTripName, so it may hold only
  // letters, digits and underscores.
  std::string_view Name;
  // A plain function pointer, so each case in the table must be a lambda without captures.
  void (*Prepare)(maskVorn&);
};

// Used by gtest when it prints a parameter in a failure message; only the name is printed, because
// a function pointer prints as an address.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
  *os << c.Name;
}
// Generated names take the form Table/FormRoundTripTest.EverySettingThroughFile/Money, one per
// case.
std::string roundTripName(const testing::TestParamInfo<RoundTripCase>& info) {
  return std::string(info.param.Name);
}

// Each case sets a different mix of settings before the save; "Untouched" sets none, so the
// control's defaults must survive the file as well.
const RoundTripCase kRoundTripCases[] = {
    {"Money",
     [](maskVorn& c) {
       c.Mask(u"#.##0,00");
       c.SetText(u"123456");
       // 0.1 + 0.2 is not exactly 0.3 in a double and -1e-300 is far below float range, so the
       // exact EXPECT_EQ on ValMin and ValMax later only passes if the file keeps every bit of the
       // number.
       c.ValMin(0.1 + 0.2);
       c.ValMax(-1e-300);
       c.Enabled(false);
       c.Locked(true);
       c.BackColor({0x00336699});
       // All four style flags are true, so a flag dropped on the way through the file shows up as
       // a difference in the font comparison.
       c.Font(mkvorn::host::makeFont({u"Courier New", 9.75, true, true, true, true}));
     }},
    {"Date",
     [](maskVorn& c) {
       c.Mask(u"99/99/9999");
       c.SetText(u"12/05/2020");
       c.BackColor({0x80000008});
     }},
    {"Password",
     [](maskVorn& c) {
       c.Mask(u"XXXXXXXX");
       // The text is set before PasswordChar, so the control holds non-empty text when it is
       // saved; the test then expects that text to come back empty.
       c.Text(u"s\u00e9cr\u20act");
       c.PasswordChar(u"*");
     }},
    // Text of every script is kept whole, in plain entry (beyond U+FFFF too) and in positions
    // of any character.
    {"EveryScriptPlain",
     [](maskVorn& c) { c.Text(u"\u0141\u00F3d\u017A \u6771\u4EAC\U0001F600"); }},
    {"EveryScriptMasked",
     [](maskVorn& c) {
       c.Mask(u"XX-XX");
       // Each X position of the mask gets a character from a different script, and the literal '-'
       // stays in its place.
       c.Text(u"\u0141\u6771-\u00E9\u03A9");
     }},
    {"Untouched", [](maskVorn&) {}},
};

class FormRoundTripTest : public testing::TestWithParam<RoundTripCase> {};

// Every saved setting comes back through a file, and saving the loaded control writes the very
// same file again.
TEST_P(FormRoundTripTest, EverySettingThroughFile) {
  const RoundTripCase& c = GetParam();
  // The original and the copy share the same locale, so any difference found comes from the file,
  // not from separator settings.
  const FixedLocale locale(u",", u".");
  TempDir dir;
  const fs::path path = dir.path() / "form.json";

  Instance original(locale);
  c.Prepare(original.control());
  json::Form form{"Round trip", {saveControl(original.control(), "Field", "Field:")}};
  FormFile::save(form, path);

  // Loading from disk instead of parsing the serialized text also covers the file read.
  const json::Form loaded = FormFile::load(path);
  ASSERT_EQ(loaded.Controls.size(), 1U);
  EXPECT_EQ(loaded.Title, "Round trip");
  EXPECT_EQ(loaded.Controls[0].Caption, "Field:");
  // A copy is made because loaded is const and the bag is built on a Json it can name.
  json::Json properties = loaded.Controls[0].Properties;
  json::JsonPropertyBag bag(properties);
  // The second argument hands over the bag from which the copy takes its settings while it is
  // constructed.
  Instance copy(locale, {true, &bag});

  const maskVorn& a = original.control();
  const maskVorn& b = copy.control();
  // Text is compared only when there is no password; with a password the text must not reach the
  // file at all.
  if (a.PasswordChar().empty()) {
    // Only the EveryScript cases are free of '?' and '_' by construction, so only there does
    // finding either one mean a character was lost.
    if (c.Name.starts_with("EveryScript")) {
      // Taken whole from code: nothing became "?" or stayed blank.
      EXPECT_FALSE(a.Text().empty());
      EXPECT_EQ(toUtf8(a.Text()).find_first_of("?_"), std::string::npos);
    }
    // Both Text and GetText are compared as UTF-8, so a failure prints readable strings rather
    // than UTF-16 units.
    EXPECT_EQ(toUtf8(b.Text()), toUtf8(a.Text()));
    EXPECT_EQ(toUtf8(b.GetText()), toUtf8(a.GetText()));
  } else {
    // A password is never written to a file: it comes back empty.
    EXPECT_NE(toUtf8(a.Text()), "");
    EXPECT_EQ(toUtf8(b.Text()), "");
    // The whole file is searched, not only the Text value, so the password's bytes may appear
    // under no key.
    EXPECT_EQ(readFile(path).find(toUtf8(a.Text())), std::string::npos);
  }
  EXPECT_EQ(toUtf8(b.Mask()), toUtf8(a.Mask()));
  EXPECT_EQ(b.ValMin(), a.ValMin());
  EXPECT_EQ(b.ValMax(), a.ValMax());
  EXPECT_EQ(b.Enabled(), a.Enabled());
  EXPECT_EQ(b.Locked(), a.Locked());
  EXPECT_EQ(b.BackColor(), a.BackColor());
  // The fonts are dereferenced, so their values are compared and not the handles.
  EXPECT_EQ(*b.Font(), *a.Font());
  EXPECT_EQ(b.PasswordChar(), a.PasswordChar());

  // A second save of the loaded copy must match the first file byte for byte. A load and save
  // cycle thus keeps key order, number spelling and layout.
  const fs::path again = dir.path() / "again.json";
  FormFile::save({"Round trip", {saveControl(copy.control(), "Field", "Field:")}}, again);
  EXPECT_EQ(readFile(again), readFile(path));
}

INSTANTIATE_TEST_SUITE_P(Table, FormRoundTripTest, testing::ValuesIn(kRoundTripCases),
                         roundTripName);

// The file keeps the values readable and typed, in the order the control writes them.
TEST(FormFileLayout, SavedValuesKeepTheirTypes) {
  const FixedLocale locale(u",", u".");
  Instance control(locale);
  // The form is serialized without touching disk and read back with the JSON library, so the test
  // sees the raw types stored in the file.
  const json::Json saved =
      json::Json::parse(FormFile::serialize({"T", {saveControl(control.control(), "A", "a")}}));
  const json::Json& properties = saved["controls"][0]["properties"];
  std::vector<std::string> keys;
  // The expected list below is not alphabetical, so the check passes only if the parsed object
  // keeps keys in the order they appear in the text.
  for (const auto& item : properties.items()) {
    keys.push_back(item.key());
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"Text", "Mask", "ValMin", "ValMax", "Enabled", "Locked",
                                            "BackColor", "Font", "PasswordChar"}));
  // Only the type of ValMin is pinned; its default value is not fixed here.
  EXPECT_TRUE(properties["ValMin"].is_number());
  EXPECT_EQ(properties["ValMax"], 0);
  EXPECT_EQ(properties["Enabled"], true);
  // A system colour is written as a named string, not as a number.
  EXPECT_EQ(properties["BackColor"], "system:WindowBackground");
  EXPECT_EQ(properties["Font"]["name"], "Sans Serif");
  EXPECT_EQ(properties["Font"]["size"], 8.25);
  EXPECT_EQ(properties["PasswordChar"], "");
}

// Numbers keep their width in a file; the control's own conversions decide what fits.
TEST(FormFileValues, ControlConvertsWhatFileHolds) {
  struct Row {
    std::string_view Properties;
    // Holds the error number the control raises while it is built; 0 means the control loads.
    int32_t Error;  // 0: loads.
  };
  constexpr Row kRows[] = {
      {R"({"SelStart": 3, "ValMax": 12, "BackColor": 2147483653})", 0},
      {R"({"SelStart": 40000})", mkvorn::kErrOverflow},
      {R"({"SelLength": -1})", mkvorn::kErrInvalidPropertyValue},
  };
  const FixedLocale locale(u",", u".");
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.Properties));
    const std::string text =
        R"({"title": "T", "controls": [{"name": "A", "caption": "", "properties": )" +
        std::string(row.Properties) + "}]}";
    // The file layer accepts all three rows: it checks JSON types, and range checks are left to
    // the control.
    json::Json properties = FormFile::parse(text, "form.json").Controls.at(0).Properties;
    json::JsonPropertyBag bag(properties);
    // The control reads its properties while it is constructed, so the error is expected from
    // constructing the Instance.
    if (row.Error != 0) {
      try {
        Instance control(locale, {true, &bag});
        ADD_FAILURE() << "no error";
      } catch (const mkvorn::Error& e) {
        EXPECT_EQ(e.number(), row.Error);
      }
      continue;
    }
    Instance control(locale, {true, &bag});
    EXPECT_EQ(control->SelStart(), 3);
    EXPECT_EQ(control->ValMax(), 12);
    EXPECT_EQ(control->BackColor(), mkvorn::host::Colour{0x80000005});
  }
}

// The example form that ships with the project loads, fills controls, and is in the very form
// the library writes.
TEST(FormFileExample, OrderFormLoadsAndSavesUnchanged) {
  // MKVORN_SOURCE_DIR is set at build time, so the file read is the one in the source tree.
  const fs::path path = fs::path(MKVORN_SOURCE_DIR) / "examples" / "forms" / "order.json";
  const json::Form form = FormFile::load(path);
  const FixedLocale locale(u",", u".");
  // The title and separators are taken over unchanged. The controls start empty, and each one is
  // rebuilt by passing it through a real control.
  json::Form again{form.Title, {}, form.Separators};
  for (const json::FormControl& saved : form.Controls) {
    SCOPED_TRACE(saved.Name);
    json::Json properties = saved.Properties;
    json::JsonPropertyBag bag(properties);
    Instance control(locale, {true, &bag});
    again.Controls.push_back(saveControl(control.control(), saved.Name, saved.Caption));
  }
  // Because the comparison is byte for byte, any change to the writer's layout also requires the
  // shipped example to be written anew.
  EXPECT_EQ(FormFile::serialize(again), readFile(path));
  // find returns a pointer to the control with that name, or nullptr when there is none.
  ASSERT_NE(form.find("Password"), nullptr);
  EXPECT_EQ(form.find("Password")->Properties["PasswordChar"], "*");
  EXPECT_EQ(form.find("Nothing"), nullptr);
}

// --- Malformed files ------------------------------------------------------------------------

struct MalformedCase {
  std::string_view Name;
  std::string_view Text;
  // Empty when the fault lies outside any control. It is "#n", a 1-based index, when the control
  // has no usable name, as in NoName, EmptyName and DuplicateName. Otherwise it is the control's
  // name.
  std::string_view Control;
  std::string_view Key;
  // Line and Column are 1-based places in the text, and 0 when the fault concerns shape rather
  // than syntax.
  int64_t Line;
  int64_t Column;
  std::string_view Problem;  // Part of the message.
};

// The NUL cases build their text with the sv suffix, so the string_view keeps the bytes after the
// NUL, and those are printed too.
void PrintTo(const MalformedCase& c, std::ostream* os) {
  *os << c.Name << ": " << c.Text;
}
std::string malformedName(const testing::TestParamInfo<MalformedCase>& info) {
  return std::string(info.param.Name);
}

// Wraps a properties literal in a one-control form named A by literal concatenation; the argument
// must therefore be a string literal.
#define CONTROL_A(properties) \
  R"({"title": "T", "controls": [{"name": "A", "caption": "a", "properties": )" properties "}]}"

constexpr MalformedCase kMalformedCases[] = {
    {"StrayComma", "{\n  \"title\": \"x\",\n  \"controls\": [,]\n}", "", "", 3, 16, "syntax error"},
    {"Unterminated", R"({"title": "x)", "", "", 1, 13, "missing closing quote"},
    {"ColumnCountsCharacters", "{\"title\": \"\xC3\xA4\xC3\xA4\", x}", "", "", 1, 17,
     "syntax error"},
    {"Empty", "", "", "", 1, 1, "unexpected end of input"},
    {"NotAnObject", "[]", "", "", 0, 0, "must hold a JSON object"},
    {"NoTitle", R"({"controls": []})", "", "title", 0, 0, "is missing"},
    {"TitleNumber", R"({"title": 1, "controls": []})", "", "title", 0, 0, "must be a string"},
    {"NoControls", R"({"title": "T"})", "", "controls", 0, 0, "is missing"},
    {"ControlsObject", R"({"title": "T", "controls": {}})", "", "controls", 0, 0, "array"},
    {"ControlNumber", R"({"title": "T", "controls": [1]})", "#1", "", 0, 0, "must be an object"},
    {"NoName", R"({"title": "T", "controls": [{"caption": "c", "properties": {}}]})", "#1", "name",
     0, 0, "is missing"},
    {"EmptyName", R"({"title": "T", "controls": [{"name": "", "caption": "", "properties": {}}]})",
     "#1", "name", 0, 0, "must not be empty"},
    {"DuplicateName",
     R"({"title": "T", "controls": [{"name": "A", "caption": "", "properties": {}},
                                    {"name": "A", "caption": "", "properties": {}}]})",
     "#2", "name", 0, 0, "earlier control"},
    {"NoCaption", R"({"title": "T", "controls": [{"name": "A", "properties": {}}]})", "A",
     "caption", 0, 0, "is missing"},
    {"NoProperties", R"({"title": "T", "controls": [{"name": "A", "caption": ""}]})", "A",
     "properties", 0, 0, "is missing"},
    {"PropertiesArray", CONTROL_A("[]"), "A", "properties", 0, 0, "must be an object"},
    {"MaskNumber", CONTROL_A(R"({"Mask": 99})"), "A", "Mask", 0, 0, "must be a string"},
    {"ValMinText", CONTROL_A(R"({"ValMin": "0,5"})"), "A", "ValMin", 0, 0, "must be a number"},
    {"ValMaxBadTag", CONTROL_A(R"({"ValMax": {"double": "nan"}})"), "A", "ValMax", 0, 0,
     "must be a number"},
    {"EnabledWord", CONTROL_A(R"({"Enabled": "yes"})"), "A", "Enabled", 0, 0, "true or false"},
    {"LockedNumber", CONTROL_A(R"({"Locked": 1})"), "A", "Locked", 0, 0, "true or false"},
    {"SelStartFraction", CONTROL_A(R"({"SelStart": 1.5})"), "A", "SelStart", 0, 0,
     "must be an integer"},
    {"BackColorWord", CONTROL_A(R"({"BackColor": "blue"})"), "A", "BackColor", 0, 0, "colour"},
    {"BackColorNegative", CONTROL_A(R"({"BackColor": -1})"), "A", "BackColor", 0, 0, "colour"},
    {"FontName", CONTROL_A(R"({"Font": "Arial"})"), "A", "Font", 0, 0, "font object"},
    {"FontNoSize", CONTROL_A(R"({"Font": {"name": "Arial"}})"), "A", "Font", 0, 0, "\"size\""},
    {"FontBoldWord", CONTROL_A(R"({"Font": {"name": "A", "size": 8, "bold": "yes"}})"), "A", "Font",
     0, 0, "\"bold\""},
    {"UnknownKeyArray", CONTROL_A(R"({"Extra": [1]})"), "A", "Extra", 0, 0, "must be a string"},
    // Every fault the JSON library finds is a form-file error with its place.
    {"NumberOverflow", R"({"title":"T","controls":[],"n":1e400})", "", "", 1, 32,
     "number overflow"},
    {"BrokenUtf8", "{\"title\": \"\xFF\", \"controls\": []}", "", "", 1, 12, "UTF-8"},
    {"NulByte", "{\"title\": \"T\0x\", \"controls\": []}"sv, "", "", 1, 13, "NUL"},
    {"NulBetweenValues", "{\"title\": \"T\",\n \0 \"controls\": []}"sv, "", "", 2, 2, "NUL"},
    {"DuplicateTopKey", "{\"title\": \"T\",\n \"title\": \"U\", \"controls\": []}", "", "title", 2,
     2, "twice in one object (first on line 1)"},
    {"DuplicatePropertyKey", CONTROL_A("{\"Text\": \"a\",\n\n  \"Text\": \"b\"}"), "", "Text", 3, 3,
     "first on line 1"},
    {"DuplicateKeyEscaped", "{\"title\": \"T\", \"ti\\u0074le\": \"U\", \"controls\": []}", "",
     "title", 1, 16, "twice"},
    {"TooDeep", R"({"title":"T","controls":[],"x":[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]})", "",
     "", 1, 47, "deeper than the limit of 16 levels"},
    {"SeparatorsNotObject", R"({"title": "T", "separators": ",", "controls": []})", "",
     "separators", 0, 0, "must be an object"},
    {"SeparatorsTwoCharacters",
     R"({"title": "T", "separators": {"decimal": ",,", "thousands": "."}, "controls": []})", "",
     "separators", 0, 0, "\"decimal\" must be a single character"},
    {"SeparatorsEqual",
     R"({"title": "T", "separators": {"decimal": ".", "thousands": "."}, "controls": []})", "",
     "separators", 0, 0, "must differ"},
    // The separators are checked as the command line checks them: no digit, no letter, none of
    // the mask's input positions and no control character.
    {"SeparatorsDigit",
     R"({"title": "T", "separators": {"decimal": "1", "thousands": "."}, "controls": []})", "",
     "separators", 0, 0, "\"decimal\" must be a blank, a punctuation mark or a symbol"},
    {"SeparatorsLetter",
     R"({"title": "T", "separators": {"decimal": ",", "thousands": "X"}, "controls": []})", "",
     "separators", 0, 0, "\"thousands\" must be a blank, a punctuation mark or a symbol"},
    {"SeparatorsInputPosition",
     R"({"title": "T", "separators": {"decimal": "#", "thousands": "."}, "controls": []})", "",
     "separators", 0, 0, "\"decimal\" must be a blank, a punctuation mark or a symbol"},
    {"SeparatorsNul",
     R"({"title": "T", "separators": {"decimal": ",", "thousands": "\u0000"}, "controls": []})", "",
     "separators", 0, 0, "\"thousands\" must be a blank, a punctuation mark or a symbol"},
    {"SeparatorsNoThousands", R"({"title": "T", "separators": {"decimal": ","}, "controls": []})",
     "", "separators", 0, 0, "\"thousands\" is missing"},
    {"SeparatorsUnknownKey",
     R"({"title": "T", "separators": {"decimal": ",", "thousands": ".", "group": 3},
         "controls": []})",
     "", "separators", 0, 0, "\"group\" is not one of"},
    {"SeparatorsLocaleNumber",
     R"({"title": "T", "separators": {"decimal": ",", "thousands": ".", "locale": 1},
         "controls": []})",
     "", "separators", 0, 0, "\"locale\" must be a string"},
    {"FaultInLastControl",
     R"({"title": "T", "controls": [{"name": "A", "caption": "", "properties": {"Mask": "9"}},
                                    {"name": "B", "caption": "", "properties": {"Text": null}}]})",
     "B", "Text", 0, 0, "must be a string"},
};

#undef CONTROL_A

class MalformedTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedTest, NamesFileControlKeyAndPosition) {
  const MalformedCase& c = GetParam();
  try {
    FormFile::parse(c.Text, "form.json");
    FAIL() << "no error";
  } catch (const FormFileError& e) {
    const std::string message = e.what();
    EXPECT_EQ(e.file(), "form.json");
    // An empty Control or Key is also checked against the error, so faults outside a control must
    // report none.
    EXPECT_EQ(e.control(), c.Control);
    EXPECT_EQ(e.key(), c.Key);
    EXPECT_EQ(e.line(), c.Line);
    EXPECT_EQ(e.column(), c.Column);
    EXPECT_TRUE(message.starts_with("form.json:")) << message;
    EXPECT_NE(message.find(c.Problem), std::string::npos) << message;
    // find of an empty string always succeeds, so these two checks only take effect for cases that
    // name a control or key.
    EXPECT_NE(message.find(c.Control), std::string::npos) << message;
    EXPECT_NE(message.find(c.Key), std::string::npos) << message;
    // The message must not carry the JSON library's own exception text.
    EXPECT_EQ(message.find("json.exception"), std::string::npos) << message;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, MalformedTest, testing::ValuesIn(kMalformedCases), malformedName);

TEST(FormFileLoad, MissingFileNamed) {
  TempDir dir;
  const fs::path path = dir.path() / "none.json";
  try {
    FormFile::load(path);
    FAIL() << "no error";
  } catch (const FormFileError& e) {
    EXPECT_EQ(e.file(), path.string());
    // The system's message for the missing file is kept in the error. Loading a directory fails
    // with the same error type.
    EXPECT_NE(std::string(e.what()).find("No such file"), std::string::npos) << e.what();
  }
  EXPECT_THROW(FormFile::load(dir.path()), FormFileError);
}

// --- Saving -------------------------------------------------------------------------------------

const json::Form kSmallForm{"Old", {{"A", "a", json::Json::object()}}};

// Fifty controls with 100-character texts make a file of several kilobytes, well past the 64-byte
// limit in WriteFails.
json::Form largeForm() {
  json::Form form{"New", {}};
  for (int i = 0; i < 50; ++i) {
    form.Controls.push_back(
        {"Control" + std::to_string(i), "Caption", json::Json{{"Text", std::string(100, 'x')}}});
  }
  return form;
}

// A failed save leaves the old file as it was and no new file behind.
TEST(FormFileSave, FailurePartWayKeepsOldFile) {
  struct Row {
    std::string_view Name;
    void (*Save)(const fs::path& dir, const fs::path& target);
  };
  const Row kRows[] = {
      // The file system refuses to let the new file grow past a few bytes.
      {"WriteFails",
       [](const fs::path&, const fs::path& target) {
         struct rlimit old {};
         ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
         // With SIGXFSZ ignored, writing past the limit fails with an error instead of ending the
         // process.
         const auto previous = ::signal(SIGXFSZ, SIG_IGN);
         struct rlimit small = old;
         small.rlim_cur = 64;
         // The limit applies to the whole process, so it is set back before the row ends.
         // Otherwise later rows, and tests that write files, would fail. An ASSERT here only
         // leaves the lambda.
         ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
         try {
           FormFile::save(largeForm(), target);
           ADD_FAILURE() << "no error";
         } catch (const FormFileError& e) {
           EXPECT_NE(std::string(e.what()).find("cannot write"), std::string::npos) << e.what();
         }
         ::setrlimit(RLIMIT_FSIZE, &old);
         ::signal(SIGXFSZ, previous);
       }},
      // The new file is written whole but cannot take the old one's place.
      {"RenameFails",
       [](const fs::path& dir, const fs::path&) {
         // The target is a non-empty directory, so the new file can be written, but it cannot take
         // the directory's place.
         fs::create_directory(dir / "taken.json");
         writeFile(dir / "taken.json" / "inside", "x");
         EXPECT_THROW(FormFile::save(largeForm(), dir / "taken.json"), FormFileError);
         EXPECT_EQ(readFile(dir / "taken.json" / "inside"), "x");
         // Removed so that the check after the row sees only form.json.
         fs::remove_all(dir / "taken.json");
       }},
      // A form that could not be loaded again is not written at all.
      {"InvalidForm",
       [](const fs::path&, const fs::path& target) {
         json::Form form = largeForm();
         // Three forms that loading would reject: a repeated name, Enabled as a string, and a
         // title that is not valid UTF-8. Each save must refuse before anything is written.
         form.Controls[1].Name = form.Controls[0].Name;
         EXPECT_THROW(FormFile::save(form, target), FormFileError);
         form = largeForm();
         form.Controls[3].Properties["Enabled"] = "yes";
         EXPECT_THROW(FormFile::save(form, target), FormFileError);
         form = largeForm();
         form.Title = "\xFF";
         EXPECT_THROW(FormFile::save(form, target), FormFileError);
       }},
      {"NoDirectory",
       [](const fs::path& dir, const fs::path&) {
         EXPECT_THROW(FormFile::save(largeForm(), dir / "missing" / "form.json"), FormFileError);
       }},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.Name));
    TempDir dir;
    const fs::path target = dir.path() / "form.json";
    // Each row starts from a fresh directory holding a small saved form. After the row, the same
    // bytes, no leftover temporary file and the title "Old" show that the old file was untouched.
    FormFile::save(kSmallForm, target);
    const std::string before = readFile(target);
    row.Save(dir.path(), target);
    EXPECT_EQ(readFile(target), before);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"form.json"});
    EXPECT_EQ(FormFile::load(target).Title, "Old");
  }
}

// A save replaces the old file whole and keeps its permissions.
TEST(FormFileSave, ReplacesKeepingPermissions) {
  TempDir dir;
  const fs::path target = dir.path() / "form.json";
  FormFile::save(kSmallForm, target);
  // Owner read and write plus group read, a mode a new file would not normally get, so keeping it
  // shows the mode was carried over.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  FormFile::save(largeForm(), target);
  EXPECT_EQ(FormFile::load(target).Controls.size(), 50U);
  EXPECT_EQ(fs::status(target).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"form.json"});
}

}  // namespace

namespace {

// A syntax error inside a password's text names its line and column, never the text itself.
TEST(FormFileErrors, SyntaxErrorDoesNotQuoteTheFile) {
  const std::string text =
      R"({"title":"T","controls":[{"name":"Pin","properties":{"PasswordChar":"*","Text":"hunter2\q"}}]})";
  try {
    mkvorn::json::FormFile::parse(text, "pin.json");
    ADD_FAILURE() << "no error";
  } catch (const mkvorn::json::FormFileError& error) {
    const std::string message = error.what();
    // The message names the file but must not contain any part of the text around the error.
    EXPECT_EQ(message.find("hunter"), std::string::npos) << message;
    EXPECT_NE(message.find("pin.json"), std::string::npos) << message;
  }
}

}  // namespace
