#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Rotanik need,
# but only those that are missing, so a second run costs nothing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
  libsdl2-dev libmpg123-dev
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
  # from the keyboard, the zip unpacked (with tools/windows/build-deps.sh's nsis and wine)
  xdotool x11-utils unzip
  # test.sh's sanitizer pass and the fuzz targets (libFuzzer)
  clang libclang-rt-14-dev
  # test.sh's compiler cache, kept outside the clone, so that a new clone builds in minutes
  ccache
)
# Tools that only regenerate shipped assets or take screenshots; asked for with --tools.
tool_packages=(sox ffmpeg imagemagick librsvg2-bin)

want=("${packages[@]}")
if [[ "${1:-}" == "--tools" ]]; then want+=("${tool_packages[@]}"); fi

missing=()
for p in "${want[@]}"; do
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
