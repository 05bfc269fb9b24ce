// The control widget as a Qt application uses it: its properties, slots and signals through Qt's
// meta-object system, the mouse through the window, Enter reaching a dialog, auto-repeat, the
// context menu, drops, undo and redo, the value, errors kept inside the widget, layout, and
// moving to another locale.
#include "mkvorn/host/error.h"
#include "mkvorn/hosts/qt/edit_box.h"
#include "mkvorn/hosts/qt/mask_vorn_widget.h"
#include "mkvorn/hosts/qt/surface.h"
#include "mkvorn/hosts/reference/reference_host.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qt_support.h"

namespace {

using mkvorn::box::EventRecorder;
using mkvorn::box::FixedLocale;
using mkvorn::qt::MaskVornWidget;
using testing::ElementsAre;
namespace qtt = mkvorn::qt_testing;

/// A widget under "," and ".", its events recorded.
class WidgetFixture : public testing::Test {
 protected:
  WidgetFixture() { qtt::connectRecorder(widget, recorder); }

  /// The names of the events recorded since the last call, without their arguments and
  /// without the mouse moves that a pointer arriving in the window makes.
  std::vector<std::string> eventNames() {
    std::vector<std::string> names;
    for (const std::string& event : recorder.take()) {
      std::string name = event.substr(0, event.find('('));
      if (name != "MouseMove") {
        names.push_back(std::move(name));
      }
    }
    return names;
  }

  QWindow* window() { return widget.windowHandle(); }

  MaskVornWidget widget{std::make_shared<FixedLocale>(u",", u"."), nullptr};
  EventRecorder recorder;
};

TEST_F(WidgetFixture, PropertiesAndMethodsThroughTheMetaObjectSystem) {
  QSignalSpy changes(&widget, &MaskVornWidget::propertyChanged);
  EXPECT_TRUE(widget.setProperty("Mask", QStringLiteral("99/99/9999")));
  EXPECT_EQ(widget.property("Text").toString(), QStringLiteral("__/__/____"));
  EXPECT_TRUE(widget.setProperty("Text", QStringLiteral("01/02/2024")));
  EXPECT_EQ(widget.property("Text").toString(), QStringLiteral("01/02/2024"));
  QString raw;
  EXPECT_TRUE(QMetaObject::invokeMethod(&widget, "GetText", Q_RETURN_ARG(QString, raw)));
  EXPECT_EQ(raw, QStringLiteral("01022024"));
  EXPECT_TRUE(QMetaObject::invokeMethod(&widget, "SetText", Q_ARG(QString, QStringLiteral("31"))));
  EXPECT_EQ(widget.Text(), QStringLiteral("31/__/____"));

  changes.clear();
  EXPECT_TRUE(widget.setProperty("Locked", true));
  EXPECT_TRUE(widget.setProperty("ValMax", 99.5));
  ASSERT_EQ(changes.size(), 2);
  EXPECT_EQ(changes[0][0].toString(), QStringLiteral("Locked"));
  EXPECT_EQ(changes[1][0].toString(), QStringLiteral("ValMax"));
  EXPECT_EQ(widget.property("ValMax").toDouble(), 99.5);
  EXPECT_FALSE(widget.activeBox()->isReadOnly()) << "a locked box keeps its caret";
}

// The font and colour reach both boxes: the numeric box shows them once a mask makes it the box
// in use.
TEST_F(WidgetFixture, FontAndColourReachBothBoxes) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(14);
  font.setBold(true);
  widget.Font(font);
  widget.BackColor(QColor(255, 255, 0));
  for (const QString& mask : {QString(), QStringLiteral("#.##0,00")}) {
    widget.Mask(mask);
    const QLineEdit* box = widget.activeBox();
    EXPECT_EQ(box->font().pointSizeF(), 14);
    EXPECT_TRUE(box->font().bold());
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(255, 255, 0));
  }
  EXPECT_EQ(widget.control().BackColor().Value, 0x0000FFFFU);
  EXPECT_EQ(widget.Font().pointSizeF(), 14);
}

