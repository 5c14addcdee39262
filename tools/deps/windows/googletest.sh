# GoogleTest and GoogleMock for the test programs. Debian ships them as source (libgtest-dev,
# libgmock-dev in /usr/src/googletest), so nothing is fetched; built static, as Debian's own
# libgtest.a.
host_packages=(libgtest-dev libgmock-dev)
uses=(toolchain)

build() {
  cmake -S /usr/src/googletest -B "$work/build" "${cmake_cross[@]}" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
  cmake --build "$work/build" -j"$jobs"
  cmake --install "$work/build"
}
