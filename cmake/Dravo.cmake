# Helpers that give every library of the project the same shape.
#
# A library is one folder; its sources are the .cpp files below it and its
# public include directory is the folder itself, so that a library sees only
# the headers of the libraries it links: the dependency rules between the
# layers are enforced by the targets.

set(DRAVO_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)

function(dravo_warnings target)
  target_compile_options(${target} PRIVATE ${DRAVO_WARNINGS})
endfunction()

# dravo_library(<name> [DIRS folders...] [PUBLIC deps...] [PRIVATE deps...])
# A folder without sources gives a header-only (interface) library. DIRS
# adds further folders to the library, sources and include directory alike,
# for a library that spans several folders.
function(dravo_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;PUBLIC;PRIVATE" ${ARGN})
  set(dirs ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(dir ${ARG_DIRS})
    if(EXISTS ${dir})
      list(APPEND dirs ${dir})
    endif()
  endforeach()
  set(sources)
  foreach(dir ${dirs})
    file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${dir_sources})
  endforeach()
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${dirs})
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${dirs})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  dravo_warnings(${name})
endfunction()

# dravo_test(<folder label> LIBS libs...): one test executable for the .cpp
# files of the current folder, registered with ctest under the folder's label.
function(dravo_test label)
  cmake_parse_arguments(ARG "" "" "LIBS;ENV" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(exe test_${label})
  string(REPLACE "/" "_" exe ${exe})
  add_executable(${exe} ${sources})
  target_link_libraries(${exe} PRIVATE ${ARG_LIBS} dravo_testsupport GTest::gtest GTest::gmock)
  dravo_warnings(${exe})
  gtest_discover_tests(${exe}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${label} ENVIRONMENT "${ARG_ENV}")
endfunction()
