# mpg123: the MP3 decoder of the background music, the decoding library alone.
source_package=mpg123
# The archive does not serve the upstream signature (the .orig.tar.bz2.asc) that this .dsc lists:
# fetching accepts that one file as missing, having checked every other file against the archive's
# signed index, and the sources are unpacked by hand, since dpkg-source would stop on it.
source_without_signature=yes
uses=(toolchain unpack)

# What dpkg-source does, without the signature: every other file checked against the .dsc, the
# original tarball and Debian's tarball unpacked, and Debian's patches applied in order.
unpack_without_signature() {
  src=$work/src
  [[ -f $work/.unpacked ]] && return 0
  local dsc files sum size file
  dsc=$(dsc_of)
  files=$(sed -n '/^Checksums-Sha256:/,/^[^ ]/{/^ /p}' "$dsc")
  while read -r sum size file; do
    [[ $file == *.asc ]] && continue
    echo "$sum  $srcdir/$file" | sha256sum -c --quiet - || { echo "$file does not match $dsc"; return 1; }
  done <<<"$files"
  rm -rf "$src"
  mkdir -p "$src"
  local orig debian
  orig=$(awk '$3 ~ /\.orig\.tar\./ && $3 !~ /\.asc$/ { print $3 }' <<<"$files")
  debian=$(awk '$3 ~ /\.debian\.tar\./ { print $3 }' <<<"$files")
  tar -xf "$srcdir/$orig" -C "$src" --strip-components=1
  tar -xf "$srcdir/$debian" -C "$src"
  local patch
  if [[ -f $src/debian/patches/series ]]; then
    while read -r patch _; do
      [[ -z $patch || $patch == \#* ]] && continue
      echo "applying $patch"
      patch -d "$src" -p1 --no-backup-if-mismatch <"$src/debian/patches/$patch"
    done <"$src/debian/patches/series"
  fi
  touch "$work/.unpacked"
}

build() {
  unpack_without_signature
  cd "$src"
  ./configure --host=$triple --prefix="$prefix" --enable-shared --disable-static \
    --with-cpu=x86-64 --disable-modules CC=$cc CFLAGS=-O2
  # The decoding library alone: this version's configure cannot leave out the player, the output
  # library and the rest, so only the library's own make targets are asked for.
  make -j"$jobs" src/libmpg123/libmpg123.la
  make install-libLTLIBRARIES install-includeHEADERS install-nodist_includeHEADERS install-pkgconfigDATA \
    lib_LTLIBRARIES=src/libmpg123/libmpg123.la nodist_include_HEADERS=src/libmpg123/mpg123.h \
    pkgconfig_DATA=libmpg123.pc
}
