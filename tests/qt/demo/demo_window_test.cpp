// The Qt demo's window with the example order form: what its events pane shows as keys are
// typed into its fields, and what its saves write and ask.
#include "demo_window.h"

#include "mkvorn/hosts/json/form_file.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <stdlib.h>

namespace {

QStringList eventLines(const mkvorn::demo::DemoWindow& window) {
  QStringList lines;
  const auto* pane = window.findChild<QListWidget*>();
  for (int i = 0; pane != nullptr && i < pane->count(); ++i) {
    lines << pane->item(i)->text();
  }
  return lines;
}

// The pane must not give away what the field hides: a password field's keys are listed without
// their character codes, while the other fields keep theirs.
TEST(DemoWindowTest, PasswordKeysAreListedWithoutTheirCodes) {
  const std::filesystem::path path =
      std::filesystem::path(MKVORN_SOURCE_DIR) / "examples/forms/order.json";
  mkvorn::demo::DemoWindow window(mkvorn::json::FormFile::load(path), path,
                                  QStringLiteral("de_DE"));
  window.show();
  window.typeInto(QStringLiteral("Password"), QStringLiteral("9"));
  window.typeInto(QStringLiteral("Amount"), QStringLiteral("7"));
  QApplication::processEvents();

  const QStringList lines = eventLines(window);
  const QString all = lines.join(QLatin1Char('\n'));
  EXPECT_TRUE(lines.contains(QStringLiteral("Password  KeyDown(\u2022)"))) << all.toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("Password  KeyPress(\u2022)"))) << all.toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("Password  KeyUp(\u2022)"))) << all.toStdString();
  for (const QString& line : lines) {
    if (line.startsWith(QStringLiteral("Password"))) {
      EXPECT_FALSE(line.contains(QStringLiteral("57"))) << line.toStdString();
    }
  }
  EXPECT_TRUE(lines.contains(QStringLiteral("Amount  KeyPress(55)"))) << all.toStdString();
}

// The settings panel's ValMax limits the field: an amount above it is not acceptable, which the
// events pane lists and the field's tool tip explains, until a higher limit takes it back.
TEST(DemoWindowTest, LimitsMakeTheAmountUnacceptable) {
  const std::filesystem::path path =
      std::filesystem::path(MKVORN_SOURCE_DIR) / "examples/forms/order.json";
  mkvorn::demo::DemoWindow window(mkvorn::json::FormFile::load(path), path,
                                  QStringLiteral("de_DE"));
  auto* amount = window.findChild<mkvorn::qt::MaskVornWidget*>(QStringLiteral("Amount"));
  auto* valMax = window.findChild<QDoubleSpinBox*>(QStringLiteral("ValMax"));
  QPushButton* apply = nullptr;
  for (QPushButton* button : window.findChildren<QPushButton*>()) {
    apply = button->text() == QStringLiteral("&Apply") ? button : apply;
  }
  ASSERT_NE(amount, nullptr);
  ASSERT_NE(valMax, nullptr);
  ASSERT_NE(apply, nullptr);
  for (QComboBox* box : window.findChildren<QComboBox*>()) {
    if (!box->isEditable()) {
      box->setCurrentText(QStringLiteral("Amount"));
    }
  }
  ASSERT_TRUE(amount->hasAcceptableInput()) << "1.250,00 within 0 to 9.999,99";

  valMax->setValue(1000);
  apply->click();
  EXPECT_FALSE(amount->hasAcceptableInput());
  EXPECT_EQ(amount->toolTip(), QStringLiteral("Above the maximum 1000"));
  EXPECT_TRUE(eventLines(window).contains(
      QStringLiteral("Amount  not acceptable: Above the maximum 1000")));
  valMax->setValue(2000);
  apply->click();
  EXPECT_EQ(amount->toolTip(), QString());
  EXPECT_EQ(eventLines(window).back(), QStringLiteral("Amount  acceptable"));
}

