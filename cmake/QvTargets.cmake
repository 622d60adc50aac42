# Helpers that keep the per-folder CMake files short.

# The project's own code builds with the common warnings on. They are errors only where the test
# build asks for it (QV_WERROR): a user's or a packager's build on a newer compiler must not fail on
# a warning that compiler has just learnt.
function(qv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(QV_WERROR)
    target_compile_options(${target} PRIVATE -Werror -Wno-error=deprecated-declarations)
  endif()
endfunction()

# The test programs parse the same large headers (GoogleTest, the standard library, Qt) in every
# source file: most of their compile time. With QV_QUICK_TESTS each program compiles its sources
# in batches of eight (whatever CMAKE_UNITY_BUILD says), with those headers precompiled once.
option(QV_QUICK_TESTS "Compile the test programs' sources in batches, common headers precompiled" ON)
# Extra compile options of the test programs, e.g. -O0 in an optimised build: the code under test
# keeps the build's optimisation, the tests themselves compile quicker.
set(QV_TEST_PROGRAM_OPTIONS "" CACHE STRING "Extra compile options of the test programs")
set(QV_PCH_STD <algorithm> <array> <chrono> <cstdint> <functional> <map> <memory> <optional> <set>
    <sstream> <string> <string_view> <utility> <vector>)
set(QV_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)
set(QV_PCH_QT_CORE <QByteArray> <QCoreApplication> <QDir> <QFile> <QObject> <QString> <QStringList>
    <QTemporaryDir> <QTimer>)
set(QV_PCH_QT_WIDGETS <QApplication> <QComboBox> <QLabel> <QLineEdit> <QPushButton> <QTest>
    <QWidget>)

# qv_test_program(TARGET header-list-name...): what every test program gets, with the standard and
# the named header lists precompiled, e.g. qv_test_program(native_tests QV_PCH_TEST QV_PCH_QT_CORE
# QV_PCH_QT_WIDGETS).
function(qv_test_program target)
  qv_warnings(${target})
  target_compile_options(${target} PRIVATE ${QV_TEST_PROGRAM_OPTIONS})
  if(NOT QV_QUICK_TESTS)
    return()
  endif()
  set(headers ${QV_PCH_STD})
  foreach(list ${ARGN})
    list(APPEND headers ${${list}})
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
endfunction()

# qv_library(NAME DEPS dep...): a static library from every .cpp of the calling folder.
function(qv_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    qv_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# qv_test_folder(NAME DEPS dep... [PCH list...]): one GoogleTest program from every *_test.cpp of the
# folder; PCH names header lists to precompile beside GoogleTest's and the standard ones.
function(qv_test_folder name)
  cmake_parse_arguments(ARG "" "" "DEPS;PROPS;PCH" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  qv_test_program(${name} QV_PCH_TEST ${ARG_PCH})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${ARG_PROPS})
endfunction()
