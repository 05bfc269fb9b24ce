// The Qt demo's window with the example order form: what its events pane shows as keys are
// typed into its fields.
#include "demo_window.h"

#include "mkvorn/hosts/json/form_file.h"

#include <QApplication>
#include <QListWidget>

#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
