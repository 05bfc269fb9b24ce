// The Qt Quick box against the contract that every host's box keeps: a box shown by a TextField,
// keys typed through the window as real key events, a Tab from the TextField before it, clicks of
// the mouse on the TextField.
#include "../contract/box_contract.h"

#include "mkvorn/hosts/quick/field_box.h"
#include "qt/qt_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "quick_support.h"

namespace {

namespace qtt = mkvorn::qt_testing;

constexpr char kScene[] = R"(
import QtQuick
import QtQuick.Controls
Column {
  TextField { objectName: "before"; width: 300 }
  TextField { objectName: "view"; width: 300 }
})";

/// A Qt Quick box shown by a TextField after another one, with the focus.
class QuickBox final : public mkvorn::contract::BoxDriver {
 public:
  QuickBox() {
    m_input = m_scene.find("view");
    m_before = m_scene.find("before");
    if (m_input == nullptr || m_before == nullptr) {
      return;
    }
    m_view = new mkvorn::quick::FieldView(*m_input);
    m_box.setView(m_view);
    m_view->showBox(&m_box);
    m_box.setEvents(&m_events);
    m_input->forceActiveFocus();
  }

  mkvorn::host::EditBox& box() override { return m_box; }
  bool carries(char32_t key) const override {
    // Tab moves the focus, and the TextField takes no other control code for a key of its own.
    return key != u'\t' && key != u'\n' && key != u'\x02' && key != u'\x7F';
  }
  void press(char32_t key, bool shift) override {
    if (key > 0xFFFF) {
      // A character beyond U+FFFF comes as one key event of two UTF-16 units.
      QTest::sendKeyEvent(QTest::Click, &m_scene.window(), Qt::Key_unknown,
                          QString::fromUcs4(&key, 1), Qt::NoModifier);
      return;
    }
    qtt::pressOnWindow(&m_scene.window(), static_cast<char16_t>(key), shift);
  }
  void setClipboard(std::u16string_view text) override { qtt::setClipboard(text); }
  std::u16string clipboard() override {
    return QGuiApplication::clipboard()->text().toStdU16String();
  }
  std::vector<std::string> takeEvents() override { return m_events.take(); }
  std::u16string shownText() override { return m_view->shownText().toStdU16String(); }
  void tabInto() override {
    m_before->forceActiveFocus();
    QTest::keyClick(&m_scene.window(), Qt::Key_Tab);
    EXPECT_TRUE(m_input->hasActiveFocus());
  }
  void leave() override { m_before->forceActiveFocus(); }
  void click(int32_t position) override {
    // The left edge of character `position`, or the right end of the TextField past the text.
    QPointF at(m_input->width() - 2, m_input->height() / 2);
    if (position <= m_view->shownText().size()) {
      QRectF caret;
      QMetaObject::invokeMethod(m_input, "positionToRectangle", Q_RETURN_ARG(QRectF, caret),
                                Q_ARG(int, position));
      // The rectangle leaves out the TextField's padding.
      at.setX(m_input->property("leftPadding").toDouble() + caret.x() + 1);
    }
    QTest::mouseClick(&m_scene.window(), Qt::LeftButton, Qt::NoModifier,
                      m_input->mapToScene(at).toPoint());
  }

 private:
  mkvorn::box::FixedLocale m_locale{u".", u","};
  mkvorn::quick_testing::Scene m_scene{kScene};
  QQuickItem* m_input = nullptr;
  QQuickItem* m_before = nullptr;
  mkvorn::quick::FieldView* m_view = nullptr;
  mkvorn::quick::EditBox m_box{m_locale, Qt::AlignLeft};
  mkvorn::box::EventRecorder m_events;
};

}  // namespace

std::unique_ptr<mkvorn::contract::BoxDriver> makeBoxDriver() {
  return std::make_unique<QuickBox>();
}
