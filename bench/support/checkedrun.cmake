# Runs benchmarks of a program and judges what their own checks said (bench/README.md), with
# every core the machine allows:
#   cmake -DPROGRAM=<benchmark program> -DFILTER=<regex> -DCOUNT=<benchmarks> -DEXPECT=pass|leak
#         -DOUT=<json file> -P checkedrun.cmake
# pass: the program exits with 0 and each of the COUNT benchmarks the filter names ran to its end;
# leak (run with VELDRIX_BENCH_LEAK_KB set): the program exits with 1 and each of them was failed
# by its resident or heap check, none for another reason. Nothing is timed.
foreach(arg PROGRAM FILTER COUNT EXPECT OUT)
  if(NOT DEFINED ${arg})
    message(FATAL_ERROR "checkedrun.cmake: -D${arg}= is missing")
  endif()
endforeach()
if(NOT EXPECT MATCHES "^(pass|leak)$")
  message(FATAL_ERROR "checkedrun.cmake: EXPECT is pass or leak, not ${EXPECT}")
endif()

file(REMOVE "${OUT}")
execute_process(
  COMMAND "${PROGRAM}" "--benchmark_filter=${FILTER}" "--benchmark_out=${OUT}" --benchmark_out_format=json
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT EXISTS "${OUT}")
  message(FATAL_ERROR "${PROGRAM} wrote no results (status ${status}):\n${output}")
endif()
file(READ "${OUT}" json)
string(JSON runs LENGTH "${json}" benchmarks)

# What each benchmark's check said: "" for none.
set(names "")
set(failures "")
set(others "")
if(runs GREATER 0)
  math(EXPR last "${runs} - 1")
  foreach(i RANGE ${last})
    string(JSON name GET "${json}" benchmarks ${i} name)
    string(JSON message ERROR_VARIABLE none GET "${json}" benchmarks ${i} error_message)
    if(none)
      set(message "")
    endif()
    list(APPEND names "${name}")
    if(message MATCHES "^(the heap in use grew by|the resident size grew by|a repetition left)")
      list(APPEND failures "${name}: ${message}")
    elseif(NOT message STREQUAL "")
      list(APPEND others "${name}: ${message}")
    endif()
  endforeach()
endif()
list(LENGTH names ran)
list(LENGTH failures failed)
list(JOIN failures "\n  " failureLines)
list(JOIN others "\n  " otherLines)

if(NOT ran EQUAL COUNT)
  message(FATAL_ERROR "${ran} benchmarks ran, not ${COUNT} (filter ${FILTER}):\n${output}")
endif()
if(others)
  message(FATAL_ERROR "benchmarks ended for another reason than their checks:\n  ${otherLines}")
endif()
if(EXPECT STREQUAL "pass")
  if(failed GREATER 0 OR NOT status EQUAL 0)
    message(FATAL_ERROR "a clean run failed ${failed} of ${ran} checks (exit status ${status}):\n  ${failureLines}")
  endif()
  message(STATUS "${ran} benchmarks, every check held")
else()
  if(NOT failed EQUAL ran OR NOT status EQUAL 1)
    message(FATAL_ERROR "the leak failed ${failed} of ${ran} checks (exit status ${status}), not all:\n  ${failureLines}")
  endif()
  message(STATUS "the leak failed all ${ran} checks:\n  ${failureLines}")
endif()
