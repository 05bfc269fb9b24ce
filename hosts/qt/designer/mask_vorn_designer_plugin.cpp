/*
 * Tells Qt Designer how to list, describe and place MaskVornWidget: its class name, group, tips,
 * header, icon and the XML of a new widget. createWidget makes each widget, and turns its user
 * mode off once initialize has been given a form editor. initialize acts only on its first call,
 * so widgets made before that call keep their user mode.
 */
#include "mask_vorn_designer_plugin.h"

#include "mkvorn/hosts/qt/mask_vorn_widget.h"

namespace mkvorn::qt {

MaskVornDesignerPlugin::MaskVornDesignerPlugin(QObject* parent) : QObject(parent) {}

QString MaskVornDesignerPlugin::name() const {
  // The fully qualified class name matches the class in domXml, which uic and QUiLoader use to
  // create the widget.
  return QStringLiteral("mkvorn::qt::MaskVornWidget");
}

QString MaskVornDesignerPlugin::group() const {
  return QStringLiteral("Input Widgets");
}

QString MaskVornDesignerPlugin::toolTip() const {
  return QStringLiteral("Masked edit: dates, amounts and codes typed into a pattern");
}

QString MaskVornDesignerPlugin::whatsThis() const {
  return QStringLiteral(
      "A masked edit control. Mask sets the pattern: 99/99/9999 for a date, #.##0,00 for an "
      "amount typed from the right (\",\" and \".\" stand for the locale's separators), empty "
      "for plain entry. Text is the value as shown, GetText() the raw value.");
}

QString MaskVornDesignerPlugin::includeFile() const {
  return QStringLiteral("mkvorn/hosts/qt/mask_vorn_widget.h");
}

QIcon MaskVornDesignerPlugin::icon() const {
  return QIcon(QStringLiteral(":/mkvorn/designer/mask_vorn_toolbox.bmp"));
}

bool MaskVornDesignerPlugin::isContainer() const {
  return false;
}

QWidget* MaskVornDesignerPlugin::createWidget(QWidget* parent) {
  auto* widget = new MaskVornWidget(parent);
  // m_inDesigner is true only after initialize was called with a non-null core.
  if (m_inDesigner) {
    widget->setUserMode(false);
  }
  return widget;
}

bool MaskVornDesignerPlugin::isInitialized() const {
  return m_initialized;
}

void MaskVornDesignerPlugin::initialize(QDesignerFormEditorInterface* core) {
  // Later calls keep the first answer, even when given a different core.
  if (m_initialized) {
    return;
  }
  m_initialized = true;
  m_inDesigner = core != nullptr;
}

// The header named in customwidgets is the same as includeFile.
QString MaskVornDesignerPlugin::domXml() const {
  // A new widget is as large as the control's surface is designed.
  return QStringLiteral(R"(<ui language="c++" displayname="Masked Edit">
 <widget class="mkvorn::qt::MaskVornWidget" name="maskVorn">
  <property name="geometry">
   <rect><x>0</x><y>0</y><width>161</width><height>25</height></rect>
  </property>
 </widget>
 <customwidgets>
  <customwidget>
   <class>mkvorn::qt::MaskVornWidget</class>
   <extends>QWidget</extends>
   <header>mkvorn/hosts/qt/mask_vorn_widget.h</header>
  </customwidget>
 </customwidgets>
</ui>
)");
}

}  // namespace mkvorn::qt
