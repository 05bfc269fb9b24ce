/*
 * Passes the URI the QML engine gives the plugin on to registerQmlTypes.
 */
#include "mkvorn_qml_plugin.h"

#include "mkvorn/hosts/quick/mask_vorn_field.h"

void MkvornQmlPlugin::registerTypes(const char* uri) {
  mkvorn::quick::registerQmlTypes(uri);
}
