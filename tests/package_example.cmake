# Builds the Debian packages of the built project, unpacks them without installing (dpkg-deb -x,
# no root needed), and builds the core example against the unpacked tree twice: with CMake's
# find_package and with pkg-config. Also checks what each package holds and needs, so that a
# user of the core never pulls in Qt. Run with cmake -P and:
#   BINARY_DIR    the project's build directory    SOURCE_DIR  the example's sources
#   WORK_DIR      a scratch directory               GENERATOR   the CMake generator
#   BUILD_TYPE, CXX_COMPILER, CXX_FLAGS, LINKER_FLAGS: as the project was built
#   PROGRAM       the example's program             HIDDEN      packages the example builds without
#   WITH_QT       whether the build has the Qt host
#   WITH_AUTOMATION  whether it has the control library (MKVORN_WITH_AUTOMATION)
#   TOOL_WITH_QT  whether its mkvorn tool links Qt (play --host qt), which the packages leave out
file(REMOVE_RECURSE "${WORK_DIR}")
set(packages "${WORK_DIR}/packages")
set(root "${WORK_DIR}/root")
file(MAKE_DIRECTORY "${packages}" "${root}")

function(step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}\n${out}")
  endif()
endfunction()

function(output variable)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out
    ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}\n${err}")
  endif()
  set(${variable} "${out}" PARENT_SCOPE)
endfunction()

