// A form session driven directly, as the terminal drives it: loading a form file, moving the focus,
// keys into the focused field, the shared clipboard, the status line, and saving back.
#include "mkvorn/hosts/terminal/form_session.h"

#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/json/form_file.h"
#include "mkvorn/hosts/reference/reference_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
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
  EXPECT_EQ(session.lastEvents(),
            (Events{"KeyDown(\u2022)", "KeyPress(\u2022)", "Change", "KeyUp(\u2022)"}));
  session.pressKey(EditKey::Backspace);
  EXPECT_EQ(session.lastEvents(),
            (Events{"KeyDown(\u2022)", "KeyPress(\u2022)", "Change", "KeyUp(\u2022)"}));
  session.click(kPassword, 0);
  EXPECT_EQ(session.lastEvents(), (Events{"MouseDown(\u2022)", "MouseUp(\u2022)", "Click"}));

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

/// One user action in an editing script: typed characters, an editing key, a paste from the
/// terminal, or a move of the focus.
struct Act {
  enum class Kind { Type, Key, Paste, Focus };
  Kind What = Kind::Type;
  std::u32string Typed{};
  EditKey Key = EditKey::Home;
  std::u16string Pasted{};
  size_t Field = 0;
};
Act type(std::u32string_view keys) {
  return {.What = Act::Kind::Type, .Typed = std::u32string(keys)};
}
Act key(EditKey editKey) {
  return {.What = Act::Kind::Key, .Key = editKey};
}
Act paste(std::u16string_view text) {
  return {.What = Act::Kind::Paste, .Pasted = std::u16string(text)};
}
Act focus(size_t field) {
  return {.What = Act::Kind::Focus, .Field = field};
}

struct EditingCase {
  const char* Name;
  size_t Field;
  std::vector<Act> Script;
  // The text and caret of field `Field` after the script, and whether the form has changes.
  const char* Text;
  int32_t Caret;
  bool Modified;
};

// Select all, undo, redo and a paste from the terminal, each through the focused field's box as
// the keys Ctrl+A, Ctrl+Z, Ctrl+Y and Ctrl+V; a paste types through the mask and is one step.
TEST_F(FormSessionTest, EditingKeysReachTheFocusedBox) {
  const EditingCase cases[] = {
      {"undo twice",
       kOrderDate,
       {key(EditKey::Home), type(U"12"), key(EditKey::Undo), key(EditKey::Undo)},
       "05/03/2024",
       0,
       false},
      {"undo twice, redo",
       kOrderDate,
       {key(EditKey::Home), type(U"12"), key(EditKey::Undo), key(EditKey::Undo),
        key(EditKey::Redo)},
       "15/03/2024",
       1,
       true},
      {"redo with nothing undone",
       kOrderDate,
       {key(EditKey::Home), type(U"1"), key(EditKey::Redo)},
       "15/03/2024",
       1,
       true},
      {"each field its own history",
       kOrderDate,
       {key(EditKey::Home), type(U"1"), focus(kPhone), key(EditKey::Home), type(U"5"),
        focus(kOrderDate), key(EditKey::Undo)},
       "05/03/2024",
       0,
       true},
      {"select all, type a new amount",
       kAmount,
       {key(EditKey::SelectAll), type(U"987")},
       "987,00",
       3,
       true},
      {"select all, type, undo",
       kAmount,
       {key(EditKey::SelectAll), type(U"7"), key(EditKey::Undo)},
       "1.250,00",
       0,
       false},
      {"a password field keeps no history to undo",
       kPassword,
       {type(U"ab"), key(EditKey::Undo)},
       "ab",
       2,
       true},
      {"paste over a selected date",
       kOrderDate,
       {key(EditKey::SelectAll), paste(u"24/12/2025")},
       "24/12/2025",
       10,
       true},
      {"line breaks in a paste are skipped",
       kOrderDate,
       {key(EditKey::Home), paste(u"24/12\r\n/2025")},
       "24/12/2025",
       10,
       true},
      {"a paste is one step",
       kOrderDate,
       {key(EditKey::Home), paste(u"24/12/2025"), key(EditKey::Undo)},
       "05/03/2024",
       0,
       false},
      {"paste a telephone number",
       kPhone,
       {key(EditKey::Home), paste(u"(030) 987-6543")},
       "(030) 987-6543",
       14,
       true},
      {"paste an amount",
       kAmount,
       {key(EditKey::SelectAll), paste(u"1.234,56")},
       "1.234,56",
       8,
       true},
      // The keys behave as on every other host: nothing is typed past the form, a paste over
      // the whole text starts from the empty form, a digit goes in at the caret and a deletion
      // never rescales the amount.
      {"nothing typed past the date",
       kOrderDate,
       {key(EditKey::End), type(U"7")},
       "05/03/2024",
       10,
       false},
      {"a shorter telephone number over the whole text",
       kPhone,
       {key(EditKey::SelectAll), paste(u"555-1234")},
       "(555) 123-4___",
       11,
       true},
      {"a digit at the caret of a full amount",
       kAmount,
       {key(EditKey::Home), key(EditKey::Right), key(EditKey::Right), type(U"9")},
       "1.950,00",
       3,
       true},
      {"Backspace in the decimals",
       kAmount,
       {key(EditKey::End), key(EditKey::SelectAll), paste(u"12,34"), key(EditKey::Left),
        key(EditKey::Backspace)},
       "12,04",
       3,
       true},
  };
  for (const EditingCase& test : cases) {
    SCOPED_TRACE(test.Name);
    FormSession session(m_file, m_locale);
    session.setFocus(test.Field);
    for (const Act& act : test.Script) {
      switch (act.What) {
        case Act::Kind::Type:
          typeText(session, act.Typed);
          break;
        case Act::Kind::Key:
          session.pressKey(act.Key);
          break;
        case Act::Kind::Paste:
          session.paste(act.Pasted);
          break;
        case Act::Kind::Focus:
          session.setFocus(act.Field);
          break;
      }
      EXPECT_EQ(session.notice(), "");
    }
    EXPECT_EQ(text(session, test.Field), test.Text);
    EXPECT_EQ(session.fields()[test.Field].box().selStart(), test.Caret);
    EXPECT_EQ(session.fields()[test.Field].box().selLength(), 0);
    EXPECT_EQ(session.modified(), test.Modified);
  }
}

