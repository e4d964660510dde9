# veldrix_folder_library(<name> [DEPS ...] [EXCLUDE <regex>])
# One static library of every .cpp and .h file of the calling folder (less those matching EXCLUDE),
# with the repository root on the include path. A folder without sources yet gives an interface
# library, so the tree configures while a folder is being started.
# Includes are taken from the repository root, also when another project (fuzz/) adds the folders.
get_filename_component(VELDRIX_ROOT_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
include("${CMAKE_CURRENT_LIST_DIR}/VeldrixBuildSpeed.cmake")

function(veldrix_folder_library name)
  cmake_parse_arguments(L "" "EXCLUDE" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  if(L_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${L_EXCLUDE}")
  endif()
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${VELDRIX_ROOT_DIR}")
    target_link_libraries(${name} PUBLIC ${L_DEPS})
    # Only libraries that use Qt need the meta-object compiler.
    if(L_DEPS MATCHES "Qt6::|platform;|platform$|shell|results|analyses|resources|map_window")
      veldrix_precompile_library(${name} TRUE)
    else()
      set_target_properties(${name} PROPERTIES AUTOMOC OFF)
      veldrix_precompile_library(${name} FALSE)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${VELDRIX_ROOT_DIR}")
    target_link_libraries(${name} INTERFACE ${L_DEPS})
  endif()
endfunction()
