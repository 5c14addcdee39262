# SDL2's sound alone, for the sound module: a static library of position-independent code that the
# module links in, without video, input or the dynamic API (which lets an environment variable swap
# the whole library for another). The three sound systems a desktop has (ALSA, PulseAudio and
# PipeWire) are opened with dlopen when SDL tries them, so none of their libraries loads unless it
# is used; with no sound system SDL plays into its silent driver.
source_package=libsdl2
# The headers that decide which sound systems SDL can open: a backend whose headers are missing
# would be left out without a word, so the build checks that all three are in.
host_packages=(libasound2-dev libpulse-dev libpipewire-0.3-dev)
uses=(unpack)

build() {
  unpack
  # Without the dynamic API nothing refers to every function, so the module's link keeps only what
  # it calls. SDL insists that this is set in the file itself.
  sed -i 's/^#define SDL_DYNAMIC_API 1$/#define SDL_DYNAMIC_API 0/' "$src/src/dynapi/SDL_dynapi.h"
  grep -q '^#define SDL_DYNAMIC_API 0$' "$src/src/dynapi/SDL_dynapi.h"
  cmake -S "$src" -B "$work/build" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS="-ffunction-sections -fdata-sections" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_STATIC_PIC=ON -DSDL_TEST=OFF \
    -DSDL2_DISABLE_SDL2MAIN=ON -DSDL2_DISABLE_UNINSTALL=ON \
    -DSDL_AUDIO=ON -DSDL_VIDEO=OFF -DSDL_RENDER=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF \
    -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_FILESYSTEM=OFF -DSDL_LOCALE=OFF \
    -DSDL_MISC=OFF -DSDL_LIBUDEV=OFF -DSDL_DBUS=OFF -DSDL_IBUS=OFF \
    -DSDL_ALSA=ON -DSDL_ALSA_SHARED=ON -DSDL_PULSEAUDIO=ON -DSDL_PULSEAUDIO_SHARED=ON \
    -DSDL_PIPEWIRE=ON -DSDL_PIPEWIRE_SHARED=ON \
    -DSDL_JACK=OFF -DSDL_ESD=OFF -DSDL_ARTS=OFF -DSDL_NAS=OFF -DSDL_SNDIO=OFF \
    -DSDL_FUSIONSOUND=OFF -DSDL_DISKAUDIO=OFF -DSDL_LIBSAMPLERATE=OFF
  local config driver
  config=$(find "$work/build" -path '*include-config-*/SDL_config.h' | head -n1)
  for driver in ALSA PULSEAUDIO PIPEWIRE; do
    grep -q "^#define SDL_AUDIO_DRIVER_${driver}_DYNAMIC " "$config" ||
      { echo "SDL's $driver driver is not built to be opened on demand: see $config"; return 1; }
  done
  cmake --build "$work/build" -j"$jobs"
  cmake --install "$work/build"
}
