# Shared build helpers: warnings, sanitizers, module and test registration.

# Adds every direct subfolder of DIR that has a CMakeLists.txt, in name order.
function(fitrun_add_subdirs dir)
  file(GLOB children LIST_DIRECTORIES true "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*")
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# Warnings for our own code: on, and clean.
function(fitrun_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
      -Wno-missing-field-initializers)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      target_compile_options(${target} PRIVATE -Wno-shadow-field-in-constructor)
    endif()
  endif()
endfunction()

function(fitrun_sanitize target)
  if(FITRUN_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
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
  fitrun_sanitize(${name})
endfunction()

# fitrun_test(name SOURCES ... DEPS ...)
# One GoogleTest executable, registered with CTest (each TEST is its own case).
function(fitrun_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  fitrun_warnings(${name})
  fitrun_sanitize(${name})
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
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
