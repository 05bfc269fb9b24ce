// The control widget in a form of other widgets: a label's buddy shortcut, Tab and Shift+Tab
// stopping once at the control, a disabled control passed over, and an unacceptable value shown
// once the focus has left the control.
#include "mkvorn/hosts/qt/mask_vorn_widget.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Tab into plain entry selects its whole text, as into any line edit, and the control sees that
// selection: the next key replaces the text. Leaving keeps the control's selection, which the line
// edit goes on showing; Shift+Tab back selects the whole text again, whatever was selected.
TEST_F(FormFixture, TabSelectsTheTextForTheControlToo) {
  widget->Mask(QString());
  widget->Text(QStringLiteral("abc"));
  ASSERT_TRUE(showForm());
  before->setFocus();
  QTest::keyClick(window(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), widget->activeBox());
  EXPECT_EQ(widget->textBox().selStart(), 0);
  EXPECT_EQ(widget->textBox().selLength(), 3);
  widget->textBox().setSelStart(1);
  widget->textBox().setSelLength(1);
  QTest::keyClick(window(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), after);
  EXPECT_EQ(widget->textBox().selStart(), 1);
  EXPECT_EQ(widget->textBox().selLength(), 1);
  EXPECT_EQ(widget->activeBox()->selectedText(), QStringLiteral("b"));
  QTest::keyClick(window(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(widget->textBox().selLength(), 3);
  mkvorn::qt_testing::typeOnWindow(window(), u"x");
  EXPECT_EQ(widget->Text(), QStringLiteral("x"));
}

// A click in a character mask puts the caret where it lands, but never past the first blank
// input position: a click after "24/1_/____" puts it at 4, where typing goes on.
TEST_F(FormFixture, ClickStopsAtTheFirstBlankOfTheMask) {
  widget->Mask(QStringLiteral("99/99/9999"));
  ASSERT_TRUE(showForm());
  widget->SetFocus();
  mkvorn::qt_testing::typeOnWindow(window(), u"241");
  ASSERT_EQ(widget->Text(), QStringLiteral("24/1_/____"));
  before->setFocus();
  QLineEdit* box = widget->activeBox();
  const auto pointAt = [&](int position) {
    for (int x = 0; x < box->width(); ++x) {
      if (box->cursorPositionAt(QPoint(x, box->height() / 2)) == position) {
        return box->mapTo(&form, QPoint(x + 1, box->height() / 2));
      }
    }
    return box->mapTo(&form, QPoint(box->width() - 2, box->height() / 2));
  };
  const mkvorn::host::EditBox& textBox = widget->textBox();
  QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, pointAt(8));
  ASSERT_EQ(QApplication::focusWidget(), box);
  EXPECT_EQ(textBox.selStart(), 4);
  EXPECT_EQ(textBox.selLength(), 0);
  EXPECT_EQ(box->cursorPosition(), 4) << "the line edit shows the caret where the box has it";
  QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, pointAt(1));
  EXPECT_EQ(textBox.selStart(), 1);
  QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, pointAt(10));
  EXPECT_EQ(textBox.selStart(), 4);
  mkvorn::qt_testing::typeOnWindow(window(), u"5");
  EXPECT_EQ(widget->Text(), QStringLiteral("24/15/____"));
}