TEST_F(FormSessionTest, SelectAllUndoAndRedoAreCtrlKeystrokes) {
  using Events = std::vector<std::string>;
  FormSession session(m_file, m_locale);
  session.pressKey(EditKey::SelectAll);
  EXPECT_EQ(session.lastEvents(), (Events{"KeyDown(65,2)", "KeyPress(1)", "KeyUp(65,2)"}));
  EXPECT_EQ(session.fields()[kOrderDate].box().selLength(), 10);
  typeText(session, U"3");
  session.pressKey(EditKey::Undo);
  EXPECT_EQ(session.lastEvents(),
            (Events{"KeyDown(90,2)", "KeyPress(26)", "Change", "KeyUp(90,2)"}));
  session.pressKey(EditKey::Redo);
  EXPECT_EQ(session.lastEvents(),
            (Events{"KeyDown(89,2)", "KeyPress(25)", "Change", "KeyUp(89,2)"}));
  // A password field keeps no history: its undo changes nothing and gives away no more than
  // its typing does.
  session.setFocus(kPassword);
  typeText(session, U"x");
  session.pressKey(EditKey::Undo);
  EXPECT_EQ(session.lastEvents(), (Events{"KeyDown(\u2022)", "KeyPress(\u2022)", "KeyUp(\u2022)"}));
  EXPECT_EQ(text(session, kPassword), "x");
}

// A click in a character mask puts the caret where it lands, but never past the first blank
// input position: typing after it fills the form from where it is empty.
TEST_F(FormSessionTest, ClickFocusesAndPlacesCaret) {
  FormSession session(m_file, m_locale);
  session.click(kPhone, 6);
  EXPECT_EQ(session.focus(), kPhone);
  EXPECT_EQ(session.fields()[kPhone].box().selStart(), 1);
  EXPECT_EQ(session.lastEvents().back(), "Click");
  typeText(session, U"555");
  EXPECT_EQ(text(session, kPhone), "(555) ___-____");
  session.click(kPhone, 2);
  EXPECT_EQ(session.fields()[kPhone].box().selStart(), 2);
  session.click(kPhone, 12);
  EXPECT_EQ(session.fields()[kPhone].box().selStart(), 6);
  typeText(session, U"1");
  EXPECT_EQ(text(session, kPhone), "(555) 1__-____");
}

// The keys that move the focus select the whole text of the field they enter; the field left
// keeps its selection.
TEST_F(FormSessionTest, FocusKeysSelectTheWholeText) {
  FormSession session(m_file, m_locale);
  session.click(kPhone, 5);
  session.focusNext();
  ASSERT_EQ(session.focus(), kDocument);
  const box::EditBox& document = session.fields()[kDocument].box();
  EXPECT_EQ(document.selStart(), 0);
  EXPECT_EQ(document.selLength(), static_cast<int32_t>(document.text().size()));
  EXPECT_EQ(session.fields()[kPhone].box().selStart(), 1) << "the field left keeps its caret";
  session.focusPrevious();
  EXPECT_EQ(session.fields()[kPhone].box().selLength(), 14);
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
  // Select all still selects; undo finds nothing to undo.
  session.pressKey(EditKey::SelectAll);
  EXPECT_EQ(session.fields()[kPassword].box().selLength(), 3);
  session.pressKey(EditKey::Undo);
  EXPECT_EQ(text(session, kPassword), "abc");
}

