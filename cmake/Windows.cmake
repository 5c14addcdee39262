# The Windows build: cross-compiled on Debian with cmake/toolchains/mingw-w64-x86_64.cmake against
# the libraries of tools/windows/build-deps.sh (tools/windows/build.sh does both). Test programs run
# under wine64 in a Wine prefix of the build's own.
#
# Included before any target exists, since a target takes its emulator when it is made.

if(NOT ROTANIK_WINDOWS_PREFIX)
  message(FATAL_ERROR "The Windows build needs the libraries' prefix: -DROTANIK_WINDOWS_PREFIX=... "
                      "(tools/windows/build.sh passes it)")
endif()

if(ROTANIK_SANITIZE OR ROTANIK_FUZZ)
  message(FATAL_ERROR "The sanitizer pass and the fuzz targets are Linux builds (clang's runtimes)")
endif()

# The MinGW runtime: libstdc++, libgcc's unwinder and winpthreads. Qt's DLLs link them as DLLs, so
# the program does too: one copy of the C++ runtime in the process, shared with Qt.
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "The MinGW runtime ${dll} is missing (package g++-mingw-w64-x86-64-posix)")
  endif()
  get_filename_component(path "${path}" REALPATH)
  list(APPEND ROTANIK_WINDOWS_RUNTIME_DLLS "${path}")
  get_filename_component(folder "${path}" DIRECTORY)
  list(APPEND ROTANIK_WINDOWS_DLL_FOLDERS "${folder}")
endforeach()
list(PREPEND ROTANIK_WINDOWS_DLL_FOLDERS "${ROTANIK_WINDOWS_PREFIX}/bin")
list(REMOVE_DUPLICATES ROTANIK_WINDOWS_DLL_FOLDERS)

# FFmpeg's DLLs, which only the clip module links; they lie beside it.
file(GLOB ROTANIK_WINDOWS_CLIP_DLLS ${ROTANIK_WINDOWS_PREFIX}/bin/avformat-*.dll
     ${ROTANIK_WINDOWS_PREFIX}/bin/avcodec-*.dll ${ROTANIK_WINDOWS_PREFIX}/bin/avutil-*.dll
     ${ROTANIK_WINDOWS_PREFIX}/bin/swscale-*.dll)

# Every test program, and GoogleTest's listing of a program's tests at build time, runs under
# wine64 with the DLL folders on its search path, in a time limit: a modal box that nobody closes
# would otherwise stop the suite.
set(ROTANIK_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine" CACHE PATH "The Wine prefix the tests run in")
string(REPLACE ";" ":" rotanik_dll_folders "${ROTANIK_WINDOWS_DLL_FOLDERS}")
# For the scripts that run the build's programs under Wine themselves (tools/windows/*.sh).
set(ROTANIK_WINDOWS_DLL_PATH "${rotanik_dll_folders}" CACHE INTERNAL "DLL folders for wine-run.sh --dlls")
set(ROTANIK_WINE_RUN ${CMAKE_CURRENT_LIST_DIR}/../tools/windows/wine-run.sh --prefix ${ROTANIK_WINE_PREFIX}
    --dlls ${rotanik_dll_folders})
set(CMAKE_CROSSCOMPILING_EMULATOR ${ROTANIK_WINE_RUN} --)
# GoogleTest's programs list their tests when ctest starts, not at build time: the build needs no Wine.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
# QtTest programs write their results to a file under Wine; the runner prints it, and stops the
# program before ctest's own limit of 300 s would, so that what it wrote is still shown.
set(ROTANIK_WINE_RUN_QTTEST ${ROTANIK_WINE_RUN} --qttest --timeout 280 --)

# SDL's sdl2.pc would give every program SDL's own WinMain that renames main to SDL_main, and the
# GUI subsystem; our programs have their own main, and SDL is told so.
function(rotanik_windows_fix_sdl2)
  set_target_properties(PkgConfig::SDL2 PROPERTIES
    INTERFACE_COMPILE_OPTIONS ""
    INTERFACE_COMPILE_DEFINITIONS SDL_MAIN_HANDLED
    INTERFACE_LINK_OPTIONS ""
    INTERFACE_LINK_LIBRARIES "${ROTANIK_WINDOWS_PREFIX}/lib/libSDL2.dll.a")
endfunction()

# A test the Windows build leaves out, listed with the reason as skipped rather than missing.
function(rotanik_windows_skipped_test name reason)
  add_test(NAME ${name} COMMAND sh -c "echo \"SKIP: $1\"; exit 77" sh "${reason}")
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()
