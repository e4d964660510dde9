# veldrix_bench(<prefix> LIBS ... [OWN_MAIN | WINDOW_MAIN])
# One Google Benchmark program per *_bench.cpp file of the calling folder, named
# <prefix>_<file name>, linked with LIBS and, unless the program has a main of its own, with
# Google Benchmark's main, or with WINDOW_MAIN the main of the window benchmarks (the Qt
# application on the offscreen platform and the program's resources, bench/support). VELDRIX_SOURCE_DIR names the repository root, where the benchmarks
# find the default data. No benchmark declares Qt meta-objects, so none runs the meta-object compiler.
function(veldrix_bench prefix)
  cmake_parse_arguments(B "OWN_MAIN;WINDOW_MAIN" "" "LIBS" ${ARGN})
  file(GLOB benches CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_bench.cpp")
  foreach(src IN LISTS benches)
    get_filename_component(name "${src}" NAME_WE)
    set(target ${prefix}_${name})
    add_executable(${target} "${src}")
    target_link_libraries(${target} PRIVATE ${B_LIBS} benchmark::benchmark)
    if(B_WINDOW_MAIN)
      target_link_libraries(${target} PRIVATE veldrix_window_bench_main)
    elseif(NOT B_OWN_MAIN)
      target_link_libraries(${target} PRIVATE benchmark::benchmark_main)
    endif()
    target_compile_definitions(${target} PRIVATE VELDRIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  endforeach()
endfunction()
