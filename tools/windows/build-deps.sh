#!/usr/bin/env bash
# Builds the Windows libraries Rotanik needs (Qt 6 qtbase, SDL2, mpg123, FFmpeg, libsodium and
# GoogleTest) from Debian 12's own source packages with the MinGW-w64 cross-compilers, into a
# cache outside the clone:
#
#   ${ROTANIK_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/rotanik/windows}/deps-<key>
#
# The key is a short hash over this script, the CMake toolchain file, the source packages'
# versions and the compilers' versions, so any change to how the libraries are made builds a new
# prefix beside the old one. A prefix counts as done only once its stamp is written at the very
# end; each library has its own stamp too, so an interrupted build goes on where it stopped. With a
# complete prefix a run takes seconds and only prints where it is.
#
#   tools/windows/build-deps.sh            builds what is missing; prints the prefix last
#   tools/windows/build-deps.sh --prefix   prints the prefix's path if it is complete, else fails
#
# Environment: ROTANIK_WINDOWS_CACHE (the cache folder), ROTANIK_WINDOWS_REFRESH=1 (reread the
# archive's source index, which may bring new versions and so a new key), ROTANIK_WINDOWS_JOBS.
#
# Sources come through a private apt configuration that reads only its own deb-src entry and keeps
# its index in the cache: the machine's apt configuration stays as it is. apt checks each file
# against the archive's signed index; dpkg-source checks the tarballs against the .dsc.
set -euo pipefail

script=$(readlink -f "${BASH_SOURCE[0]}")
repo=$(cd "$(dirname "$script")/../.." && pwd)
toolchain=$repo/cmake/toolchains/mingw-w64-x86_64.cmake
triple=x86_64-w64-mingw32
jobs=${ROTANIK_WINDOWS_JOBS:-$(nproc)}
root=${ROTANIK_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/rotanik/windows}

mode=build
case "${1:-}" in
  --prefix) mode=prefix ;;
  "") ;;
  *) echo "usage: $0 [--prefix]" >&2; exit 2 ;;
esac

start=$SECONDS
say() { printf '[%3d:%02d] %s\n' $(((SECONDS - start) / 60)) $(((SECONDS - start) % 60)) "$*"; }
die() { echo "build-deps: $*" >&2; exit 1; }

# --- the build machine's packages ---------------------------------------------------------------
packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-tools wine64 wine nsis ninja-build cmake make pkg-config
  debian-archive-keyring dpkg-dev xz-utils bzip2 patch perl
  autoconf automake libtool                 # libsodium's tarball comes without configure
  qt6-base-dev qt6-base-dev-tools           # Qt's build tools (moc, rcc, uic) for the build machine
  libgtest-dev libgmock-dev                 # GoogleTest's sources in /usr/src/googletest
)
install_missing() {
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  [[ $mode == prefix ]] && die "missing packages: ${missing[*]}"
  say "installing missing packages: ${missing[*]}"
  local sudo_cmd=() log
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  mkdir -p "$root"
  log=$root/apt-install.log
  if ! { DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get update -qq &&
         DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
    tail -n 20 "$log" >&2
    die "installing ${missing[*]} failed; the whole log is $log"
  fi
}
install_missing

# --- the private apt configuration --------------------------------------------------------------
aptdir=$root/apt
apt_opts=(
  -o "Dir::Etc::sourcelist=/dev/null"
  -o "Dir::Etc::sourceparts=$aptdir/sources.list.d"
  -o "Dir::State::Lists=$aptdir/lists"
  -o "Dir::Cache=$aptdir/cache"
)
# apt drops root to its sandbox user for downloads, which cannot write into root's cache.
[[ $(id -u) -eq 0 ]] && apt_opts+=(-o "APT::Sandbox::User=root")

# The archive this machine already installs its packages from: the first deb entry for bookworm
# main, in deb822 .sources files or one-line .list files.
machine_mirror() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -r $f ]] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
         {
           types = uris = suites = comps = ""
           for (i = 1; i <= NF; i++) {
             line = $i
             if (line ~ /^#/) continue
             if (line ~ /^Types:/) types = line
             if (line ~ /^URIs:/) { uris = line; sub(/^URIs:[ \t]*/, "", uris) }
             if (line ~ /^Suites:/) suites = line " "
             if (line ~ /^Components:/) comps = line " "
           }
           if (types ~ /[ \t]deb([ \t]|$)/ && suites ~ /[ \t]bookworm[ \t]/ && comps ~ /[ \t]main[ \t]/) {
             split(uris, u, /[ \t]+/); print u[1]; exit
           }
         }' "$f"
  done
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    sed -e 's/\[[^]]*\]//' |
    awk '$1 == "deb" && $3 == "bookworm" { for (i = 4; i <= NF; i++) if ($i == "main") { print $2; exit } }'
}

