# Runs the layer check on a small engine tree with known faults: each fault is reported, the files
# that keep to their layers are not, and the check fails.
set(check_arguments -DTABLE=${TABLE} -DROOT=${FIXTURE} -P ${CHECK})
set(expected
  "engine/base/Log.cpp: includes \"Scene/MainGame.h\", which is outside the engine"
  "engine/gfx/Renderer.h: includes engine/scene/Node.h, but gfx may use only: base"
  "engine/gfx/Renderer.h: includes nlohmann/json.hpp, a library gfx does not name"
  "engine/host/DesktopHost.cpp: includes engine/host/JniHost.h, but host may use only: base"
  "engine/net/HttpClient.cpp: includes engine/event/Touch.h, which is in no concern"
  "engine/net/HttpClient.cpp: includes curl/curl.h, which only a back end of net may include"
  "engine/net/HttpClient.cpp: includes engine/ui/ScrollView.h, but net may use only: base, scene, host"
  "engine/extra/Stray.cpp: extra/ is no concern's folder")
set(innocent "engine/scene/Node.cpp" "engine/net/CurlTransport.cpp" "SDL.h" "<string>")
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ExpectFaults.cmake)
