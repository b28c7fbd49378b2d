#!/usr/bin/env bash
# Builds the browser version's libraries (SDL2, SDL2_mixer, Bullet, SQLite) with Emscripten
# from Debian's source packages, the same versions the desktop build links, and writes a
# CMake file naming them: scripts/web/deps.sh OUT.cmake
#
# Each library lands in $MORPHWAY_WEB_CACHE (default ~/.cache/morphway-web) under
# <name>-<debian version>-em<emscripten version>-<hash of its build steps below>, so a finished
# one is never built twice and a new version or recipe builds beside the old. Sources come from the Debian archive through a private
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
  prefix=$cache/$name-$ver-em$emver-$(declare -f "$build" | sha1sum | cut -c1-8)
  prefixes[$name]=$prefix
  [[ -f "$prefix/.complete" ]] && return 0
  local started=$SECONDS
  rm -rf "$prefix"
  mkdir -p "$prefix"
  fetch "$srcpkg" "$ver" "$prefix/src"
  say "building $name $ver"
  # A process of its own, so that the first failing step stops the build (errexit does not
  # hold inside a tested subshell).
  if ! (cd "$prefix/src" && jobs=$jobs SDL2_PREFIX=${prefixes[sdl2]:-} \
        bash -euo pipefail -c "$(declare -f "$build"); $build \"\$@\"" _ "$prefix/src" "$prefix") \
       >"$prefix/build.log" 2>&1; then
    tail -30 "$prefix/build.log" >&2
    die "building $name failed (log: $prefix/build.log)"
  fi
  rm -rf "$prefix/src"
  touch "$prefix/.complete"
  say "$name done in $((SECONDS - started)) s"
}

build_sdl2() { # src prefix
  # As Emscripten's own SDL port builds it: SDL_config.h picks SDL_config_emscripten.h, and the
  # generic sources plus the Emscripten, dummy and generic backends are compiled directly
  # (SDL's CMake run spends minutes probing a compiler whose answers are known).
  local dirs="src src/atomic src/audio src/audio/emscripten src/audio/disk src/audio/dummy
    src/cpuinfo src/dynapi src/events src/file src/filesystem/emscripten src/haptic
    src/haptic/dummy src/joystick src/joystick/emscripten src/joystick/virtual src/libm
    src/loadso/dlopen src/locale src/locale/emscripten src/main/dummy src/misc
    src/misc/emscripten src/power src/power/emscripten src/render src/render/opengles2
    src/render/software src/sensor src/sensor/dummy src/stdlib src/thread src/thread/generic
    src/timer src/timer/unix src/video src/video/emscripten src/video/dummy src/video/yuv2rgb"
  local d srcs=()
  for d in $dirs; do [[ -d $d ]] && srcs+=("$d"/*.c); done
  mkdir -p obj "$2/lib" "$2/include/SDL2"
  printf '%s\n' "${srcs[@]}" | xargs -P "$jobs" -I{} sh -c \
    'emcc -O2 -DNDEBUG -w -Iinclude -c "$1" -o "obj/$(echo "$1" | tr / _).o"' _ {}
  emar rcs "$2/lib/libSDL2.a" obj/*.o
  cp include/*.h "$2/include/SDL2/"
}

# The game hands the mixer decoded samples (AudioClip decodes WAV and Ogg itself), so only its
# mixing and WAV loading are built; its own stb_vorbis would also clash with the engine's copy.
build_mixer() { # src prefix
  mkdir -p obj "$2/lib" "$2/include/SDL2"
  printf '%s\n' src/*.c src/codecs/*.c | xargs -P "$jobs" -I{} sh -c \
    'emcc -O2 -DNDEBUG -w -DMUSIC_WAV -Iinclude -Isrc -Isrc/codecs -I"$2" -c "$1" \
       -o "obj/$(echo "$1" | tr / _).o"' _ {} "$SDL2_PREFIX/include/SDL2"
  emar rcs "$2/lib/libSDL2_mixer.a" obj/*.o
  cp include/SDL_mixer.h "$2/include/SDL2/"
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
