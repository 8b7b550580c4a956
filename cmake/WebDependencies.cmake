# The browser edition's libraries, built for WebAssembly from Debian's sources by scripts/web-deps
# into MT_WEB_PREFIX, under the same target names as the desktop's, so the areas link unchanged.
# No curl: the browser's fetch carries the HTTP client.
set(MT_WEB_PREFIX "${PROJECT_SOURCE_DIR}/build-web/deps/prefix" CACHE PATH "The web libraries' prefix")
list(APPEND CMAKE_FIND_ROOT_PATH ${MT_WEB_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${MT_WEB_PREFIX})
# Only ours: emscripten's own SDL2 package would fetch its port from the network.
foreach(package SDL2 SDL2_mixer pugixml)
  find_package(${package} REQUIRED CONFIG PATHS ${MT_WEB_PREFIX}/lib/cmake NO_DEFAULT_PATH)
endforeach()

function(mt_web_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} INTERFACE ${MT_WEB_PREFIX}/include)
  target_link_libraries(${name} INTERFACE ${ARGN})
endfunction()
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
endif()
mt_web_library(PkgConfig::SDL2_MIXER SDL2_mixer::SDL2_mixer-static)
mt_web_library(PkgConfig::SQLITE3 ${MT_WEB_PREFIX}/lib/libsqlite3.a)
mt_web_library(PkgConfig::LIBCRYPTO ${MT_WEB_PREFIX}/lib/libcrypto.a)
mt_web_library(PkgConfig::PUGIXML pugixml::static)
mt_web_library(nlohmann_json::nlohmann_json)
mt_web_library(Threads::Threads)
set(STB_INCLUDE_DIR ${MT_WEB_PREFIX}/include/stb)
add_compile_options("SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/web/EmscriptenCompat.h")