// A setting that a control refuses stops the loading with the control and the setting named;
// the window used to show the control without its settings, and to save its defaults over them.
TEST(DemoWindowTest, RefusedSettingStopsTheLoading) {
  const std::filesystem::path path =
      std::filesystem::path(MKVORN_SOURCE_DIR) / "examples/forms/order.json";
  mkvorn::json::Form form = mkvorn::json::FormFile::load(path);
  ASSERT_GE(form.Controls.size(), 2U);
  mkvorn::json::FormControl& second = form.Controls[1];
  second.Properties["SelStart"] = 40000;
  const std::string name = second.Name;
  try {
    mkvorn::demo::DemoWindow window(std::move(form), path, QStringLiteral("de_DE"));
    ADD_FAILURE() << "the window was made";
  } catch (const mkvorn::json::FormFileError& error) {
    EXPECT_EQ(error.control(), name);
    EXPECT_EQ(error.key(), "SelStart");
    EXPECT_NE(error.problem().find("Overflow (error 6"), std::string::npos) << error.what();
  }
}

// A form of thousands of fields opens in a window of a screen's size, whose form scrolls: the
// window used to grow to the whole form's height and overflow the stack while it painted.
TEST(DemoWindowTest, LargeFormScrolls) {
  const std::filesystem::path path =
      std::filesystem::path(MKVORN_SOURCE_DIR) / "examples/forms/order.json";
  mkvorn::json::Form form = mkvorn::json::FormFile::load(path);
  const mkvorn::json::FormControl first = form.Controls.front();
  form.Controls.clear();
  constexpr int kFields = 2000;
  for (int i = 0; i < kFields; ++i) {
    mkvorn::json::FormControl control = first;
    control.Name = "Field" + std::to_string(i);
    form.Controls.push_back(std::move(control));
  }
  mkvorn::demo::DemoWindow window(std::move(form), path, QStringLiteral("de_DE"));
  window.show();
  QApplication::processEvents();

  EXPECT_LT(window.height(), 2000);
  const QImage shot = window.grab().toImage();
  EXPECT_FALSE(shot.isNull());
  window.typeInto(QStringLiteral("Field1999"), QStringLiteral("1"));
  EXPECT_FALSE(eventLines(window).isEmpty());
}

// --- Saving ------------------------------------------------------------------------------------

