# Unpacking the recipe's Debian source package, fetched into $srcdir at $version.

dsc_of() { echo "$srcdir/${source_package}_${version#*:}.dsc"; }

# Unpacks the source package into $work/src with Debian's patches applied and sets src to it;
# dpkg-source checks every file against the .dsc. A tree unpacked whole is kept, so that a build
# stopped half-way goes on where it stopped.
unpack() {
  src=$work/src
  [[ -f $work/.unpacked ]] && return 0
  rm -rf "$src"
  dpkg-source --no-copy -x "$(dsc_of)" "$src"
  touch "$work/.unpacked"
}
