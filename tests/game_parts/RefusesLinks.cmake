# Configures a small project of game parts twice, each time with one fault planted: a part that uses
# one declared above it, and a link added behind a declaration's back. Both configures must fail,
# naming the fault.
foreach(fault order link)
  file(REMOVE_RECURSE ${WORK}/${fault})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${FIXTURE} -B ${WORK}/${fault} -DPARTS=${PARTS} -DFAULT=${fault}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \t\r\n]+" " " output "${output}")
  if(fault STREQUAL "order")
    set(expected "game::Layer uses Scene, which is not a part declared below it")
  else()
    set(expected "game::common links game::Scene, which its part may not use")
  endif()
  if(result EQUAL 0)
    message(SEND_ERROR "the ${fault} fault was configured without complaint")
  endif()
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "the ${fault} fault was not named (${expected}):\n${output}")
  endif()
endforeach()
