// The Qt box against the contract that every host's box keeps: keys typed through the window
// as real key events, a Tab from the line edit before it, clicks of the mouse on the line edit.
#include "../contract/box_contract.h"

#include "mkvorn/hosts/qt/edit_box.h"
#include "mkvorn/hosts/qt/surface.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qt_support.h"

namespace {

namespace qtt = mkvorn::qt_testing;

/// A Qt box shown in a window after a line edit of its own, with the focus.
class QtBox final : public mkvorn::contract::BoxDriver {
 public:
  QtBox() {
    auto* layout = new QVBoxLayout(&m_window);
    layout->addWidget(m_before);
    layout->addWidget(m_view);
    m_view->showBox(&m_box);
    m_box.setEvents(&m_events);
    m_window.resize(200, 80);
    m_window.show();
    QApplication::setActiveWindow(&m_window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&m_window));
    m_view->setFocus();
  }

  mkvorn::host::EditBox& box() override { return m_box; }
  bool carries(char32_t key) const override {
    // Tab moves the focus, and the line edit takes no other control code for a key of its own.
    return key != u'\t' && key != u'\n' && key != u'\x02' && key != u'\x7F';
  }
  void press(char32_t key, bool shift) override {
    if (key > 0xFFFF) {
      // A character beyond U+FFFF comes as one key event of two UTF-16 units.
      QTest::sendKeyEvent(QTest::Click, m_window.windowHandle(), Qt::Key_unknown,
                          QString::fromUcs4(&key, 1), Qt::NoModifier);
      return;
    }
    qtt::pressOnWindow(m_window.windowHandle(), static_cast<char16_t>(key), shift);
  }
  void setClipboard(std::u16string_view text) override { qtt::setClipboard(text); }
  std::u16string clipboard() override {
    return QGuiApplication::clipboard()->text().toStdU16String();
  }
  std::vector<std::string> takeEvents() override { return m_events.take(); }
  std::u16string shownText() override { return m_view->text().toStdU16String(); }
  void tabInto() override {
    m_before->setFocus();
    QTest::keyClick(m_window.windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), m_view);
  }
  void leave() override { m_before->setFocus(); }
  void click(int32_t position) override {
    // The point of the line edit where the caret goes to `position`, or its right end.
    QPoint at(m_view->width() - 2, m_view->height() / 2);
    for (int x = 0; x < m_view->width(); ++x) {
      if (m_view->cursorPositionAt(QPoint(x, at.y())) == position) {
        at.setX(x + 1);
        break;
      }
    }
    QTest::mouseClick(m_window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      m_view->mapTo(&m_window, at));
  }

 private:
  mkvorn::box::FixedLocale m_locale{u".", u","};
  QWidget m_window;
  mkvorn::qt::Surface m_surface{m_window};
  QLineEdit* m_before = new QLineEdit(&m_window);
  mkvorn::qt::LineEdit* m_view = new mkvorn::qt::LineEdit(&m_window);
  mkvorn::qt::EditBox m_box{*m_view, m_locale, m_surface, Qt::AlignLeft};
  mkvorn::box::EventRecorder m_events;
};

}  // namespace

std::unique_ptr<mkvorn::contract::BoxDriver> makeBoxDriver() {
  return std::make_unique<QtBox>();
}
