# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 compilers, the POSIX-threads
# variant that std::thread and Qt need.
#
# The Windows libraries (Qt, SDL2, mpg123, FFmpeg, libsodium, GoogleTest) are found in one prefix,
# named with -DROTANIK_WINDOWS_PREFIX=... or the environment variable of the same name: the one
# tools/windows/build-deps.sh assembles from the libraries' own, or, while it builds a library, that
# library's own. Qt's build tools (moc, rcc, uic) are Debian's own Qt of the same version, for the
# build machine.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(rotanik_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${rotanik_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${rotanik_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${rotanik_triple}-windres)

if(NOT ROTANIK_WINDOWS_PREFIX AND DEFINED ENV{ROTANIK_WINDOWS_PREFIX})
  set(ROTANIK_WINDOWS_PREFIX "$ENV{ROTANIK_WINDOWS_PREFIX}")
endif()
# try_compile projects read this file again and must see the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ROTANIK_WINDOWS_PREFIX)

# Headers, libraries and CMake packages come from the toolchain's own folder and the prefix, never
# from the build machine; programs run during the build are the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${rotanik_triple})
if(ROTANIK_WINDOWS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH "${ROTANIK_WINDOWS_PREFIX}")
  list(APPEND CMAKE_PREFIX_PATH "${ROTANIK_WINDOWS_PREFIX}")
  set(Qt6_DIR "${ROTANIK_WINDOWS_PREFIX}/lib/cmake/Qt6" CACHE PATH "Qt 6 for Windows")
  # pkg-config reads the prefix's .pc files only; they carry absolute paths into the prefix.
  set(ENV{PKG_CONFIG_LIBDIR} "${ROTANIK_WINDOWS_PREFIX}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt's moc, rcc and uic from Debian's Qt 6 of the same version.
set(QT_HOST_PATH /usr CACHE PATH "Qt for the build machine")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "Qt's CMake packages for the build machine")
