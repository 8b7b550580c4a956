# The body of a layer check's own test (engine_layers, game_parts, host_parts .catches_faults): runs
# the check (`check_arguments`) on a small tree with known faults; each of `expected` must be reported,
# none of `innocent` (files or includes that keep to their layers), and the check must fail.
execute_process(COMMAND ${CMAKE_COMMAND} ${check_arguments}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with faults:\n${output}")
endif()
string(REGEX REPLACE "[ \t\r\n]+" " " output "${output}")
foreach(fault ${expected})
  string(FIND "${output}" "${fault}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "not reported: ${fault}")
  endif()
endforeach()
foreach(allowed ${innocent})
  string(FIND "${output}" "${allowed}" at)
  if(NOT at EQUAL -1)
    message(SEND_ERROR "reported although allowed: ${allowed}")
  endif()
endforeach()
