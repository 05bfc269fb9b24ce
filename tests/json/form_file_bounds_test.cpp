// Form files read within bounds: only regular files, no more than the limits allow (size,
// controls, strings, labels, nesting), and keys that are no setting of the control kept with
// one warning, however many there are.
#include "json/file_support.h"
#include "mkvorn/hosts/json/form_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace json = mkvorn::json;
namespace fs = std::filesystem;
using json::FormFile;
using json::FormFileError;

using mkvorn::testing_files::readFile;
using mkvorn::testing_files::TempDir;
using mkvorn::testing_files::writeFile;

// A form of `count` controls, each with a short text.
std::string formWithControls(size_t count) {
  std::string text = "{\"title\": \"T\", \"controls\": [\n";
  for (size_t i = 0; i < count; ++i) {
    text += i == 0 ? "" : ",\n";
    text +=
        R"({"name": "C)" + std::to_string(i) + R"(", "caption": "c", "properties": {"Text": "1"}})";
  }
  return text + "\n]}\n";
}

// A form of one control "A" whose properties are `properties`.
std::string formWithProperties(const std::string& properties, const std::string& caption = "a") {
  return R"({"title": "T", "controls": [{"name": "A", "caption": ")" + caption +
         R"(", "properties": )" + properties + "}]}";
}

// The error that `load` raises; fails the test when it raises none.
FormFileError errorOf(const std::function<void()>& load) {
  try {
    load();
  } catch (const FormFileError& error) {
    return error;
  }
  ADD_FAILURE() << "no error";
  return FormFileError("", "", "", 0, 0, "");
}

TEST(FormFileBounds, OnlyRegularFilesAreRead) {
  struct Row {
    std::string_view Name;
    std::function<fs::path(const fs::path& dir)> Make;
    std::string_view Problem;
  };
  const Row kRows[] = {
      // Without the check, opening a FIFO waits for a writer for ever.
      {"Fifo",
       [](const fs::path& dir) {
         EXPECT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
         return dir / "fifo.json";
       },
       "is a FIFO, not a regular file"},
      {"LinkToFifo",
       [](const fs::path& dir) {
         EXPECT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
         fs::create_symlink("fifo", dir / "form.json");
         return dir / "form.json";
       },
       "is a FIFO"},
      // Without the check, /dev/zero is read until memory runs out.
      {"Device", [](const fs::path&) { return fs::path("/dev/zero"); },
       "is a character device, not a regular file"},
      {"Directory", [](const fs::path& dir) { return dir; }, "is a directory, not a regular file"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.Name));
    TempDir dir;
    const fs::path path = row.Make(dir.path());
    const FormFileError error = errorOf([&] { FormFile::load(path); });
    EXPECT_EQ(error.file(), path.string());
    EXPECT_NE(std::string(error.what()).find(row.Problem), std::string::npos) << error.what();
  }
}

TEST(FormFileBounds, FileSizeIsLimited) {
  TempDir dir;
  const fs::path path = dir.path() / "form.json";
  // A file one byte over the default limit is refused before it is read.
  {
    std::ofstream(path, std::ios::binary).close();
    fs::resize_file(path, uint64_t{16} * 1024 * 1024 + 1);
    const FormFileError error = errorOf([&] { FormFile::load(path); });
    EXPECT_NE(std::string(error.what()).find("larger than the limit of 16 MiB"), std::string::npos)
        << error.what();
  }
  // The limit can be set.
  const std::string text = formWithControls(1);
  writeFile(path, text);
  json::LoadOptions options;
  options.Limits.MaxFileBytes = text.size();
  EXPECT_EQ(FormFile::load(path, options).Controls.size(), 1U);
  options.Limits.MaxFileBytes = text.size() - 1;
  EXPECT_NE(std::string(errorOf([&] { FormFile::load(path, options); }).what())
                .find("larger than the limit of " + std::to_string(text.size() - 1) + " bytes"),
            std::string::npos);
  EXPECT_THROW(FormFile::parse(text, "form.json", options), FormFileError);
}