# Fails with `message` unless `condition` (an if() condition written as one string) holds.
function(expect condition message)
  cmake_language(EVAL CODE "if(NOT (${condition}))
    message(FATAL_ERROR [==[${message}]==])
  endif()")
endfunction()

# The packages, from the build as it is.
step(${CMAKE_CPACK_COMMAND} -G DEB --config "${BINARY_DIR}/CPackConfig.cmake" -B "${packages}")
file(GLOB debs "${packages}/*.deb")
set(expected mkvorn mkvorn-dev)
if(WITH_QT)
  list(APPEND expected mkvorn-qt)
endif()
foreach(name IN LISTS expected)
  file(GLOB deb "${packages}/${name}_*.deb")
  expect(deb "no package ${name} among: ${debs}")
  set(deb_${name} "${deb}")
  output(contents dpkg-deb -c "${deb}")
  set(contents_${name} "${contents}")
  output(depends dpkg-deb -f "${deb}" Depends)
  set(depends_${name} "${depends}")
  step(dpkg-deb -x "${deb}" "${root}")
endforeach()

# What goes where: programs and data in the runtime, everything to build with in -dev, all of Qt
# in -qt.
set(runtime_paths ./usr/bin/mkvorn ./usr/share/mkvorn/forms/order.json)
if(WITH_AUTOMATION)
  list(APPEND runtime_paths ./usr/share/mkvorn/mask_vorn_toolbox.bmp libmkVorn.so)
endif()
foreach(path IN LISTS runtime_paths)
  string(FIND "${contents_mkvorn}" "${path}" at)
  expect("NOT at EQUAL -1" "the runtime package lacks ${path}:\n${contents_mkvorn}")
endforeach()
foreach(path IN ITEMS /mkvorn.pc /cmake/mkvorn/mkvornConfig.cmake libmkvorn.a libmkvorn_box.a
    ./usr/include/mkvorn/shell/mask_vorn.h ./usr/include/mkvorn/hosts/box/instance.h)
  string(FIND "${contents_mkvorn-dev}" "${path}" at)
  expect("NOT at EQUAL -1" "the development package lacks ${path}:\n${contents_mkvorn-dev}")
endforeach()
foreach(name IN ITEMS mkvorn mkvorn-dev)
  string(REGEX MATCH "qt|Qt|designer|lib/[^\n]*\\.bmp" found "${contents_${name}}")
  expect("NOT found" "the package ${name} holds a part of Qt or data in lib/ (${found})")
endforeach()
string(REGEX MATCH "[Qq]t6" found "${depends_mkvorn-dev}")
expect("NOT found" "mkvorn-dev needs Qt: ${depends_mkvorn-dev}")
if(NOT TOOL_WITH_QT)
  string(REGEX MATCH "[Qq]t6" found "${depends_mkvorn}")
  expect("NOT found" "the runtime package needs Qt: ${depends_mkvorn}")
endif()
if(WITH_QT)
  foreach(path IN ITEMS libmkvorn_qt.a /mkvorn/hosts/qt/mask_vorn_widget.h mkvorn-qt-targets.cmake)
    string(FIND "${contents_mkvorn-qt}" "${path}" at)
    expect("NOT at EQUAL -1" "the Qt package lacks ${path}:\n${contents_mkvorn-qt}")
  endforeach()
endif()

# The unpacked tree's prefix: where the CMake package and mkvorn.pc lie.
file(GLOB_RECURSE config "${root}/mkvornConfig.cmake")
file(GLOB_RECURSE pc "${root}/mkvorn.pc")
expect(config "no mkvornConfig.cmake in ${root}")
expect(pc "no mkvorn.pc in ${root}")
set(prefix "${root}/usr")

# The example with CMake, the optional hosts' packages hidden.
set(hidden_args)
foreach(package IN LISTS HIDDEN)
  list(APPEND hidden_args "-DCMAKE_DISABLE_FIND_PACKAGE_${package}=ON")
endforeach()
set(build "${WORK_DIR}/cmake-build")
step(${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${build}" -G "${GENERATOR}" ${hidden_args}
  "-DCMAKE_PREFIX_PATH=${prefix}" "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}"
  "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
  "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}")
step(${CMAKE_COMMAND} --build "${build}")
step("${build}/${PROGRAM}")

# The same sources with pkg-config and the compiler alone.
get_filename_component(pc_dir "${pc}" DIRECTORY)
output(flags ${CMAKE_COMMAND} -E env "PKG_CONFIG_PATH=${pc_dir}" PKG_CONFIG_LIBDIR=
  pkg-config --cflags --libs mkvorn)
separate_arguments(flags UNIX_COMMAND "${flags}")
separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS}")
separate_arguments(linker_flags UNIX_COMMAND "${LINKER_FLAGS}")
file(GLOB sources "${SOURCE_DIR}/*.cpp")
set(program "${WORK_DIR}/pkg-config-build/${PROGRAM}")
file(MAKE_DIRECTORY "${WORK_DIR}/pkg-config-build")
step(${CXX_COMPILER} -std=c++20 ${cxx_flags} ${sources} ${flags} ${linker_flags} -o "${program}")
step("${program}")

# The unpacked control library registers the toolbox bitmap from the data directory.
if(WITH_AUTOMATION)
  set(registry "${WORK_DIR}/registry")
  file(MAKE_DIRECTORY "${registry}")
  file(GLOB library "${root}/usr/lib/libmkVorn.so.*.*" "${root}/usr/lib/*/libmkVorn.so.*.*")
  expect(library "no libmkVorn.so in ${root}")
  file(WRITE "${WORK_DIR}/register.cpp" [=[
#include <dlfcn.h>
int main(int, char** argv) {
  void* library = dlopen(argv[1], RTLD_NOW);
  auto* entry = library != nullptr ? dlsym(library, "DllRegisterServer") : nullptr;
  return entry != nullptr && reinterpret_cast<long (*)()>(entry)() == 0 ? 0 : 1;
}
]=])
  step(${CXX_COMPILER} ${cxx_flags} "${WORK_DIR}/register.cpp" ${linker_flags} -ldl
    -o "${WORK_DIR}/register")
  step(${CMAKE_COMMAND} -E env "MKVORN_REGISTRY=${registry}" "${WORK_DIR}/register" "${library}")
  file(GLOB_RECURSE bitmap_value "${registry}/*")
  list(FILTER bitmap_value INCLUDE REGEX "/ToolboxBitmap/@$")
  expect(bitmap_value "the library registered no toolbox bitmap")
  file(READ "${bitmap_value}" bitmap)
  string(STRIP "${bitmap}" bitmap)
  expect("bitmap STREQUAL \"${root}/usr/share/mkvorn/mask_vorn_toolbox.bmp\""
    "the toolbox bitmap is registered as ${bitmap}")
  expect("EXISTS \"${bitmap}\"" "the registered toolbox bitmap ${bitmap} is missing")
endif()

# A component asked for by a wrong name is named, with the names there are.
set(probe "${WORK_DIR}/component-probe")
file(WRITE "${probe}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.25)\n"
  "project(probe LANGUAGES NONE)\nfind_package(mkvorn REQUIRED COMPONENTS Qt)\n")
execute_process(COMMAND ${CMAKE_COMMAND} -S "${probe}" -B "${probe}/build" -G "${GENERATOR}"
  "-DCMAKE_PREFIX_PATH=${prefix}" RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
expect("NOT result EQUAL 0" "find_package(mkvorn COMPONENTS Qt) succeeded")
string(REGEX REPLACE "[ \n]+" " " out "${out}")
string(FIND "${out}" "there is no component \"Qt\"; the components are automation, icu, json, qt, terminal (component names are in lower case: qt)" at)
expect("NOT at EQUAL -1" "find_package(mkvorn COMPONENTS Qt) did not name the components:\n${out}")
