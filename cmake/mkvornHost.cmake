# mkvorn_add_host(<name>
#   [DIR <folder under hosts/>]           the sources (default: hosts/<name>)
#   PUBLIC_HEADERS <header>...            the headers an application includes; only these are installed
#   [LINK_PUBLIC <target>...] [LINK_PRIVATE <target>...]
#   [COMPONENTS <component>...]           other mkvorn components this one links
#   [PACKAGES "<find_package arguments>"...]  outside packages an application needs for this one
#   [CORE]                                part of the core export set, loaded by every find_package
#   [INSTALL_COMPONENT <component>])      the install component, so the package, that carries
#                                         its library, headers and CMake files (default: dev)
#
# Declares the static library mkvorn_<name> (alias mkvorn::<name>) from hosts/<name>/*.cpp. Its
# headers are included as <mkvorn/hosts/<name>/...> both in this tree and once installed. Unless
# it is CORE, the library becomes the package component <name>: it has its own export set and a
# file naming what it depends on, so that find_package(mkvorn COMPONENTS <name>) looks only for
# that component's own packages.
function(mkvorn_add_host name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "CORE" "DIR;INSTALL_COMPONENT"
    "PUBLIC_HEADERS;LINK_PUBLIC;LINK_PRIVATE;COMPONENTS;PACKAGES")
  if(NOT arg_DIR)
    set(arg_DIR ${name})
  endif()
  if(NOT arg_INSTALL_COMPONENT)
    set(arg_INSTALL_COMPONENT dev)
  endif()
  set(dir ${PROJECT_SOURCE_DIR}/hosts/${arg_DIR})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(headers)
  foreach(header IN LISTS arg_PUBLIC_HEADERS)
    list(APPEND headers ${dir}/${header})
  endforeach()

  add_library(mkvorn_${name} STATIC ${sources} ${headers})
  add_library(mkvorn::${name} ALIAS mkvorn_${name})
  set_target_properties(mkvorn_${name} PROPERTIES EXPORT_NAME ${name})
  target_include_directories(mkvorn_${name} PUBLIC
    $<BUILD_INTERFACE:${MKVORN_HOSTS_INCLUDE_DIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_link_libraries(mkvorn_${name}
    PUBLIC mkvorn ${arg_LINK_PUBLIC}
    PRIVATE ${arg_LINK_PRIVATE} $<BUILD_INTERFACE:mkvorn_warnings>)

  if(arg_CORE)
    set(export mkvorn-targets)
  else()
    set(export mkvorn-${name}-targets)
    install(EXPORT ${export} NAMESPACE mkvorn:: FILE ${export}.cmake
      DESTINATION ${MKVORN_INSTALL_CMAKEDIR} COMPONENT ${arg_INSTALL_COMPONENT})
    set(deps "# What the component ${name} needs before its targets load.\n")
    foreach(component IN LISTS arg_COMPONENTS)
      string(APPEND deps "_mkvorn_load_component(${component})\n"
        "_mkvorn_needs_component(${name} ${component})\n")
    endforeach()
    foreach(package IN LISTS arg_PACKAGES)
      string(REPLACE " " ";" words "${package}")
      list(GET words 0 package_name)
      string(APPEND deps "_mkvorn_find_package(${name} ${package_name} ${package})\n")
    endforeach()
    file(WRITE ${PROJECT_BINARY_DIR}/mkvorn-${name}-dependencies.cmake "${deps}")
    install(FILES ${PROJECT_BINARY_DIR}/mkvorn-${name}-dependencies.cmake
      DESTINATION ${MKVORN_INSTALL_CMAKEDIR} COMPONENT ${arg_INSTALL_COMPONENT})
    set_property(GLOBAL APPEND PROPERTY MKVORN_COMPONENTS ${name})
  endif()
  install(TARGETS mkvorn_${name} EXPORT ${export}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${arg_INSTALL_COMPONENT})
  install(FILES ${headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/mkvorn/hosts/${arg_DIR}
    COMPONENT ${arg_INSTALL_COMPONENT})
endfunction()
