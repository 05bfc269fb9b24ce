// The plugin of the QML module Mkvorn: `import Mkvorn` in an application whose QML import path
// holds the module's directory loads it, and it registers MaskVornField.
#pragma once

#include <QQmlExtensionPlugin>

class MkvornQmlPlugin final : public QQmlExtensionPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QQmlExtensionInterface_iid)

 public:
  void registerTypes(const char* uri) override;
};
