// The Qt edit box against the reference edit box: the same operations from code and the same
// keys, typed into the line edit through its window, must give the same text, selection,
// clipboard and notifications. Where Qt's own line edit would differ (its maximum length cuts
// text set from code, setText puts the caret at the end, a selection start of -1, a selection
// past the end ignored) the box must still behave as the reference box.
#include "mkvorn/host/edit_box.h"
#include "mkvorn/host/error.h"
#include "mkvorn/host/utf.h"
#include "mkvorn/hosts/qt/edit_box.h"
#include "mkvorn/hosts/qt/surface.h"
#include "mkvorn/hosts/reference/reference_host.h"

#include <QLineEdit>
#include <QStyle>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "qt_support.h"

namespace {

using mkvorn::Error;
using mkvorn::toUtf8;
using mkvorn::box::EventRecorder;
using mkvorn::box::FixedLocale;
namespace qtt = mkvorn::qt_testing;

/// A Qt box in a window of its own and a reference box, each with a recorder.
class BothBoxes : public testing::Test {
 protected:
  BothBoxes() {
    view.showBox(&qtBox);
    qtBox.setEvents(&qtEvents);
    referenceBox.setEvents(&referenceEvents);
    window.resize(200, 40);
  }

  /// Both boxes get the same text, selection, limit, lock and clipboard; their notifications
  /// so far are forgotten.
  void prepare(std::u16string_view text, int32_t start, int32_t length, int32_t maxLength = 0,
               bool locked = false, std::u16string_view clipboardText = {}) {
    for (mkvorn::host::EditBox* box : {static_cast<mkvorn::host::EditBox*>(&qtBox),
                                       static_cast<mkvorn::host::EditBox*>(&referenceBox)}) {
      box->setText(text);
      box->setSelStart(start);
      box->setSelLength(length);
      box->setMaxLength(maxLength);
      box->setLocked(locked);
    }
    clipboard.Text = clipboardText;
    qtt::setClipboard(clipboardText);
    qtEvents.take();
    referenceEvents.take();
  }

  void showAndFocus() {
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    view.setFocus();
    ASSERT_EQ(QApplication::focusWidget(), &view);
  }

  std::string qtFrame() { return qtt::frame(qtBox, qtEvents.take()) + " clip " + qtClipboard(); }
  std::string referenceFrame() {
    return qtt::frame(referenceBox, referenceEvents.take()) + " clip " + toUtf8(clipboard.Text);
  }
  static std::string qtClipboard() { return QGuiApplication::clipboard()->text().toStdString(); }