// An amount hides as a text does: its line edit holds one password character per character.
TEST_F(WidgetFixture, PasswordCharacterOnBothBoxes) {
  widget.Mask(QStringLiteral("#.##0,00"));
  widget.PasswordChar(QStringLiteral("*"));
  widget.Text(QStringLiteral("12"));
  EXPECT_EQ(widget.activeBox()->text(), QStringLiteral("*****")) << "the numeric box";
  EXPECT_EQ(widget.Text(), QStringLiteral("12,00"));
  widget.Mask(QStringLiteral("????"));
  widget.Text(QStringLiteral("ab"));
  EXPECT_EQ(widget.activeBox()->text(), QStringLiteral("**")) << "the text box";
  widget.PasswordChar(QString());
  EXPECT_EQ(widget.activeBox()->text(), QStringLiteral("ab"));
}

// A slot connected to KeyPress changes or cancels the key before the control and the box act.
TEST_F(WidgetFixture, SlotCancelsAndChangesKeys) {
  widget.Mask(QStringLiteral("#.##0,00"));
  QObject::connect(&widget, &MaskVornWidget::KeyPress, [](int16_t& KeyAscii) {
    if (KeyAscii == '9') {
      KeyAscii = 0;
    }
    if (KeyAscii == '1') {
      KeyAscii = '7';
    }
  });
  ASSERT_TRUE(qtt::showAndFocus(widget));
  qtt::typeOnWindow(window(), u"919");
  EXPECT_EQ(widget.Text(), QStringLiteral("7,00"));
  EXPECT_EQ(widget.GetText(), QStringLiteral("700"));
}

TEST_F(WidgetFixture, ClickAndDoubleClickThroughTheWindow) {
  ASSERT_TRUE(qtt::showAndFocus(widget));
  const QPoint inside = widget.activeBox()->geometry().center();
  recorder.take();
  QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, inside);
  EXPECT_THAT(eventNames(), ElementsAre("MouseDown", "MouseUp", "Click"));
  QTest::mouseDClick(window(), Qt::LeftButton, Qt::NoModifier, inside);
  EXPECT_THAT(eventNames(), ElementsAre("MouseDown", "MouseUp", "Click", "DblClick", "MouseUp"));
  // The right button raises its events, then opens the box's menu; it makes no click.
  QTest::mouseClick(window(), Qt::RightButton, Qt::ShiftModifier, inside);
  const std::vector<std::string> events = recorder.take();
  ASSERT_EQ(events.size(), 2U);
  EXPECT_EQ(events[0].substr(0, 14), "MouseDown(2,1,");
  EXPECT_EQ(events[1].substr(0, 12), "MouseUp(2,1,");
  QWidget* menu = QApplication::activePopupWidget();
  ASSERT_NE(qobject_cast<QMenu*>(menu), nullptr);
  menu->close();
}

// Mouse positions are in the surface's scale units, which follow the container's.
TEST_F(WidgetFixture, MousePositionInTheContainersUnits) {
  widget.setScaleUnits(QStringLiteral("Twip"));
  ASSERT_TRUE(qtt::showAndFocus(widget));
  recorder.take();
  float x = 0;
  float y = 0;
  QObject::connect(&widget, &MaskVornWidget::MouseDown,
                   [&](int16_t&, int16_t&, float& X, float& Y) {
                     x = X;
                     y = Y;
                   });
  QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
  QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
  const double twipsPerPixel =
      1440.0 / mkvorn::qt::dotsPerInch(widget, mkvorn::qt::Axis::Horizontal);
  EXPECT_FLOAT_EQ(x, static_cast<float>(20 * twipsPerPixel));
  EXPECT_FLOAT_EQ(y, static_cast<float>(10 * twipsPerPixel));
}

