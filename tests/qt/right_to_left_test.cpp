// The control on a form laid out right to left, under an Arabic locale: a masked box keeps its
// characters in the mask's order, left to right, its caret keys move as in any other form and
// its alignment is the control's own; plain entry follows the form.
#include "mkvorn/hosts/qt/mask_vorn_widget.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>

#include "qt_support.h"

namespace {

using mkvorn::qt::MaskVornWidget;
namespace qtt = mkvorn::qt_testing;

/// Where the line edit of `field` draws the caret at `position`. A line edit places its text
/// within its width (its alignment) when it paints.
int caretX(MaskVornWidget& field, int position) {
  field.SelStart(position);
  field.activeBox()->repaint();
  return field.activeBox()->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
}

class RightToLeftForm : public testing::Test {
 protected:
  // The form turns right to left once its fields are there, as when the application's language
  // changes: every line edit hears of it.
  RightToLeftForm() {
    form.setLocale(arabic);
    auto* layout = new QVBoxLayout(&form);
    for (MaskVornWidget* field : {date, amount, plain}) {
      layout->addWidget(field);
    }
    date->Mask(QStringLiteral("99/99/9999"));
    amount->Mask(QStringLiteral("#.##0,00"));
    plain->Mask(QString());
    form.setLayoutDirection(Qt::RightToLeft);
  }

  QLocale arabic{QLocale::Arabic, QLocale::Egypt};
  QWidget form;
  MaskVornWidget* date = new MaskVornWidget(&form);
  MaskVornWidget* amount = new MaskVornWidget(&form);
  MaskVornWidget* plain = new MaskVornWidget(&form);
};

TEST_F(RightToLeftForm, MaskedBoxKeepsItsCharactersLeftToRight) {
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  date->SetFocus();
  qtt::typeOnWindow(form.windowHandle(), u"2412");
  ASSERT_EQ(date->Text(), QStringLiteral("24/12/____"));
  EXPECT_EQ(date->activeBox()->layoutDirection(), Qt::LeftToRight);
  // Each position of the display stands right of the one before it, blanks included.
  for (int position = 1; position <= 10; ++position) {
    EXPECT_GT(caretX(*date, position), caretX(*date, position - 1)) << position;
  }
  // Left moves the caret one position back, which is one to the left on the screen.
  const int from = caretX(*date, 5);
  qtt::typeOnWindow(form.windowHandle(), std::u16string{qtt::kLeft});
  EXPECT_EQ(date->textBox().selStart(), 4);
  EXPECT_LT(date->activeBox()->inputMethodQuery(Qt::ImCursorRectangle).toRect().x(), from);
}

TEST_F(RightToLeftForm, AmountIsRightAlignedAndPlainEntryFollowsTheForm) {
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  amount->SetText(QStringLiteral("123456"));
  // The amount is shown under the form's locale, with its digits in their order.
  EXPECT_EQ(amount->Text(), QStringLiteral("1") + arabic.groupSeparator() + QStringLiteral("234") +
                                arabic.decimalPoint() + QStringLiteral("56"));
  QLineEdit* shown = amount->activeBox();
  EXPECT_EQ(shown->layoutDirection(), Qt::LeftToRight);
  EXPECT_TRUE(shown->alignment().testFlag(Qt::AlignRight));
  const int end = static_cast<int>(amount->Text().size());
  EXPECT_GT(caretX(*amount, end), caretX(*amount, 0));
  EXPECT_GT(caretX(*amount, 0), shown->width() / 2) << "the digits stand at the right edge";

  EXPECT_EQ(plain->activeBox()->layoutDirection(), Qt::RightToLeft);
  // A mask set later lays the same line edit out left to right, and plain entry gives it back.
  plain->Mask(QStringLiteral("9999"));
  EXPECT_EQ(plain->activeBox()->layoutDirection(), Qt::LeftToRight);
  plain->Mask(QString());
  EXPECT_EQ(plain->activeBox()->layoutDirection(), Qt::RightToLeft);
}

}  // namespace
