// The control as assistive technology reads it through QAccessible: the active box is an
// editable text that carries the widget's name and description, a password box says so and
// never gives out its text, and edits made through the interface go through the box.
#include "mkvorn/hosts/box/fixed_locale.h"
#include "mkvorn/hosts/qt/mask_vorn_widget.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

#include "qt_support.h"

namespace {

using mkvorn::box::FixedLocale;
using mkvorn::qt::MaskVornWidget;
namespace qtt = mkvorn::qt_testing;

class AccessibilityFixture : public testing::Test {
 protected:
  /// The interface of the box the control types into.
  QAccessibleInterface* activeBox() {
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(widget.activeBox());
    EXPECT_NE(box, nullptr);
    return box;
  }

  MaskVornWidget widget{std::make_shared<FixedLocale>(u",", u"."), nullptr};
};

TEST_F(AccessibilityFixture, ActiveBoxIsAnEditableTextNamedAsTheWidget) {
  widget.setAccessibleName(QStringLiteral("Order date"));
  widget.setAccessibleDescription(QStringLiteral("Day, month and year of the order"));
  for (const char* mask : {"99/99/9999", "#.##0,00"}) {
    widget.Mask(QString::fromLatin1(mask));
    QAccessibleInterface* box = activeBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->role(), QAccessible::EditableText) << mask;
    EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("Order date")) << mask;
    EXPECT_EQ(box->text(QAccessible::Description),
              QStringLiteral("Day, month and year of the order"))
        << mask;
    EXPECT_EQ(box->text(QAccessible::Value), widget.Text()) << mask;
    EXPECT_TRUE(box->state().editable) << mask;
    EXPECT_TRUE(box->state().focusable) << mask;
    EXPECT_FALSE(box->state().passwordEdit) << mask;
    ASSERT_NE(box->textInterface(), nullptr) << mask;
    ASSERT_NE(box->editableTextInterface(), nullptr) << mask;
  }
  // A name changed later is read at once.
  widget.setAccessibleName(QStringLiteral("Delivery date"));
  EXPECT_EQ(activeBox()->text(QAccessible::Name), QStringLiteral("Delivery date"));
  widget.Locked(true);
  EXPECT_TRUE(activeBox()->state().readOnly);
}

TEST(AccessibilityInForm, BuddyLabelNamesTheBox) {
  QWidget form;
  auto* layout = new QVBoxLayout(&form);
  auto* label = new QLabel(QStringLiteral("&Amount"), &form);
  auto* widget = new MaskVornWidget(&form);
  label->setBuddy(widget);
  layout->addWidget(label);
  layout->addWidget(widget);
  widget->Mask(QStringLiteral("#.##0,00"));
  QAccessibleInterface* box = QAccessible::queryAccessibleInterface(widget->activeBox());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("Amount"));
}

TEST_F(AccessibilityFixture, PasswordBoxNeverGivesOutItsText) {
  widget.Mask(QString());
  widget.PasswordChar(QStringLiteral("*"));
  widget.Text(QStringLiteral("secret"));
  QAccessibleInterface* box = activeBox();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->state().passwordEdit);
  EXPECT_EQ(box->text(QAccessible::Value), QStringLiteral("******"));
  QAccessibleTextInterface* text = box->textInterface();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->characterCount(), 6);
  EXPECT_EQ(text->text(0, text->characterCount()), QStringLiteral("******"));
  int start = 0;
  int end = 0;
  EXPECT_EQ(text->textAtOffset(2, QAccessible::LineBoundary, &start, &end),
            QStringLiteral("******"));
  EXPECT_EQ(text->textAtOffset(2, QAccessible::CharBoundary, &start, &end), QStringLiteral("*"));
  // Nothing the interface answers holds the text.
  for (const QAccessible::Text kind :
       {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help}) {
    EXPECT_FALSE(box->text(kind).contains(QStringLiteral("secret")));
  }
}

