# The Linux build's SDL2: built for the sound module alone from Debian's source package by
# tools/deps/build-deps.sh --linux (./run.sh, ./test.sh and the other scripts run it first), a
# static library without video that opens ALSA, PulseAudio or PipeWire only when it tries them.
# Debian's own libSDL2 would load some thirty shared libraries into the program with the first
# sound. -DROTANIK_SDL2_PREFIX=... names another build of it; otherwise the cache's is used.

set(ROTANIK_SDL2_PREFIX "" CACHE PATH "The prefix of tools/deps/build-deps.sh --linux (found when empty)")
set(rotanik_sdl2_prefix "${ROTANIK_SDL2_PREFIX}")
if(NOT rotanik_sdl2_prefix)
  # Asked at every configuration, so that a new recipe's build is the one used.
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/deps/build-deps.sh --linux --prefix
                  OUTPUT_VARIABLE rotanik_sdl2_prefix ERROR_VARIABLE rotanik_sdl2_error
                  RESULT_VARIABLE rotanik_sdl2_result OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rotanik_sdl2_result EQUAL 0)
    message(FATAL_ERROR "The sound module's SDL2 is not built: run tools/deps/build-deps.sh --linux "
                        "(./run.sh and ./test.sh do).\n${rotanik_sdl2_error}")
  endif()
endif()
if(NOT EXISTS "${rotanik_sdl2_prefix}/lib/libSDL2.a")
  message(FATAL_ERROR "No libSDL2.a in ${rotanik_sdl2_prefix}: run tools/deps/build-deps.sh --linux")
endif()
message(STATUS "SDL2 for the sound module: ${rotanik_sdl2_prefix}")

# What sdl2.pc --static says, as a target of its own (the C library holds dlopen and the clocks).
find_package(Threads REQUIRED)
add_library(rotanik_sdl2 INTERFACE)
target_include_directories(rotanik_sdl2 SYSTEM INTERFACE ${rotanik_sdl2_prefix}/include/SDL2)
target_compile_definitions(rotanik_sdl2 INTERFACE _REENTRANT)
target_link_libraries(rotanik_sdl2 INTERFACE ${rotanik_sdl2_prefix}/lib/libSDL2.a Threads::Threads m)
