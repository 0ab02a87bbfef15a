# Precompiled headers: most of a unit's compile time goes to parsing the same
# Qt, standard and test-framework headers, so each kind of target parses them
# once. The first library asking makes the header and every later library
# reuses it (they share their flags); the tests do the same with a header that
# adds the test framework.
# With debug information GCC writes that of the whole precompiled header into
# every unit, which costs more than the parsing saves; so by default only the
# builds without it (the test command's among them) precompile.
if(CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$")
  set(_pch_default ON)
else()
  set(_pch_default OFF)
endif()
option(PARVOLITE_PCH "Precompile the common Qt, standard and test-framework headers" ${_pch_default})
set(PARVOLITE_PCH_HEADERS
    <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
    <deque> <functional> <map> <memory> <mutex> <optional> <set> <sstream> <string> <vector>
    <QAbstractButton> <QAction> <QApplication> <QCheckBox> <QComboBox> <QCoreApplication> <QDate>
    <QDateEdit> <QDateTime> <QDialog> <QDir> <QFrame> <QGridLayout> <QGroupBox> <QHBoxLayout>
    <QKeyEvent> <QLabel> <QLineEdit> <QMouseEvent> <QPainter> <QPointer> <QProgressBar>
    <QPushButton> <QRadioButton> <QScrollBar> <QSplitter> <QStackedWidget> <QString> <QStringList>
    <QStyle> <QTabWidget> <QTime> <QTimeEdit> <QTimer> <QToolButton> <QTreeWidget>
    <QTreeWidgetItemIterator> <QVBoxLayout> <QWidget>)
set(PARVOLITE_TEST_PCH_HEADERS ${PARVOLITE_PCH_HEADERS} <QTemporaryDir> <gtest/gtest.h>)

# The units a unity build compiles on their own: their file-local helpers share
# a name with those of a unit beside them. Paths from the source folder.
include(${CMAKE_CURRENT_LIST_DIR}/unity-alone.cmake)

# In a unity build a unit's own file stands as an included file, where GCC
# warns of every class deriving from a file-local one; in a unit of its own
# that is the normal, intended shape.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-subobject-linkage)
endif()

# Marks the sources of target that a unity build must compile on their own.
function(parvolite_alone target)
  get_target_property(_src ${target} SOURCES)
  foreach(_f ${_src})
    get_filename_component(_f ${_f} ABSOLUTE)
    file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${_f})
    if(_rel IN_LIST PARVOLITE_UNITY_ALONE)
      set_property(SOURCE ${_f} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# Gives target the shared precompiled header of its kind: LIB for the
# program's code, TEST for the tests.
function(parvolite_pch target kind)
  if(NOT PARVOLITE_PCH)
    return()
  endif()
  get_property(_owner GLOBAL PROPERTY PARVOLITE_PCH_OWNER_${kind})
  if(_owner)
    target_precompile_headers(${target} REUSE_FROM ${_owner})
  else()
    if(kind STREQUAL "TEST")
      target_precompile_headers(${target} PRIVATE ${PARVOLITE_TEST_PCH_HEADERS})
    else()
      target_precompile_headers(${target} PRIVATE ${PARVOLITE_PCH_HEADERS})
    endif()
    set_property(GLOBAL PROPERTY PARVOLITE_PCH_OWNER_${kind} ${target})
  endif()
endfunction()

# One static library per source folder; every .cpp/.h in the folder belongs to it,
# so adding a file never needs a CMake edit.
function(parvolite_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER _src INCLUDE REGEX "\\.cpp$")
  if(_src)
    file(GLOB _all CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${name} STATIC ${_all})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    parvolite_pch(${name} LIB)
    parvolite_alone(${name})
  else()
    # A folder whose code has not been written yet.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# A device folder registers its library so the main window links every model.
function(parvolite_device name)
  parvolite_library(${name} ${ARGN})
  set_property(GLOBAL APPEND PROPERTY PARVOLITE_DEVICE_LIBS ${name})
endfunction()

# One test executable per test folder: every *.cpp there.
function(parvolite_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(_cpp ${_src})
  list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
  if(NOT _cpp)
    return()
  endif()
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE testmain ${ARG_DEPS} GTest::gtest)
  target_compile_options(${name} PRIVATE -Wall -Wno-unused-parameter)
  parvolite_pch(${name} TEST)
  parvolite_alone(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