TEST_F(FormSessionTest, RefusedSettingNamesControlAndKey) {
  // A caret the box refuses, and texts the masks cannot show.
  const std::pair<const char*, const char*> refused[] = {
      {"Amount", "SelStart"}, {"Amount", "Text"}, {"OrderDate", "Text"}};
  for (const auto& [control, key] : refused) {
    SCOPED_TRACE(std::string(control) + " " + key);
    writeForm([&](json::Form& form) {
      json::Json& value = form.find(control)->Properties[key];
      value = std::string_view(key) == "SelStart" ? json::Json(-5) : json::Json("12a");
    });
    try {
      FormSession session(m_file, m_locale);
      FAIL() << "loaded a control with a setting it refuses";
    } catch (const json::FormFileError& error) {
      EXPECT_EQ(error.control(), control);
      EXPECT_EQ(error.key(), key);
      EXPECT_NE(std::string(error.what()).find("Invalid property value (error 380"),
                std::string::npos)
          << error.what();
    }
  }
}

// Whether a value is acceptable is kept up to date as the fields are edited: a field is marked
// once the focus has left it, the reason names the bound under the locale's separator, and a save
// writes every value as it stands while naming those that are not acceptable.
TEST_F(FormSessionTest, UnacceptableValuesAreMarkedNamedAndSaved) {
  writeForm([](json::Form& form) {
    form.find("Amount")->Properties["ValMin"] = 10.5;
    form.find("Amount")->Properties["ValMax"] = 100;
  });
  FormSession session(m_file, m_locale);
  EXPECT_EQ(session.validity(kOrderDate), mask::Validity::Valid);
  EXPECT_EQ(session.validity(kAmount), mask::Validity::AboveMaximum);
  EXPECT_EQ(session.validityMessage(kAmount), "Amount: Above the maximum 100");
  // The empty telephone number is not acceptable, but the user has not been there yet.
  EXPECT_EQ(session.validityMessage(kPhone), "Telephone: Incomplete");
  EXPECT_FALSE(session.showsInvalid(kPhone));

  session.pressKey(EditKey::End);
  session.pressKey(EditKey::Backspace);
  EXPECT_EQ(text(session, kOrderDate), "05/03/202_");
  EXPECT_EQ(session.validityMessage(kOrderDate), "Order date: Incomplete");
  EXPECT_FALSE(session.showsInvalid(kOrderDate)) << "marked while still being typed";
  session.focusNext();
  session.click(kAmount, 0);
  EXPECT_TRUE(session.showsInvalid(kOrderDate));
  EXPECT_TRUE(session.showsInvalid(kPhone));
  EXPECT_FALSE(session.showsInvalid(kAmount));
  EXPECT_FALSE(session.showsInvalid(kDocument));

  session.save();
  const json::Form saved = json::FormFile::load(m_file);
  EXPECT_EQ(saved.find("OrderDate")->Properties["Text"], "05/03/202_");
  EXPECT_EQ(saved.find("Amount")->Properties["Text"], "1.250,00");
  EXPECT_EQ(session.unacceptableSummary(),
            "Order date (incomplete), Telephone (incomplete), Amount (above the maximum 100)");
  EXPECT_TRUE(session.showsInvalid(kAmount)) << "named by the save but not marked";

  // Typing puts the amount below the range, then into it.
  clearField(session);
  typeText(session, U"5");
  EXPECT_EQ(session.validityMessage(kAmount), "Amount: Below the minimum 10,5");
  typeText(session, U"0");
  EXPECT_EQ(session.validity(kAmount), mask::Validity::Valid);
  EXPECT_EQ(session.validityMessage(kAmount), "");
  EXPECT_FALSE(session.showsInvalid(kAmount));
}

// A long list of fields that are not acceptable is cut short; a disabled field, which the user
// could not put right, is left out.
TEST_F(FormSessionTest, SummaryNamesFiveFieldsAndCountsTheRest) {
  writeForm([](json::Form& form) {
    for (int i = 0; i < 7; ++i) {
      json::FormControl copy = *form.find("Phone");
      copy.Name += std::to_string(i);
      copy.Properties["Enabled"] = i > 0;
      form.Controls.push_back(copy);
    }
  });
  FormSession session(m_file, m_locale);
  EXPECT_EQ(session.unacceptableSummary(),
            "Telephone (incomplete), Telephone (incomplete), Telephone (incomplete), Telephone "
            "(incomplete), Telephone (incomplete), and 2 more");
  EXPECT_EQ(session.validityMessage(kPassword + 1), "");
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
