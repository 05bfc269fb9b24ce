// A QML scene in a window of its own, shown and active, for the tests that type into a
// MaskVornField (or a bare TextField) through the window as a user would.
#pragma once

#include <QGuiApplication>
#include <QJSValue>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace mkvorn::quick_testing {

/// `qml` made into an item of a shown, active window of 400 by 200 pixels.
class Scene {
 public:
  explicit Scene(const QByteArray& qml) {
    QQmlComponent component(&m_engine);
    component.setData(qml, QUrl(QStringLiteral("scene.qml")));
    m_root.reset(qobject_cast<QQuickItem*>(component.create()));
    if (m_root == nullptr) {
      ADD_FAILURE() << "the scene does not load: " << component.errorString().toStdString();
      return;
    }
    m_root->setParentItem(m_window.contentItem());
    m_window.resize(400, 200);
    m_window.show();
    m_window.requestActivate();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&m_window)) << "the window never became active";
  }

  QQuickItem* root() const { return m_root.get(); }
  QQuickWindow& window() { return m_window; }
  QQmlEngine& engine() { return m_engine; }

  /// The scene's item of `objectName`; a failure when there is none.
  template <class Item = QQuickItem>
  Item* find(const char* objectName) const {
    Item* item = m_root != nullptr ? m_root->findChild<Item*>(QLatin1String(objectName)) : nullptr;
    EXPECT_NE(item, nullptr) << "the scene has no " << objectName;
    return item;
  }

  /// The strings of the root's array property `name`, emptied afterwards.
  std::vector<std::string> take(const char* name) {
    std::vector<std::string> items;
    const QVariant value = m_root->property(name);
    const QVariantList list = value.canConvert<QJSValue>()
                                  ? value.value<QJSValue>().toVariant().toList()
                                  : value.toList();
    for (const QVariant& item : list) {
      items.push_back(item.toString().toStdString());
    }
    m_root->setProperty(name, QVariantList());
    return items;
  }

 private:
  QQmlEngine m_engine;
  QQuickWindow m_window;
  std::unique_ptr<QQuickItem> m_root;
};

}  // namespace mkvorn::quick_testing
