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

# libsodium's DLL, which only the password module links; it lies beside it.
file(GLOB ROTANIK_WINDOWS_PASSWORD_DLLS ${ROTANIK_WINDOWS_PREFIX}/bin/libsodium-*.dll)

# SDL's and mpg123's DLLs, which only the sound module links; they lie beside it.
file(GLOB ROTANIK_WINDOWS_SOUND_DLLS ${ROTANIK_WINDOWS_PREFIX}/bin/SDL2.dll
     ${ROTANIK_WINDOWS_PREFIX}/bin/libmpg123-*.dll)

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
  # The name the sound engine links on both systems (cmake/LinuxSound.cmake for Linux).
  add_library(rotanik_sdl2 INTERFACE)
  target_link_libraries(rotanik_sdl2 INTERFACE PkgConfig::SDL2)
endfunction()

# A test the Windows build leaves out, listed with the reason as skipped rather than missing.
function(rotanik_windows_skipped_test name reason)
  add_test(NAME ${name} COMMAND sh -c "echo \"SKIP: $1\"; exit 77" sh "${reason}")
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()

# Who publishes Rotanik, as the executables' version information and the installer name it.
set(ROTANIK_PUBLISHER "Rotanik developers")

# Windows resources for an executable: its version information from the project's version, and,
# when given, its icon and its manifest. The files come from packaging/windows and are configured
# into the target's build folder.
#   rotanik_windows_resources(TARGET DESCRIPTION [ICON file.ico] [MANIFEST file.manifest.in])
function(rotanik_windows_resources target description)
  cmake_parse_arguments(arg "" "ICON;MANIFEST" "" ${ARGN})
  set(parts ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH} ${PROJECT_VERSION_TWEAK})
  set(version)
  foreach(index RANGE 0 3)
    list(LENGTH parts count)
    if(index LESS count)
      list(GET parts ${index} part)
    endif()
    if(NOT index LESS count OR part STREQUAL "")
      set(part 0)
    endif()
    list(APPEND version ${part})
  endforeach()
  string(REPLACE ";" "," ROTANIK_RC_VERSION_COMMAS "${version}")
  string(REPLACE ";" "." ROTANIK_RC_VERSION_DOTS "${version}")
  set(ROTANIK_RC_NAME ${target})
  set(ROTANIK_RC_DESCRIPTION "${description}")
  set(ROTANIK_RC_EXTRA "")
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}-resources)
  set(depends)
  if(arg_ICON)
    string(APPEND ROTANIK_RC_EXTRA "1 ICON \"${arg_ICON}\"\n")
    list(APPEND depends ${arg_ICON})
  endif()
  if(arg_MANIFEST)
    configure_file(${arg_MANIFEST} ${folder}/${target}.manifest @ONLY)
    # Resource type 24 is the manifest, and number 1 the one Windows reads when the program starts.
    string(APPEND ROTANIK_RC_EXTRA "1 24 \"${folder}/${target}.manifest\"\n")
    list(APPEND depends ${folder}/${target}.manifest)
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/version.rc.in ${folder}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${folder}/${target}.rc)
  # The resource compiler reads the icon and the manifest; a change to either builds it again.
  set_source_files_properties(${folder}/${target}.rc PROPERTIES OBJECT_DEPENDS "${depends}")
endfunction()