namespace fs = std::filesystem;
namespace json = mkvorn::json;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A copy of the example order form in a directory of its own, and the demo's window on it.
class DemoSaveTest : public testing::Test {
 protected:
  DemoSaveTest() {
    std::string pattern = (fs::temp_directory_path() / "mkvorn-demo-XXXXXX").string();
    m_dir = ::mkdtemp(pattern.data());
    m_file = mkvorn::demo::demoCopy(m_example, m_dir / "order.json");
  }
  ~DemoSaveTest() override {
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

  std::unique_ptr<mkvorn::demo::DemoWindow> openWindow(const QString& locale = "de_DE") {
    json::FileStamp stamp;
    auto window = std::make_unique<mkvorn::demo::DemoWindow>(
        json::FormFile::load(m_file, {}, &stamp), m_file, locale);
    window->setFileStamp(stamp);
    window->setQuestion([this](const QString& text) {
      m_asked << text;
      return m_answer;
    });
    return window;
  }

  const fs::path m_example = fs::path(MKVORN_SOURCE_DIR) / "examples/forms/order.json";
  fs::path m_dir;
  fs::path m_file;
  QStringList m_asked;
  bool m_answer = false;
};

// The demo edits a copy of the example; a copy that exists already is kept with its edits.
TEST_F(DemoSaveTest, WorksOnACopyOfTheExample) {
  EXPECT_EQ(readFile(m_file), readFile(m_example));
  const std::string example = readFile(m_example);
  auto window = openWindow();
  EXPECT_EQ(window->status(),
            QStringLiteral("Loaded %1").arg(QString::fromStdString(m_file.string())));
  window->typeInto(QStringLiteral("Amount"), QStringLiteral("7"));
  ASSERT_TRUE(window->save());
  EXPECT_EQ(readFile(m_example), example);
  const std::string edited = readFile(m_file);
  EXPECT_NE(edited, example);
  EXPECT_EQ(mkvorn::demo::demoCopy(m_example, m_file), m_file);
  EXPECT_EQ(readFile(m_file), edited);
}

TEST_F(DemoSaveTest, PasswordIsNotSaved) {
  auto window = openWindow();
  window->typeInto(QStringLiteral("Password"), QStringLiteral("s3cret"));
  ASSERT_TRUE(window->save());
  EXPECT_EQ(readFile(m_file).find("s3cret"), std::string::npos);
  EXPECT_EQ(json::FormFile::load(m_file).find("Password")->Properties["Text"], "");
  EXPECT_TRUE(window->status().contains(QStringLiteral("password fields are not saved")))
      << window->status().toStdString();
}

// A value that is not acceptable is saved as it is, and the status names it.
TEST_F(DemoSaveTest, UnacceptableValuesAreSavedAndNamed) {
  auto window = openWindow();
  auto* date = window->findChild<mkvorn::qt::MaskVornWidget*>(QStringLiteral("OrderDate"));
  ASSERT_NE(date, nullptr);
  date->SetText(QStringLiteral("0503"));
  ASSERT_TRUE(window->save());
  EXPECT_EQ(json::FormFile::load(m_file).find("OrderDate")->Properties["Text"], "05/03/____");
  EXPECT_TRUE(window->status().contains(QStringLiteral("Not acceptable: OrderDate (incomplete)")))
      << window->status().toStdString();
}

// A field moved to another locale shows its amount with that locale's separators; the file keeps
// the amount under the form's, so that it comes back as the same number.
TEST_F(DemoSaveTest, FieldInAnotherLocaleSavesTheSameNumber) {
  auto window = openWindow();
  window->show();
  auto* amount = window->findChild<mkvorn::qt::MaskVornWidget*>(QStringLiteral("Amount"));
  ASSERT_NE(amount, nullptr);
  QComboBox* fieldChoice = nullptr;
  QComboBox* localeChoice = nullptr;
  for (QComboBox* box : window->findChildren<QComboBox*>()) {
    (box->isEditable() ? localeChoice : fieldChoice) = box;
  }
  ASSERT_NE(fieldChoice, nullptr);
  ASSERT_NE(localeChoice, nullptr);
  fieldChoice->setCurrentText(QStringLiteral("Amount"));
  localeChoice->setCurrentText(QStringLiteral("en_US"));
  for (QPushButton* button : window->findChildren<QPushButton*>()) {
    if (button->text() == QStringLiteral("&Apply")) {
      button->click();
    }
  }
  EXPECT_EQ(amount->Text(), QStringLiteral("1,250.00"));
  ASSERT_TRUE(window->save());

  const json::Form saved = json::FormFile::load(m_file);
  EXPECT_EQ(saved.Separators, (json::FormSeparators{",", ".", "de_DE"}));
  EXPECT_EQ(saved.find("Amount")->Properties["Text"], "1.250,00");
  auto again = openWindow();
  auto* reloaded = again->findChild<mkvorn::qt::MaskVornWidget*>(QStringLiteral("Amount"));
  EXPECT_EQ(reloaded->GetText(), QStringLiteral("125000"));
  // Opened under en_US, the form shows its numbers under en_US's separators.
  auto english = openWindow(QStringLiteral("en_US"));
  auto* shown = english->findChild<mkvorn::qt::MaskVornWidget*>(QStringLiteral("Amount"));
  EXPECT_EQ(shown->Text(), QStringLiteral("1,250.00"));
  EXPECT_EQ(shown->GetText(), QStringLiteral("125000"));
}

TEST_F(DemoSaveTest, AsksBeforeOverwritingAnotherProgramsChange) {
  auto window = openWindow();
  window->typeInto(QStringLiteral("Amount"), QStringLiteral("7"));
  json::Json file = json::Json::parse(std::ifstream(m_file));
  file["title"] = "Changed elsewhere";
  std::ofstream(m_file) << file.dump(2);
  const std::string theirs = readFile(m_file);

  EXPECT_FALSE(window->save());
  ASSERT_EQ(m_asked.size(), 1);
  EXPECT_TRUE(m_asked[0].contains(QStringLiteral("was changed on disk")))
      << m_asked[0].toStdString();
  EXPECT_EQ(readFile(m_file), theirs);

  m_answer = true;
  EXPECT_TRUE(window->save());
  EXPECT_EQ(m_asked.size(), 2);
  EXPECT_EQ(json::FormFile::load(m_file).Title, "Order");
  // Its own save is no change of another program's: no question the next time.
  EXPECT_TRUE(window->save());
  EXPECT_EQ(m_asked.size(), 2);
}

}  // namespace
