# Installs the built project into a fresh prefix, then configures, builds and starts the example
# that uses the control from it with find_package(mkvorn); or, given MKVORN_SOURCE, builds the
# example with a copy of the project's sources as its subproject instead. Run with cmake -P and:
#   BINARY_DIR   the project's build directory     SOURCE_DIR  the example's sources
#   WORK_DIR     a scratch directory               GENERATOR   the CMake generator
#   BUILD_TYPE, CXX_FLAGS, LINKER_FLAGS, CXX_COMPILER: as the project was built
#   PROGRAM      the example's program, started with PROGRAM_ARGS
#   HIDDEN       packages the example must build without: find_package finds none of them
#   MKVORN_SOURCE  the project's sources, for a build as a subproject (nothing is installed)
#   OPTIONS      more cache settings for the example's configure
file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")
set(build "${WORK_DIR}/build")

function(step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}")
  endif()
endfunction()

if(MKVORN_SOURCE)
  set(origin_args "-DMKVORN_SOURCE_DIR=${MKVORN_SOURCE}")
else()
  step(${CMAKE_COMMAND} --install "${BINARY_DIR}" --prefix "${prefix}")
  set(origin_args "-DCMAKE_PREFIX_PATH=${prefix}")
endif()
set(hidden_args)
foreach(package IN LISTS HIDDEN)
  list(APPEND hidden_args "-DCMAKE_DISABLE_FIND_PACKAGE_${package}=ON")
endforeach()
step(${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${build}" -G "${GENERATOR}" ${hidden_args}
  ${origin_args} ${OPTIONS} "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}"
  "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
  "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}")
step(${CMAKE_COMMAND} --build "${build}")
step(${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen "${build}/${PROGRAM}" ${PROGRAM_ARGS})
