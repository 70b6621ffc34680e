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

# dravo_library(<name> [PUBLIC deps...] [PRIVATE deps...])
# A folder without sources gives a header-only (interface) library.
function(dravo_library name)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  # A subfolder with a CMakeLists.txt of its own is a library of its own.
  file(GLOB_RECURSE nested_lists CONFIGURE_DEPENDS ${dir}/*/CMakeLists.txt)
  foreach(nested_list ${nested_lists})
    get_filename_component(nested_dir ${nested_list} DIRECTORY)
    foreach(source ${sources})
      string(FIND "${source}" "${nested_dir}/" at)
      if(at EQUAL 0)
        list(REMOVE_ITEM sources ${source})
      endif()
    endforeach()
  endforeach()
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${dir})
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${dir})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  dravo_warnings(${name})
endfunction()

# The sanitizers' instrumentation makes optimizing a third to two fifths of
# the compile time of a test file, which only drives the program's code:
# the tests and benchmarks of a debug build go unoptimized, the libraries
# they test keep the build's level.
function(dravo_unoptimized_in_debug target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O0>)
endfunction()

set(DRAVO_RUN_SHUFFLED ${PROJECT_SOURCE_DIR}/tests/support/run-shuffled)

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
  dravo_unoptimized_in_debug(${exe})
  gtest_discover_tests(${exe}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${label} ENVIRONMENT "${ARG_ENV}")
  # The whole executable once more, in one process, in a random order and
  # twice over: a test that leaves state behind for a later one, or for its
  # own next run, fails here, where each test alone would pass. The wrapper
  # prints the seed and how to replay the order.
  add_test(NAME ${label}.whole
    COMMAND ${DRAVO_RUN_SHUFFLED} ${label}.whole $<TARGET_FILE:${exe}> --gtest_repeat=2)
  set_tests_properties(${label}.whole PROPERTIES
    LABELS ${label} ENVIRONMENT "${ARG_ENV}" COST 500 TIMEOUT 3600)
endfunction()

# dravo_embed_resources(<target> [TYPE <type>] <id>=<file> ...)
# Compiles files into <target> as binary resources, registered at start-up
# and found with platform::findResourceBlob(type, id). <type> is RCDATA (the
# default), BITMAP, CURSOR, ICON, MENU, DIALOG, ACCELERATOR, TOOLBAR or a number; relative
# files are taken from the current source folder. The target must link
# dravo_platform_core; a static library holding them must be linked whole,
# since nothing refers to the registrations.
set(DRAVO_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedResource.cmake)
function(dravo_embed_resources target)
  cmake_parse_arguments(ARG "" "TYPE" "" ${ARGN})
  set(type_RCDATA 10)
  set(type_BITMAP 2)
  set(type_CURSOR 1)
  set(type_ICON 3)
  set(type_MENU 4)
  set(type_DIALOG 5)
  set(type_ACCELERATOR 9)
  set(type_TOOLBAR 241)
  if(NOT ARG_TYPE)
    set(ARG_TYPE RCDATA)
  endif()
  if(DEFINED type_${ARG_TYPE})
    set(type ${type_${ARG_TYPE}})
  elseif(ARG_TYPE MATCHES "^[0-9]+$")
    set(type ${ARG_TYPE})
  else()
    message(FATAL_ERROR "dravo_embed_resources: unknown resource type ${ARG_TYPE}")
  endif()
  foreach(item IN LISTS ARG_UNPARSED_ARGUMENTS)
    if(NOT item MATCHES "^([0-9]+)=(.+)$")
      message(FATAL_ERROR "dravo_embed_resources: expected <id>=<file>, got ${item}")
    endif()
    set(id ${CMAKE_MATCH_1})
    get_filename_component(file "${CMAKE_MATCH_2}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set(output ${CMAKE_CURRENT_BINARY_DIR}/embedded/${target}_${type}_${id}.cpp)
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${output} -DTYPE=${type} -DID=${id}
              -P ${DRAVO_EMBED_SCRIPT}
      DEPENDS ${file} ${DRAVO_EMBED_SCRIPT}
      COMMENT "Embedding resource ${id} from ${file}"
      VERBATIM)
    target_sources(${target} PRIVATE ${output})
  endforeach()
endfunction()

# dravo_link_resources(<target> <group>...): links each group of resources into
# <target>. A group's resources are the ones the function
# dravo_fill_<group>_resources(<library>) embeds; they are compiled once, into
# the object library dravo_resources_<group>, for every program and test that
# shows them.
function(dravo_link_resources target)
  foreach(group ${ARGN})
    set(lib dravo_resources_${group})
    if(NOT TARGET ${lib})
      add_library(${lib} OBJECT)
      target_link_libraries(${lib} PRIVATE dravo_platform_core)
      cmake_language(CALL dravo_fill_${group}_resources ${lib})
    endif()
    target_link_libraries(${target} PRIVATE ${lib})
  endforeach()
endfunction()

# dravo_xvfb_test(<name> <test executable> FILTER <gtest filter> LABELS <labels> [OPENBOX])
# Runs the matching tests of a test executable once more on a real X server
# (a private Xvfb) with Qt's xcb platform: for what only a
# real window system shows, such as OpenGL window surfaces. With OPENBOX
# the window manager openbox manages the windows (tests/support/with-openbox),
# for what a window manager makes of them. Qt's own
# connection to the session bus leaks a buffer that is not ours; the
# suppression file keeps the leak checker quiet about it. Each test has an X
# server of its own (tests/support/with-xvfb), so they run side by side.
find_program(DRAVO_XVFB Xvfb)
find_program(DRAVO_OPENBOX openbox)
set(DRAVO_WITH_XVFB ${PROJECT_SOURCE_DIR}/tests/support/with-xvfb)
function(dravo_xvfb_test name exe)
  cmake_parse_arguments(ARG "OPENBOX" "FILTER" "LABELS" ${ARGN})
  if(NOT DRAVO_XVFB)
    message(WARNING "Xvfb is missing: ${name} is not registered (scripts/deps.sh installs it)")
    return()
  endif()
  set(manager)
  if(ARG_OPENBOX)
    if(NOT DRAVO_OPENBOX)
      message(WARNING "openbox is missing: ${name} is not registered (scripts/deps.sh installs it)")
      return()
    endif()
    set(manager ${PROJECT_SOURCE_DIR}/tests/support/with-openbox)
  endif()
  add_test(NAME ${name}
    COMMAND ${DRAVO_WITH_XVFB} 640x480x24 ${manager} $<TARGET_FILE:${exe}> --gtest_filter=${ARG_FILTER})
  set_tests_properties(${name} PROPERTIES
    LABELS "${ARG_LABELS};xvfb"
    TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/xvfb-lsan.supp")
endfunction()

# dravo_language_test(<name> <test executable> FILTER <gtest filter> LANGUAGE <locale> LABELS <labels>)
# Runs the matching tests of a test executable once more with the user's
# language named by LANG alone, as a desktop session names it (no LC_*
# variable over it): for what must not change with the language, such as
# the numbers the program reads and writes. A run that finds no test, or
# skips one, fails.
function(dravo_language_test name exe)
  cmake_parse_arguments(ARG "" "FILTER;LANGUAGE" "LABELS" ${ARGN})
  add_test(NAME ${name} COMMAND $<TARGET_FILE:${exe}> --gtest_filter=${ARG_FILTER})
  set_tests_properties(${name} PROPERTIES
    LABELS "${ARG_LABELS}"
    ENVIRONMENT "LANG=${ARG_LANGUAGE};QT_QPA_PLATFORM=offscreen"
    ENVIRONMENT_MODIFICATION "LC_ALL=unset:;LC_CTYPE=unset:;LC_NUMERIC=unset:;LC_MONETARY=unset:;LANGUAGE=unset:"
    FAIL_REGULAR_EXPRESSION "Running 0 tests|\\[  SKIPPED \\]")
endfunction()
