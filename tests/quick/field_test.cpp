// MaskVornField as a QML application uses it: key scripts typed through the window must leave the
// same display and selection, key by key, and raise the same events in QML as the control on the
// reference host; the QML face (bindings, handlers that change keys, properties in any order,
// errors, the input method, Enter, the mouse, locales, password characters) around it.
#include "mkvorn/host/edit_box.h"
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/quick/mask_vorn_field.h"
#include "mkvorn/hosts/reference/instance.h"
#include "mkvorn/hosts/reference/reference_host.h"
#include "qt/qt_support.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "quick_support.h"

namespace {

using mkvorn::toUtf8;
using mkvorn::box::FixedLocale;
using mkvorn::quick::MaskVornField;
using mkvorn::quick_testing::Scene;
using mkvorn::reference::Instance;
using testing::ElementsAre;
namespace qtt = mkvorn::qt_testing;

/// A window with one MaskVornField, "field", whose QML body gets `body`; the scene's `log` holds
/// the field's key events and changes as the reference host's recorder writes them, `errors` the
/// numbers of its errors, `passed` the keys that went on to the scene, and `shown` is bound to
/// its text.
QByteArray sceneWith(const QByteArray& body) {
  return QByteArray(R"qml(
import QtQuick
import Mkvorn
Item {
  width: 400; height: 200
  property var log: []
  property var errors: []
  property var passed: []
  property string shown: field.text
  Keys.onPressed: (event) => passed.push(event.key)
  MaskVornField {
    id: field
    objectName: "field"
    width: 300
    focus: true
    onChange: log.push("Change")
    onKeyDown: (event) => log.push("KeyDown(" + event.keyCode + "," + event.shift + ")")
    onKeyPress: (event) => log.push("KeyPress(" + event.keyAscii + ")")
    onKeyUp: (event) => log.push("KeyUp(" + event.keyCode + "," + event.shift + ")")
    onErrorRaised: (number, description, source) => errors.push(number)
)qml") + body +
         "\n  }\n}\n";
}

std::string textOf(const QQuickItem* input) {
  return input->property("text").toString().toStdString();
}

// ---------------------------------------------------------------------------------------------
// Key scripts against the reference host.

struct ScriptCase {
  std::string_view Name;
  std::u16string_view Mask;
  /// Written through Text after the mask when not empty.
  std::u16string_view Text;
  int32_t SelStart, SelLength;
  std::u16string_view Clipboard;
  /// Keys as qt_support writes them: \uE000 Delete, \uE001 Left, \uE002 Right, \uE003 Home,
  /// \uE004 End, \uE005 Shift held for the next key; the editing keys as their codes 1 Ctrl+A,
  /// 3 Ctrl+C, 22 Ctrl+V, 24 Ctrl+X, 25 Ctrl+Y, 26 Ctrl+Z.
  std::u16string_view Keys;
  /// What both show after the last key.
  std::u16string_view Display;
  bool Locked = false;
};

void PrintTo(const ScriptCase& c, std::ostream* os) {
  *os << c.Name << ": mask \"" << toUtf8(c.Mask) << "\" keys \"" << qtt::scriptText(c.Keys) << "\"";
}

// clang-format off
const ScriptCase kScripts[] = {
    {"AmountTyped", u"#.##0,00", u"", 0, 0, u"", u"12345,678", u"1.234,67"},
    {"AmountBackspaceFromEnd", u"#.##0,00", u"1.234,56", 8, 0, u"", u"\b\b\b\b\b\b\b", u"0,00"},
    {"AmountSelectionTypedOver", u"#.##0,00", u"1.234,56", 2, 2, u"", u"7", u"174,56"},
    {"AmountArrowsAndShift", u"#.##0,00", u"1.234,56", 8, 0, u"",
     {u"\uE001\uE001\uE001\uE005\uE001\uE005\uE0019"}, u"129,56"},
    {"AmountSelectAllTypesNewNumber", u"#.##0,00", u"", 0, 0, u"", u"1234,89\x01" u"987",
     u"987,00"},
    {"AmountCutPastedUndoneRedone", u"#.##0,00", u"1.234,56", 2, 2, u"",
     u"\x18\uE003\x16\x1A\x1A\x19", u"14,56"},
    {"DateTyped", u"99/99/9999", u"", 0, 0, u"", u"01022024", u"01/02/2024"},
    {"DateBackspaceAcrossSeparators", u"99/99/9999", u"12/34/5678", 7, 0, u"", u"\b\b\b\b",
     u"12/__/_678"},
    {"DateRefusesLetterAndEnter", u"99/99/9999", u"", 0, 0, u"", u"1a\r2", u"12/__/____"},
    {"DateDeleteAll", u"99/99/9999", u"12/34/5678", 0, 0, u"", {u"\uE005\uE004\uE000"},
     u"__/__/____"},
    {"DatePasteUndoneAndRedone", u"99/99/9999", u"", 0, 0, u"24/12/2025", u"\x16\x1A\x1A\x19",
     u"24/12/2025"},
    {"PhoneTyped", u"(999) 999-9999", u"", 0, 0, u"", u"5551234567", u"(555) 123-4567"},
    {"PlainTyping", u"", u"", 0, 0, u"", u"Hello\uE001\uE001X\b", u"Hello"},
    {"PlainCopyAndPaste", u"", u"abc", 0, 3, u"", u"\x03\uE004\x16", u"abcabc"},
    // A character that the code page lacks is typed as it is.
    {"PlainBeyondCodePage", u"", u"", 0, 0, u"", u"\u20AC\u00E9\u03A9", u"\u20AC\u00E9\u03A9"},
    {"LockedSelectsAllButNeitherUndoesNorPastes", u"#.##0,00", u"12,00", 2, 0, u"9",
     u"\x01\x1A\x16\x18", u"12,00", true},
};
// clang-format on

/// The display, selection and events after each key of the script, on the reference host.
std::vector<std::string> onReference(const ScriptCase& c) {
  const FixedLocale locale(u",", u".");
  Instance instance(locale);
  mkvorn::box::EventRecorder& recorder = instance.host().UserControl.recorder();
  instance->Mask(c.Mask);
  if (!c.Text.empty()) {
    instance->Text(c.Text);
  }
  instance->Locked(c.Locked);
  mkvorn::reference::EditBox& box = instance.activeBox();
  box.setSelStart(c.SelStart);
  box.setSelLength(c.SelLength);
  instance.host().clipboard.Text = c.Clipboard;
  recorder.take();

  std::vector<std::string> frames;
  for (const std::u16string_view key : qtt::keysOf(c.Keys)) {
    qtt::typeOnReference(box, key);
    frames.push_back(qtt::frame(box, recorder.take()) + " shown " + toUtf8(box.text()));
  }
  frames.push_back("clipboard " + toUtf8(instance.host().clipboard.Text));
  return frames;
}

/// The same typed into a field's window; its events as QML receives them, and what its
/// TextField shows.
std::vector<std::string> onField(const ScriptCase& c) {
  Scene scene(sceneWith(""));
  auto* field = scene.find<MaskVornField>("field");
  if (field == nullptr) {
    return {};
  }
  field->setSeparators(QStringLiteral(","), QStringLiteral("."));
  field->setMask(qtt::toQ(c.Mask));
  if (!c.Text.empty()) {
    field->setDisplayText(qtt::toQ(c.Text));
  }
  field->setLocked(c.Locked);
  mkvorn::host::EditBox& box = field->activeBox();
  box.setSelStart(c.SelStart);
  box.setSelLength(c.SelLength);
  qtt::setClipboard(c.Clipboard);
  scene.take("log");

  std::vector<std::string> frames;
  for (const std::u16string_view key : qtt::keysOf(c.Keys)) {
    qtt::typeOnWindow(&scene.window(), key);
    frames.push_back(qtt::frame(box, scene.take("log")) + " shown " + textOf(field->input()));
  }
  frames.push_back("clipboard " + QGuiApplication::clipboard()->text().toStdString());
  EXPECT_THAT(scene.take("errors"), ElementsAre());
  EXPECT_EQ(scene.root()->property("shown").toString(), field->text()) << "the binding";
  return frames;
}

class FieldScriptTest : public testing::TestWithParam<ScriptCase> {};

TEST_P(FieldScriptTest, FieldMatchesReferenceKeyByKey) {
  const ScriptCase& c = GetParam();
  const std::vector<std::string> reference = onReference(c);
  EXPECT_EQ(onField(c), reference);
  ASSERT_GE(reference.size(), 2U);
  const std::string& last = reference[reference.size() - 2];
  EXPECT_EQ(last.substr(0, last.find(" [")), toUtf8(c.Display));
}

INSTANTIATE_TEST_SUITE_P(Table, FieldScriptTest, testing::ValuesIn(kScripts),
                         [](const testing::TestParamInfo<ScriptCase>& param) {
                           return std::string(param.param.Name);
                         });

// ---------------------------------------------------------------------------------------------
// The QML face.

// A handler that changes keyAscii changes the typed character; 0 cancels it.
TEST(Field, KeyPressHandlerChangesOrCancelsTheKey) {
  Scene scene(sceneWith(R"(
    mask: "#.##0,00"
    Connections {
      target: field
      function onKeyPress(event) {
        if (event.keyAscii === 57) event.keyAscii = 0
        else if (event.keyAscii === 49) event.keyAscii = 55
      }
    })"));
  auto* field = scene.find<MaskVornField>("field");
  ASSERT_NE(field, nullptr);
  field->setSeparators(QStringLiteral(","), QStringLiteral("."));
  qtt::typeOnWindow(&scene.window(), u"919");
  EXPECT_EQ(field->text(), QStringLiteral("7,00"));
  EXPECT_EQ(field->getText(), QStringLiteral("700"));
  EXPECT_EQ(textOf(field->input()), "7,00");
}

// QML may name the properties in any order: the text is written once the mask and the range are
// in force, so it is formatted by the mask and the range is not reset by it.
TEST(Field, PropertiesApplyInTheOrderTheControlNeeds) {
  Scene scene(sceneWith(R"(
    text: "1.234,5"
    valMax: 100
    mask: "#.##0,00"
    localeName: "de_DE")"));
  auto* field = scene.find<MaskVornField>("field");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), QStringLiteral("1.234,50"));
  EXPECT_EQ(field->valMax(), 100);
  EXPECT_FALSE(field->hasAcceptableInput());
  EXPECT_EQ(scene.root()->property("shown").toString(), QStringLiteral("1.234,50"));
  EXPECT_EQ(textOf(field->input()), "1.234,50");
  EXPECT_THAT(scene.take("errors"), ElementsAre());
}

// What QML binds to follows each key: the text, the number, completeness and acceptability.
TEST(Field, BindingsFollowTheKeys) {
  struct Step {
    std::u16string_view Keys;
    const char* Shown;
    double Value;  // NaN: undefined
    bool Complete;
    bool Acceptable;
  };
  struct Case {
    const char* Body;
    std::vector<Step> Steps;
  };
  const double none = std::nan("");
  const Case cases[] = {
      {"mask: \"#.##0,00\"; valMin: 1; valMax: 100",
       {{u"9", "9,00", 9, true, true},
        {u"9", "99,00", 99, true, true},
        {u"9", "999,00", 999, true, false},
        {u"\b", "99,00", 99, true, true}}},
      {"mask: \"99/99/9999\"",
       {{u"2412202", "24/12/202_", none, false, false},
        {u"5", "24/12/2025", none, true, true},
        {u"\b", "24/12/202_", none, false, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Body);
    Scene scene(sceneWith(QByteArray(c.Body) + R"(
      localeName: "de_DE"
      property var valueShown: value
      property bool completeShown: complete
      property bool acceptableShown: acceptableInput)"));
    auto* field = scene.find<MaskVornField>("field");
    ASSERT_NE(field, nullptr);
    for (const Step& step : c.Steps) {
      SCOPED_TRACE(qtt::scriptText(step.Keys));
      qtt::typeOnWindow(&scene.window(), step.Keys);
      EXPECT_EQ(scene.root()->property("shown").toString(), QString::fromUtf8(step.Shown));
      const QVariant value = field->property("valueShown");
      if (std::isnan(step.Value)) {
        EXPECT_FALSE(value.isValid() && !value.isNull()) << value.toString().toStdString();
      } else {
        EXPECT_EQ(value.toDouble(), step.Value);
      }
      EXPECT_EQ(field->property("completeShown").toBool(), step.Complete);
      EXPECT_EQ(field->property("acceptableShown").toBool(), step.Acceptable);
    }
  }
}

// The input method's committed text is typed through the mask; text it is still composing is
// not part of the field's text.
TEST(Field, InputMethodCommitIsTyped) {
  Scene scene(sceneWith("mask: \"99/99/9999\""));
  auto* field = scene.find<MaskVornField>("field");
  ASSERT_NE(field, nullptr);
  QObject* focused = QGuiApplication::focusObject();
  ASSERT_EQ(focused, field->input());
  QInputMethodEvent composing(QStringLiteral("12"), {});
  QGuiApplication::sendEvent(focused, &composing);
  EXPECT_EQ(field->text(), QStringLiteral("__/__/____"));
  QInputMethodEvent committed;
  committed.setCommitString(QStringLiteral("2412x2025"));
  QGuiApplication::sendEvent(focused, &committed);
  EXPECT_EQ(field->text(), QStringLiteral("24/12/2025"));
  EXPECT_EQ(textOf(field->input()), "24/12/2025");
}

// Errors never leave the item: each is a signal with its number, and the field stays as it was.
TEST(Field, ErrorsAreSignals) {
  Scene scene(sceneWith("mask: \"99/99/9999\""));
  auto* field = scene.find<MaskVornField>("field");
  ASSERT_NE(field, nullptr);
  field->setDisplayText(QStringLiteral("hello"));
  field->setValue(12.5);
  field->setProperty("localeName", QStringLiteral("xx_NOWHERE"));
  EXPECT_THAT(scene.take("errors"), ElementsAre("380", "380", "5"));
  EXPECT_EQ(field->text(), QStringLiteral("__/__/____"));
  EXPECT_EQ(field->localeName(), QString());
}

// Enter edits nothing: the field raises its key events and the key goes on to the scene.
TEST(Field, EnterGoesOnToTheScene) {
  Scene scene(sceneWith("mask: \"#.##0,00\""));
  auto* field = scene.find<MaskVornField>("field");
  ASSERT_NE(field, nullptr);
  scene.take("log");
  QTest::keyClick(&scene.window(), Qt::Key_Return);
  EXPECT_THAT(scene.take("log"), ElementsAre("KeyDown(13,0)", "KeyPress(13)", "KeyUp(13,0)"));
  EXPECT_THAT(scene.take("passed"), ElementsAre(std::to_string(Qt::Key_Return)));
}

// A password field's TextField holds only password characters; nothing is copied out of it.
TEST(Field, PasswordFieldShowsOnlyItsCharacter) {
  Scene scene(sceneWith("mask: \"XXXXXXXX\"; passwordCharacter: \"*\""));
  auto* field = scene.find<MaskVornField>("field");
  ASSERT_NE(field, nullptr);
  qtt::setClipboard(u"before");
  qtt::typeOnWindow(&scene.window(), u"abc1\x01\x03");
  EXPECT_EQ(field->text(), QStringLiteral("abc1"));
  EXPECT_EQ(textOf(field->input()), "****");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

// The editing commands as methods, for a QML menu or toolbar: each is its key.
TEST(Field, EditingCommandsAsMethods) {
  Scene scene(sceneWith("mask: \"#.##0,00\"; localeName: \"de_DE\""));
  auto* field = scene.find<MaskVornField>("field");
  ASSERT_NE(field, nullptr);
  qtt::typeOnWindow(&scene.window(), u"123");
  scene.take("log");
  QMetaObject::invokeMethod(field, "undo");
  EXPECT_EQ(field->text(), QStringLiteral("12,00"));
  EXPECT_THAT(scene.take("log"),
              ElementsAre("KeyDown(90,2)", "KeyPress(26)", "Change", "KeyUp(90,2)"));
  QMetaObject::invokeMethod(field, "redo");
  QMetaObject::invokeMethod(field, "selectAll");
  QMetaObject::invokeMethod(field, "cut");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("123,00"));
  EXPECT_EQ(field->text(), QStringLiteral("0,00"));
  QMetaObject::invokeMethod(field, "paste");
  EXPECT_EQ(field->text(), QStringLiteral("123,00"));
}

// A click on the TextField raises the mouse's events and a click, in the field's pixels.
TEST(Field, MouseClickRaisesItsEvents) {
  Scene scene(sceneWith(R"qml(
    mask: "99/99/9999"
    onMouseDown: (button, shift, x, y) => log.push("MouseDown(" + button + "," + shift + ")")
    onMouseUp: (button, shift, x, y) => log.push("MouseUp(" + button + "," + shift + "," + x + ")")
    onClick: log.push("Click"))qml"));
  auto* field = scene.find<MaskVornField>("field");
  ASSERT_NE(field, nullptr);
  scene.take("log");
  QTest::mouseClick(&scene.window(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 10));
  EXPECT_THAT(scene.take("log"), ElementsAre("MouseDown(1,0)", "MouseUp(1,0,40)", "Click"));
}

// A field disabled, by itself or by the items around it, takes no keys.
TEST(Field, DisabledFieldTakesNoKeys) {
  Scene scene(sceneWith("mask: \"99/99/9999\""));
  auto* field = scene.find<MaskVornField>("field");
  ASSERT_NE(field, nullptr);
  for (QQuickItem* disabled : {static_cast<QQuickItem*>(field), scene.root()}) {
    disabled->setEnabled(false);
    EXPECT_FALSE(field->control().Enabled());
    qtt::typeOnWindow(&scene.window(), u"1");
    EXPECT_EQ(field->text(), QStringLiteral("__/__/____"));
    disabled->setEnabled(true);
  }
  field->forceActiveFocus();
  qtt::typeOnWindow(&scene.window(), u"1");
  EXPECT_EQ(field->text(), QStringLiteral("1_/__/____"));
}

// Tab and Shift+Tab move from field to field, each entered with its whole text selected.
TEST(Field, TabMovesBetweenFieldsSelectingAll) {
  Scene scene(R"qml(
import QtQuick
import Mkvorn
Column {
  MaskVornField { objectName: "date"; width: 300; focus: true; mask: "99/99/9999"; text: "24/12/2025" }
  MaskVornField { objectName: "amount"; width: 300; mask: "#.##0,00"; localeName: "de_DE"; text: "1.234,56" }
})qml");
  auto* date = scene.find<MaskVornField>("date");
  auto* amount = scene.find<MaskVornField>("amount");
  ASSERT_TRUE(date != nullptr && amount != nullptr);
  date->activeBox().setSelStart(3);
  QTest::keyClick(&scene.window(), Qt::Key_Tab);
  ASSERT_TRUE(amount->input()->hasActiveFocus());
  EXPECT_EQ(amount->activeBox().selLength(), 8);
  qtt::typeOnWindow(&scene.window(), u"7");
  EXPECT_EQ(amount->text(), QStringLiteral("7,00"));
  QTest::keyClick(&scene.window(), Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_TRUE(date->input()->hasActiveFocus());
  EXPECT_EQ(date->activeBox().selStart(), 0);
  EXPECT_EQ(date->activeBox().selLength(), 10);
}

// Another locale moves a number by its digits and keeps typing where it was.
TEST(Field, LocaleChangeMovesTheNumber) {
  Scene scene(sceneWith("mask: \"#.##0,00\"; localeName: \"de_DE\"; text: \"1.234,56\""));
  auto* field = scene.find<MaskVornField>("field");
  ASSERT_NE(field, nullptr);
  field->setLocaleName(QStringLiteral("en_US"));
  EXPECT_EQ(field->text(), QStringLiteral("1,234.56"));
  EXPECT_EQ(scene.root()->property("shown").toString(), QStringLiteral("1,234.56"));
  EXPECT_EQ(textOf(field->input()), "1,234.56");
  EXPECT_EQ(field->mask(), QStringLiteral("#.##0,00"));
}

}  // namespace
