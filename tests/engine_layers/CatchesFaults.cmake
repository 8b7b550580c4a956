# Runs the layer check on a small engine tree with known faults: each fault is reported, the files
# that keep to their layers are not, and the check fails.
execute_process(COMMAND ${CMAKE_COMMAND} -DTABLE=${TABLE} -DROOT=${FIXTURE} -P ${CHECK}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with faults:\n${output}")
endif()
string(REGEX REPLACE "[ \t\r\n]+" " " output "${output}")
set(expected
  "engine/base/Log.cpp: includes \"Scene/MainGame.h\", which is outside the engine"
  "engine/gfx/Renderer.h: includes engine/scene/Node.h, but gfx may use only: base"
  "engine/gfx/Renderer.h: includes nlohmann/json.hpp, a library gfx does not name"
  "engine/host/DesktopHost.cpp: includes engine/host/JniHost.h, but host may use only: base"
  "engine/net/HttpClient.cpp: includes engine/event/Touch.h, which is in no concern"
  "engine/net/HttpClient.cpp: includes curl/curl.h, which only a back end of net may include"
  "engine/extra/Stray.cpp: extra/ is no concern's folder")
foreach(fault ${expected})
  string(FIND "${output}" "${fault}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "not reported: ${fault}")
  endif()
endforeach()
foreach(innocent "engine/scene/Node.cpp" "engine/net/CurlTransport.cpp" "SDL.h" "<string>")
  string(FIND "${output}" "${innocent}" at)
  if(NOT at EQUAL -1)
    message(SEND_ERROR "reported although allowed: ${innocent}")
  endif()
endforeach()
