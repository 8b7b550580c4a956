# The game's parts: one static library per folder of Classes/, declared bottom-up like the engine's
# concerns. A part links only the parts it USES, each declared before it, so the parts cannot form a
# circle; the configure fails if anything links a part to more, and the game_parts test fails if a
# source includes a part its declaration does not name (cmake/CheckGameParts.cmake). Every part may
# use the whole engine.
include(${CMAKE_CURRENT_LIST_DIR}/DeclaredLinks.cmake)

# mt_game_part(NAME [FOLDER dir] [USES part...] [LIBS target...] [HEADERS name...])
# game::NAME from the sources of its folder (NAME unless FOLDER says otherwise; "." for the files at
# the top of Classes/). HEADERS are the outside headers its files may include, named without folder
# or extension (nlohmann for <nlohmann/json.hpp>).
function(mt_game_part name)
  cmake_parse_arguments(ARG "" "FOLDER" "USES;LIBS;HEADERS" ${ARGN})
  if(NOT ARG_FOLDER)
    set(ARG_FOLDER ${name})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER}/*.cpp)
  add_library(game-${name} STATIC ${sources})
  add_library(game::${name} ALIAS game-${name})
  target_include_directories(game-${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(use ${ARG_USES})
    if(NOT TARGET game::${use})
      message(FATAL_ERROR "game::${name} uses ${use}, which is not a part declared below it")
    endif()
    target_link_libraries(game-${name} PUBLIC game::${use})
  endforeach()
  target_link_libraries(game-${name} PUBLIC engine ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY MT_GAME_PARTS ${name})
  set_property(GLOBAL PROPERTY MT_GAME_ALLOWED_${name} ${ARG_USES} ${ARG_LIBS} engine)
  get_property(table GLOBAL PROPERTY MT_GAME_PART_TABLE)
  file(APPEND ${table} "set(folder_${name} ${ARG_FOLDER})\nset(uses_${name} ${ARG_USES})\n"
                       "set(headers_${name} ${ARG_HEADERS})\nlist(APPEND parts ${name})\n")
endfunction()

# Starts the table the include check reads; call before the first part.
function(mt_game_parts_begin table)
  set_property(GLOBAL PROPERTY MT_GAME_PART_TABLE ${table})
  file(WRITE ${table} "# Written by Classes/CMakeLists.txt: each part's folder, allowed uses and outside headers.\n")
endfunction()
