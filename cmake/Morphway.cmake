# Shared helpers: one static library per folder, one test executable per test folder.

set(MORPHWAY_WARNINGS -Wall -Wextra -Wno-unused-parameter)
# GCC 12's optimiser reports false -Wrestrict/-Wstringop-overflow/-Wmaybe-uninitialized hits in libstdc++'s
# std::string at -O3; they are compiler bugs, not ours.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND MORPHWAY_WARNINGS -Wno-restrict -Wno-stringop-overflow -Wno-array-bounds
       -Wno-maybe-uninitialized)
endif()
if(MORPHWAY_WERROR)
  list(APPEND MORPHWAY_WARNINGS -Werror)
endif()

if(MORPHWAY_SANITIZE)
  # Line tables are all a sanitizer report needs; full debug info made this build 6 GB on disk.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -g1)
  add_link_options(-fsanitize=address,undefined)
endif()
if(MORPHWAY_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# morphway_library(<name> [DEPS <targets>...]): every .cpp of the calling folder.
function(morphway_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    set(srcs ${ARG_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT srcs)
    message(STATUS "morphway: ${name} has no sources yet; skipped")
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  target_compile_options(${name} PRIVATE ${MORPHWAY_WARNINGS})
endfunction()

# morphway_test(<name> [DEPS <targets>...]): every .cpp of the calling folder, linked with
# GoogleTest and the shared test support; each test case becomes a CTest test.
function(morphway_test name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    set(srcs ${ARG_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT srcs)
    message(STATUS "morphway: ${name} has no sources yet; skipped")
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} test_support GTest::gtest GTest::gmock)
  target_compile_options(${name} PRIVATE ${MORPHWAY_WARNINGS})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES ENVIRONMENT "MORPHWAY_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
