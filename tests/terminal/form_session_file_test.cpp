// A form session and its file: numbers kept across locales, passwords kept out of the file, saves
// that do not overwrite another program's change unasked, and symbolic links kept.
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/box/fixed_locale.h"
#include "mkvorn/hosts/json/form_file.h"
#include "mkvorn/hosts/terminal/form_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace mkvorn::terminal {
namespace {

namespace fs = std::filesystem;

constexpr size_t kAmount = 3;
constexpr size_t kPassword = 4;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A copy of the example order form (written under de_DE) in a directory of its own.
class FormSessionFileTest : public testing::Test {
 protected:
  FormSessionFileTest()
      : m_dir(fs::temp_directory_path() /
              ("mkvorn_form_file_" + std::to_string(::getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name())),
        m_file(m_dir / "order.json") {
    fs::create_directories(m_dir);
    fs::copy_file(fs::path(MKVORN_SOURCE_DIR) / "examples/forms/order.json", m_file);
  }
  ~FormSessionFileTest() override {
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

  static std::string text(FormSession& session, size_t field) {
    return mkvorn::toUtf8(session.fields()[field].box().text());
  }

  static void typeText(FormSession& session, std::u32string_view keys) {
    for (const char32_t key : keys) {
      session.typeChar(key);
    }
  }

  /// Empties the amount and types `keys` into it.
  static void typeAmount(FormSession& session, std::u32string_view keys) {
    session.setFocus(kAmount);
    session.pressKey(EditKey::Home);
    session.pressKey(EditKey::End, true);
    session.pressKey(EditKey::Delete);
    typeText(session, keys);
  }

  box::FixedLocale m_german{u",", u"."};
  box::FixedLocale m_english{u".", u","};
  fs::path m_dir;
  fs::path m_file;
};

// An amount typed under de_DE is the same number under en_US, and back: not a hundred times it.
TEST_F(FormSessionFileTest, AmountKeepsItsValueAcrossLocales) {
  FormSessionOptions german;
  german.LocaleName = "de_DE";
  {
    FormSession session(m_file, m_german, german);
    typeAmount(session, U"612,50");
    EXPECT_EQ(text(session, kAmount), "612,50");
    session.save();
  }
  FormSessionOptions english;
  english.LocaleName = "en_US";
  {
    FormSession session(m_file, m_english, english);
    EXPECT_TRUE(session.warnings().empty());
    EXPECT_EQ(text(session, kAmount), "612.50");
    EXPECT_EQ(mkvorn::toUtf8(session.fields()[kAmount].control().GetText()), "61250");
    EXPECT_FALSE(session.modified());
    typeAmount(session, U"9876.50");
    session.save();
  }
  const json::Form saved = json::FormFile::load(m_file);
  EXPECT_EQ(saved.Separators, (json::FormSeparators{".", ",", "en_US"}));
  EXPECT_EQ(saved.find("Amount")->Properties["Text"], "9,876.50");

  FormSession session(m_file, m_german);
  EXPECT_EQ(text(session, kAmount), "9.876,50");
  EXPECT_EQ(mkvorn::toUtf8(session.fields()[kAmount].control().GetText()), "987650");
}

// A file written before the separators were recorded loads as before, with one warning.
TEST_F(FormSessionFileTest, FileWithoutSeparatorsLoadsWithWarning) {
  json::Json file = json::Json::parse(std::ifstream(m_file));
  file.erase("separators");
  std::ofstream(m_file) << file.dump(2);
  FormSession session(m_file, m_german);
  EXPECT_EQ(text(session, kAmount), "1.250,00");
  ASSERT_EQ(session.warnings().size(), 1U);
  EXPECT_EQ(session.warnings()[0],
            m_file.string() +
                ": records no separators; its numbers are read as written with "
                "decimal \",\" and thousands \".\"");
}

TEST_F(FormSessionFileTest, PasswordIsNotSaved) {
  FormSession session(m_file, m_german);
  EXPECT_TRUE(session.hasPasswordFields());
  session.setFocus(kPassword);
  typeText(session, U"s3cret");
  EXPECT_TRUE(session.modified());
  session.save();
  EXPECT_FALSE(session.modified());
  const std::string saved = readFile(m_file);
  EXPECT_EQ(saved.find("s3cret"), std::string::npos) << saved;
  EXPECT_EQ(json::FormFile::load(m_file).find("Password")->Properties["Text"], "");
  // The field keeps what was typed until the form is closed.
  EXPECT_EQ(text(session, kPassword), "s3cret");
}

TEST_F(FormSessionFileTest, ChangeOnDiskIsNotOverwrittenUnasked) {
  FormSession session(m_file, m_german);
  typeAmount(session, U"7");
  session.save();
  // Its own save is no change of another program's.
  typeAmount(session, U"8");
  session.save();

  json::Json file = json::Json::parse(std::ifstream(m_file));
  file["title"] = "Changed elsewhere";
  std::ofstream(m_file) << file.dump(2);
  const std::string theirs = readFile(m_file);
  typeAmount(session, U"9");
  try {
    session.save();
    FAIL() << "no conflict";
  } catch (const json::FormFileConflict& conflict) {
    EXPECT_TRUE(conflict.changedOnDisk());
  }
  EXPECT_EQ(readFile(m_file), theirs);
  EXPECT_TRUE(session.modified());

  session.save(json::OnConflict::Overwrite);
  EXPECT_FALSE(session.modified());
  EXPECT_EQ(json::FormFile::load(m_file).Title, "Order");
}

TEST_F(FormSessionFileTest, SaveThroughSymbolicLinkKeepsTheLink) {
  const fs::path link = m_dir / "link.json";
  fs::create_symlink("order.json", link);
  FormSession session(link, m_german);
  typeAmount(session, U"123");
  session.save();
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), "order.json");
  EXPECT_NE(readFile(m_file).find("\"Text\": \"123,00\""), std::string::npos);
}

/// `object` with `key` set to `value` right after the key `after`.
json::Json insertedAfter(const json::Json& object, std::string_view after, const std::string& key,
                         const json::Json& value) {
  json::Json out = json::Json::object();
  for (const auto& [name, inner] : object.items()) {
    out[name] = inner;
    if (name == after) {
      out[key] = value;
    }
  }
  return out;
}

// Keys that this program does not know, at the top of the file, in a control, among its
// settings and in a font, are written back by a save as they were read, each in its place.
TEST_F(FormSessionFileTest, SaveKeepsUnknownKeysInTheirPlaces) {
  json::Json withUnknown = json::Json::parse(std::ifstream(m_file));
  withUnknown = insertedAfter(withUnknown, "title", "version", 3);
  withUnknown =
      insertedAfter(withUnknown, "version", "author", {{"name", "Someone"}, {"tags", {"a", "b"}}});
  withUnknown["trailer"] = "last";
  json::Json& amount = withUnknown["controls"][kAmount];
  amount = insertedAfter(amount, "name", "tooltip", "An amount");
  amount["properties"] = insertedAfter(amount["properties"], "Mask", "hint", "kept");
  amount["properties"]["x-count"] = 7;
  json::Json& font = amount["properties"]["Font"];
  font = insertedAfter(font, "size", "color", "#336699");
  font["weight"] = 700;
  const std::string original = withUnknown.dump(2) + "\n";
  std::ofstream(m_file) << original;

  FormSessionOptions german;
  german.LocaleName = "de_DE";
  FormSession session(m_file, m_german, german);
  session.save();
  EXPECT_EQ(readFile(m_file), original);

  // An edit changes the text it edits and nothing else.
  typeAmount(session, U"42");
  session.save();
  json::Json expected = withUnknown;
  expected["controls"][kAmount]["properties"]["Text"] = "42,00";
  EXPECT_EQ(readFile(m_file), expected.dump(2) + "\n");
}

// Another file in the place of the one that was loaded is not written without a question that
// names what would be written where.
TEST_F(FormSessionFileTest, FileReplacedByLinkIsNotWrittenUnasked) {
  FormSession session(m_file, m_german);
  const fs::path elsewhere = m_dir / "elsewhere.json";
  fs::rename(m_file, elsewhere);
  fs::create_symlink(elsewhere, m_file);
  typeAmount(session, U"5");
  try {
    session.save();
    FAIL() << "no conflict";
  } catch (const json::FormFileConflict& conflict) {
    EXPECT_EQ(conflict.linkTarget(), elsewhere.string());
    EXPECT_NE(conflict.question().find("saving writes the form to " + elsewhere.string()),
              std::string::npos)
        << conflict.question();
  }
  EXPECT_EQ(readFile(elsewhere),
            readFile(fs::path(MKVORN_SOURCE_DIR) / "examples/forms/order.json"));
  session.save(json::OnConflict::Overwrite);
  EXPECT_TRUE(fs::is_symlink(m_file));
  EXPECT_NE(readFile(elsewhere).find("\"Text\": \"5,00\""), std::string::npos);
  // Agreed once, the link is where the form is saved from now on.
  typeAmount(session, U"6");
  EXPECT_NO_THROW(session.save());
}

}  // namespace
}  // namespace mkvorn::terminal