// The line edit that shows a password box never holds its text, only one password character for
// each of its characters: whatever the line edit reports on its own (its accessibility events of
// inserted and removed text, the input method's surrounding text, the selection clipboard)
// carries nothing else.
TEST_F(AccessibilityFixture, PasswordNeverReachesTheLineEdit) {
  widget.Mask(QString());
  widget.PasswordChar(QStringLiteral("*"));
  widget.show();
  widget.activeBox()->setFocus();
  qtt::typeOnWindow(widget.windowHandle(), u"secret\b");
  QLineEdit* shown = widget.activeBox();
  EXPECT_EQ(widget.Text(), QStringLiteral("secre"));
  EXPECT_EQ(shown->text(), QStringLiteral("*****"));
  EXPECT_EQ(shown->inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("*****"));
  EXPECT_TRUE(shown->inputMethodHints().testFlags(Qt::ImhHiddenText | Qt::ImhSensitiveData));
  EXPECT_EQ(shown->cursorPosition(), 5);

  widget.Mask(QStringLiteral("99-99"));
  widget.Text(QStringLiteral("12-34"));
  EXPECT_EQ(shown->text(), QStringLiteral("*****")) << "a masked box";
  widget.PasswordChar(QString());
  EXPECT_EQ(shown->text(), QStringLiteral("12-34"));
  EXPECT_FALSE(shown->inputMethodHints().testFlag(Qt::ImhHiddenText));
  widget.PasswordChar(QStringLiteral("#"));
  EXPECT_EQ(shown->text(), QStringLiteral("#####"));
}

// Edits from assistive technology are the user's pastes and deletes: a masked box types what is
// inserted as the paste key types the clipboard, so the mask applies; plain entry keeps its room.
TEST_F(AccessibilityFixture, EditsGoThroughTheBox) {
  widget.Mask(QStringLiteral("XXXX"));
  widget.Text(QStringLiteral("ab"));
  QAccessibleEditableTextInterface* editable = activeBox()->editableTextInterface();
  ASSERT_NE(editable, nullptr);
  editable->insertText(2, QStringLiteral("123456"));
  EXPECT_EQ(widget.Text(), QStringLiteral("ab12"));
  editable->deleteText(0, 1);
  EXPECT_EQ(widget.Text(), QStringLiteral("b12"));

  widget.Mask(QStringLiteral("99/99/9999"));
  widget.Text(QStringLiteral("24/12/2024"));
  activeBox()->editableTextInterface()->replaceText(0, 2, QStringLiteral("xy"));
  EXPECT_EQ(widget.Text(), QStringLiteral("24/12/2024")) << "letters do not fit the mask";
  activeBox()->editableTextInterface()->replaceText(0, 2, QStringLiteral("31"));
  EXPECT_EQ(widget.Text(), QStringLiteral("31/12/2024"));
  widget.Mask(QStringLiteral("#.##0,00"));
  activeBox()->editableTextInterface()->insertText(0, QStringLiteral("1234,5"));
  EXPECT_EQ(widget.Text(), QStringLiteral("1.234,50"));

  widget.Locked(true);
  widget.Mask(QString());
  widget.Text(QStringLiteral("kept"));
  activeBox()->editableTextInterface()->insertText(0, QStringLiteral("not "));
  EXPECT_EQ(widget.Text(), QStringLiteral("kept"));
}

TEST_F(AccessibilityFixture, CaretAndSelectionReachTheBox) {
  widget.Mask(QString());
  widget.Text(QStringLiteral("abcdef"));
  QAccessibleTextInterface* text = activeBox()->textInterface();
  ASSERT_NE(text, nullptr);
  text->setSelection(0, 1, 4);
  EXPECT_EQ(widget.textBox().selStart(), 1);
  EXPECT_EQ(widget.textBox().selLength(), 3);
  int start = 0;
  int end = 0;
  ASSERT_EQ(text->selectionCount(), 1);
  text->selection(0, &start, &end);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 4);
  text->setCursorPosition(5);
  EXPECT_EQ(widget.textBox().selStart(), 5);
  EXPECT_EQ(widget.textBox().selLength(), 0);
  EXPECT_EQ(text->selectionCount(), 0);
}

}  // namespace
