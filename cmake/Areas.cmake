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
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    MT_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    MT_TEST_DATA="${dir}/data"
    MT_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endfunction()