// Enter types nothing into the single-line box and goes on to the dialog's default button.
TEST(WidgetInDialog, EnterReachesTheDefaultButton) {
  QDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* widget = new MaskVornWidget(std::make_shared<FixedLocale>(u",", u"."), nullptr, &dialog);
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  ok->setDefault(true);
  layout->addWidget(widget);
  layout->addWidget(ok);
  widget->Mask(QStringLiteral("#.##0,00"));
  widget->Text(QStringLiteral("12,00"));
  QSignalSpy clicked(ok, &QPushButton::clicked);
  QSignalSpy keyPresses(widget, &MaskVornWidget::KeyPress);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  widget->SetFocus();
  QTest::keyClick(dialog.windowHandle(), Qt::Key_Return);
  EXPECT_EQ(clicked.size(), 1);
  EXPECT_EQ(keyPresses.size(), 1);
  EXPECT_EQ(widget->Text(), QStringLiteral("12,00"));
}

// An auto-repeated key repeats the whole keystroke, key-up included.
TEST_F(WidgetFixture, AutoRepeatRepeatsTheWholeKeystroke) {
  widget.Mask(QStringLiteral("#.##0,00"));
  ASSERT_TRUE(qtt::showAndFocus(widget));
  recorder.take();
  for (int i = 0; i < 3; ++i) {
    QTest::simulateEvent(window(), true, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"), i > 0);
  }
  QTest::simulateEvent(window(), false, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"), false);
  EXPECT_EQ(widget.Text(), QStringLiteral("111,00"));
  const std::vector<std::string> names = eventNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "KeyDown"), 3);
  EXPECT_EQ(std::count(names.begin(), names.end(), "KeyUp"), 3);
}

/// The context menu of the widget's box in use.
std::unique_ptr<QMenu> boxMenu(MaskVornWidget& widget) {
  auto* box = qobject_cast<mkvorn::qt::LineEdit*>(widget.activeBox());
  return std::unique_ptr<QMenu>(box != nullptr ? box->createBoxContextMenu() : nullptr);
}

/// The names of the menu's commands that are enabled, without their "&".
std::string enabledCommands(MaskVornWidget& widget) {
  std::string names;
  const std::unique_ptr<QMenu> menu = boxMenu(widget);
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator() && action->isEnabled()) {
      names += (names.empty() ? "" : " ") + action->text().remove('&').toStdString();
    }
  }
  return names;
}

/// The menu's command called `name`, chosen.
void choose(MaskVornWidget& widget, const QString& name) {
  const std::unique_ptr<QMenu> menu = boxMenu(widget);
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> actions = menu->actions();
  const auto found = std::find_if(actions.begin(), actions.end(),
                                  [&name](QAction* action) { return action->text() == name; });
  ASSERT_NE(found, actions.end());
  (*found)->trigger();
}

// The context menu's Paste is the paste key: the container sees its keystroke, plain entry
// pastes what the mask's length leaves room for, and a masked box types the clipboard, each
// character a keystroke of its own inside the paste's.
TEST_F(WidgetFixture, ContextMenuPasteGoesThroughTheBox) {
  qtt::setClipboard(u"123456");
  widget.Mask(QStringLiteral("XXXX"));
  widget.Text(QStringLiteral("ab"));
  widget.SelStart(2);
  recorder.take();
  choose(widget, QStringLiteral("&Paste"));
  EXPECT_EQ(widget.Text(), QStringLiteral("ab12"));
  EXPECT_THAT(recorder.take(),
              ElementsAre("KeyDown(86,2)", "KeyPress(22)", "Change", "KeyUp(86,2)"));

  widget.Mask(QStringLiteral("99/99/9999"));
  ASSERT_TRUE(qtt::showAndFocus(widget));
  widget.SelStart(0);
  qtt::typeOnWindow(window(), u"1");
  // The first typed character meets the selection as a typed character does.
  widget.textBox().setSelStart(0);
  widget.textBox().setSelLength(2);
  recorder.take();
  choose(widget, QStringLiteral("&Paste"));
  EXPECT_EQ(widget.Text(), QStringLiteral("12/34/56__"));
  EXPECT_EQ(widget.activeBox()->cursorPosition(), 8);
  const std::vector<std::string> events = recorder.take();
  ASSERT_GE(events.size(), 4U);
  EXPECT_EQ(events[0], "KeyDown(86,2)");
  EXPECT_EQ(events[1], "KeyPress(22)");
  EXPECT_EQ(events[2], "KeyDown(49,0)");
  EXPECT_EQ(events.back(), "KeyUp(86,2)");
}