TEST(FormFileBounds, ControlsAreLimited) {
  EXPECT_EQ(FormFile::parse(formWithControls(10'000), "form.json").Controls.size(), 10'000U);
  const FormFileError error =
      errorOf([] { FormFile::parse(formWithControls(10'001), "form.json"); });
  EXPECT_EQ(error.key(), "controls");
  // The control past the limit is the one named: line 1 is the title, each control a line.
  EXPECT_EQ(error.line(), 10'002);
  EXPECT_EQ(error.column(), 1);
  EXPECT_NE(std::string(error.what()).find("more than the limit of 10,000 controls"),
            std::string::npos)
      << error.what();

  json::LoadOptions options;
  options.Limits.MaxControls = 2;
  EXPECT_THROW(FormFile::parse(formWithControls(3), "form.json", options), FormFileError);
  EXPECT_EQ(FormFile::parse(formWithControls(2), "form.json", options).Controls.size(), 2U);
}

TEST(FormFileBounds, StringsAndLabelsAreLimited) {
  struct Row {
    std::string_view Name;
    std::string Text;
    std::string_view Control;
    std::string_view Key;
    std::string_view Problem;  // Empty: loads.
  };
  const std::string kLongest(64 * 1024, 'x');
  std::string accents;
  for (size_t i = 0; i < 64 * 1024; ++i) {
    accents += "\xC3\xA9";
  }
  const Row kRows[] = {
      {"LongestText", formWithProperties(R"({"Text": ")" + kLongest + "\"}"), "", "", ""},
      // Characters are counted, not bytes.
      {"LongestTextOfAccents", formWithProperties(R"({"Text": ")" + accents + "\"}"), "", "", ""},
      {"TextTooLong", formWithProperties(R"({"Text": ")" + kLongest + "y\"}"), "", "",
       "a string is longer than the limit of 65,536 characters"},
      {"KeyTooLong", formWithProperties("{\"" + kLongest + "y\": 1}"), "", "",
       "a string is longer than the limit"},
      {"LongestCaption", formWithProperties("{}", std::string(1024, 'c')), "", "", ""},
      {"CaptionTooLong", formWithProperties("{}", std::string(1025, 'c')), "A", "caption",
       "is longer than the limit of 1,024 characters"},
      // A caption of 100 KB once took a toolkit a minute to lay out.
      {"HugeCaption", formWithProperties("{}", std::string(100'000, 'c')), "", "",
       "a string is longer than the limit"},
      {"TitleTooLong", R"({"title": ")" + std::string(2000, 't') + R"(", "controls": []})", "",
       "title", "is longer than the limit of 1,024 characters"},
      {"NameTooLong",
       R"({"title": "T", "controls": [{"name": ")" + std::string(1025, 'n') +
           R"(", "caption": "", "properties": {}}]})",
       "#1", "name", "is longer than the limit"},
      // Labels are one line of a form: an escaped NUL, line break or tab cut or broke it.
      {"NulInCaption", formWithProperties("{}", R"(Amount\u0000due)"), "A", "caption",
       "must not hold control characters"},
      {"LineBreakInName",
       R"({"title": "T", "controls": [{"name": "A\nB", "caption": "", "properties": {}}]})", "#1",
       "name", "must not hold control characters"},
      {"TabInTitle", R"({"title": "Order\tform", "controls": []})", "", "title",
       "must not hold control characters"},
      {"DeleteInCaption", formWithProperties("{}", R"(a\u007fb)"), "A", "caption",
       "must not hold control characters"},
      // A number of 5,000 digits is out of every range.
      {"LongInteger", formWithProperties(R"({"ValMin": 1)" + std::string(5000, '0') + "}"), "", "",
       "number overflow"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.Name));
    if (row.Problem.empty()) {
      EXPECT_NO_THROW(FormFile::parse(row.Text, "form.json"));
      continue;
    }
    const FormFileError error = errorOf([&] { FormFile::parse(row.Text, "form.json"); });
    EXPECT_EQ(error.control(), row.Control);
    EXPECT_EQ(error.key(), row.Key);
    EXPECT_NE(std::string(error.what()).find(row.Problem), std::string::npos) << error.what();
    // The message quotes no more than the start of a long text.
    EXPECT_LT(std::string(error.what()).size(), 200U) << error.what();
    if (row.Key.empty()) {
      // Faults that the text shows are placed in it.
      EXPECT_EQ(error.line(), 1);
      EXPECT_GT(error.column(), 1);
    }
  }
}

TEST(FormFileBounds, NestingIsLimited) {
  json::LoadOptions options;
  // The layout itself needs five levels: the file, its controls, a control, its properties and
  // a font.
  options.Limits.MaxDepth = 5;
  EXPECT_NO_THROW(
      FormFile::load(fs::path(MKVORN_SOURCE_DIR) / "examples/forms/order.json", options));
  options.Limits.MaxDepth = 4;
  const FormFileError error = errorOf(
      [&] { FormFile::load(fs::path(MKVORN_SOURCE_DIR) / "examples/forms/order.json", options); });
  EXPECT_NE(std::string(error.what()).find("deeper than the limit of 4 levels"), std::string::npos)
      << error.what();
  EXPECT_GT(error.line(), 0);
}

