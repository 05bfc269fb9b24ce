// The control under an input method: a composition is drawn but never typed, a commit is typed
// through the mask (digits of any script as ASCII digits) or inserted in plain entry, the input
// method's queries describe the box's model, and each mask asks for the keyboard it needs.
#include "mkvorn/hosts/box/event_recorder.h"
#include "mkvorn/hosts/box/fixed_locale.h"
#include "mkvorn/hosts/qt/mask_vorn_widget.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "qt_support.h"

namespace {

using mkvorn::box::EventRecorder;
using mkvorn::box::FixedLocale;
using mkvorn::qt::MaskVornWidget;
namespace qtt = mkvorn::qt_testing;

class InputMethodFixture : public testing::Test {
 protected:
  InputMethodFixture() { qtt::connectRecorder(widget, recorder); }

  /// What the input method is composing, drawn at the caret; "" ends the composition.
  void compose(const QString& preedit) {
    QInputMethodEvent event(preedit, {});
    QApplication::sendEvent(widget.activeBox(), &event);
  }
  /// The input method's commit, over `replaced` characters from `from` (relative to the caret).
  void commit(const QString& text, int from = 0, int replaced = 0) {
    QInputMethodEvent event;
    event.setCommitString(text, from, replaced);
    QApplication::sendEvent(widget.activeBox(), &event);
  }
  QVariant query(Qt::InputMethodQuery what) const {
    return widget.activeBox()->inputMethodQuery(what);
  }
  /// Where the line edit draws its caret, after a composition when there is one.
  int caretX() const { return query(Qt::ImCursorRectangle).toRect().x(); }
  /// How many recorded events since the last call are named `name`.
  long takeCount(std::string_view name) {
    const std::vector<std::string> events = recorder.take();
    return std::count_if(events.begin(), events.end(), [name](const std::string& event) {
      return event.substr(0, event.find('(')) == name;
    });
  }

