# The configure-time half of a layered group's check (the engine's concerns, the game's parts): after
# the whole project is configured, every library PREFIX-NAME links only what its declaration allowed
# (the global property MT_<PREFIX>_ALLOWED_<NAME>); the include scans are the other half.
#   cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL mt_check_declared_links engine
#                  MT_ENGINE_CONCERNS layer engine/CMakeLists.txt)
function(mt_check_declared_links prefix names_property kind declared_in)
  string(TOUPPER ${prefix} upper)
  get_property(names GLOBAL PROPERTY ${names_property})
  foreach(name ${names})
    get_property(allowed GLOBAL PROPERTY MT_${upper}_ALLOWED_${name})
    get_target_property(links ${prefix}-${name} LINK_LIBRARIES)
    get_target_property(interface ${prefix}-${name} INTERFACE_LINK_LIBRARIES)
    foreach(link ${links} ${interface})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      string(REGEX REPLACE "^${prefix}::" "" use "${link}")
      if(NOT link MATCHES "-NOTFOUND$" AND NOT use IN_LIST allowed AND NOT link IN_LIST allowed)
        list(JOIN allowed ", " allowed)
        message(FATAL_ERROR "${prefix}::${name} links ${link}, which its ${kind} may not use "
                            "(allowed: ${allowed}; see ${declared_in})")
      endif()
    endforeach()
  endforeach()
endfunction()
