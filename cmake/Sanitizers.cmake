# The checked build: AddressSanitizer and UndefinedBehaviorSanitizer over the whole program and
# its tests, and the libFuzzer targets of tests/fuzz built on the same objects.
#
#   tests/sanitizer/configure.sh build-asan   (clang, ROTANIK_FUZZ=ON, which implies ROTANIK_SANITIZE)
#
# Any finding stops the process with an error, so a finding fails its test.

option(ROTANIK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(ROTANIK_FUZZ "Build the libFuzzer targets in tests/fuzz (clang only; implies ROTANIK_SANITIZE)" OFF)

if(ROTANIK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ROTANIK_FUZZ needs clang (libFuzzer): -DCMAKE_CXX_COMPILER=clang++")
  endif()
  set(ROTANIK_SANITIZE ON CACHE BOOL "" FORCE)
endif()

if(ROTANIK_SANITIZE)
  # -O1 keeps the checked suite quick to build and run; line tables are all a report's stack
  # needs. The frame pointer gives the leak checker's fast unwinder whole stacks.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(line_tables -gline-tables-only)
  else()
    set(line_tables -g1)
  endif()
  add_compile_options(-O1 ${line_tables} -fno-omit-frame-pointer
                      -fsanitize=address,undefined -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
  # The sanitizers' options, compiled into every program built after this point.
  add_library(rotanik_sanitizer_defaults OBJECT ${CMAKE_SOURCE_DIR}/tests/sanitizer/SanitizerDefaults.cpp)
  link_libraries(rotanik_sanitizer_defaults)
endif()

# The code under fuzzing gets libFuzzer's coverage feedback; the targets themselves link the
# fuzzer's main. Other programs linked with these libraries run as usual: the sanitizer runtime
# supplies the coverage hooks.
function(rotanik_fuzz_instrument)
  foreach(target ${ARGN})
    if(TARGET ${target})
      target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
  endforeach()
endfunction()
