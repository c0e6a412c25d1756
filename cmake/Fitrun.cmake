# Shared build helpers: warnings, module, test and benchmark registration.
# (Sanitizers are switched on for the whole tree in the top CMakeLists.txt.)

# Adds every subfolder of DIR (any depth) that has a CMakeLists.txt, in name
# order; a folder with a CMakeLists.txt adds its own subfolders itself.
# FITRUN_ONLY (a list of folder prefixes such as "engine/core;tests/engine/core")
# limits a build tree to those folders, for working on one module.
set(FITRUN_ONLY "" CACHE STRING "Only build these folders (prefixes, relative to the source root)")
function(fitrun_add_subdirs dir)
  file(GLOB children LIST_DIRECTORIES true "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*")
  list(SORT children)
  foreach(child ${children})
    if(NOT IS_DIRECTORY ${child})
      continue()
    endif()
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${child})
    if(EXISTS ${child}/CMakeLists.txt)
      fitrun_add_folder(${rel})
    else()
      fitrun_add_subdirs(${rel})
    endif()
  endforeach()
endfunction()

# Adds the one folder DIR (relative to the source root), unless FITRUN_ONLY leaves it out.
function(fitrun_add_folder rel)
  set(wanted TRUE)
  if(FITRUN_ONLY)
    set(wanted FALSE)
    foreach(prefix ${FITRUN_ONLY})
      string(FIND "${rel}/" "${prefix}/" at)
      if(at EQUAL 0)
        set(wanted TRUE)
      endif()
    endforeach()
  endif()
  if(wanted)
    add_subdirectory(${PROJECT_SOURCE_DIR}/${rel})
  endif()
endfunction()

# Warnings for our own code: on, and clean.
function(fitrun_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # -Wrestrict: GCC 12 reports false overlaps inside std::string's operator+ at -O2.
      target_compile_options(${target} PRIVATE -Wshadow=local -Wno-restrict)
    endif()
  endif()
endfunction()

# fitrun_library(name SOURCES ... DEPS ... [PUBLIC_DEPS ...])
# A static library of ours, with the repo root on its include path so that
# headers are included as "engine/core/GameObject.h".
function(fitrun_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC_DEPS} PRIVATE ${A_DEPS})
  target_compile_definitions(${name} PUBLIC FITRUN_ASSET_DIR="${FITRUN_ASSET_DIR}")
  fitrun_warnings(${name})
endfunction()

# fitrun_test(name SOURCES ... DEPS ... [NO_LEAK_CHECK])
# One GoogleTest executable, registered with CTest (each TEST is its own case,
# and the whole program once as NAME.whole),
# with the shared main of tests/support/TestMain.cpp. NO_LEAK_CHECK turns the
# sanitizers' leak check off for programs that make GL contexts (see TestMain).
function(fitrun_test name)
  cmake_parse_arguments(A "NO_LEAK_CHECK" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(A_NO_LEAK_CHECK)
    target_compile_definitions(${name} PRIVATE FITRUN_NO_LEAK_CHECK=1)
  endif()
  fitrun_warnings(${name})
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  # The program once whole as well: its cases share one process there, so a
  # case that leans on state an earlier one left behind fails here.
  add_test(NAME ${name}.whole COMMAND ${name})
  set_tests_properties(${name}.whole PROPERTIES TIMEOUT 900)
endfunction()

# fitrun_bench(name SOURCES ... DEPS ...)
function(fitrun_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  fitrun_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY FITRUN_BENCHES ${name})
endfunction()

# fitrun_fuzz_target(name SOURCES ... DEPS ... INSTRUMENT libs... SEEDS dirs...)
# A libFuzzer program (the fuzz preset: clang), with coverage feedback from
# the INSTRUMENT libraries it runs through. In the other builds the same
# target is built with the plain driver of tests/support/FuzzMain.cpp and
# ctest runs it for a few seconds on its SEEDS, so no target can rot.
function(fitrun_fuzz_target name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;INSTRUMENT;SEEDS" ${ARGN})
  if(FITRUN_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      message(FATAL_ERROR "FITRUN_FUZZ needs clang (use the fuzz preset)")
    endif()
    foreach(lib ${A_INSTRUMENT})
      target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link)
    endforeach()
    add_executable(${name} ${A_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${name} ${A_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/FuzzMain.cpp)
    add_test(NAME ${name}_runs_on_its_seeds COMMAND ${name} -max_total_time=3 ${A_SEEDS})
  endif()
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  fitrun_warnings(${name})
endfunction()
