#!/usr/bin/env bash
# Builds the libraries Rotanik makes itself from Debian 12's own source packages, into a cache
# outside the clone, ${XDG_CACHE_HOME:-$HOME/.cache}/rotanik/<target>:
#   windows  Qt 6 qtbase, SDL2, mpg123, FFmpeg, libsodium and GoogleTest, with the MinGW-w64
#            cross-compilers (ROTANIK_WINDOWS_CACHE overrides the folder);
#   linux    SDL2's sound alone, as a static library for the sound module. Debian's own libSDL2
#            brings some thirty shared libraries (X11, Wayland, DRM, PulseAudio with libsndfile's
#            codecs) into every process that plays a sound; this one has no video and opens ALSA,
#            PulseAudio or PipeWire only when it tries them (ROTANIK_LINUX_CACHE overrides it).
#
#   lib/<library>-<key>/prefix   each library in a prefix of its own, with its build's log
#   deps-<key>/                  the prefix the build uses: every library's files, as hard links,
#                                and their logs in logs/
#
# Each library is made by its recipe, tools/deps/<target>/<library>.sh, and keyed by a short hash
# of what makes it: its recipe, the shared helpers the recipe names (tools/deps/shared/), its
# source package's version, the CMake toolchain file, and the compilers' versions (for Windows the
# cross-compilers' and the MinGW-w64 headers', with the build machine's Qt tools for Qt, and the
# packages GoogleTest's sources come from; the packages a recipe names in host_packages). A change
# to one recipe builds that library again and no other; deps-<key> is keyed by the libraries'
# keys, and assembling it takes seconds. A library counts as built only once its stamp is written
# at the very end, and the prefix once every library is in it; an interrupted build goes on where
# it stopped. With a complete prefix a run takes seconds.
#
#   tools/deps/build-deps.sh --windows|--linux            builds what is missing; prints the prefix
#   tools/deps/build-deps.sh --windows|--linux --prefix   prints the prefix's path if it is
#                                                         complete, else fails
#   tools/deps/build-deps.sh --windows|--linux --keys     prints each library's key and the
#                                                         prefix's, built or not
# tools/windows/build-deps.sh is the first of these for Windows.
#
# Only the prefix goes to the output; progress, times and errors go to stderr.
#
# Environment: the cache folders above, ROTANIK_WINDOWS_REFRESH=1 (reread the archive's source
# index, which may bring new versions and so new keys), ROTANIK_WINDOWS_JOBS (jobs, for both).
#
# Sources come through a private apt configuration that reads only its own deb-src entry and keeps
# its index in the cache: the machine's apt configuration stays as it is. apt checks each file
# against the archive's signed index; dpkg-source checks the tarballs against the .dsc.
set -euo pipefail

script=$(readlink -f "${BASH_SOURCE[0]}")
here=$(dirname "$script")
repo=$(cd "$here/../.." && pwd)
helpers=$here/shared
jobs=${ROTANIK_WINDOWS_JOBS:-$(nproc)}
usage="usage: $0 --windows|--linux [--prefix | --keys]"

target=${1:-}
case $target in
  --windows | --linux) shift ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
target=${target#--}
recipes=$here/$target
if [[ $target == windows ]]; then
  toolchain=$repo/cmake/toolchains/mingw-w64-x86_64.cmake
  cross_cxx=x86_64-w64-mingw32-g++-posix  # the compiler whose version is part of every key
  # The compilers' own packages: the cross-compilers, their binutils and the MinGW-w64 headers
  # and import libraries.
  compiler_package_names=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
                          binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev)
  install_deps_options=(--windows)
  root=${ROTANIK_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/rotanik/windows}
  # Qt on one side, the smaller libraries one after another on the other: their configure scripts
  # and Qt's own configuration and links run on one core, and the other side fills the second.
  qt_side=(qt6-base)
  small_side=(libsodium mpg123 libsdl2 ffmpeg googletest)
else
  toolchain=""
  cross_cxx=gcc
  compiler_package_names=(gcc binutils libc6-dev)
  install_deps_options=()
  root=${ROTANIK_LINUX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/rotanik/linux}
  qt_side=()
  small_side=(libsdl2)
fi
libraries=("${qt_side[@]}" "${small_side[@]}")

mode=build
case "${1:-}" in
  --prefix) mode=prefix ;;
  --keys) mode=keys ;;
  "") ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
