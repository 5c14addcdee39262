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
)
# Tools that only regenerate shipped assets or take screenshots; asked for with --tools.
tool_packages=(sox ffmpeg imagemagick python3)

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
