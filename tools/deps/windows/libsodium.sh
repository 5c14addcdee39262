# libsodium: the password hash (Argon2id) that locks the question editor. Debian's original tarball
# has no configure script, so autogen.sh makes it first.
source_package=libsodium
uses=(toolchain unpack)

build() {
  unpack
  cd "$src"
  ./autogen.sh -s
  ./configure --host=$triple --prefix="$prefix" --enable-shared --disable-static \
    CC=$cc CFLAGS=-O2
  make -j"$jobs"
  make install
}
