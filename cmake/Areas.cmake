# Test areas, benchmarks and fuzzers are found by folder, so adding one needs no edit here.

# mt_test_area(NAME [LIBS ...]): one GoogleTest executable from tests/NAME/*.cpp.
function(mt_test_area name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  if(NOT IS_DIRECTORY ${dir})
    # Called from the area's own CMakeLists.txt, inside the area's folder.
    set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(APPEND sources ${PROJECT_SOURCE_DIR}/tests/support/TestProcess.cpp)
  if(MT_SANITIZE)
    list(APPEND sources ${PROJECT_SOURCE_DIR}/tests/support/DriverLeaks.cpp)
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    MT_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    MT_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    MT_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # Prefixed with the area, so `ctest -R engine_render` runs that area.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${name}.")
endfunction()

# mt_java_classes(TARGET [ALL] INTO DIR COMMENT TEXT SOURCES ...): a target that compiles the Java
# SOURCES (every warning an error) into DIR, again whenever one of them changes; ALL builds it with
# everything, for classes no other target waits on.
function(mt_java_classes target)
  cmake_parse_arguments(ARG "ALL" "INTO;COMMENT" "SOURCES" ${ARGN})
  add_custom_command(OUTPUT ${ARG_INTO}/.built
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ARG_INTO}
    COMMAND ${Java_JAVAC_EXECUTABLE} -encoding UTF-8 -Xlint:all -Werror -d ${ARG_INTO} ${ARG_SOURCES}
    COMMAND ${CMAKE_COMMAND} -E touch ${ARG_INTO}/.built
    DEPENDS ${ARG_SOURCES}
    COMMENT "${ARG_COMMENT}")
  set(all)
  if(ARG_ALL)
    set(all ALL)
  endif()
  add_custom_target(${target} ${all} DEPENDS ${ARG_INTO}/.built)
endfunction()
