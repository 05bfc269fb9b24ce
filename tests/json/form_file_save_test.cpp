// Saving form files where other names and other programs are involved: symbolic links written
// through, hard links split only when agreed, a file changed on disk since it was read not
// overwritten without asking, temporary files of killed saves cleared away, and passwords never
// written.
#include "json/file_support.h"
#include "mkvorn/hosts/json/form_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace json = mkvorn::json;
namespace fs = std::filesystem;
using json::FormFile;

using mkvorn::testing_files::readFile;
using mkvorn::testing_files::TempDir;
using mkvorn::testing_files::writeFile;

json::Form formTitled(std::string title) {
  return {std::move(title), {{"A", "a", json::Json{{"Text", "1"}}}}};
}

std::string textOf(const std::string& title) {
  return FormFile::serialize(formTitled(title));
}

// --- Symbolic links ---------------------------------------------------------------------------

// A save through a symbolic link replaces the file the link names; the link stays a link.
TEST(FormFileSaveLinks, WritesThroughSymbolicLinks) {
  struct Row {
    std::string_view Name;
    // Makes the link(s) in `dir` and returns the target that the save must write.
    std::function<fs::path(const fs::path& dir)> Make;
  };
  const Row kRows[] = {
      {"Relative",
       [](const fs::path& dir) {
         writeFile(dir / "real.json", textOf("Old"));
         fs::create_symlink("real.json", dir / "form.json");
         return dir / "real.json";
       }},
      {"OtherDirectory",
       [](const fs::path& dir) {
         fs::create_directory(dir / "forms");
         writeFile(dir / "forms" / "real.json", textOf("Old"));
         fs::create_symlink(dir / "forms" / "real.json", dir / "form.json");
         return dir / "forms" / "real.json";
       }},
      {"Chain",
       [](const fs::path& dir) {
         fs::create_directory(dir / "forms");
         writeFile(dir / "forms" / "real.json", textOf("Old"));
         fs::create_symlink("real.json", dir / "forms" / "middle.json");
         fs::create_symlink("forms/middle.json", dir / "form.json");
         return dir / "forms" / "real.json";
       }},
      // A link to a file that does not exist yet: the save creates it.
      {"Dangling",
       [](const fs::path& dir) {
         fs::create_symlink("real.json", dir / "form.json");
         return dir / "real.json";
       }},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.Name));
    TempDir dir;
    const fs::path target = row.Make(dir.path());
    const fs::path link = dir.path() / "form.json";
    const fs::path linkTarget = fs::read_symlink(link);

    FormFile::save(formTitled("New"), link);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), linkTarget);
    EXPECT_EQ(readFile(target), textOf("New"));
    EXPECT_EQ(FormFile::load(link).Title, "New");
    // No temporary file is left, beside the link or beside the target.
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
      EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
  }
}

TEST(FormFileSaveLinks, LinkLoopIsRefused) {
  TempDir dir;
  fs::create_symlink("b.json", dir.path() / "a.json");
  fs::create_symlink("a.json", dir.path() / "b.json");
  try {
    FormFile::save(formTitled("New"), dir.path() / "a.json");
    FAIL() << "no error";
  } catch (const json::FormFileError& error) {
    EXPECT_NE(std::string(error.what()).find("not saved: too many levels of symbolic links"),
              std::string::npos)
        << error.what();
  }
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.json", "b.json"}));
}

// --- Hard links -------------------------------------------------------------------------------

// A save puts a new file in place of the name it was given, so the file's other names would keep
// the old content: the save says so and writes only when told to.
TEST(FormFileSaveLinks, HardLinkIsSplitOnlyWhenAgreed) {
  TempDir dir;
  const fs::path path = dir.path() / "form.json";
  const fs::path other = dir.path() / "other.json";
  FormFile::save(formTitled("Old"), path);
  fs::create_hard_link(path, other);

  try {
    FormFile::save(formTitled("New"), path);
    FAIL() << "no conflict";
  } catch (const json::FormFileConflict& conflict) {
    EXPECT_FALSE(conflict.changedOnDisk());
    EXPECT_EQ(conflict.otherNames(), 1U);
    EXPECT_EQ(conflict.reason(),
              "not saved: it has another hard link, which would keep the old file");
  }
  EXPECT_EQ(readFile(path), textOf("Old"));
  EXPECT_EQ(fs::hard_link_count(path), 2U);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"form.json", "other.json"}));

  json::SaveOptions overwrite;
  overwrite.Conflicts = json::OnConflict::Overwrite;
  FormFile::save(formTitled("New"), path, overwrite);
  EXPECT_EQ(readFile(path), textOf("New"));
  EXPECT_EQ(readFile(other), textOf("Old"));
  EXPECT_EQ(fs::hard_link_count(path), 1U);
}

// --- Changes on disk --------------------------------------------------------------------------

// Sets the modification time of `path` back to `stamp`'s.
void restoreModificationTime(const fs::path& path, const json::FileStamp& stamp) {
  using namespace std::chrono;
  const sys_time<nanoseconds> modified{seconds(stamp.ModifiedSeconds) +
                                       nanoseconds(stamp.ModifiedNanoseconds)};
  fs::last_write_time(path, file_clock::from_sys(modified));
}

