// The control in Qt Designer: MaskVornWidget in the widget box, its properties in the property
// editor and in .ui files, which QUiLoader and uic read back.
#pragma once

#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

namespace mkvorn::qt {

/// The Designer plugin of MaskVornWidget. In Designer (once initialised with its form editor) a
/// new widget runs as in a designer: its ambient user mode is off, so SelStart and SelLength
/// take effect only in the running application. Loaded by QUiLoader, it makes running widgets.
class MaskVornDesignerPlugin final : public QObject, public QDesignerCustomWidgetInterface {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetInterface")
  Q_INTERFACES(QDesignerCustomWidgetInterface)

 public:
  explicit MaskVornDesignerPlugin(QObject* parent = nullptr);

  QString name() const override;
  QString group() const override;
  QString toolTip() const override;
  QString whatsThis() const override;
  QString includeFile() const override;
  QIcon icon() const override;
  bool isContainer() const override;
  QWidget* createWidget(QWidget* parent) override;
  bool isInitialized() const override;
  void initialize(QDesignerFormEditorInterface* core) override;
  QString domXml() const override;

 private:
  bool m_initialized = false;
  bool m_inDesigner = false;
};

}  // namespace mkvorn::qt
