// The QML tests run in one application on the offscreen platform, drawn by Qt Quick's software
// renderer (no graphics device needed), in the Basic style, with MaskVornField registered from the
// linked host rather than loaded from the module's plugin.
#include "mkvorn/hosts/quick/mask_vorn_field.h"

#include <QApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  if (qEnvironmentVariableIsEmpty("QT_QUICK_CONTROLS_STYLE")) {
    qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
  }
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QApplication app(argc, argv);
  mkvorn::quick::registerQmlTypes();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
