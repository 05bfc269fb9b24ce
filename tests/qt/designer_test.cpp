// The Qt Designer plugin: loaded as Designer loads it, it makes the widget; and a .ui form that
// names the widget loads through QUiLoader with the properties the form sets. Both need the
// plugin, which is built when Qt's Designer plugin interface (qt6-tools-dev) is installed.
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

#ifdef MKVORN_QT_DESIGNER_PLUGIN
#  include <QFile>
#  include <QFileInfo>
#  include <QPluginLoader>
#  include <QUiLoader>
#  include <QtUiPlugin/QDesignerCustomWidgetInterface>
#endif

namespace {

#ifdef MKVORN_QT_DESIGNER_PLUGIN

// The name the plugin reports and the class every created widget must inherit; it carries the
// namespace, as the meta-object system gives the class name.
constexpr const char* kWidgetClass = "mkvorn::qt::MaskVornWidget";

// The library is loaded through QPluginLoader as Designer loads it; a null cast means the library
// loaded but its instance does not implement the Designer interface.
TEST(DesignerPlugin, CreatesTheWidget) {
  QPluginLoader loader(QStringLiteral(MKVORN_QT_DESIGNER_PLUGIN));
  ASSERT_TRUE(loader.load()) << loader.errorString().toStdString();
  auto* plugin = qobject_cast<QDesignerCustomWidgetInterface*>(loader.instance());
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(plugin->name(), QLatin1String(kWidgetClass));
  EXPECT_EQ(plugin->includeFile(), QStringLiteral("mkvorn/hosts/qt/mask_vorn_widget.h"));
  EXPECT_FALSE(plugin->isContainer());
  EXPECT_FALSE(plugin->icon().isNull()) << "the toolbox bitmap";
  EXPECT_TRUE(plugin->domXml().contains(QLatin1String(kWidgetClass)));

  QWidget form;
  // The form is passed as parent, so the widget is owned by the form and deleted with it at the
  // end of the test.
  QWidget* widget = plugin->createWidget(&form);
  ASSERT_NE(widget, nullptr);
  EXPECT_TRUE(widget->inherits(kWidgetClass));
  EXPECT_EQ(widget->parentWidget(), &form);
  // The property editor works through the meta-object system.
  EXPECT_TRUE(widget->setProperty("Mask", QStringLiteral("99/99/9999")));
  // The text is set after the mask so that it is taken under the date mask; reading it back
  // unchanged shows the mask accepted all eight digits.
  EXPECT_TRUE(widget->setProperty("Text", QStringLiteral("24/12/2024")));
  EXPECT_EQ(widget->property("Text").toString(), QStringLiteral("24/12/2024"));
  EXPECT_TRUE(widget->property("userMode").toBool()) << "outside Designer the widget runs";
}

TEST(DesignerPlugin, LoadsAUiFormThatNamesTheWidget) {
  QUiLoader loader;
  // Only this plugin: the system's Designer plugins have nothing to do with the form.
  loader.clearPluginPaths();
  // addPluginPath takes a directory, so the directory of the built plugin file is given rather
  // than the file itself.
  loader.addPluginPath(QFileInfo(QStringLiteral(MKVORN_QT_DESIGNER_PLUGIN)).absolutePath());
  // Checked before the form is loaded, so that a plugin not found fails here rather than at the
  // class checks further down.
  ASSERT_TRUE(loader.availableWidgets().contains(QLatin1String(kWidgetClass)));

  QFile file(QStringLiteral(MKVORN_SOURCE_DIR "/tests/qt/data/order_form.ui"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The loaded form has no parent, so the unique_ptr owns it and its children go with it.
  const std::unique_ptr<QWidget> form(loader.load(&file));
  ASSERT_NE(form, nullptr) << loader.errorString().toStdString();

  auto* amount = form->findChild<QWidget*>(QStringLiteral("amount"));
  ASSERT_NE(amount, nullptr);
  EXPECT_TRUE(amount->inherits(kWidgetClass));
  EXPECT_EQ(amount->property("Mask").toString(), QStringLiteral("#.##0,00"));
  EXPECT_EQ(amount->property("Text").toString(), QStringLiteral("1.250,00"))
      << "the form's German locale, applied before the mask and the text";
  EXPECT_DOUBLE_EQ(amount->property("ValMax").toDouble(), 9999.99);
  EXPECT_EQ(amount->property("BackColor").value<QColor>(), QColor(255, 255, 224));
  QString raw;
  // GetText is reached through the meta-object system, so it must be invokable; the raw value
  // drops the mask's separators: "1.250,00" gives "125000".
  ASSERT_TRUE(QMetaObject::invokeMethod(amount, "GetText", Q_RETURN_ARG(QString, raw)));
  EXPECT_EQ(raw, QStringLiteral("125000"));

  auto* password = form->findChild<QWidget*>(QStringLiteral("password"));
  ASSERT_NE(password, nullptr);
  EXPECT_EQ(password->property("PasswordChar").toString(), QStringLiteral("*"));
  EXPECT_EQ(password->property("Text").toString(), QStringLiteral("abc1"));
  EXPECT_TRUE(password->property("Locked").toBool());
  EXPECT_EQ(password->accessibleDescription(), QStringLiteral("Four to eight characters"));

  auto* label = form->findChild<QLabel*>(QStringLiteral("amountLabel"));
  ASSERT_NE(label, nullptr);
  // QUiLoader resolves the label's buddy from the form by the name "amount", so the label must
  // point at the very widget found above.
  EXPECT_EQ(label->buddy(), amount);
}

#else

// The skipped tests keep the same names as the built ones, so the results list them in every
// build.
TEST(DesignerPlugin, CreatesTheWidget) {
  GTEST_SKIP() << "the Qt Designer plugin was not built: Qt's Designer plugin interface and "
                  "QUiLoader (Debian: qt6-tools-dev, installed by scripts/setup) were not found";
}

TEST(DesignerPlugin, LoadsAUiFormThatNamesTheWidget) {
  GTEST_SKIP() << "the Qt Designer plugin was not built: Qt's Designer plugin interface and "
                  "QUiLoader (Debian: qt6-tools-dev, installed by scripts/setup) were not found";
}

#endif

}  // namespace
