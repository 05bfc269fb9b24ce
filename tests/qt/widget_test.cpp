// The control widget as a Qt application uses it: its properties, slots and signals through Qt's
// meta-object system, the mouse through the window, Enter reaching a dialog, auto-repeat, the
// context menu's paste, drops, errors kept inside the widget, layout, and moving to another
// locale.
#include "mkvorn/host/error.h"
#include "mkvorn/hosts/qt/edit_box.h"
#include "mkvorn/hosts/qt/mask_vorn_widget.h"
#include "mkvorn/hosts/qt/surface.h"
#include "mkvorn/hosts/reference/reference_host.h"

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
#include <vector>

#include "qt_support.h"

namespace {

using mkvorn::qt::MaskVornWidget;
using mkvorn::box::EventRecorder;
using mkvorn::box::FixedLocale;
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
  EXPECT_FALSE(widget.txtText()->isReadOnly()) << "a locked box keeps its caret";
}

TEST_F(WidgetFixture, FontAndColourReachBothBoxes) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(14);
  font.setBold(true);
  widget.Font(font);
  widget.BackColor(QColor(255, 255, 0));
  for (QLineEdit* box : {widget.txtText(), widget.txtNumber()}) {
    EXPECT_EQ(box->font().pointSizeF(), 14);
    EXPECT_TRUE(box->font().bold());
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(255, 255, 0));
  }
  EXPECT_EQ(widget.control().BackColor().Value, 0x0000FFFFU);
  EXPECT_EQ(widget.Font().pointSizeF(), 14);
}

TEST_F(WidgetFixture, PasswordCharacterOnTheTextBoxOnly) {
  widget.Mask(QStringLiteral("#.##0,00"));
  widget.PasswordChar(QStringLiteral("*"));
  EXPECT_EQ(widget.txtText()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(widget.txtNumber()->echoMode(), QLineEdit::Normal);
  widget.PasswordChar(QString());
  EXPECT_EQ(widget.txtText()->echoMode(), QLineEdit::Normal);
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

// The context menu pastes through the box: the control sees a change of the box's own making,
// which under a mask its change handler replaces, and which in plain entry is cut to the room.
TEST_F(WidgetFixture, ContextMenuPasteGoesThroughTheBox) {
  const auto pasteFromMenu = [this] {
    auto* box = qobject_cast<mkvorn::qt::LineEdit*>(widget.activeBox());
    ASSERT_NE(box, nullptr);
    std::unique_ptr<QMenu> menu(box->createBoxContextMenu());
    const QList<QAction*> actions = menu->actions();
    const auto paste = std::find_if(actions.begin(), actions.end(), [](QAction* action) {
      return action->text() == QStringLiteral("&Paste");
    });
    ASSERT_NE(paste, actions.end());
    (*paste)->trigger();
  };
  qtt::setClipboard(u"123456");
  widget.Mask(QStringLiteral("XXXX"));
  widget.Text(QStringLiteral("ab"));
  widget.SelStart(2);
  recorder.take();
  pasteFromMenu();
  EXPECT_EQ(widget.Text(), QStringLiteral("ab12"));
  EXPECT_THAT(eventNames(), ElementsAre("Change"));

  widget.Mask(QStringLiteral("99/99/9999"));
  ASSERT_TRUE(qtt::showAndFocus(widget));
  widget.SelStart(0);
  qtt::typeOnWindow(window(), u"1");
  // A full box has room for the pasted text only over a selection.
  widget.textBox().setSelStart(0);
  widget.textBox().setSelLength(2);
  recorder.take();
  pasteFromMenu();
  EXPECT_EQ(widget.Text(), QStringLiteral("1_/__/____"));
  EXPECT_EQ(widget.activeBox()->cursorPosition(), 1);
  EXPECT_THAT(eventNames(), ElementsAre("Change", "Change"));
}

TEST_F(WidgetFixture, DropsAreRefused) {
  widget.Mask(QString());
  widget.Text(QStringLiteral("ab"));
  QMimeData data;
  data.setText(QStringLiteral("dropped"));
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget.txtText(), &drop);
  EXPECT_FALSE(drop.isAccepted());
  EXPECT_EQ(widget.Text(), QStringLiteral("ab"));
  EXPECT_FALSE(widget.txtText()->acceptDrops());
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

TEST_F(WidgetFixture, FocusGoesToTheActiveBox) {
  widget.Mask(QStringLiteral("#.##0,00"));
  EXPECT_TRUE(widget.txtNumber()->isVisibleTo(&widget));
  EXPECT_FALSE(widget.txtText()->isVisibleTo(&widget));
  EXPECT_EQ(widget.focusProxy(), widget.txtNumber());
  ASSERT_TRUE(qtt::showAndFocus(widget));
  widget.Mask(QStringLiteral("99/99/9999"));
  widget.setFocus();
  EXPECT_EQ(QApplication::focusWidget(), widget.txtText());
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
  EXPECT_EQ(QApplication::focusWidget(), widget->txtNumber());
  QTest::keyClick(form.windowHandle(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), after);
}

// Both boxes cover the whole widget; a widget lower than a line edit needs grows to it.
TEST_F(WidgetFixture, BoxesCoverTheWidgetAndItGrowsToThem) {
  widget.show();
  widget.resize(300, 60);
  EXPECT_EQ(widget.txtText()->geometry(), QRect(0, 0, 300, 60));
  EXPECT_EQ(widget.txtNumber()->geometry(), QRect(0, 0, 300, 60));
  widget.resize(300, 2);
  EXPECT_EQ(widget.height(), widget.txtNumber()->minimumSizeHint().height());
  EXPECT_EQ(widget.txtNumber()->height(), widget.height());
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
