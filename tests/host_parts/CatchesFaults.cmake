# Runs the parts check on a small host tree (with a game folder beside it) with known faults: each
# fault is reported, the files that keep to their parts are not, and the check fails.
set(check_arguments -DTABLE=${TABLE} -DROOT=${FIXTURE}/host -DGAME=${FIXTURE}/Classes -P ${CHECK})
set(expected
  "host/common/GameRuntime.h: includes host/desktop/DesktopHostServices.h, but common may use only: game, engine"
  "host/qa/Autoplay.cpp: includes host/desktop/DesktopApp.h, but qa may use only: common, game, engine"
  "host/web/WebApp.h: includes GameRuntime.h of another part by name alone (host/common/GameRuntime.h)"
  "host/web/WebProbe.cpp: includes host/qa/QaDriver.h, but web may use only: common, game, engine"
  "host/web/WebProbe.cpp: includes \"Missing.h\", which is in no part, the game or the engine"
  "host/android/jni/AndroidGame.cpp: includes host/common/LaunchOptions.h, but android may use only: game, engine"
  "host/desktop/main.cpp: includes host/tools/Helper.h, which is in no part"
  "host/extra/Stray.cpp: extra/ is no part's folder")
set(innocent "host/common/GameRuntime.cpp" "host/qa/Autoplay.cpp: includes host/common" "main.cpp: includes DesktopApp.h"
             "Scene/MainGame.h" "host/desktop/main.cpp: includes host/qa" "AndroidGame.h")
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ExpectFaults.cmake)
