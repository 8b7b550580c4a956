# Runs the parts check on a small game tree with known faults: each fault is reported, the files that
# keep to their parts are not, and the check fails.
execute_process(COMMAND ${CMAKE_COMMAND} -DTABLE=${TABLE} -DROOT=${FIXTURE} -P ${CHECK}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with faults:\n${output}")
endif()
string(REGEX REPLACE "[ \t\r\n]+" " " output "${output}")
set(expected
  "Classes/common/DataManager.cpp: includes Scene/MainGame.h, but common may use only:"
  "Classes/Dialog/CommonDialog.cpp: includes Layer/UnderMenu.h, but Dialog may use only: common bridge character"
  "Classes/Layer/TextBox.cpp: includes \"host/desktop/QaDriver.h\", which is outside the game and the engine"
  "Classes/character/Skill.cpp: includes nlohmann/json.hpp, a library character does not name"
  "Classes/extra/Stray.cpp: extra/ is no part's folder"
  "Classes/: an include circle: Scene/MainGame -> Scene/Opening -> Scene/MainGame")
foreach(fault ${expected})
  string(FIND "${output}" "${fault}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "not reported: ${fault}")
  endif()
endforeach()
foreach(innocent "Scene/MainGame.cpp" "bridge/Settings.cpp" "<string>" "common/Battle.h")
  string(FIND "${output}" "${innocent}" at)
  if(NOT at EQUAL -1)
    message(SEND_ERROR "reported although allowed: ${innocent}")
  endif()
endforeach()
