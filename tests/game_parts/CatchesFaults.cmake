# Runs the parts check on a small game tree with known faults: each fault is reported, the files that
# keep to their parts are not, and the check fails.
set(check_arguments -DTABLE=${TABLE} -DROOT=${FIXTURE} -P ${CHECK})
set(expected
  "Classes/common/DataManager.cpp: includes Scene/MainGame.h, but common may use only:"
  "Classes/Dialog/CommonDialog.cpp: includes Layer/UnderMenu.h, but Dialog may use only: common, bridge, character"
  "Classes/Layer/TextBox.cpp: includes \"host/desktop/QaDriver.h\", which is outside the game and the engine"
  "Classes/character/Skill.cpp: includes nlohmann/json.hpp, a library character does not name"
  "Classes/extra/Stray.cpp: extra/ is no part's folder"
  "Classes/: an include circle: Scene/MainGame -> Scene/Opening -> Scene/MainGame")
set(innocent "Scene/MainGame.cpp" "bridge/Settings.cpp" "<string>" "common/Battle.h")
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ExpectFaults.cmake)
