// The control as assistive technology reads it through QAccessible: the active box is an
// editable text that carries the widget's name and description, its value is the data entered
// and its description says the format and how much is filled, a filled form is announced, a
// password box says so and never gives out its text, and edits made through the interface go
// through the box.
#include "mkvorn/hosts/qt/accessibility.h"

#include "mkvorn/hosts/box/fixed_locale.h"
#include "mkvorn/hosts/qt/mask_vorn_widget.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "qt_support.h"

namespace {

using mkvorn::box::FixedLocale;
using mkvorn::qt::MaskVornWidget;
namespace qtt = mkvorn::qt_testing;

/// Catches the value changes that the control tells assistive technology while it lives.
class ValueChanges {
 public:
  ValueChanges() : m_previous(mkvorn::qt::installAccessibleEventListener(&record)) {
    s_active = this;
  }
  ~ValueChanges() {
    mkvorn::qt::installAccessibleEventListener(m_previous);
    s_active = nullptr;
  }
  ValueChanges(const ValueChanges&) = delete;
  ValueChanges& operator=(const ValueChanges&) = delete;
  ValueChanges(ValueChanges&&) = delete;
  ValueChanges& operator=(ValueChanges&&) = delete;

  /// The values told for `object` since the last call.
  std::vector<QString> take(const QObject* object) {
    std::vector<QString> values;
    for (const auto& [source, value] : m_seen) {
      if (source == object) {
        values.push_back(value);
      }
    }
    m_seen.clear();
    return values;
  }

 private:
  static void record(QAccessibleEvent* event) {
    if (s_active != nullptr && event->type() == QAccessible::ValueChanged) {
      s_active->m_seen.emplace_back(
          event->object(), static_cast<QAccessibleValueChangeEvent*>(event)->value().toString());
    }
  }

  static inline ValueChanges* s_active = nullptr;
  mkvorn::qt::AccessibleEventListener m_previous;
  std::vector<std::pair<const QObject*, QString>> m_seen;
};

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
  // The application's description comes first, then the format.
  struct {
    const char* Mask;
    const char* Value;
    const char* Description;
  } const cases[] = {
      {"99/99/9999", "",
       "Day, month and year of the order. 8 digits, as 99/99/9999, 0 of 8 entered"},
      {"#.##0,00", "0,00", "Day, month and year of the order. Amount with 2 decimals"},
  };
  for (const auto& c : cases) {
    const char* mask = c.Mask;
    widget.Mask(QString::fromLatin1(mask));
    QAccessibleInterface* box = activeBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->role(), QAccessible::EditableText) << mask;
    EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("Order date")) << mask;
    EXPECT_EQ(box->text(QAccessible::Description), QString::fromLatin1(c.Description)) << mask;
    EXPECT_EQ(box->text(QAccessible::Value), QString::fromLatin1(c.Value)) << mask;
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

// A screen reader reads the data entered and how much of the form is filled, and hears the
// whole value once, when the last position is filled; a password box tells nothing.
TEST_F(AccessibilityFixture, ReadsTheDataEnteredAndHearsAFilledForm) {
  ValueChanges told;
  widget.Mask(QStringLiteral("99/99/9999"));
  ASSERT_TRUE(qtt::showAndFocus(widget));
  QWindow* window = widget.windowHandle();
  const QLineEdit* shown = widget.activeBox();
  qtt::typeOnWindow(window, u"2412");
  EXPECT_EQ(activeBox()->text(QAccessible::Value), QStringLiteral("24/12"));
  EXPECT_EQ(activeBox()->text(QAccessible::Description),
            QStringLiteral("8 digits, as 99/99/9999, 4 of 8 entered"));
  EXPECT_TRUE(told.take(shown).empty()) << "the form is not filled yet";

  qtt::typeOnWindow(window, u"2025");
  EXPECT_EQ(told.take(shown), std::vector<QString>{QStringLiteral("24/12/2025")});
  // A key that leaves the form filled tells nothing; filling it again tells the new value.
  qtt::typeOnWindow(window, u"7");
  EXPECT_TRUE(told.take(shown).empty());
  qtt::typeOnWindow(window, u"\b");
  EXPECT_EQ(activeBox()->text(QAccessible::Value), QStringLiteral("24/12/202"));
  qtt::typeOnWindow(window, u"6");
  EXPECT_EQ(told.take(shown), std::vector<QString>{QStringLiteral("24/12/2026")});

  widget.PasswordChar(QStringLiteral("*"));
  widget.Text(QString());
  qtt::typeOnWindow(window, u"24122025");
  EXPECT_EQ(widget.GetText(), QStringLiteral("24122025"));
  EXPECT_TRUE(told.take(shown).empty());
  EXPECT_EQ(activeBox()->text(QAccessible::Value), QString());
  EXPECT_EQ(activeBox()->text(QAccessible::Description), QStringLiteral("8 digits, as 99/99/9999"));
}

TEST_F(AccessibilityFixture, PasswordBoxNeverGivesOutItsText) {
  widget.Mask(QString());
  widget.PasswordChar(QStringLiteral("*"));
  widget.Text(QStringLiteral("secret"));
  QAccessibleInterface* box = activeBox();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->state().passwordEdit);
  EXPECT_EQ(box->text(QAccessible::Value), QString());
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