  MaskVornWidget widget{std::make_shared<FixedLocale>(u",", u"."), nullptr};
  EventRecorder recorder;
};

// In a masked box a composition is only drawn; its commit is typed through the mask, one
// keystroke for each character, full-width digits as ASCII ones.
TEST_F(InputMethodFixture, CompositionIsDrawnAndItsCommitTypedThroughTheMask) {
  widget.Mask(QStringLiteral("99/99/9999"));
  ASSERT_TRUE(qtt::showAndFocus(widget));
  recorder.take();
  const int before = caretX();
  compose(QStringLiteral("２０"));
  EXPECT_EQ(widget.Text(), QStringLiteral("__/__/____"));
  EXPECT_EQ(widget.activeBox()->text(), QStringLiteral("__/__/____"));
  EXPECT_EQ(widget.textBox().selStart(), 0);
  EXPECT_GT(caretX(), before) << "the composition is drawn before the caret";
  EXPECT_EQ(takeCount("KeyPress") + takeCount("Change"), 0);
  compose(QString());
  EXPECT_EQ(caretX(), before) << "a cancelled composition leaves nothing";

  compose(QStringLiteral("２０２５"));
  commit(QStringLiteral("２０２５"));
  EXPECT_EQ(widget.Text(), QStringLiteral("20/25/____"));
  EXPECT_EQ(widget.activeBox()->text(), widget.Text());
  EXPECT_EQ(takeCount("KeyPress"), 4);
}

// In plain entry a commit is inserted as the text it is, over the selection or over the text
// that the input method replaces; the composition before it changes nothing.
TEST_F(InputMethodFixture, PlainEntryInsertsTheCommit) {
  widget.Mask(QString());
  widget.Text(QStringLiteral("ab"));
  ASSERT_TRUE(qtt::showAndFocus(widget));
  widget.SelStart(1);
  recorder.take();
  compose(QStringLiteral("にほ"));
  EXPECT_EQ(widget.Text(), QStringLiteral("ab"));
  commit(QStringLiteral("日本"));
  EXPECT_EQ(widget.Text(), QStringLiteral("a日本b"));
  EXPECT_EQ(widget.textBox().selStart(), 3);
  EXPECT_EQ(takeCount("Change"), 1);

  widget.Text(QStringLiteral("helo"));
  widget.SelStart(4);
  commit(QStringLiteral("hello"), -4, 4);
  EXPECT_EQ(widget.Text(), QStringLiteral("hello"));

  // A composition over a selection shows the caret alone; the selection is back when it ends.
  widget.selectAll();
  compose(QStringLiteral("x"));
  EXPECT_EQ(widget.activeBox()->text(), QStringLiteral("hello"));
  compose(QString());
  EXPECT_EQ(widget.activeBox()->selectedText(), QStringLiteral("hello"));
  EXPECT_EQ(widget.textBox().selLength(), 5);

  // A password box draws no composition, which would show what is typed.
  widget.PasswordChar(QStringLiteral("*"));
  widget.SelStart(5);
  const int before = caretX();
  compose(QStringLiteral("ab"));
  EXPECT_EQ(caretX(), before);
  commit(QStringLiteral("ab"));
  EXPECT_EQ(widget.Text(), QStringLiteral("helloab"));
  EXPECT_EQ(widget.activeBox()->text(), QStringLiteral("*******"));
}

// A masked box reads a digit of any script as its ASCII digit, the full-width comma as the
// comma it stands for.
TEST_F(InputMethodFixture, DigitsOfOtherScriptsFillDigitPositions) {
  struct {
    const char* Mask;
    const char16_t* Committed;
    const char* Text;
  } const cases[] = {
      {"#.##0,00", u"１２３４，５", "1.234,50"},
      {"#.##0,00", u"١٢٣٤", "1.234,00"},
      {"#.##0,00", u"۱۲۳", "123,00"},
      {"99/99/9999", u"２４１２२०२५", "24/12/2025"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    widget.Mask(QString::fromLatin1(c.Mask));
    widget.SelStart(0);
    commit(QString::fromUtf16(c.Committed));
    EXPECT_EQ(widget.Text(), QString::fromLatin1(c.Text));
  }
}

TEST_F(InputMethodFixture, QueriesDescribeTheModel) {
  widget.Mask(QStringLiteral("99/99/9999"));
  widget.Text(QStringLiteral("24/12/2025"));
  widget.SelStart(3);
  widget.SelLength(2);
  EXPECT_EQ(query(Qt::ImSurroundingText).toString(), QStringLiteral("24/12/2025"));
  EXPECT_EQ(query(Qt::ImAnchorPosition).toInt(), 3);
  EXPECT_EQ(query(Qt::ImCursorPosition).toInt(), 5);
  EXPECT_EQ(query(Qt::ImCurrentSelection).toString(), QStringLiteral("12"));
  EXPECT_EQ(query(Qt::ImTextBeforeCursor).toString(), QStringLiteral("24/12"));
  EXPECT_EQ(query(Qt::ImTextAfterCursor).toString(), QStringLiteral("/2025"));
  EXPECT_EQ(query(Qt::ImMaximumTextLength).toInt(), 10);
  EXPECT_TRUE(query(Qt::ImEnabled).toBool());
  widget.Locked(true);
  EXPECT_FALSE(query(Qt::ImEnabled).toBool());
  EXPECT_TRUE(query(Qt::ImReadOnly).toBool());
  // A password box answers with its password characters.
  widget.Locked(false);
  widget.PasswordChar(QStringLiteral("*"));
  EXPECT_EQ(query(Qt::ImSurroundingText).toString(), QStringLiteral("**********"));
  EXPECT_EQ(query(Qt::ImCurrentSelection).toString(), QStringLiteral("**"));
}

TEST_F(InputMethodFixture, EachMaskAsksForTheKeyboardItNeeds) {
  // Spelt out: what a password box asks for is part of what this shows.
  constexpr Qt::InputMethodHints kSecret =
      Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
  struct {
    const char* Mask;
    const char* PasswordChar;
    Qt::InputMethodHints Hints;
  } const cases[] = {
      {"99/99/9999", "", Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText},
      {"(999) 999-9999", "", Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText},
      {"#.##0,00", "", Qt::ImhFormattedNumbersOnly | Qt::ImhNoPredictiveText},
      {"#.##0", "", Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText},
      {"??? 9999", "", Qt::ImhNoPredictiveText},
      {"", "", Qt::ImhNone},
      {"", "*", kSecret},
      {"9999", "*", kSecret | Qt::ImhDigitsOnly},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Mask) + " " + c.PasswordChar);
    widget.PasswordChar(QString::fromLatin1(c.PasswordChar));
    widget.Mask(QString::fromLatin1(c.Mask));
    EXPECT_EQ(widget.activeBox()->inputMethodHints(), c.Hints);
    EXPECT_EQ(query(Qt::ImHints).toInt(), static_cast<int>(c.Hints));
  }
}

}  // namespace
