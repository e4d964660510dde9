# What makes a build quicker without changing the code it makes:
# - LLVM's linker (Debian: lld) when the compiler can use it: the many test programs link their
#   libraries with debug information, which the default linker takes long over.
# - VELDRIX_DEBUG_INFO=lines: debug information of line tables only (-g1): file, line and function
#   in every stack trace and sanitizer report, nothing for a debugger to show variables with, and
#   about a third less compiling than full debug information (full, the default).
# - VELDRIX_PCH: precompiled headers of the standard library, Qt and GoogleTest. A library of many
#   sources makes its own; the test programs share one for the core tests and one for the window
#   tests. A precompiled header holds what its headers give, every header guards itself and no
#   source defines a macro before its includes, so each source compiles as it would without; where
#   the compiler cannot use one, it reads the headers instead, and -Winvalid-pch says so.
include_guard(GLOBAL)
include(CheckLinkerFlag)

check_linker_flag(CXX "-fuse-ld=lld" VELDRIX_HAVE_LLD)
if(VELDRIX_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

set(VELDRIX_DEBUG_INFO full CACHE STRING "Debug information: full, or lines (line tables only)")
set_property(CACHE VELDRIX_DEBUG_INFO PROPERTY STRINGS full lines)
if(VELDRIX_DEBUG_INFO STREQUAL "lines")
  add_compile_options(-g1)
elseif(NOT VELDRIX_DEBUG_INFO STREQUAL "full")
  message(FATAL_ERROR "VELDRIX_DEBUG_INFO is full or lines, not ${VELDRIX_DEBUG_INFO}")
endif()

option(VELDRIX_PCH "Precompile the common headers" ON)
if(VELDRIX_PCH)
  add_compile_options(-Winvalid-pch)
endif()

set(VELDRIX_PCH_STD <algorithm> <array> <cmath> <cstdint> <cstdio> <cstring> <filesystem> <fstream> <functional>
    <map> <memory> <optional> <sstream> <string> <string_view> <vector>)
set(VELDRIX_PCH_QT <QApplication> <QImage> <QKeyEvent> <QPainter> <QTimer> <QWidget>)
set(VELDRIX_PCH_TEST <gtest/gtest.h>)

# veldrix_precompile_library(<target> <uses Qt>): a precompiled header of the target's own when it
# has enough sources to gain from one.
function(veldrix_precompile_library target qt)
  if(NOT VELDRIX_PCH)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(count LESS 4)
    return()
  endif()
  if(qt)
    target_precompile_headers(${target} PRIVATE ${VELDRIX_PCH_STD} ${VELDRIX_PCH_QT})
  else()
    target_precompile_headers(${target} PRIVATE ${VELDRIX_PCH_STD})
  endif()
endfunction()

# veldrix_precompile_test(<target> <window>): the test programs of each kind use one precompiled
# header, made by a program of nothing but the libraries every one of them links (GoogleTest, and
# Qt's widgets for the window tests). The compiler takes a precompiled header only where each macro
# defined when it was made is defined alike, and a program's own macros (its fixture folder, say)
# differ; macros the header was made without do not matter.
function(veldrix_precompile_test target window)
  if(NOT VELDRIX_PCH)
    return()
  endif()
  if(window)
    set(owner veldrix_pch_window_tests)
  else()
    set(owner veldrix_pch_core_tests)
  endif()
  if(NOT TARGET ${owner})
    set(source "${CMAKE_BINARY_DIR}/veldrix_pch/main.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "int main() { return 0; }\n")
    add_executable(${owner} EXCLUDE_FROM_ALL "${source}")
    set_target_properties(${owner} PROPERTIES AUTOMOC OFF)
    if(window)
      target_link_libraries(${owner} PRIVATE GTest::gtest Qt6::Widgets)
      target_precompile_headers(${owner} PRIVATE ${VELDRIX_PCH_STD} ${VELDRIX_PCH_TEST} ${VELDRIX_PCH_QT})
    else()
      target_link_libraries(${owner} PRIVATE GTest::gtest)
      target_precompile_headers(${owner} PRIVATE ${VELDRIX_PCH_STD} ${VELDRIX_PCH_TEST})
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
  # g++ 12 takes the standard library's string copies inlined from a shared precompiled header for
  # the program's own code and warns falsely that they run past the string's bounds.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-array-bounds>)
endfunction()