// A key that appears twice is found in an object of a few keys and in one of many, and named
// with the line of its first appearance; the same key in an object inside another is no repeat.
TEST(FormFileBounds, RepeatedKeysAreFoundInSmallAndLargeObjects) {
  // Line 1 holds the properties' opening; key i stands on line i + 2.
  const auto properties = [](int count, const std::string& repeated) {
    std::string text = "{\n";
    for (int i = 0; i < count; ++i) {
      text += "\"Extra" + std::to_string(i) + "\": " + std::to_string(i) + ",\n";
    }
    return text + "\"" + repeated + "\": 0}";
  };
  struct Row {
    int Count;
    std::string Repeated;
    int64_t FirstLine;  // 0: no repeat.
  };
  const Row kRows[] = {
      {3, "Extra1", 3},    {40, "Extra2", 4},   {40, "Extra30", 32},
      {40, "Extra39", 41}, {40, "SelStart", 0},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::to_string(row.Count) + " keys, then " + row.Repeated);
    const std::string text = formWithProperties(properties(row.Count, row.Repeated));
    if (row.FirstLine == 0) {
      EXPECT_NO_THROW(FormFile::parse(text, "form.json"));
      continue;
    }
    const FormFileError error = errorOf([&] { FormFile::parse(text, "form.json"); });
    EXPECT_EQ(error.key(), row.Repeated);
    EXPECT_NE(std::string(error.what())
                  .find("appears twice in one object (first on line " +
                        std::to_string(row.FirstLine) + ")"),
              std::string::npos)
        << error.what();
  }
  EXPECT_NO_THROW(FormFile::parse(
      formWithProperties(R"({"size": 1, "Font": {"name": "A", "size": 8}, "name": "B"})"),
      "form.json"));
}

// Keys that are no setting of the control are kept, in their place, with one warning that names
// the first few; a control with thousands of them loads as quickly as any other.
TEST(FormFileBounds, UnknownKeysAreKeptWithOneWarning) {
  std::string properties = R"({"Mask": "#.##0,00", "Text": "1,00")";
  for (int i = 0; i < 20'000; ++i) {
    properties += ", \"Extra" + std::to_string(i) + "\": " + std::to_string(i);
  }
  properties += R"(, "Locked": true})";
  std::vector<std::string> warnings;
  json::LoadOptions options;
  options.Warn = [&warnings](const std::string& warning) { warnings.push_back(warning); };
  const json::Form form = FormFile::parse(formWithProperties(properties), "form.json", options);

  const json::Json& kept = form.Controls.at(0).Properties;
  std::vector<std::string> keys;
  for (const auto& item : kept.items()) {
    keys.push_back(item.key());
  }
  ASSERT_EQ(keys.size(), 20'003U);
  EXPECT_EQ(keys[0], "Mask");
  EXPECT_EQ(keys[2], "Extra0");
  EXPECT_EQ(keys[20'001], "Extra19999");
  EXPECT_EQ(keys[20'002], "Locked");
  ASSERT_EQ(warnings.size(), 1U);
  EXPECT_EQ(warnings[0],
            "form.json: 20,000 property keys are no setting of the control, which ignores them; "
            "they are kept as they are: \"Extra0\" (control \"A\"), \"Extra1\" (control \"A\"), "
            "\"Extra2\" (control \"A\"), \"Extra3\" (control \"A\"), \"Extra4\" (control \"A\") "
            "and 19,995 more");

  // Without a listener the keys are kept all the same.
  EXPECT_EQ(FormFile::parse(formWithProperties(properties), "form.json").Controls.at(0).Properties,
            kept);
}

// Keys at the top of the file other than the form's own are kept and written back in their
// place.
TEST(FormFileBounds, OtherTopKeysAreKept) {
  const json::Form form = FormFile::parse(
      R"({"title": "T", "comment": {"a": [1, 2, {"b": null}]}, "controls": []})", "form.json");
  EXPECT_EQ(form.Title, "T");
  EXPECT_EQ(FormFile::serialize(form),
            "{\n  \"title\": \"T\",\n  \"comment\": {\n    \"a\": [\n      1,\n      2,\n"
            "      {\n        \"b\": null\n      }\n    ]\n  },\n  \"controls\": []\n}\n");
}

}  // namespace
