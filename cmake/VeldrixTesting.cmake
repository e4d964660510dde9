# veldrix_test(<name> SOURCES ... LIBS ... [WINDOW] [MAIN <target>] [TIMEOUT <s>])
# Builds one GoogleTest program and registers its tests with CTest at test time.
# WINDOW tests run on Qt's offscreen platform with a private XDG_RUNTIME_DIR and carry the label
# "window"; all others carry "core" and are the ones the sanitizer build runs.
find_package(GTest REQUIRED)
include(GoogleTest)
include("${CMAKE_CURRENT_LIST_DIR}/VeldrixBuildSpeed.cmake")

set(VELDRIX_XDG_RUNTIME "${CMAKE_BINARY_DIR}/xdg-runtime")
file(MAKE_DIRECTORY "${VELDRIX_XDG_RUNTIME}")
file(CHMOD "${VELDRIX_XDG_RUNTIME}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

function(veldrix_test name)
  cmake_parse_arguments(T "WINDOW" "MAIN;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(T_WINDOW AND NOT VELDRIX_WITH_QT)
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  if(NOT T_MAIN)
    set(T_MAIN GTest::gtest_main)
  endif()
  add_executable(${name} ${T_SOURCES})
  veldrix_precompile_test(${name} ${T_WINDOW})
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${T_MAIN} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    VELDRIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    VELDRIX_TEST_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
    VELDRIX_DEFAULT_DATA_BUILT=$<BOOL:${VELDRIX_DATA}>)
  if(T_WINDOW)
    set(labels window)
    set(env "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${VELDRIX_XDG_RUNTIME};LC_ALL=C.UTF-8")
  else()
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
    set(labels core)
    set(env "LC_ALL=C.UTF-8")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${labels}" ENVIRONMENT "${env}")
endfunction()
