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