// Each command of the menu is enabled only when it can act: undo and redo when the control's
// edit history has a step for them and the control is not locked, cut and copy with a selection
// that is no password, paste with text on the clipboard, select all unless all is selected.
TEST_F(WidgetFixture, ContextMenuCommandsEnabledWhenTheyCanAct) {
  auto& box = dynamic_cast<mkvorn::box::EditBox&>(widget.textBox());
  qtt::setClipboard(u"");
  widget.Text(QStringLiteral("abc"));
  EXPECT_EQ(enabledCommands(widget), "Select All");

  box.typeChar(u'd');
  widget.SelStart(1);
  widget.SelLength(2);
  qtt::setClipboard(u"x");
  EXPECT_EQ(enabledCommands(widget), "Undo Cut Copy Paste Delete Select All");
  widget.undo();
  EXPECT_EQ(widget.Text(), QStringLiteral("abc"));
  widget.SelStart(0);
  widget.SelLength(3);
  EXPECT_EQ(enabledCommands(widget), "Redo Cut Copy Paste Delete");

  widget.SelLength(1);
  widget.Locked(true);
  EXPECT_EQ(enabledCommands(widget), "Copy Select All");
  widget.Locked(false);
  // A password field keeps no history: the steps made before are forgotten.
  widget.PasswordChar(QStringLiteral("*"));
  widget.SelLength(1);
  EXPECT_EQ(enabledCommands(widget), "Paste Delete Select All");
  widget.PasswordChar(QString());

  // A new text starts a new history.
  widget.Text(QStringLiteral("new"));
  widget.SelLength(0);
  EXPECT_EQ(enabledCommands(widget), "Paste Select All");
}