TEST(FormFileSaveChanges, ChangeSinceLoadIsNotOverwrittenUnasked) {
  constexpr std::string_view kChanged =
      "not saved: it was changed on disk since it was read or last saved";
  struct Row {
    std::string_view Name;
    std::function<void(const fs::path& path, const json::FileStamp& loaded)> Change;
    /// The conflict's reason; empty when the save goes ahead unasked.
    std::string_view Conflict;
  };
  const Row kRows[] = {
      {"Unchanged", [](const fs::path&, const json::FileStamp&) {}, ""},
      {"Rewritten",
       [](const fs::path& path, const json::FileStamp&) {
         writeFile(path, textOf("Someone else's, longer"));
       },
       kChanged},
      // The same size and modification time: only the content tells.
      {"SameSizeAndTime",
       [](const fs::path& path, const json::FileStamp& loaded) {
         writeFile(path, textOf("Ol'"));
         restoreModificationTime(path, loaded);
       },
       kChanged},
      {"Touched",
       [](const fs::path& path, const json::FileStamp& loaded) {
         json::FileStamp later = loaded;
         later.ModifiedSeconds += 10;
         restoreModificationTime(path, later);
       },
       kChanged},
      // A file that another program deleted or moved away is not made again unasked.
      {"Removed", [](const fs::path& path, const json::FileStamp&) { fs::remove(path); },
       "not saved: it was deleted or moved since it was read or last saved; saving creates it "
       "anew"},
      {"ReadOnly",
       [](const fs::path& path, const json::FileStamp&) { ::chmod(path.c_str(), 0444); },
       "not saved: it is read-only; saving replaces it with a new file, read-only as well"},
      // The name now leads elsewhere: the question names the file that would be written.
      {"ReplacedByLink",
       [](const fs::path& path, const json::FileStamp&) {
         fs::rename(path, path.parent_path() / "moved.json");
         fs::create_symlink("moved.json", path);
       },
       "not saved: it is now a symbolic link; saving writes the form to "},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.Name));
    TempDir dir;
    const fs::path path = dir.path() / "form.json";
    writeFile(path, textOf("Old"));
    json::FileStamp loaded;
    FormFile::load(path, {}, &loaded);
    EXPECT_TRUE(loaded.Exists);
    EXPECT_EQ(loaded.Size, textOf("Old").size());
    row.Change(path, loaded);
    const std::string before = fs::exists(path) ? readFile(path) : std::string();
    const std::vector<std::string> entries = dir.entries();

    json::SaveOptions options;
    options.Expected = loaded;
    if (row.Conflict.empty()) {
      const json::FileStamp saved = FormFile::save(formTitled("New"), path, options);
      EXPECT_EQ(readFile(path), textOf("New"));
      // The stamp of the save lets the next save go ahead, and is the one a load would give.
      json::FileStamp reloaded;
      FormFile::load(path, {}, &reloaded);
      EXPECT_EQ(saved, reloaded);
      options.Expected = saved;
      EXPECT_NO_THROW(FormFile::save(formTitled("Newer"), path, options));
      continue;
    }
    try {
      FormFile::save(formTitled("New"), path, options);
      ADD_FAILURE() << "no conflict";
    } catch (const json::FormFileConflict& conflict) {
      EXPECT_EQ(conflict.otherNames(), 0U);
      EXPECT_EQ(conflict.file(), path.string());
      EXPECT_EQ(conflict.reason().substr(0, row.Conflict.size()), row.Conflict);
      if (!conflict.linkTarget().empty()) {
        EXPECT_EQ(conflict.linkTarget(), (dir.path() / "moved.json").string());
        EXPECT_EQ(conflict.reason(), std::string(row.Conflict) + conflict.linkTarget());
      }
    }
    EXPECT_EQ(fs::exists(path) ? readFile(path) : std::string(), before);
    EXPECT_EQ(dir.entries(), entries);
    // Once the user agrees, the save goes ahead.
    options.Conflicts = json::OnConflict::Overwrite;
    FormFile::save(formTitled("New"), path, options);
    EXPECT_EQ(readFile(path), textOf("New"));
  }
}

// The question a host asks before such a save says what would be written where.
TEST(FormFileSaveChanges, QuestionSaysWhatIsWrittenWhere) {
  struct Row {
    std::string_view Name;
    json::SaveFindings Findings;
    std::string_view Question;
  };
  const Row kRows[] = {
      {"Changed",
       {true, 0, false, false, {}},
       " was changed on disk since it was loaded or saved. Overwrite it?"},
      {"Gone",
       {false, 0, true, false, {}},
       " was deleted or moved since it was loaded or saved; saving creates it anew. Save anyway?"},
      {"LinkAndReadOnly",
       {false, 0, false, true, "/srv/forms/real.json"},
       " is now a symbolic link; saving writes the form to /srv/forms/real.json. It is read-only; "
       "saving replaces it with a new file, read-only as well. Overwrite it?"},
      {"HardLinks",
       {false, 2, false, false, {}},
       " has 2 other hard links, which would keep the old file. Save anyway?"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.Name));
    EXPECT_EQ(json::FormFileConflict("form.json", row.Findings).question(), row.Question);
  }
}

