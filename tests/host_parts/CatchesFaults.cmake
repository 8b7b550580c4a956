# Runs the parts check on a small host tree (with a game folder beside it) with known faults: each
# fault is reported, the files that keep to their parts are not, and the check fails.
execute_process(COMMAND ${CMAKE_COMMAND} -DTABLE=${TABLE} -DROOT=${FIXTURE}/host -DGAME=${FIXTURE}/Classes
                        -P ${CHECK}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with faults:\n${output}")
endif()
string(REGEX REPLACE "[ \t\r\n]+" " " output "${output}")
set(expected
  "host/common/GameRuntime.h: includes host/desktop/DesktopHostServices.h, but common may use only: game, engine"
  "host/qa/Autoplay.cpp: includes host/desktop/DesktopApp.h, but qa may use only: common, game, engine"
  "host/web/WebApp.h: includes GameRuntime.h of another part by name alone (host/common/GameRuntime.h)"
  "host/web/WebProbe.cpp: includes host/qa/QaDriver.h, but web may use only: common, game, engine"
  "host/web/WebProbe.cpp: includes \"Missing.h\", which is in no part, the game or the engine"
  "host/android/jni/AndroidGame.cpp: includes host/common/LaunchOptions.h, but android may use only: game, engine"
  "host/desktop/main.cpp: includes host/tools/Helper.h, which is in no part"
  "host/extra/Stray.cpp: extra/ is no part's folder")
foreach(fault ${expected})
  string(FIND "${output}" "${fault}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "not reported: ${fault}")
  endif()
endforeach()
foreach(innocent "host/common/GameRuntime.cpp" "host/qa/Autoplay.cpp: includes host/common" "main.cpp: includes DesktopApp.h"
                 "Scene/MainGame.h" "host/desktop/main.cpp: includes host/qa" "AndroidGame.h")
  string(FIND "${output}" "${innocent}" at)
  if(NOT at EQUAL -1)
    message(SEND_ERROR "reported although allowed: ${innocent}")
  endif()
endforeach()
