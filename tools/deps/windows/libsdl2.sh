# SDL2: sound, and the event loop that sound needs (with video off SDL does not link); nothing else.
source_package=libsdl2
uses=(toolchain unpack)

build() {
  unpack
  cmake -S "$src" -B "$work/build" "${cmake_cross[@]}" \
    -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL2_DISABLE_UNINSTALL=ON \
    -DSDL_AUDIO=ON -DSDL_VIDEO=ON \
    -DSDL_RENDER=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF \
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF
  cmake --build "$work/build" -j"$jobs"
  cmake --install "$work/build"
}