apt_setup() {
  mkdir -p "$aptdir/sources.list.d" "$aptdir/lists/partial" "$aptdir/cache/archives/partial"
  local mirror=${ROTANIK_DEBIAN_MIRROR:-$(machine_mirror | head -n1)}
  [[ -n $mirror ]] || die "no Debian bookworm archive in /etc/apt; set ROTANIK_DEBIAN_MIRROR"
  local entry
  entry=$(printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' "$mirror")
  if [[ ! -f $aptdir/sources.list.d/bookworm-src.sources ]] ||
     [[ $(cat "$aptdir/sources.list.d/bookworm-src.sources") != "$entry" ]]; then
    printf '%s\n' "$entry" >"$aptdir/sources.list.d/bookworm-src.sources"
    rm -f "$aptdir/lists/"*_Sources* 2>/dev/null || true
  fi
  if [[ ${ROTANIK_WINDOWS_REFRESH:-0} == 1 ]] || ! compgen -G "$aptdir/lists/*_Sources*" >/dev/null; then
    [[ $mode == prefix ]] && die "no source index yet"
    say "reading the source index of $mirror"
    apt-get "${apt_opts[@]}" -qq update
  fi
}

# --- versions and the key -----------------------------------------------------------------------
sources=(qt6-base libsdl2 mpg123 libsodium ffmpeg)
declare -A version
source_version() {  # the newest version of a source package in the private index
  apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -V | tail -n1
}
pkg_version() { dpkg-query -W -f='${Version}' "$1"; }

mkdir -p "$root"
apt_setup
versions_text=""
for s in "${sources[@]}"; do
  version[$s]=$(source_version "$s")
  [[ -n ${version[$s]} ]] || die "source package $s is not in the index"
  versions_text+="$s ${version[$s]}"$'\n'
done
versions_text+="googletest $(pkg_version libgtest-dev)"$'\n'
versions_text+="mingw $($triple-g++-posix -dumpfullversion) $(pkg_version g++-mingw-w64-x86-64-posix)"$'\n'
versions_text+="host-qt $(pkg_version qt6-base-dev-tools)"$'\n'
key=$( { cat "$script" "$toolchain"; printf '%s' "$versions_text"; } | sha256sum | cut -c1-12)
prefix=$root/deps-$key
stamp=$prefix/.complete

if [[ $mode == prefix ]]; then
  [[ -f $stamp ]] || die "the dependency cache $prefix is not built: run $0"
  echo "$prefix"
  exit 0
fi

exec 9>"$root/deps-$key.lock"
flock 9
if [[ -f $stamp ]]; then
  say "dependencies complete in $prefix"
  echo "$prefix"
  exit 0
fi

work=$root/work-$key
srcdir=$root/sources
logs=$prefix/logs
steps=$prefix/.steps
mkdir -p "$prefix" "$work" "$srcdir" "$logs" "$steps"
printf '%s' "$versions_text" >"$prefix/versions.txt"
say "building the dependencies into $prefix"
exec 3>&1  # the terminal, for progress lines from inside a logged step

# Sets cpu_so_far to the CPU seconds (user and system) of every finished child of this shell;
# run in this shell itself, not in a command substitution, whose own children would be counted.
children_cpu() {
  times >"$work/.times"
  cpu_so_far=$(awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/)
                              printf "%d", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$work/.times")
}

# Runs one step with its output in its own log; prints its wall and CPU time, or the log's tail.
run_step() {
  local name=$1; shift
  if [[ -f $steps/$name ]]; then
    say "$name: already built"
    return 0
  fi
  local log=$logs/$name.log rc t0=$SECONDS cpu0
  say "$name ..."
  children_cpu
  cpu0=$cpu_so_far
  set +e
  (set -e; "$@") >"$log" 2>&1
  rc=$?
  set -e
  if [[ $rc -ne 0 ]]; then
    echo "---- last lines of $log ----" >&2
    tail -n 40 "$log" >&2
    die "$name failed (exit $rc); its whole log is $log"
  fi
  children_cpu
  local cpu=$((cpu_so_far - cpu0))
  say "$name done: $((SECONDS - t0)) s wall, $cpu s CPU"
  printf '%s %d %d\n' "$name" "$((SECONDS - t0))" "$cpu" >>"$logs/times.txt"
  touch "$steps/$name"
}

# Writes a build's output to the step's log (stdout) and prints a line to the terminal at each
# tenth of ninja's [n/N] count.
ninja_progress() {
  local name=$1 line shown=-1 tenth
  while IFS= read -r line; do
    printf '%s\n' "$line"
    if [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
      tenth=$((BASH_REMATCH[1] * 10 / BASH_REMATCH[2]))
      if ((tenth > shown)); then
        shown=$tenth
        say "$name: [${BASH_REMATCH[1]}/${BASH_REMATCH[2]}]" >&3
      fi
    fi
  done
}

# --- sources ------------------------------------------------------------------------------------
fetch_sources() {
  cd "$srcdir"
  local s
  for s in "${sources[@]}"; do
    if [[ $s == mpg123 ]]; then
      # The archive does not serve the upstream signature that mpg123's .dsc lists, so apt stops
      # on it after fetching the rest; the .dsc's checksums are checked by hand below.
      apt-get "${apt_opts[@]}" source --download-only "$s=${version[$s]}" || true
    elif ! apt-get "${apt_opts[@]}" source --download-only "$s=${version[$s]}"; then
      echo "$s ${version[$s]} could not be fetched; if the archive has moved on to a newer version," \
           "ROTANIK_WINDOWS_REFRESH=1 rereads its index"
      return 1
    fi
  done
}

dsc_of() { echo "$srcdir/${1}_${version[$1]#*:}.dsc"; }

# Unpacks a source package with Debian's patches applied; dpkg-source checks every file's
# checksum against the .dsc.
unpack() {
  local s=$1 dest=$work/src/$1
  rm -rf "$dest"
  mkdir -p "$work/src"
  dpkg-source --no-copy -x "$(dsc_of "$s")" "$dest"
}

# mpg123: the same by hand, since its .dsc names a signature file the archive lacks.
unpack_by_hand() {
  local s=$1 dest=$work/src/$1 dsc
  dsc=$(dsc_of "$s")
  local sum size file
  while read -r sum size file; do
    [[ $file == *.asc ]] && continue
    echo "$sum  $srcdir/$file" | sha256sum -c --quiet - || die "$file does not match $dsc"
  done < <(sed -n '/^Checksums-Sha256:/,/^[^ ]/{/^ /p}' "$dsc")
  rm -rf "$dest"
  mkdir -p "$dest"
  local orig debian
  orig=$(sed -n '/^Checksums-Sha256:/,/^[^ ]/{/^ /p}' "$dsc" | awk '$3 ~ /\.orig\.tar\./ && $3 !~ /\.asc$/ { print $3 }')
  debian=$(sed -n '/^Checksums-Sha256:/,/^[^ ]/{/^ /p}' "$dsc" | awk '$3 ~ /\.debian\.tar\./ { print $3 }')
  tar -xf "$srcdir/$orig" -C "$dest" --strip-components=1
  tar -xf "$srcdir/$debian" -C "$dest"
  local patch
  if [[ -f $dest/debian/patches/series ]]; then
    while read -r patch _; do
      [[ -z $patch || $patch == \#* ]] && continue
      echo "applying $patch"
      patch -d "$dest" -p1 --no-backup-if-mismatch <"$dest/debian/patches/$patch"
    done <"$dest/debian/patches/series"
  fi
}

# --- the libraries ------------------------------------------------------------------------------
cc=$triple-gcc-posix
cxx=$triple-g++-posix
cmake_cross=(
  -G Ninja
  -DCMAKE_TOOLCHAIN_FILE="$toolchain"
  -DROTANIK_WINDOWS_PREFIX="$prefix"
  -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG"
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
)

build_libsodium() {
  unpack libsodium
  cd "$work/src/libsodium"
  ./autogen.sh -s
  ./configure --host=$triple --prefix="$prefix" --enable-shared --disable-static \
    CC=$cc CFLAGS=-O2
  make -j"$jobs"
  make install
}

build_mpg123() {
  unpack_by_hand mpg123
  cd "$work/src/mpg123"
  ./configure --host=$triple --prefix="$prefix" --enable-shared --disable-static \
    --with-cpu=x86-64 --disable-modules CC=$cc CFLAGS=-O2
  # The decoding library alone: this version's configure cannot leave out the player, the output
  # library and the rest, so only the library's own make targets are asked for.
  make -j"$jobs" src/libmpg123/libmpg123.la
  make install-libLTLIBRARIES install-includeHEADERS install-nodist_includeHEADERS install-pkgconfigDATA \
    lib_LTLIBRARIES=src/libmpg123/libmpg123.la nodist_include_HEADERS=src/libmpg123/mpg123.h \
    pkgconfig_DATA=libmpg123.pc
}

build_sdl2() {
  unpack libsdl2
  # Sound and the event loop it needs; none of the rest.
  cmake -S "$work/src/libsdl2" -B "$work/build/sdl2" "${cmake_cross[@]}" \
    -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL2_DISABLE_UNINSTALL=ON \
    -DSDL_AUDIO=ON -DSDL_VIDEO=ON \
    -DSDL_RENDER=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF \
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF
  cmake --build "$work/build/sdl2" -j"$jobs"
  cmake --install "$work/build/sdl2"
}

build_ffmpeg() {
  unpack ffmpeg
  mkdir -p "$work/build/ffmpeg"
  cd "$work/build/ffmpeg"
  # The clip decoder reads AVI files from disk: the common AVI encodings, the shipped clip's
  # Microsoft RLE among them. The media tests write their own clips with the matching encoders.
  local codecs=rawvideo,msrle,msvideo1,cinepak,mpeg4,msmpeg4v3,mjpeg
  "$work/src/ffmpeg/configure" --prefix="$prefix" \
    --enable-cross-compile --target-os=mingw32 --arch=x86_64 --cross-prefix=$triple- \
    --cc=$cc --cxx=$cxx --pkg-config=pkg-config --optflags=-O2 \
    --enable-shared --disable-static \
    --disable-everything --disable-autodetect --disable-x86asm \
    --disable-programs --disable-doc --disable-network \
    --disable-avdevice --disable-avfilter --disable-swresample --disable-postproc \
    --enable-protocol=file --enable-demuxer=avi --enable-muxer=avi \
    --enable-decoder=$codecs --enable-encoder=${codecs//msrle,/} \
    --enable-parser=mpeg4video,mjpeg
  make -j"$jobs"
  make install
}

build_googletest() {
  # Debian ships GoogleTest as source; built static, as Debian's own libgtest.a.
  cmake -S /usr/src/googletest -B "$work/build/googletest" "${cmake_cross[@]}" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
  cmake --build "$work/build/googletest" -j"$jobs"
  cmake --install "$work/build/googletest"
}

build_qt() {
  unpack qt6-base
  # Core, Gui, Widgets and Test; the windows and offscreen platforms, the Vista style, BMP and
  # JPEG pictures, and accessibility (UI Automation). The bundled third-party code is used
  # throughout, so nothing of the build machine's libraries is linked.
  # Kept at their defaults on purpose: freetype (the offscreen platform needs it), xpm (drag and
  # drop depends on it) and direct2d (the windows platform's DirectWrite font database).
  # dynamicgl goes with opengl; tabletevent needs the wintab sources Debian leaves out.
  # direct2d1_1 is only the Direct2D platform plugin, a second copy of the windows platform.
  # The second group is what no window of the program shows. Its dialogs are message boxes and
  # the file dialog (the input dialog stays, since the Vista style includes its header whatever
  # the features), its editors line and plain-text edits, its lists the combo box's and the file
  # dialog's (tree and list views, with the completer and file-system model they need); the
  # session manager stays, so that logging off still asks about unsaved questions. HarfBuzz stays
  # although Ukrainian needs no complex shaping: without it the fonts' kerning (their GPOS tables)
  # is lost, lines set wider than on Linux, and a line of the About window's author box no longer
  # fits. Everything is built for size (-Os, in place of -O2 and of the -O3 Qt gives Core and Gui):
  # smaller DLLs to load and scan, and a quicker build.
  local off=(
    network sql dbus opengl dynamicgl printsupport concurrent xml vulkan zstd icu
    tabletevent gif ico direct2d1_1
    system_zlib system_png system_jpeg system_pcre2 system_harfbuzz system_freetype
    system_doubleconversion system_libb2 system_textmarkdownreader

    pdf textodfwriter textmarkdownreader textmarkdownwriter movie systemtrayicon
    undocommand undostack undogroup imageformat_ppm imageformat_xbm itemmodeltester
    graphicsview graphicseffect mdiarea calendarwidget datetimeedit wizard colordialog fontdialog
    fontcombobox progressdialog errormessage lcdnumber keysequenceedit dial
    splashscreen columnview datawidgetmapper undoview syntaxhighlighter toolbox tablewidget
    treewidget listwidget commandlinkbutton textbrowser
  )
  local features=() f
  for f in "${off[@]}"; do features+=(-DFEATURE_$f=OFF); done
  cmake -S "$work/src/qt6-base" -B "$work/build/qt" "${cmake_cross[@]}" \
    -DQT_QMAKE_TARGET_MKSPEC=win32-g++ \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DBUILD_SHARED_LIBS=ON \
    -DFEATURE_accessibility=ON -DFEATURE_jpeg=ON -DFEATURE_style_windowsvista=ON \
    -DFEATURE_testlib=ON -DFEATURE_optimize_size=ON \
    "${features[@]}"
  # A feature left on can still be switched off by one it depends on; these the program needs.
  local needed=(
    accessibility filedialog combobox completer messagebox mainwindow menubar statusbar toolbutton
    tooltip shortcut textedit lineedit groupbox radiobutton scrollbar style_windowsvista
    style_fusion jpeg png timezone regularexpression sessionmanager draganddrop clipboard harfbuzz
  )
  for f in "${needed[@]}"; do
    grep -q "^QT_FEATURE_$f:INTERNAL=ON\$" "$work/build/qt/CMakeCache.txt" ||
      { echo "Qt's feature $f is off, and the program needs it"; return 1; }
  done
  set -o pipefail
  cmake --build "$work/build/qt" -j"$jobs" | ninja_progress qt6-base
  cmake --install "$work/build/qt"
}

run_step fetch-sources fetch_sources

# Qt on one side, the smaller libraries one after another on the other: their configure scripts
# and Qt's own configuration and links run on one core, and the other side fills the second. Each
# side is a subshell of its own, so each step's CPU time is its own.
kill_tree() {
  local child
  for child in $(pgrep -P "$1" || true); do kill_tree "$child"; done
  kill "$1" 2>/dev/null || true
}
( run_step qt6-base build_qt ) &
qt_side=$!
(
  run_step libsodium build_libsodium
  run_step mpg123 build_mpg123
  run_step sdl2 build_sdl2
  run_step ffmpeg build_ffmpeg
  run_step googletest build_googletest
) &
small_side=$!
trap 'kill_tree $qt_side; kill_tree $small_side' INT TERM
if ! wait -n; then
  kill_tree $qt_side
  kill_tree $small_side
  wait || true
  die "stopped: a library failed (above)"
fi
wait -n || die "stopped: a library failed (above)"
trap - INT TERM

rm -rf "$work"
touch "$stamp"
say "dependencies complete in $prefix ($(awk '{ cpu += $3 } END { print cpu }' "$logs/times.txt") s CPU in all)"
echo "$prefix"
