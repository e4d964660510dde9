# The compiler's warnings, alike for the program's build and the fuzzers': -Wall -Wextra on every
# source of the project. VELDRIX_WERROR=ON makes any of them fail the build (CMake's
# COMPILE_WARNING_AS_ERROR on every target); Qt's, GoogleTest's and the standard library's headers
# come in as system headers, whose own warnings the compiler does not give, so only the project's
# code can fail it. Off by default: a developer's newer compiler may warn of what this one does not.
include_guard(GLOBAL)

add_compile_options(-Wall -Wextra)
option(VELDRIX_WERROR "Fail the build on any compiler warning" OFF)
if(VELDRIX_WERROR)
  set(CMAKE_COMPILE_WARNING_AS_ERROR ON)
endif()
