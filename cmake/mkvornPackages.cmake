# Debian packages (`make package`, or cpack -G DEB in a build directory): one a part, so that an
# application of the core never pulls in Qt.
#   mkvorn      the control library libmkVorn.so, the mkvorn tool, the example forms and the
#               toolbox bitmap (share/mkvorn)
#   mkvorn-dev  headers, the static libraries of the core and of the hosts without Qt, the CMake
#               package and mkvorn.pc
#   mkvorn-qt   the Qt widget (library, headers, CMake component), the Designer plugin and the
#               QML module Mkvorn (its plugin and qmldir, in Qt's QML directory)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mkvorn)
set(CPACK_PACKAGE_VENDOR "mkvorn")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "mkvorn maintainers <mkvorn@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL runtime dev qt)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)

set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
  "The masked edit control: its control library, the mkvorn tool and the example forms.")
set(CPACK_COMPONENT_DEV_DESCRIPTION
  "The masked edit control: headers, static libraries, CMake package and pkg-config file.")
set(CPACK_COMPONENT_QT_DESCRIPTION
  "The masked edit control in Qt: the widget, its Qt Designer plugin and the QML module Mkvorn.")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME mkvorn)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION utils)
# The runtime's libraries are found by dpkg-shlibdeps from what its programs link.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_DEV_PACKAGE_NAME mkvorn-dev)
# The core needs a C++20 compiler's standard library only; the hosts' own packages are wanted
# only by the components that use them.
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "g++ (>= 4:12) | clang")
set(CPACK_DEBIAN_DEV_PACKAGE_SUGGESTS "libicu-dev, nlohmann-json3-dev, libncurses-dev, pkg-config")

set(CPACK_DEBIAN_QT_PACKAGE_NAME mkvorn-qt)
set(CPACK_DEBIAN_QT_PACKAGE_DEPENDS "mkvorn-dev (= ${PROJECT_VERSION}), qt6-base-dev")
set(CPACK_DEBIAN_QT_PACKAGE_SHLIBDEPS ON)
# The QML field shows its text with a TextField of Qt Quick Controls, which QML loads at run time.
set(CPACK_DEBIAN_QT_PACKAGE_RECOMMENDS "qml6-module-qtquick-controls, qml6-module-qtquick-templates")

include(CPack)
