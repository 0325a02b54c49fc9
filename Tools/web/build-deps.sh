#!/usr/bin/env bash
# Builds the libraries of the browser version from Debian's own source packages with Debian's
# emscripten, once: each library leaves a stamp in the prefix and is skipped on later runs.
#   Tools/web/build-deps.sh [PREFIX]    (default build/web-deps)
# Needs the packages that Tools/install-deps.sh installs for the web build (emscripten, tcl,
# dpkg-dev) and deb-src entries for bookworm, which it adds when run as root.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
deps=${1:-$root/build/web-deps}
mkdir -p "$deps"
deps=$(cd "$deps" && pwd)
src=$deps/src
prefix=$deps/prefix
jobs=${JOBS:-$(nproc)}
mkdir -p "$src" "$prefix/lib" "$prefix/include"

. "$here/toolchain-env.sh"

# Source package -> the directory its upstream tarball unpacks to.
fetch() {
  local package=$1
  if ! ls "$src"/"$package"_*.dsc >/dev/null 2>&1; then
    (cd "$src" && apt-get source --download-only "$package" >/dev/null 2>&1) || {
      echo "build-deps: cannot download the source package $package (are deb-src entries for bookworm configured?)" >&2
      exit 1
    }
  fi
}
unpack() {  # package, directory the upstream tarball creates
  local package=$1 dir=$2
  fetch "$package"
  if [ ! -d "$src/$dir" ]; then
    local tarball
    tarball=$(ls "$src"/"$package"_*.orig.tar.* | grep -v -- '-ft2\|-www' | head -n 1)
    tar -C "$src" -xf "$tarball"
  fi
}
built() { [ -f "$prefix/.stamp-$1" ]; }
mark() { touch "$prefix/.stamp-$1"; }

cmake_lib() {  # name, source dir, cmake args...
  local name=$1 dir=$2; shift 2
  built "$name" && return 0
  echo "build-deps: $name"
  emcmake cmake -S "$src/$dir" -B "$deps/build-$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_CROSSCOMPILING_EMULATOR="$WEB_NODE_EMULATOR" "$@" >"$deps/build-$name.log" 2>&1 \
    || { tail -n 30 "$deps/build-$name.log" >&2; exit 1; }
  cmake --build "$deps/build-$name" -j "$jobs" >>"$deps/build-$name.log" 2>&1 \
    || { tail -n 30 "$deps/build-$name.log" >&2; exit 1; }
  cmake --install "$deps/build-$name" >>"$deps/build-$name.log" 2>&1
  mark "$name"
}

unpack libsdl2 SDL2-2.26.5
cmake_lib sdl2 SDL2-2.26.5 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF

unpack freetype freetype-2.12.1
cmake_lib freetype freetype-2.12.1 -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

unpack libsdl2-ttf SDL2_ttf-2.20.1
cmake_lib sdl2_ttf SDL2_ttf-2.20.1 -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF

# PNG through the bundled stb_image, SVG through the bundled nanosvg: no further libraries.
unpack libsdl2-image SDL2_image-2.6.3
cmake_lib sdl2_image SDL2_image-2.6.3 -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF

# OGG through the bundled stb_vorbis, WAV built in: no further libraries.
unpack libsdl2-mixer SDL2_mixer-2.6.2
cmake_lib sdl2_mixer SDL2_mixer-2.6.2 -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON

unpack bullet bullet3-3.24
cmake_lib bullet bullet3-3.24 -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET3=OFF -DBUILD_PYBULLET=OFF \
  -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF

# SQLite: the amalgamation is generated natively (tclsh), then compiled once with emcc.
unpack sqlite3 sqlite3-3.40.1
if ! built sqlite; then
  echo "build-deps: sqlite"
  amalgamation=$deps/build-sqlite
  mkdir -p "$amalgamation"
  if [ ! -f "$amalgamation/sqlite3.c" ]; then
    (cd "$amalgamation" && "$src/sqlite3-3.40.1/configure" --disable-tcl >/dev/null && make sqlite3.c >/dev/null)
  fi
  emcc -O2 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -c "$amalgamation/sqlite3.c" -o "$amalgamation/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$amalgamation/sqlite3.o"
  cp "$amalgamation/sqlite3.h" "$prefix/include/"
  mark sqlite
fi
echo "build-deps: done in $prefix"
