#!/usr/bin/env bash
# Builds the browser version's libraries (SDL2, SDL2_mixer, Bullet, SQLite) with Emscripten
# from Debian's source packages, the same versions the desktop build links, and writes a
# CMake file naming them: scripts/web/deps.sh OUT.cmake
#
# Each library lands in $MORPHWAY_WEB_CACHE (default ~/.cache/morphway-web) under
# <name>-<debian version>-em<emscripten version>, so a finished one is never built twice and
# a new version builds beside the old. Sources come from the Debian archive through a private
# apt configuration (deb-src lines of its own; the system's apt setup is left alone).
set -euo pipefail
out=${1:?usage: deps.sh OUT.cmake}
here=$(cd "$(dirname "$0")" && pwd)
cache=${MORPHWAY_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/morphway-web}
jobs=${MORPHWAY_WEB_JOBS:-$(nproc)}
emver=$(emcc -dumpversion)
mkdir -p "$cache"

say() { echo "web deps: $*"; }
die() { echo "web deps: error: $*" >&2; exit 1; }

# The version of the Debian source package behind an installed -dev package.
source_version() {
  local v
  v=$(dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null) || true
  [[ -n "$v" ]] || die "$1 is not installed (it names the source version to build)"
  echo "$v"
}

apt_dir=$cache/apt
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/nonexistent"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root" -o "Acquire::Retries=3")
apt_ready=
apt_private() {
  if [[ -z "$apt_ready" ]]; then
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    local codename
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    local key=/usr/share/keyrings/debian-archive-keyring.gpg
    cat >"$apt_dir/sources.list" <<EOF
deb-src [signed-by=$key] http://deb.debian.org/debian $codename main
deb-src [signed-by=$key] http://deb.debian.org/debian $codename-updates main
deb-src [signed-by=$key] http://deb.debian.org/debian-security $codename-security main
EOF
    say "reading the Debian source index"
    apt-get "${apt_opts[@]}" -qq update || die "apt-get update (deb-src) failed"
    apt_ready=1
  fi
  apt-get "${apt_opts[@]}" "$@"
}

# fetch SRCPKG VERSION DIR: the unpacked, patched source tree in DIR.
fetch() {
  local pkg=$1 ver=$2 dir=$3 tmp
  tmp=$(mktemp -d "$cache/src.XXXXXX")
  say "fetching $pkg $ver"
  (cd "$tmp" && apt_private -qq source "$pkg=$ver" >/dev/null) ||
    die "apt-get source $pkg=$ver failed"
  local tree
  tree=$(find "$tmp" -mindepth 1 -maxdepth 1 -type d | head -1)
  [[ -n "$tree" ]] || die "apt-get source $pkg gave no source tree"
  rm -rf "$dir"
  mv "$tree" "$dir"
  rm -rf "$tmp"
}

# One library: NAME DEVPKG SRCPKG BUILDFN. The build function gets SRC and PREFIX.
declare -A prefixes
dep() {
  local name=$1 devpkg=$2 srcpkg=$3 build=$4 ver prefix
  ver=$(source_version "$devpkg")
  prefix=$cache/$name-$ver-em$emver
  prefixes[$name]=$prefix
  [[ -f "$prefix/.complete" ]] && return 0
  local started=$SECONDS
  rm -rf "$prefix"
  mkdir -p "$prefix"
  fetch "$srcpkg" "$ver" "$prefix/src"
  say "building $name $ver"
  if ! (cd "$prefix/src" && "$build" "$prefix/src" "$prefix") >"$prefix/build.log" 2>&1; then
    tail -30 "$prefix/build.log" >&2
    die "building $name failed (log: $prefix/build.log)"
  fi
  rm -rf "$prefix/src"
  touch "$prefix/.complete"
  say "$name done in $((SECONDS - started)) s"
}

build_sdl2() { # src prefix
  emcmake cmake -S "$1" -B "$1/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_PTHREADS=OFF -DSDL_CCACHE=OFF
  cmake --build "$1/build" -j "$jobs"
  cmake --install "$1/build"
}

build_mixer() { # src prefix; WAV and OGG (stb_vorbis) are all the game plays
  emcmake cmake -S "$1" -B "$1/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$2" -DBUILD_SHARED_LIBS=OFF -DSDL2_DIR="${prefixes[sdl2]}/lib/cmake/SDL2" \
    -DCMAKE_PREFIX_PATH="${prefixes[sdl2]}" -DCMAKE_FIND_ROOT_PATH="${prefixes[sdl2]}" \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVE=ON \
    -DSDL2MIXER_VORBIS=STB
  cmake --build "$1/build" -j "$jobs"
  cmake --install "$1/build"
}

build_bullet() { # src prefix; the three unity sources are the whole of what the game links
  mkdir -p "$2/lib" "$2/include/bullet"
  local lib pids=()
  for lib in LinearMath BulletCollision BulletDynamics; do
    em++ -O2 -DNDEBUG -Isrc -c "src/bt${lib}All.cpp" -o "$1/$lib.o" &
    pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p"; done
  for lib in LinearMath BulletCollision BulletDynamics; do
    emar rcs "$2/lib/lib$lib.a" "$1/$lib.o"
  done
  (cd src && find . -name '*.h' -exec cp --parents {} "$2/include/bullet/" \;)
}

build_sqlite() { # src prefix; the amalgamation, built the way upstream makes it
  mkdir -p bld "$2/lib" "$2/include"
  (cd bld && ../configure --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c sqlite3.h)
  # One thread and one connection in the page: no mutexes, and exclusive locking so that
  # write-ahead logging keeps its index in memory instead of a shared-memory file.
  emcc -O2 -DNDEBUG -DSQLITE_THREADSAFE=0 -DSQLITE_DEFAULT_LOCKING_MODE=1 \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0 -c bld/sqlite3.c -o bld/sqlite3.o
  emar rcs "$2/lib/libsqlite3.a" bld/sqlite3.o
  cp bld/sqlite3.h "$2/include/"
}

dep sdl2 libsdl2-dev libsdl2 build_sdl2
dep sdl2_mixer libsdl2-mixer-dev libsdl2-mixer build_mixer
dep bullet libbullet-dev bullet build_bullet
dep sqlite libsqlite3-dev sqlite3 build_sqlite

tmp=$out.tmp
{
  echo "# Written by scripts/web/deps.sh: the browser libraries, built from Debian sources."
  for name in sdl2 sdl2_mixer bullet sqlite; do
    echo "set(MORPHWAY_WEB_${name^^} \"${prefixes[$name]}\")"
  done
} >"$tmp"
mv "$tmp" "$out"