// Dropped text goes where it is dropped, as the paste key pastes: a masked box types it, plain
// entry pastes it. A locked box takes no drop.
TEST_F(WidgetFixture, DropsPasteAsThePasteKey) {
  EXPECT_TRUE(widget.activeBox()->acceptDrops());
  ASSERT_TRUE(qtt::showAndFocus(widget));
  const auto drop = [this](QLineEdit* box, const QPoint& at, const QString& text) {
    QMimeData data;
    data.setText(text);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
    QDropEvent dropped(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(box, &dropped);
    EXPECT_EQ(enter.isAccepted(), dropped.isAccepted());
    if (dropped.isAccepted()) {
      EXPECT_EQ(dropped.dropAction(), Qt::CopyAction) << "the dragged text stays where it was";
    }
    return dropped.isAccepted();
  };
  widget.Mask(QString());
  widget.Text(QStringLiteral("ab"));
  QLineEdit* box = widget.activeBox();
  const QPoint end(box->width() - 4, box->height() / 2);
  recorder.take();
  EXPECT_TRUE(drop(box, end, QStringLiteral("dropped")));
  EXPECT_EQ(widget.Text(), QStringLiteral("abdropped"));
  EXPECT_THAT(recorder.take(),
              ElementsAre("KeyDown(86,2)", "KeyPress(22)", "Change", "KeyUp(86,2)"));

  widget.Mask(QStringLiteral("99/99/9999"));
  EXPECT_TRUE(drop(box, QPoint(1, box->height() / 2), QStringLiteral("24/12/2025")));
  EXPECT_EQ(widget.Text(), QStringLiteral("24/12/2025"));
  widget.undo();
  EXPECT_EQ(widget.Text(), QStringLiteral("__/__/____")) << "the drop is one step";

  widget.Locked(true);
  EXPECT_FALSE(drop(box, end, QStringLiteral("11")));
  EXPECT_EQ(widget.Text(), QStringLiteral("__/__/____"));
}

// Undo, redo and select all for applications, through Qt's meta-object system as through C++:
// the keys' own keystrokes, typed into the box in use.
TEST_F(WidgetFixture, UndoRedoAndSelectAllSlots) {
  widget.Mask(QStringLiteral("#.##0,00"));
  ASSERT_TRUE(qtt::showAndFocus(widget));
  EXPECT_FALSE(widget.isUndoAvailable());
  qtt::typeOnWindow(window(), u"123");
  EXPECT_TRUE(widget.isUndoAvailable());
  EXPECT_FALSE(widget.isRedoAvailable());
  recorder.take();
  EXPECT_TRUE(QMetaObject::invokeMethod(&widget, "undo"));
  EXPECT_EQ(widget.Text(), QStringLiteral("12,00"));
  EXPECT_THAT(recorder.take(),
              ElementsAre("KeyDown(90,2)", "KeyPress(26)", "Change", "KeyUp(90,2)"));
  bool available = false;
  EXPECT_TRUE(QMetaObject::invokeMethod(&widget, "isRedoAvailable", Q_RETURN_ARG(bool, available)));
  EXPECT_TRUE(available);
  EXPECT_TRUE(QMetaObject::invokeMethod(&widget, "redo"));
  EXPECT_EQ(widget.Text(), QStringLiteral("123,00"));
  EXPECT_EQ(widget.activeBox()->cursorPosition(), 3);
  EXPECT_TRUE(QMetaObject::invokeMethod(&widget, "selectAll"));
  EXPECT_EQ(widget.numberBox().selStart(), 0);
  EXPECT_EQ(widget.numberBox().selLength(), 6);
  EXPECT_EQ(widget.activeBox()->selectedText(), QStringLiteral("123,00"));

  // A locked control neither undoes nor says it could.
  widget.Locked(true);
  EXPECT_FALSE(widget.isUndoAvailable());
  widget.undo();
  EXPECT_EQ(widget.Text(), QStringLiteral("123,00"));
  widget.Locked(false);
  EXPECT_TRUE(widget.isUndoAvailable());
  widget.SetText(QStringLiteral("5"));
  EXPECT_FALSE(widget.isUndoAvailable()) << "a new text starts a new history";
}

// The number shown, as a QVariant property: a double under a numeric mask, invalid otherwise;
// written, it is rounded to the mask's decimals. isComplete() tells a filled character mask.
TEST_F(WidgetFixture, ValueAndCompleteness) {
  QSignalSpy errors(&widget, &MaskVornWidget::errorRaised);
  widget.Mask(QStringLiteral("#.##0,00"));
  widget.Text(QStringLiteral("1.234,56"));
  EXPECT_EQ(widget.property("value"), QVariant(1234.56));
  EXPECT_TRUE(widget.setProperty("value", 12.345));
  EXPECT_EQ(widget.Text(), QStringLiteral("12,35"));
  widget.setValue(7);
  EXPECT_EQ(widget.Text(), QStringLiteral("7,00"));
  EXPECT_EQ(widget.value().toDouble(), 7.0);
  EXPECT_TRUE(widget.isComplete());
  EXPECT_TRUE(errors.isEmpty());

  widget.setValue(QStringLiteral("seven"));
  widget.setValue(QVariant());
  widget.setValue(1e9);
  ASSERT_EQ(errors.size(), 3);
  EXPECT_EQ(errors[0][0].toInt(), mkvorn::kErrTypeMismatch);
  EXPECT_EQ(errors[1][0].toInt(), mkvorn::kErrTypeMismatch);
  EXPECT_EQ(errors[2][0].toInt(), mkvorn::kErrInvalidPropertyValue);
  EXPECT_EQ(widget.Text(), QStringLiteral("7,00"));

  widget.Mask(QStringLiteral("99/99/9999"));
  EXPECT_FALSE(widget.value().isValid());
  widget.Text(QStringLiteral("01/02/____"));
  bool complete = true;
  EXPECT_TRUE(QMetaObject::invokeMethod(&widget, "isComplete", Q_RETURN_ARG(bool, complete)));
  EXPECT_FALSE(complete);
  widget.Text(QStringLiteral("01/02/2024"));
  EXPECT_TRUE(widget.isComplete());
  widget.setValue(1);
  EXPECT_EQ(errors.back()[0].toInt(), mkvorn::kErrInvalidPropertyValue);
}

// The keypad's decimal key sends the caret to the decimals under either layout's label for it.
TEST_F(WidgetFixture, KeypadDecimalKeyGoesToTheDecimals) {
  widget.Mask(QStringLiteral("#.##0,00"));
  ASSERT_TRUE(qtt::showAndFocus(widget));
  for (const char* label : {".", ","}) {
    SCOPED_TRACE(label);
    widget.Text(QString());
    qtt::typeOnWindow(window(), u"12");
    QTest::sendKeyEvent(QTest::Click, window(), label[0] == '.' ? Qt::Key_Period : Qt::Key_Comma,
                        QString::fromLatin1(label), Qt::KeypadModifier);
    qtt::typeOnWindow(window(), u"50");
    EXPECT_EQ(widget.Text(), QStringLiteral("12,50"));
  }
}

// Errors end the operation they happen in and are reported; they never reach Qt's event loop.
TEST_F(WidgetFixture, ErrorsStayInsideTheWidget) {
  QSignalSpy errors(&widget, &MaskVornWidget::errorRaised);
  widget.SelStart(40000);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_EQ(errors[0][0].toInt(), mkvorn::kErrOverflow);
  EXPECT_EQ(widget.lastError()->Number, mkvorn::kErrOverflow);

  widget.Mask(QStringLiteral("#.##0,00"));
  QObject::connect(&widget, &MaskVornWidget::KeyPress, [](int16_t& KeyAscii) {
    if (KeyAscii == '2') {
      throw mkvorn::Error(mkvorn::kErrTypeMismatch, "Type mismatch", "container");
    }
  });
  ASSERT_TRUE(qtt::showAndFocus(widget));
  qtt::typeOnWindow(window(), u"121");
  ASSERT_EQ(errors.size(), 2);
  EXPECT_EQ(errors[1][0].toInt(), mkvorn::kErrTypeMismatch);
  EXPECT_EQ(errors[1][2].toString(), QStringLiteral("container"));
  EXPECT_EQ(widget.Text(), QStringLiteral("11,00")) << "the failed key ends, the next one works";
}

// One line edit shows the box in use, aligned as that box is, and takes the widget's focus; a
// mask that changes the box in use keeps the focus where it was.
TEST_F(WidgetFixture, FocusGoesToTheActiveBox) {
  EXPECT_EQ(widget.findChildren<QLineEdit*>().size(), 1);
  widget.Mask(QStringLiteral("#.##0,00"));
  EXPECT_TRUE(widget.activeBox()->isVisibleTo(&widget));
  EXPECT_TRUE(widget.activeBox()->alignment().testFlag(Qt::AlignRight));
  EXPECT_EQ(widget.focusProxy(), widget.activeBox());
  ASSERT_TRUE(qtt::showAndFocus(widget));
  widget.Mask(QStringLiteral("99/99/9999"));
  EXPECT_TRUE(widget.activeBox()->alignment().testFlag(Qt::AlignLeft));
  EXPECT_EQ(widget.activeBox()->text(), QStringLiteral("__/__/____"));
  EXPECT_EQ(QApplication::focusWidget(), widget.activeBox());
}

// The control's own methods, called past the widget, show their outcome as the widget's do.
TEST_F(WidgetFixture, ControlCalledDirectlyShowsTheBoxInUse) {
  widget.control().Mask(u"#.##0,00");
  const QLineEdit* box = widget.activeBox();
  EXPECT_TRUE(box->alignment().testFlag(Qt::AlignRight));
  EXPECT_TRUE(box->isVisibleTo(&widget));
  EXPECT_TRUE(box->isEnabled());
  EXPECT_EQ(box->text(), QStringLiteral("0,00"));
  widget.control().Mask(u"99/99/9999");
  EXPECT_TRUE(box->alignment().testFlag(Qt::AlignLeft));
  EXPECT_EQ(box->text(), QStringLiteral("__/__/____"));
}

// The box's model is the one owner of the text: the line edit is written once for a keystroke
// that changes the text, however many writes the control's handlers make inside it (a paste
// types ten keystrokes inside its own), and not at all for a caret key.
TEST_F(WidgetFixture, LineEditWrittenOncePerKeystroke) {
  struct Case {
    std::u16string_view Mask;
    std::u16string_view Clipboard;
    std::u16string_view Keys;
    std::vector<int> Writes;  // Text writes of the line edit, key by key.
    std::u16string_view Shown;
  };
  const Case cases[] = {
      {u"99/99/9999",
       u"",
       u"12\uE003\uE0023\uE001\uE0014",
       {1, 1, 0, 0, 1, 0, 0, 1},
       u"43/__/____"},
      {u"#.##0,00", u"", u"1234\b,5\x1A", {1, 1, 1, 1, 1, 0, 1, 1}, u"123,00"},
      {u"99/99/9999", u"24/12/2025", u"\x16\uE004\b\x1A", {1, 0, 1, 1}, u"24/12/2025"},
  };
  ASSERT_TRUE(qtt::showAndFocus(widget));
  for (const Case& c : cases) {
    SCOPED_TRACE(qtt::scriptText(c.Keys));
    widget.Mask(qtt::toQ(c.Mask));
    widget.SelStart(0);
    qtt::setClipboard(c.Clipboard);
    QSignalSpy writes(widget.activeBox(), &QLineEdit::textChanged);
    std::vector<int> counted;
    for (const char16_t key : c.Keys) {
      writes.clear();
      qtt::typeOnWindow(window(), std::u16string_view(&key, 1));
      counted.push_back(static_cast<int>(writes.size()));
    }
    EXPECT_EQ(counted, c.Writes);
    EXPECT_EQ(widget.activeBox()->text(), qtt::toQ(c.Shown));
  }
}

// A keystroke that writes the text moves the line edit's caret once, from where it stood to
// where the box puts it: input methods, assistive technology and the line edit's receivers never
// see the caret pass through the end of the new text.
TEST_F(WidgetFixture, LineEditCaretMovesOncePerKeystroke) {
  struct Case {
    std::u16string_view Mask;
    std::u16string_view Text;
    std::u16string_view PasswordChar;
    std::u16string_view Keys;
    std::vector<std::pair<int, int>> Moves;  // The caret's moves, from and to.
  };
  const Case cases[] = {
      {u"99/99/9999", u"", u"", u"12", {{0, 1}, {1, 2}}},
      {u"99/99/9999",
       u"24/12/2025",
       u"",
       u"\x01"
       u"3",
       {{0, 10}, {10, 1}}},
      {u"#.##0,00", u"", u"", u"12", {{0, 1}, {1, 2}}},
      {u"", u"", u"*", u"ab\b", {{0, 1}, {1, 2}, {2, 1}}},
  };
  ASSERT_TRUE(qtt::showAndFocus(widget));
  for (const Case& c : cases) {
    SCOPED_TRACE(qtt::scriptText(c.Keys));
    widget.PasswordChar(qtt::toQ(c.PasswordChar));
    widget.Mask(qtt::toQ(c.Mask));
    if (!c.Text.empty()) {
      widget.Text(qtt::toQ(c.Text));
    }
    widget.SelStart(0);
    QSignalSpy moves(widget.activeBox(), &QLineEdit::cursorPositionChanged);
    qtt::typeOnWindow(window(), c.Keys);
    std::vector<std::pair<int, int>> seen;
    for (const QList<QVariant>& move : moves) {
      seen.emplace_back(move[0].toInt(), move[1].toInt());
    }
    EXPECT_EQ(seen, c.Moves);
  }
}

// The box takes the keys that type text ahead of the window's shortcuts, as a line edit does,
// and leaves the window the keys that type nothing, such as a function key.
TEST_F(WidgetFixture, KeysThatTypeTextGoToTheBoxBeforeShortcuts) {
  int digitShortcuts = 0;
  int functionShortcuts = 0;
  auto* digit = new QAction(&widget);
  digit->setShortcut(QKeySequence(Qt::Key_1));
  QObject::connect(digit, &QAction::triggered, [&] { ++digitShortcuts; });
  auto* function = new QAction(&widget);
  function->setShortcut(QKeySequence(Qt::Key_F5));
  QObject::connect(function, &QAction::triggered, [&] { ++functionShortcuts; });
  widget.addAction(digit);
  widget.addAction(function);
  widget.Mask(QStringLiteral("99/99/9999"));
  ASSERT_TRUE(qtt::showAndFocus(widget));

  QTest::keyClick(window(), Qt::Key_1);
  QTest::keyClick(window(), Qt::Key_1, Qt::KeypadModifier);
  QTest::keyClick(window(), Qt::Key_F5);
  EXPECT_EQ(widget.Text(), QStringLiteral("11/__/____"));
  EXPECT_EQ(digitShortcuts, 0);
  EXPECT_EQ(functionShortcuts, 1);
}

// Tab stops once at the control, in its box in use, between the widgets around it.
TEST(WidgetInForm, TabStopsOnceAtTheControl) {
  QWidget form;
  auto* layout = new QVBoxLayout(&form);
  auto* before = new QLineEdit(&form);
  auto* widget = new MaskVornWidget(std::make_shared<FixedLocale>(u",", u"."), nullptr, &form);
  auto* after = new QLineEdit(&form);
  layout->addWidget(before);
  layout->addWidget(widget);
  layout->addWidget(after);
  widget->Mask(QStringLiteral("#.##0,00"));
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  before->setFocus();
  QTest::keyClick(form.windowHandle(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), widget->activeBox());
  QTest::keyClick(form.windowHandle(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), after);
}

// Both boxes cover the whole widget; a widget lower than a line edit needs grows to it.
TEST_F(WidgetFixture, BoxesCoverTheWidgetAndItGrowsToThem) {
  widget.show();
  widget.resize(300, 60);
  EXPECT_EQ(widget.activeBox()->geometry(), QRect(0, 0, 300, 60));
  for (const mkvorn::host::EditBox* box : {&widget.textBox(), &widget.numberBox()}) {
    EXPECT_EQ(box->width(), 300);
    EXPECT_EQ(box->height(), 60);
  }
  widget.resize(300, 2);
  EXPECT_EQ(widget.height(), widget.activeBox()->minimumSizeHint().height());
  EXPECT_EQ(widget.activeBox()->height(), widget.height());
  EXPECT_EQ(widget.numberBox().height(), widget.height()) << "the box not shown grows alike";
}

// A control moved to another locale keeps its settings; its value is shown in the new form.
TEST_F(WidgetFixture, MovesToAnotherLocale) {
  widget.Mask(QStringLiteral("#.##0,00"));
  widget.Text(QStringLiteral("1.234,56"));
  widget.Locked(true);
  widget.setLocaleService(std::make_shared<FixedLocale>(u".", u","));
  EXPECT_EQ(widget.control().state().DecimalSep, u".");
  EXPECT_EQ(widget.Text(), QStringLiteral("1,234.56"));
  EXPECT_EQ(widget.GetText(), QStringLiteral("123456"));
  EXPECT_TRUE(widget.Locked());

  widget.Mask(QStringLiteral("99/99/9999"));
  widget.Text(QStringLiteral("24/12/2024"));
  widget.setLocaleService(std::make_shared<FixedLocale>(u",", u"."));
  EXPECT_EQ(widget.Text(), QStringLiteral("24/12/2024"));

  widget.setLocaleName(QStringLiteral("zz_not_a_locale"));
  EXPECT_EQ(widget.lastError()->Number, 5);
  EXPECT_EQ(widget.control().state().DecimalSep, u",") << "an unknown locale keeps the old one";
}

// A handler of the control that moves it to another locale does not pull the control away
// from under itself: the move waits until the handler has returned.
TEST_F(WidgetFixture, LocaleMoveInsideAHandlerWaits) {
  widget.Mask(QStringLiteral("#.##0,00"));
  QObject::connect(&widget, &MaskVornWidget::KeyPress, [this](int16_t&) {
    widget.setLocaleService(std::make_shared<FixedLocale>(u".", u","));
  });
  ASSERT_TRUE(qtt::showAndFocus(widget));
  qtt::typeOnWindow(window(), u"12");
  EXPECT_EQ(widget.Text(), QStringLiteral("12.00"));
  EXPECT_FALSE(widget.lastError().has_value());
}

}  // namespace