// Disabling the focused control takes the focus away but never its selection, and the focus
// given back through the API finds it as it was.
TEST_F(FormFixture, DisablingKeepsTheSelection) {
  widget->Mask(QStringLiteral("99/99/9999"));
  widget->Text(QStringLiteral("24/12/2025"));
  ASSERT_TRUE(showForm());
  widget->SetFocus();
  widget->SelStart(3);
  widget->SelLength(2);
  widget->Enabled(false);
  EXPECT_NE(QApplication::focusWidget(), widget->activeBox());
  EXPECT_EQ(widget->SelStart(), 3);
  EXPECT_EQ(widget->SelLength(), 2);
  widget->Enabled(true);
  widget->SetFocus();
  EXPECT_EQ(widget->SelStart(), 3);
  EXPECT_EQ(widget->SelLength(), 2);
  EXPECT_EQ(widget->activeBox()->selectedText(), QStringLiteral("12"));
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

// validityChanged is raised once each time the value becomes acceptable or not, whatever made it
// (a key, ValMax, a mask), and never by a move to another locale, which keeps the value. The cue
// waits until the user has left the control: it is not shown while a value is typed, and it goes
// as soon as the value is acceptable.
TEST_F(FormFixture, UnacceptableValueShownOnceTheFocusHasLeft) {
  namespace qtt = mkvorn::qt_testing;
  widget->Mask(QStringLiteral("##0"));
  widget->ValMax(100);
  QSignalSpy flips(widget, &MaskVornWidget::validityChanged);
  const auto raised = [&flips] {
    std::vector<bool> acceptable;
    for (const QList<QVariant>& flip : flips) {
      acceptable.push_back(flip.at(0).toBool());
    }
    return acceptable;
  };
  ASSERT_TRUE(showForm());
  before->setFocus();
  QTest::keyClick(window(), Qt::Key_Tab);
  qtt::typeOnWindow(window(), u"500");
  EXPECT_FALSE(widget->hasAcceptableInput());
  EXPECT_EQ(raised(), std::vector<bool>({false}));
  EXPECT_FALSE(widget->showsInvalidCue()) << "shown while the value is typed";

  QTest::keyClick(window(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), after);
  EXPECT_FALSE(widget->property("acceptableInput").toBool());
  EXPECT_EQ(raised(), std::vector<bool>({false}));
  EXPECT_TRUE(widget->showsInvalidCue());
  EXPECT_FALSE(widget->activeBox()->styleSheet().isEmpty());

  // Back in the control the cue stays until the value is acceptable; typing it wrong again
  // shows nothing until the focus leaves.
  QTest::keyClick(window(), Qt::Key_Backtab, Qt::ShiftModifier);
  qtt::typeOnWindow(window(), std::u16string{qtt::kEnd, u'\b'});
  EXPECT_EQ(widget->Text(), QStringLiteral("50"));
  EXPECT_FALSE(widget->showsInvalidCue());
  EXPECT_TRUE(widget->activeBox()->styleSheet().isEmpty());
  qtt::typeOnWindow(window(), u"0");
  EXPECT_FALSE(widget->showsInvalidCue());
  EXPECT_EQ(raised(), std::vector<bool>({false, true, false}));

  // Changes made while the focus is elsewhere show at once.
  after->setFocus();
  EXPECT_TRUE(widget->showsInvalidCue());
  widget->ValMax(1000);
  EXPECT_FALSE(widget->showsInvalidCue());
  widget->setSeparators(QStringLiteral(","), QStringLiteral("."));
  widget->Mask(QStringLiteral("99/99/9999"));
  EXPECT_TRUE(widget->showsInvalidCue()) << "an empty date is incomplete";
  EXPECT_EQ(raised(), std::vector<bool>({false, true, false, true, false}));
}

// With no receiver of validityChanged, a value typed wrong is framed as well once the focus
// leaves. The red frame keeps the control's colour as the box's background, a colour given while
// the frame shows too.
TEST_F(FormFixture, InvalidCueWithoutReceiversKeepsTheBackColor) {
  const QColor yellow(255, 255, 160);
  const QColor green(200, 255, 200);
  widget->Mask(QStringLiteral("99/99/9999"));
  widget->Text(QStringLiteral("05/03/2024"));
  widget->BackColor(yellow);
  ASSERT_TRUE(showForm());
  widget->SetFocus();
  mkvorn::qt_testing::typeOnWindow(window(), std::u16string{mkvorn::qt_testing::kEnd, u'\b'});
  EXPECT_FALSE(widget->showsInvalidCue());
  after->setFocus();
  ASSERT_TRUE(widget->showsInvalidCue()) << "05/03/202_ is incomplete";
  const auto background = [this] {
    QLineEdit* box = widget->activeBox();
    return box->grab().toImage().pixelColor(box->width() - 6, box->height() / 2).name();
  };
  EXPECT_EQ(background(), yellow.name());
  widget->BackColor(green);
  EXPECT_EQ(background(), green.name());
  widget->Text(QStringLiteral("05/03/2024"));
  EXPECT_FALSE(widget->showsInvalidCue());
  EXPECT_EQ(background(), green.name());
}

}  // namespace
