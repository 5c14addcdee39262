#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Rotanik need,
# but only those that are missing, so a second run costs nothing.
#
#   tools/install-deps.sh [--windows] [--tools]
#
# --windows adds what the Windows build needs: the MinGW-w64 cross-compilers, Wine, NSIS, what
# tools/windows/build-deps.sh needs to build the Windows libraries from Debian's source packages,
# and osslsigncode for signing the packages.
# --tools adds the tools that only regenerate shipped assets or take screenshots.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
  libmpg123-dev
  # the sound module's own SDL2, built from Debian's source package (tools/deps/build-deps.sh
  # --linux): the headers of the sound systems it opens, and fetching and unpacking the sources
  libasound2-dev libpulse-dev libpipewire-0.3-dev debian-archive-keyring dpkg-dev xz-utils perl
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libsodium-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation fonts-dejavu-core
  xvfb xauth
  python3
  # the answer options read over the accessibility bus, as a screen reader reads them
  dbus-daemon at-spi2-core python3-pyatspi
  # building and checking the packages
  dpkg-dev file lintian desktop-file-utils appstream
  # the Windows packages' checks under Wine (tools/windows/check-*.sh): windows found and driven
  # from the keyboard, the zip unpacked (with the --windows packages' nsis and wine)
  xdotool x11-utils unzip
  # test.sh's sanitizer pass and the fuzz targets (libFuzzer)
  clang libclang-rt-14-dev
  # test.sh's compiler cache, kept outside the clone, so that a new clone builds in minutes
  ccache
  # the results report opened, laid out and printed to PDF as a teacher's browser does
  # (tests/results/check-report-in-browser.py)
  chromium
)
# The Windows build (tools/windows/): the cross-compilers, the libraries' build from Debian's
# source packages (tools/windows/build-deps.sh), the tests under Wine and the installer.
windows_packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-tools wine64 wine nsis ninja-build cmake make pkg-config
  debian-archive-keyring dpkg-dev xz-utils bzip2 patch perl
  autoconf automake libtool                 # libsodium's tarball comes without configure
  qt6-base-dev qt6-base-dev-tools           # Qt's build tools (moc, rcc, uic) for the build machine
  libgtest-dev libgmock-dev                 # GoogleTest's sources in /usr/src/googletest
  osslsigncode openssl                      # package.sh's optional signing, and its test's certificate
)
# Tools that only regenerate shipped assets or take screenshots.
tool_packages=(sox ffmpeg imagemagick librsvg2-bin)

want=("${packages[@]}")
for arg in "$@"; do
  case $arg in
    --windows) want+=("${windows_packages[@]}") ;;
    --tools) want+=("${tool_packages[@]}") ;;
    *) echo "usage: $0 [--windows] [--tools]" >&2; exit 2 ;;
  esac
done

missing=()
declare -A seen=()
for p in "${want[@]}"; do
  [[ -n ${seen[$p]:-} ]] && continue
  seen[$p]=1
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then sudo_cmd=(); else sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
