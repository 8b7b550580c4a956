# The outside libraries for the phone, built by the NDK from their sources (host/android/
# fetch-native-sources puts them in MT_NATIVE_SOURCES), under the target names the desktop's
# Dependencies.cmake gives the installed ones. SDL2 stays a shared library of its own: it has its own
# JNI_OnLoad, and SDL's activity loads it before ours.
set(MT_NATIVE_SOURCES "" CACHE PATH "The phone's outside sources (host/android/fetch-native-sources)")
foreach(part SDL2 SDL2_mixer pugixml sqlite/sqlite3.c headers/nlohmann headers/stb)
  if(NOT EXISTS ${MT_NATIVE_SOURCES}/${part})
    message(FATAL_ERROR "MT_NATIVE_SOURCES=${MT_NATIVE_SOURCES} has no ${part}; run host/android/fetch-native-sources")
  endif()
endforeach()
find_package(Threads REQUIRED)

set(SDL_SHARED ON CACHE BOOL "" FORCE)
set(SDL_STATIC OFF CACHE BOOL "" FORCE)
set(SDL_TEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${MT_NATIVE_SOURCES}/SDL2 ${CMAKE_BINARY_DIR}/native/SDL2 EXCLUDE_FROM_ALL)

# The game's sounds are MP3: SDL_mixer's own decoder, nothing vendored from outside.
set(SDL2MIXER_VENDORED OFF CACHE BOOL "" FORCE)
set(SDL2MIXER_SAMPLES OFF CACHE BOOL "" FORCE)
foreach(codec CMD FLAC MOD MIDI OPUS VORBIS WAVPACK)
  set(SDL2MIXER_${codec} OFF CACHE BOOL "" FORCE)
endforeach()
set(SDL2MIXER_MP3 ON CACHE BOOL "" FORCE)
set(SDL2MIXER_MP3_DRMP3 ON CACHE BOOL "" FORCE)
set(SDL2MIXER_MP3_MPG123 OFF CACHE BOOL "" FORCE)
set(BUILD_SHARED_LIBS OFF)
add_subdirectory(${MT_NATIVE_SOURCES}/SDL2_mixer ${CMAKE_BINARY_DIR}/native/SDL2_mixer EXCLUDE_FROM_ALL)
add_subdirectory(${MT_NATIVE_SOURCES}/pugixml ${CMAKE_BINARY_DIR}/native/pugixml EXCLUDE_FROM_ALL)

add_library(mt_sqlite3 STATIC ${MT_NATIVE_SOURCES}/sqlite/sqlite3.c)
target_include_directories(mt_sqlite3 PUBLIC ${MT_NATIVE_SOURCES}/sqlite)
target_compile_definitions(mt_sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION)

# The desktop's names for them.
add_library(PkgConfig::SDL2_MIXER INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2_MIXER INTERFACE SDL2_mixer::SDL2_mixer-static)
add_library(PkgConfig::SQLITE3 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SQLITE3 INTERFACE mt_sqlite3)
add_library(PkgConfig::PUGIXML INTERFACE IMPORTED)
target_link_libraries(PkgConfig::PUGIXML INTERFACE pugixml::static)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${MT_NATIVE_SOURCES}/headers)
set(STB_INCLUDE_DIR ${MT_NATIVE_SOURCES}/headers/stb)