  FixedLocale locale{u".", u","};
  QWidget window;
  mkvorn::qt::Surface surface{window};
  mkvorn::qt::LineEdit view{&window};
  mkvorn::qt::EditBox qtBox{view, locale, surface, Qt::AlignLeft};
  mkvorn::reference::Clipboard clipboard;
  mkvorn::reference::EditBox referenceBox{locale, clipboard};
  EventRecorder qtEvents;
  EventRecorder referenceEvents;
};

// ---------------------------------------------------------------------------------------------
// Keys typed through the window: the box contract's table (contract/box_contract.h) runs on the
// Qt box with real key events; these are the Qt box's own.

// A single-line box takes no line break: Enter is reported as a key with its character, types
// nothing, and goes on to the parent widgets (a dialog's default button).
TEST_F(BothBoxes, EnterIsReportedButTypesNothing) {
  showAndFocus();
  prepare(u"ab", 1, 0);
  qtt::typeOnWindow(window.windowHandle(), u"\r");
  EXPECT_EQ(qtFrame(), "ab [1+0] KeyDown(13,0) KeyPress(13) KeyUp(13,0) clip ");
}

// A password never leaves its box: Ctrl+C and Ctrl+X leave the clipboard and the text alone.
TEST_F(BothBoxes, PasswordIsNotCopiedOrCut) {
  showAndFocus();
  prepare(u"secret", 0, 6, 0, false, u"old");
  qtBox.setPasswordChar(u"*");
  referenceBox.setPasswordChar(u"*");
  qtt::typeOnWindow(window.windowHandle(), u"\x03\x18");
  qtt::typeOnReference(referenceBox, u"\x03\x18");
  EXPECT_EQ(qtFrame(), referenceFrame());
  EXPECT_EQ(qtClipboard(), "old");
  EXPECT_EQ(view.text(), QStringLiteral("******"));
  qtBox.setPasswordChar(u"");
  EXPECT_EQ(view.text(), QStringLiteral("secret"));
}

// ---------------------------------------------------------------------------------------------
// Operations from code.

struct CodeCase {
  std::string_view Name;
  std::u16string_view Text;
  int32_t SelStart, SelLength;
  std::function<void(mkvorn::host::EditBox&)> Operation;
  /// The error number the operation raises, 0 for none.
  int32_t Error = 0;
};

void PrintTo(const CodeCase& c, std::ostream* os) {
  *os << c.Name << ": \"" << toUtf8(c.Text) << "\" [" << c.SelStart << "+" << c.SelLength << "]";
}

std::string codeCaseName(const testing::TestParamInfo<CodeCase>& info) {
  return std::string(info.param.Name);
}

const std::u16string kLongText(40000, u'7');

const CodeCase kCodeCases[] = {
    {"SameTextDoesNothing", u"abc", 1, 1, [](auto& box) { box.setText(u"abc"); }},
    {"NewTextPutsCaretAtStart", u"abc", 2, 1, [](auto& box) { box.setText(u"wxyz"); }},
    {"LongTextIsNeverCut", u"", 0, 0, [](auto& box) { box.setText(kLongText); }},
    {"SelStartPastEndIsEnd", u"abc", 1, 1, [](auto& box) { box.setSelStart(10); }},
    {"SelStartDropsSelection", u"abc", 0, 3, [](auto& box) { box.setSelStart(1); }},
    {"SelLengthCutToText", u"abc", 1, 0, [](auto& box) { box.setSelLength(10); }},
    {"SelLengthZeroCollapses", u"abc", 1, 2, [](auto& box) { box.setSelLength(0); }},
    {"MaxLengthNeverCuts", u"abcdef", 6, 0, [](auto& box) { box.setMaxLength(2); }},
    {"NegativeSelStart", u"abc", 1, 0, [](auto& box) { box.setSelStart(-1); }, 380},
    {"NegativeSelLength", u"abc", 1, 0, [](auto& box) { box.setSelLength(-1); }, 380},
    {"NegativeMaxLength", u"abc", 1, 0, [](auto& box) { box.setMaxLength(-1); }, 380},
};

class BoxCodeTest : public BothBoxes, public testing::WithParamInterface<CodeCase> {};

TEST_P(BoxCodeTest, LineEditMatchesReferenceBox) {
  const CodeCase& c = GetParam();
  prepare(c.Text, c.SelStart, c.SelLength);
  for (mkvorn::host::EditBox* box : {static_cast<mkvorn::host::EditBox*>(&qtBox),
                                     static_cast<mkvorn::host::EditBox*>(&referenceBox)}) {
    try {
      c.Operation(*box);
      EXPECT_EQ(c.Error, 0);
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), c.Error);
    }
  }
  EXPECT_EQ(qtFrame(), referenceFrame());
  EXPECT_EQ(view.text().size(), static_cast<qsizetype>(referenceBox.text().size()));
  EXPECT_EQ(qtBox.maxLength(), referenceBox.maxLength());
}

INSTANTIATE_TEST_SUITE_P(Table, BoxCodeTest, testing::ValuesIn(kCodeCases), codeCaseName);

// A change receiver that writes the box again runs nested inside the write, and the write of
// an equal text ends the nesting; the caret it places stays.
TEST_F(BothBoxes, ChangeHandlerWritingTheBoxNests) {
  struct Rewriter : mkvorn::host::NullEventSink {
    mkvorn::host::EditBox* Box = nullptr;
    int Changes = 0;
    void Change() override {
      ++Changes;
      Box->setText(u"fixed");
      Box->setSelStart(3);
    }
  };
  Rewriter rewriter;
  rewriter.Box = &qtBox;
  qtBox.setEvents(&rewriter);
  qtBox.setText(u"typed");
  EXPECT_EQ(rewriter.Changes, 2);
  EXPECT_EQ(toUtf8(qtBox.text()), "fixed");
  EXPECT_EQ(qtBox.selStart(), 3);
}

// A disabled or hidden box drops the user's actions whole.
TEST_F(BothBoxes, DisabledOrHiddenBoxDropsUserActions) {
  prepare(u"ab", 2, 0);
  for (const bool hide : {false, true}) {
    SCOPED_TRACE(hide ? "hidden" : "disabled");
    qtBox.setEnabled(hide);
    qtBox.setVisible(!hide);
    qtBox.keystroke({49, 0, int16_t{49}});
    qtBox.click();
    EXPECT_EQ(qtFrame(), "ab [2+0] clip " + qtClipboard());
  }
}

// Geometry is in the surface's scale units: twips here, 15 to a pixel at 96 dots per inch, and
// a box is never lower than its text needs.
TEST_F(BothBoxes, GeometryInScaleUnits) {
  surface.setScaleMode(1);
  const double twipsPerPixel =
      1440.0 / mkvorn::qt::dotsPerInch(window, mkvorn::qt::Axis::Horizontal);
  qtBox.setWidth(static_cast<float>(100 * twipsPerPixel));
  qtBox.setLeft(static_cast<float>(10 * twipsPerPixel));
  qtBox.setHeight(1);
  EXPECT_EQ(view.width(), 100);
  EXPECT_EQ(view.x(), 10);
  EXPECT_EQ(view.height(), view.minimumSizeHint().height());
  EXPECT_GT(qtBox.height(), 1.0F);
  EXPECT_THROW(qtBox.setHeight(-30), Error);
}

}  // namespace
