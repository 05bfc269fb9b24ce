// A form session driven directly, as the terminal drives it: loading a form file, moving the focus,
// keys into the focused field, the shared clipboard, the status line, and saving back.
#include "mkvorn/hosts/terminal/form_session.h"

#include "mkvorn/hosts/json/form_file.h"
#include "mkvorn/hosts/reference/reference_host.h"
#include "mkvorn/host/utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace mkvorn::terminal {
namespace {

namespace fs = std::filesystem;

constexpr size_t kOrderDate = 0;
constexpr size_t kPhone = 1;
constexpr size_t kDocument = 2;
constexpr size_t kAmount = 3;
constexpr size_t kPassword = 4;

/// A copy of the example order form in a directory of its own, changed as a test needs.
class FormSessionTest : public testing::Test {
 protected:
  FormSessionTest()
      : m_dir(fs::temp_directory_path() /
              ("mkvorn_form_session_" + std::to_string(::getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name())),
        m_file(m_dir / "order.json") {
    fs::create_directories(m_dir);
    writeForm([](json::Form&) {});
  }
  ~FormSessionTest() override {
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

  void writeForm(const std::function<void(json::Form&)>& change) {
    json::Form form =
        json::FormFile::load(fs::path(MKVORN_SOURCE_DIR) / "examples/forms/order.json");
    change(form);
    json::FormFile::save(form, m_file);
  }

  static std::string text(FormSession& session, size_t field) {
    return mkvorn::toUtf8(session.fields()[field].box().text());
  }

  static void typeText(FormSession& session, std::u32string_view keys) {
    for (const char32_t key : keys) {
      session.typeChar(key);
    }
  }

  /// Empties the focused field: select everything, then Delete.
  static void clearField(FormSession& session) {
    session.pressKey(EditKey::Home);
    session.pressKey(EditKey::End, true);
    session.pressKey(EditKey::Delete);
  }

  box::FixedLocale m_locale{u",", u"."};
  fs::path m_dir;
  fs::path m_file;
};

TEST_F(FormSessionTest, LoadsEveryControlIntoItsBox) {
  FormSession session(m_file, m_locale);
  ASSERT_EQ(session.fields().size(), 5U);
  EXPECT_EQ(session.title(), "Order");
  EXPECT_EQ(session.fields()[kDocument].caption(), "Document number");
  EXPECT_EQ(text(session, kOrderDate), "05/03/2024");
  EXPECT_EQ(text(session, kPhone), "(___) ___-____");
  EXPECT_EQ(text(session, kAmount), "1.250,00");
  EXPECT_TRUE(session.fields()[kAmount].rightAligned());
  EXPECT_FALSE(session.fields()[kOrderDate].rightAligned());
  EXPECT_TRUE(session.fields()[kPassword].hidesText());
  EXPECT_EQ(session.focus(), kOrderDate);
  EXPECT_EQ(session.statusText(), "OrderDate: Text \"05/03/2024\"  GetText \"05032024\"");
  EXPECT_FALSE(session.modified());
}

TEST_F(FormSessionTest, TypedAmountIsSavedAndReloaded) {
  FormSession session(m_file, m_locale);
  session.setFocus(kAmount);
  clearField(session);
  EXPECT_EQ(text(session, kAmount), "0,00");
  typeText(session, U"1234");
  EXPECT_EQ(text(session, kAmount), "1.234,00");
  EXPECT_EQ(session.statusText(), "Amount: Text \"1.234,00\"  GetText \"123400\"");
  EXPECT_EQ(session.lastEvents().front(), "KeyDown(52,0)");
  EXPECT_TRUE(session.modified());

  session.save();
  EXPECT_FALSE(session.modified());
  const json::Form saved = json::FormFile::load(m_file);
  EXPECT_EQ(saved.find("Amount")->Properties["Text"], "1.234,00");
  // Keys the control does not write keep what the file held.
  EXPECT_EQ(saved.find("Password")->Properties["PasswordChar"], "*");

  FormSession reloaded(m_file, m_locale);
  EXPECT_EQ(text(reloaded, kAmount), "1.234,00");
  EXPECT_FALSE(reloaded.modified());
}

TEST_F(FormSessionTest, EditThatIsUndoneLeavesNothingToSave) {
  FormSession session(m_file, m_locale);
  session.setFocus(kPassword);
  typeText(session, U"ab");
  EXPECT_TRUE(session.modified());
  session.pressKey(EditKey::Backspace);
  session.pressKey(EditKey::Backspace);
  EXPECT_FALSE(session.modified());
}

TEST_F(FormSessionTest, FieldsShareOneClipboard) {
  FormSession session(m_file, m_locale);
  session.setFocus(kDocument);
  session.pressKey(EditKey::Home);
  for (int i = 0; i < 7; ++i) {
    session.pressKey(EditKey::Right, true);
  }
  session.pressKey(EditKey::Copy);
  EXPECT_EQ(mkvorn::toUtf8(session.clipboard()), "123.456");

  session.setFocus(kPassword);
  session.pressKey(EditKey::Paste);
  EXPECT_EQ(text(session, kPassword), "123.456");
  // A box with a password character keeps its text off the clipboard.
  session.pressKey(EditKey::Home);
  session.pressKey(EditKey::End, true);
  session.pressKey(EditKey::Cut);
  EXPECT_EQ(mkvorn::toUtf8(session.clipboard()), "123.456");
  EXPECT_EQ(session.statusText(), "Password: Text (hidden)  GetText (hidden)");
}

TEST_F(FormSessionTest, PasteGoesThroughTheClipboard) {
  FormSession session(m_file, m_locale);
  session.setFocus(kPassword);
  session.paste(u"pasted text");
  // Plain entry of eight characters takes what fits.
  EXPECT_EQ(text(session, kPassword), "pasted t");
  EXPECT_EQ(mkvorn::toUtf8(session.clipboard()), "pasted text");
  EXPECT_EQ(session.lastEvents().front(), "KeyDown(\u2022)");
}

// The Events line must not give away what the status line hides: a password field's events come
// without their character codes or mouse positions, while the other fields keep theirs.
TEST_F(FormSessionTest, PasswordFieldEventsHideTheirArguments) {
  using Events = std::vector<std::string>;
  FormSession session(m_file, m_locale);
  session.setFocus(kPassword);
  typeText(session, U"9");
  EXPECT_EQ(session.lastEvents(), (Events{"KeyDown(\u2022)", "KeyPress(\u2022)", "Change",
                                          "KeyUp(\u2022)"}));
  session.pressKey(EditKey::Backspace);
  EXPECT_EQ(session.lastEvents(), (Events{"KeyDown(\u2022)", "KeyPress(\u2022)", "Change",
                                          "KeyUp(\u2022)"}));
  session.click(kPassword, 0);
  EXPECT_EQ(session.lastEvents(),
            (Events{"MouseDown(\u2022)", "MouseUp(\u2022)", "Click"}));

  session.setFocus(kOrderDate);
  session.pressKey(EditKey::Home);
  typeText(session, U"9");
  const Events& typed = session.lastEvents();
  EXPECT_EQ(typed.front(), "KeyDown(57,0)");
  EXPECT_NE(std::find(typed.begin(), typed.end(), "KeyPress(57)"), typed.end());
  session.click(kPhone, 2);
  EXPECT_EQ(session.lastEvents().front().rfind("MouseDown(1,0,240,", 0), 0U)
      << session.lastEvents().front();
}

TEST_F(FormSessionTest, ClickFocusesAndPlacesCaret) {
  FormSession session(m_file, m_locale);
  session.click(kPhone, 6);
  EXPECT_EQ(session.focus(), kPhone);
  EXPECT_EQ(session.fields()[kPhone].box().selStart(), 6);
  EXPECT_EQ(session.lastEvents().back(), "Click");
  typeText(session, U"5");
  EXPECT_EQ(text(session, kPhone), "(___) 5__-____");
}

TEST_F(FormSessionTest, FocusPassesOverDisabledField) {
  writeForm([](json::Form& form) { form.find("Phone")->Properties["Enabled"] = false; });
  FormSession session(m_file, m_locale);
  EXPECT_FALSE(session.fields()[kPhone].takesFocus());
  session.focusNext();
  EXPECT_EQ(session.focus(), kDocument);
  session.focusPrevious();
  EXPECT_EQ(session.focus(), kOrderDate);
  session.focusPrevious();
  EXPECT_EQ(session.focus(), kPassword);
  session.click(kPhone, 0);
  EXPECT_EQ(session.focus(), kPassword);
}

TEST_F(FormSessionTest, LockedFieldKeepsItsText) {
  writeForm([](json::Form& form) { form.find("Password")->Properties["Locked"] = true; });
  // A save leaves the password out of the file; a file written by other means may hold one.
  json::Json file = json::Json::parse(std::ifstream(m_file));
  file["controls"][kPassword]["properties"]["Text"] = "abc";
  std::ofstream(m_file) << file.dump(2);
  FormSession session(m_file, m_locale);
  session.setFocus(kPassword);
  EXPECT_TRUE(session.fields()[kPassword].box().locked());
  session.pressKey(EditKey::End);
  typeText(session, U"d");
  session.pressKey(EditKey::Backspace);
  session.paste(u"e");
  EXPECT_EQ(text(session, kPassword), "abc");
  EXPECT_FALSE(session.modified());
}

TEST_F(FormSessionTest, RefusedSettingNamesControlAndKey) {
  writeForm([](json::Form& form) { form.find("Amount")->Properties["SelStart"] = -5; });
  try {
    FormSession session(m_file, m_locale);
    FAIL() << "loaded a control whose box refuses its caret";
  } catch (const json::FormFileError& error) {
    EXPECT_EQ(error.control(), "Amount");
    EXPECT_EQ(error.key(), "SelStart");
    EXPECT_NE(std::string(error.what()).find("error 380: Invalid property value"),
              std::string::npos)
        << error.what();
  }
}

TEST_F(FormSessionTest, FailedSaveKeepsFileAndChanges) {
  FormSession session(m_file, m_locale);
  typeText(session, U"1");
  // A directory where the file was: the new file cannot be renamed over it.
  fs::remove(m_file);
  fs::create_directory(m_file);
  EXPECT_THROW(session.save(), json::FormFileError);
  EXPECT_TRUE(fs::is_directory(m_file));
  EXPECT_TRUE(session.modified());
}

}  // namespace
}  // namespace mkvorn::terminal