[[ $# -le 1 ]] || { echo "$usage" >&2; exit 2; }

start=$SECONDS
say() { printf '[%3d:%02d] %s\n' $(((SECONDS - start) / 60)) $(((SECONDS - start) % 60)) "$*" >&2; }
die() { echo "build-deps: $*" >&2; exit 1; }

# --- the build machine's packages ---------------------------------------------------------------
if [[ $mode == build ]]; then
  "$repo/tools/install-deps.sh" "${install_deps_options[@]}" >&2 ||
    die "installing the packages of tools/install-deps.sh ${install_deps_options[*]} failed"
fi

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
    [[ $mode == build ]] || die "no source index yet: run $0 --$target"
    printf '%s\n' "$entry" >"$aptdir/sources.list.d/bookworm-src.sources"
    rm -f "$aptdir/lists/"*_Sources* 2>/dev/null || true
  fi
  if [[ ${ROTANIK_WINDOWS_REFRESH:-0} == 1 ]] || ! compgen -G "$aptdir/lists/*_Sources*" >/dev/null; then
    [[ $mode == build ]] || die "no source index yet: run $0 --$target"
    say "reading the source index of $mirror"
    apt-get "${apt_opts[@]}" -qq update >&2
  fi
}

# --- the recipes and their keys -----------------------------------------------------------------
# A recipe names its Debian source package (source_package, none for a library whose sources come
# with a package of the build machine), the build machine's packages it is made from besides the
# compilers (host_packages), whether the archive lacks the upstream signature its .dsc lists
# (source_without_signature=yes), and the shared helpers its build calls (uses); only those are
# loaded for it. Its function build installs the library into $prefix, working in $work, with
# $jobs jobs; it finds the source package's files in $srcdir at $version, and the toolchain file
# at $toolchain. ninja_progress shows a ninja build's progress on the terminal.
declare -A source_of hosts_of uses_of unsigned_of version_of key_of key_text_of
read_recipe() {
  local name=$1 file=$recipes/$1.sh fields
  [[ -f $file ]] || die "no recipe $file"
  fields=$(
    source_package="" source_without_signature="" host_packages=() uses=()
    # shellcheck source=/dev/null
    source "$file"
    declare -F build >/dev/null || die "$file has no function build"
    printf '%s\n' "$source_package" "${host_packages[*]}" "${uses[*]}" "$source_without_signature"
  ) || exit 1
  local field
  mapfile -t field <<<"$fields"
  source_of[$name]=${field[0]:-} hosts_of[$name]=${field[1]:-} uses_of[$name]=${field[2]:-}
  unsigned_of[$name]=${field[3]:-}
}

source_version() {  # the newest version of a source package in the private index
  apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -V | tail -n1
}
pkg_version() {
  local status
  status=$(dpkg-query -W -f='${Status}\t${Version}' "$1" 2>/dev/null) || true
  [[ $status == "install ok installed"$'\t'* ]] ||
    die "package $1 is not installed: tools/install-deps.sh ${install_deps_options[*]} installs it"
  echo "${status#*$'\t'}"
}
file_hash() { sha256sum "$1" | cut -c1-64; }

mkdir -p "$root"
exec {apt_lock}>"$root/apt.lock"
flock "$apt_lock"
apt_setup
flock -u "$apt_lock"

compiler_packages=""
for p in "${compiler_package_names[@]}"; do
  compiler_packages+="package $p $(pkg_version "$p")"$'\n'
done
compiler_text="compiler $cross_cxx $($cross_cxx -dumpfullversion)"$'\n'$compiler_packages
if [[ -n $toolchain ]]; then
  toolchain_text="toolchain $(basename "$toolchain") $(file_hash "$toolchain")"$'\n'
else
  toolchain_text="toolchain native"$'\n'
fi

# Each library's key is a hash of these lines (its lib/<library>-<key>/key.txt): what they say and
# their order are part of every key, so a change here builds every library again.
for name in "${libraries[@]}"; do
  read_recipe "$name"
  text="library $name"$'\n'"recipe $(file_hash "$recipes/$name.sh")"$'\n'
  for helper in ${uses_of[$name]}; do
    [[ -f $helpers/$helper.sh ]] || die "$name's recipe uses $helper, and there is no $helpers/$helper.sh"
    text+="helper $helper $(file_hash "$helpers/$helper.sh")"$'\n'
  done
  text+=$toolchain_text
  if [[ -n ${source_of[$name]} ]]; then
    version_of[$name]=$(source_version "${source_of[$name]}")
    [[ -n ${version_of[$name]} ]] || die "source package ${source_of[$name]} is not in the index"
    text+="source ${source_of[$name]} ${version_of[$name]}"$'\n'
  fi
  for p in ${hosts_of[$name]}; do
    text+="package $p $(pkg_version "$p")"$'\n'
  done
  text+=$compiler_text
  key_text_of[$name]=$text
  key_of[$name]=$(printf '%s' "$text" | sha256sum | cut -c1-12)
done
key=$(for name in "${libraries[@]}"; do echo "$name ${key_of[$name]}"; done | sha256sum | cut -c1-12)
prefix=$root/deps-$key
stamp=$prefix/.complete

if [[ $mode == keys ]]; then
  for name in "${libraries[@]}"; do echo "$name ${key_of[$name]}"; done
  echo "deps $key"
  exit 0
elif [[ $mode == prefix ]]; then
  [[ -f $stamp ]] || die "the dependency cache $prefix is not built: run $0 --$target"
  echo "$prefix"
  exit 0
fi

if [[ -f $stamp ]]; then
  say "dependencies complete in $prefix"
  echo "$prefix"
  exit 0
fi
say "building the dependencies for $prefix"
exec 3>&2  # the terminal, for progress lines from inside a logged step

# --- fetching a source package ------------------------------------------------------------------
srcdir=$root/sources
mkdir -p "$srcdir"

# The files of a source package version with their SHA-256 sums, from the archive's signed index.
indexed_files() {
  apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null |
    awk -v version="$2" 'BEGIN { RS = ""; FS = "\n" }
      {
        ok = 0; sums = 0; files = ""
        for (i = 1; i <= NF; i++) {
          if ($i == "Version: " version) ok = 1
          if ($i ~ /^Checksums-Sha256:/) { sums = 1; continue }
          if (sums && $i ~ /^ /) files = files $i "\n"; else sums = 0
        }
        if (ok) { printf "%s", files; exit }
      }'
}

# Fetches a source package into $srcdir. A package whose recipe says the archive lacks its upstream
# signature may miss exactly that: apt stops on it after fetching the rest, and then every other
# file the index lists must be here with its sum, and the missing ones be signatures alone.
fetch_source() {
  local name=$1 package=${source_of[$1]} version=${version_of[$1]} out rc
  cd "$srcdir"
  set +e
  out=$(flock "$root/apt.lock" apt-get "${apt_opts[@]}" source --download-only "$package=$version" 2>&1)
  rc=$?
  set -e
  printf '%s\n' "$out"
  [[ $rc == 0 ]] && return 0
  local refresh="if the archive has moved on to a newer version, ROTANIK_WINDOWS_REFRESH=1 rereads its index"
  if [[ ${unsigned_of[$name]} != yes ]]; then
    echo "apt-get source $package=$version failed (exit $rc); $refresh"
    return 1
  fi
  local sum size file listed=0 missing=() signatures=()
  while read -r sum size file; do
    listed=$((listed + 1))
    if [[ -f $file ]] && echo "$sum  $file" | sha256sum -c --quiet - >/dev/null 2>&1; then
      continue
    elif [[ $file == *.asc ]]; then
      signatures+=("$file")
    else
      missing+=("$file")
    fi
  done < <(indexed_files "$package" "$version")
  if [[ $listed == 0 ]]; then
    echo "apt-get source $package=$version failed, and the index lists no files for it; $refresh"
    return 1
  elif [[ ${#missing[@]} -gt 0 ]]; then
    echo "apt-get source $package=$version failed: ${missing[*]} missing or not as the index has it; $refresh"
    return 1
  elif [[ ${#signatures[@]} == 0 ]]; then
    echo "apt-get source $package=$version failed although every file is here (apt's message above)"
    return 1
  fi
  echo "$package $version: every file but ${signatures[*]} fetched and checked against the index"
}

# --- building one library -----------------------------------------------------------------------
# Sets cpu_so_far to the CPU seconds (user and system) of every finished child of this shell;
# run in this shell itself, not in a command substitution, whose own children would be counted.
children_cpu() {
  local file=$root/.times.$BASHPID
  times >"$file"
  cpu_so_far=$(awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/)
                              printf "%d", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$file")
  rm -f "$file"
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
        say "$name: [${BASH_REMATCH[1]}/${BASH_REMATCH[2]}]" 2>&3
      fi
    fi
  done
}

# What a recipe's build runs in: the library's own prefix and work folder, the source package
# fetched, the shared helpers the recipe names and nothing else of them, then the recipe itself.
run_recipe() {
  local name=$1
  prefix=$lib_dir/prefix
  work=$root/work/$name-${key_of[$name]}
  version=${version_of[$name]:-}
  mkdir -p "$work"
  if [[ -n ${source_of[$name]} ]]; then
    fetch_source "$name"
  fi
  local helper
  for helper in ${uses_of[$name]}; do
    # shellcheck source=/dev/null
    source "$helpers/$helper.sh"
  done
  # shellcheck source=/dev/null
  source "$recipes/$name.sh"
  cd "$work"
  build
}

# Builds a library into lib/<library>-<key>/prefix unless it is there, with its output in
# build.log; prints its wall and CPU time, or the log's tail. Another run building the same
# library is waited for.
build_library() {
  local name=$1 lock lib_dir=$root/lib/$1-${key_of[$1]}
  mkdir -p "$root/lib"
  exec {lock}>"$lib_dir.lock"
  if ! flock -n "$lock"; then
    say "$name: waiting for another run that builds it"
    flock "$lock"
  fi
  if [[ -f $lib_dir/complete ]]; then
    say "$name: already built"
    exec {lock}>&-
    return 0
  fi
  # What a stopped build of this library by another recipe left, unless a run is building it.
  local old old_lock
  for old in "$root/work/$name"-*; do
    [[ -d $old && $old != "$root/work/$name-${key_of[$name]}" ]] || continue
    exec {old_lock}>"$root/lib/${old##*/}.lock"
    flock -n "$old_lock" && rm -rf "$old"
    exec {old_lock}>&-
  done
  rm -rf "$lib_dir"
  mkdir -p "$lib_dir/prefix"
  printf '%s' "${key_text_of[$name]}" >"$lib_dir/key.txt"
  local log=$lib_dir/build.log rc t0=$SECONDS cpu0
  say "$name ..."
  children_cpu
  cpu0=$cpu_so_far
  set +e
  (set -e; run_recipe "$name") >"$log" 2>&1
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
  printf '%s %d %d\n' "$name" "$((SECONDS - t0))" "$cpu" >"$lib_dir/time.txt"
  rm -rf "$root/work/$name-${key_of[$name]}"
  touch "$lib_dir/complete"
  exec {lock}>&-
}

# Each side is a subshell of its own, so each step's CPU time is its own.
kill_tree() {
  local child
  for child in $(pgrep -P "$1" || true); do kill_tree "$child"; done
  kill "$1" 2>/dev/null || true
}
( for name in "${qt_side[@]}"; do build_library "$name"; done ) &
qt_pid=$!
( for name in "${small_side[@]}"; do build_library "$name"; done ) &
small_pid=$!
trap 'kill_tree $qt_pid; kill_tree $small_pid; die "interrupted; the next run goes on where this one stopped"' INT TERM
if ! wait -n; then
  kill_tree $qt_pid
  kill_tree $small_pid
  wait || true
  die "stopped: a library failed (above)"
fi
wait -n || die "stopped: a library failed (above)"
trap - INT TERM

# --- the prefix of them all ---------------------------------------------------------------------
# Every library's files as hard links, but for the text files that name the library's own prefix
# (pkg-config and libtool files, CMake packages, scripts): these are copied naming this prefix,
# so that whatever the build finds through them lies inside it.
exec {prefix_lock}>"$prefix.lock"
flock "$prefix_lock"
if [[ ! -f $stamp ]]; then
  say "assembling $prefix"
  rm -rf "$prefix"
  mkdir -p "$prefix/logs"
  clashes=$(for name in "${libraries[@]}"; do
              (cd "$root/lib/$name-${key_of[$name]}/prefix" && find . ! -type d)
            done | sort | uniq -d)
  [[ -z $clashes ]] || die "more than one library installs these files: $clashes"
  for name in "${libraries[@]}"; do
    lib_dir=$root/lib/$name-${key_of[$name]}
    own=$lib_dir/prefix
    cp -al "$own/." "$prefix/" 2>/dev/null || cp -a "$own/." "$prefix/"
    grep -rlIZF -- "$own" "$own" | while IFS= read -r -d '' file; do
      target=$prefix/${file#"$own"/}
      rm -f "$target"
      from=$own to=$prefix perl -pe 's/\Q$ENV{from}\E/$ENV{to}/g' "$file" >"$target"
      chmod --reference="$file" "$target"
    done
    ln -f "$lib_dir/build.log" "$prefix/logs/$name.log"
    cp "$lib_dir/key.txt" "$prefix/logs/$name.key.txt"
    cat "$lib_dir/time.txt" >>"$prefix/logs/times.txt"
  done
  touch "$stamp"
fi
rmdir "$root/work" 2>/dev/null || true
say "dependencies complete in $prefix ($(awk '{ cpu += $3 } END { print cpu }' "$prefix/logs/times.txt") s CPU in all)"
echo "$prefix"