// A save by another user (an administrator) leaves the file to its owner and group.
TEST(FormFileSaveChanges, OwnerAndGroupStay) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only a privileged user can save another user's file";
  }
  TempDir dir;
  const fs::path path = dir.path() / "form.json";
  writeFile(path, textOf("Old"));
  ASSERT_EQ(::chown(path.c_str(), 4321, 8765), 0);
  FormFile::save(formTitled("New"), path);
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 4321U);
  EXPECT_EQ(status.st_gid, 8765U);
  EXPECT_EQ(readFile(path), textOf("New"));
}

// --- Temporary files of earlier saves ---------------------------------------------------------

// The number of a process that has ended.
pid_t endedProcess() {
  const pid_t child = ::fork();
  if (child == 0) {
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST(FormFileSaveTemporaries, LeftoversOfKilledSavesAreRemoved) {
  TempDir dir;
  const fs::path path = dir.path() / "form.json";
  writeFile(path, textOf("Old"));
  const std::string ended = std::to_string(endedProcess());
  const std::string running = std::to_string(::getppid());
  const std::vector<std::string> stale = {
      ".form.json.tmp-" + ended + "-0",
      ".form.json.tmp-" + ended + "-17",
      // A save does not take an hour: this one's process number has been given to another.
      ".form.json.tmp-" + running + "-3",
  };
  const std::vector<std::string> kept = {
      // A save that may still be going on.
      ".form.json.tmp-" + running + "-0",
      // Not of our naming, or of another file.
      ".form.json.tmp-" + ended,
      ".form.json.tmp-x" + ended + "-0",
      ".form.json.tmp-" + ended + "-0-1",
      ".other.json.tmp-" + ended + "-0",
      "form.json.tmp-" + ended + "-0",
  };
  for (const std::string& name : stale) {
    writeFile(dir.path() / name, "partial");
  }
  for (const std::string& name : kept) {
    writeFile(dir.path() / name, "partial");
  }
  json::FileStamp old;
  old.ModifiedSeconds = static_cast<int64_t>(::time(nullptr)) - 2 * 60 * 60;
  restoreModificationTime(dir.path() / stale[2], old);
  // A directory of the same name is none of ours either.
  fs::create_directory(dir.path() / (".form.json.tmp-" + ended + "-9"));

  FormFile::save(formTitled("New"), path);
  std::vector<std::string> expected = kept;
  expected.push_back(".form.json.tmp-" + ended + "-9");
  expected.push_back("form.json");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir.entries(), expected);
  EXPECT_EQ(readFile(path), textOf("New"));
}

// --- What a file holds ------------------------------------------------------------------------

TEST(FormFileSaveContent, PasswordTextIsNeverWritten) {
  json::Form form{"T",
                  {{"Pin", "PIN", json::Json{{"Text", "4711"}, {"PasswordChar", "*"}}},
                   {"Plain", "Plain", json::Json{{"Text", "4712"}, {"PasswordChar", ""}}},
                   {"NoKey", "No key", json::Json{{"Text", "4713"}}}}};
  const std::string text = FormFile::serialize(form);
  EXPECT_EQ(text.find("4711"), std::string::npos) << text;
  const json::Form saved = FormFile::parse(text, "form.json");
  EXPECT_EQ(saved.find("Pin")->Properties["Text"], "");
  EXPECT_EQ(saved.find("Pin")->Properties["PasswordChar"], "*");
  EXPECT_EQ(saved.find("Plain")->Properties["Text"], "4712");
  EXPECT_EQ(saved.find("NoKey")->Properties["Text"], "4713");
  // The form in memory keeps the text: only the file goes without it.
  EXPECT_EQ(form.find("Pin")->Properties["Text"], "4711");
}

TEST(FormFileSaveContent, SeparatorsAreRecordedAtTheTop) {
  json::Form form = formTitled("T");
  form.Separators = json::FormSeparators{",", "\u202F", "fr_FR"};
  const std::string text = FormFile::serialize(form);
  EXPECT_EQ(text.substr(0, text.find("\"controls\"")),
            "{\n  \"title\": \"T\",\n  \"separators\": {\n    \"decimal\": \",\",\n"
            "    \"thousands\": \"\u202F\",\n    \"locale\": \"fr_FR\"\n  },\n  ");
  EXPECT_EQ(FormFile::parse(text, "form.json"), form);
  // Without a locale name the record has none.
  form.Separators->Locale.clear();
  EXPECT_EQ(FormFile::serialize(form).find("locale"), std::string::npos);
  EXPECT_EQ(FormFile::parse(FormFile::serialize(form), "form.json"), form);
  // Separators that could not be read back are not written.
  form.Separators->Thousands = ",";
  EXPECT_THROW(FormFile::serialize(form), json::FormFileError);
}

}  // namespace
