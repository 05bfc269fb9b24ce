// The control widget in a form of other widgets: a label's buddy shortcut, Tab and Shift+Tab
// stopping once at the control, and a disabled control passed over.
#include "mkvorn/hosts/qt/mask_vorn_widget.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "qt_support.h"

namespace {

using mkvorn::qt::MaskVornWidget;

/// A form of a line edit, a labelled control ("&Date", its buddy) and another line edit.
class FormFixture : public testing::Test {
 protected:
  FormFixture() {
    form.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    auto* layout = new QVBoxLayout(&form);
    before = new QLineEdit(&form);
    label = new QLabel(QStringLiteral("&Date"), &form);
    widget = new MaskVornWidget(&form);
    label->setBuddy(widget);
    after = new QLineEdit(&form);
    layout->addWidget(before);
    layout->addWidget(label);
    layout->addWidget(widget);
    layout->addWidget(after);
  }

  bool showForm() {
    form.show();
    QApplication::setActiveWindow(&form);
    return QTest::qWaitForWindowActive(&form);
  }

  QWindow* window() { return form.windowHandle(); }

  QWidget form;
  QLineEdit* before = nullptr;
  QLabel* label = nullptr;
  MaskVornWidget* widget = nullptr;
  QLineEdit* after = nullptr;
};

TEST_F(FormFixture, TakesTheFocusItselfAndHandsItToTheActiveBox) {
  EXPECT_EQ(widget->focusPolicy(), Qt::StrongFocus);
  for (const char* mask : {"99/99/9999", "#.##0,00", ""}) {
    widget->Mask(QString::fromLatin1(mask));
    EXPECT_EQ(widget->focusProxy(), widget->activeBox()) << "mask " << mask;
  }
}

TEST_F(FormFixture, BuddyShortcutFocusesTheActiveBox) {
  for (const char* mask : {"99/99/9999", "#.##0,00"}) {
    widget->Mask(QString::fromLatin1(mask));
    ASSERT_TRUE(showForm());
    before->setFocus();
    QTest::keyClick(window(), Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), widget->activeBox()) << "mask " << mask;
  }
  // Typing then goes into the control.
  mkvorn::qt_testing::typeOnWindow(window(), u"12");
  EXPECT_EQ(widget->Text(), QStringLiteral("12.00"));
}

TEST_F(FormFixture, TabAndShiftTabStopOnceAtTheControl) {
  for (const char* mask : {"99/99/9999", "#.##0,00"}) {
    widget->Mask(QString::fromLatin1(mask));
    ASSERT_TRUE(showForm());
    before->setFocus();
    QTest::keyClick(window(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), widget->activeBox()) << "mask " << mask;
    QTest::keyClick(window(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after) << "mask " << mask;
    QTest::keyClick(window(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), widget->activeBox()) << "mask " << mask;
    QTest::keyClick(window(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before) << "mask " << mask;
  }
}

// Tab into plain entry selects its text, as into any line edit, and the control sees that
// selection: the next key replaces the text. Leaving drops the selection.
TEST_F(FormFixture, TabSelectsTheTextForTheControlToo) {
  widget->Mask(QString());
  widget->Text(QStringLiteral("abc"));
  ASSERT_TRUE(showForm());
  before->setFocus();
  QTest::keyClick(window(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), widget->activeBox());
  EXPECT_EQ(widget->textBox().selStart(), 0);
  EXPECT_EQ(widget->textBox().selLength(), 3);
  QTest::keyClick(window(), Qt::Key_Tab);
  EXPECT_EQ(widget->textBox().selLength(), 0);
  QTest::keyClick(window(), Qt::Key_Backtab, Qt::ShiftModifier);
  mkvorn::qt_testing::typeOnWindow(window(), u"x");
  EXPECT_EQ(widget->Text(), QStringLiteral("x"));
}

TEST_F(FormFixture, DisabledControlIsPassedOver) {
  widget->Mask(QStringLiteral("#.##0,00"));
  widget->Enabled(false);
  EXPECT_EQ(widget->focusPolicy(), Qt::NoFocus);
  ASSERT_TRUE(showForm());
  before->setFocus();
  QTest::keyClick(window(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), after);
  QTest::keyClick(window(), Qt::Key_D, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), after) << "the buddy shortcut passes it over too";

  widget->Enabled(true);
  EXPECT_EQ(widget->focusPolicy(), Qt::StrongFocus);
  QTest::keyClick(window(), Qt::Key_D, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), widget->activeBox());
}

}  // namespace
