#!/usr/bin/env bash
# Builds the libraries of the browser version from Debian's own source packages with Debian's
# emscripten, once: each library leaves a stamp in the prefix and is skipped on later runs.
# Libraries that do not need one another are built at the same time: their configure steps run
# one small compile-and-link check after another, so side by side they finish much sooner.
#   Tools/web/build-deps.sh [DIR]    (default build/web-deps; the libraries go to DIR/prefix)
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

fetch() {  # source package
  local package=$1
  if ! ls "$src"/"$package"_*.dsc >/dev/null 2>&1; then
    (cd "$src" && apt-get source --download-only "$package" >/dev/null 2>&1) || {
      echo "build-deps: cannot download the source package $package (are deb-src entries for bookworm configured?)" >&2
      exit 1
    }
  fi
}
unpack() {  # source package, directory its upstream tarball creates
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
failed() {  # name: the end of its log, then stop
  echo "build-deps: $1 failed; the end of $deps/build-$1.log:" >&2
  tail -n 30 "$deps/build-$1.log" >&2
  return 1
}

# Static libraries only, optimised, without their tests, samples, tools or documentation.
cmake_lib() {  # name, source dir, cmake args...
  local name=$1 dir=$2; shift 2
  built "$name" && return 0
  echo "build-deps: $name"
  local log=$deps/build-$name.log
  {
    emcmake cmake -S "$src/$dir" -B "$deps/build-$name" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
      -DBUILD_SHARED_LIBS=OFF -DCMAKE_CROSSCOMPILING_EMULATOR="$WEB_NODE_EMULATOR" "$@" &&
      cmake --build "$deps/build-$name" -j "$jobs" &&
      cmake --install "$deps/build-$name"
  } >"$log" 2>&1 || failed "$name"
  mark "$name"
}

# SDL2's configure runs some 160 compile-and-link checks one after another, minutes with emcc. The
# answers Debian's emscripten gives are kept in sdl2-checks.cmake and preloaded; with another
# emscripten the checks run, and their answers are written beside the build to be kept instead.
sdl2() {
  local checks=() version
  version=$(emcc --version | head -n 1)
  head -n 1 "$here/sdl2-checks.cmake" | grep -qF "$version" && checks=(-C "$here/sdl2-checks.cmake")
  cmake_lib sdl2 SDL2-2.26.5 "${checks[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  if [ ${#checks[@]} -eq 0 ] && [ ! -f "$deps/sdl2-checks.cmake" ]; then
    {
      echo "# SDL2 2.26.5's configure checks as $version answers them (Tools/web/build-deps.sh)."
      grep -E '^(HAVE_[A-Za-z0-9_]*|LIBC_IS_GLIBC|STDC_HEADERS):INTERNAL=' "$deps/build-sdl2/CMakeCache.txt" | sort |
        sed -E 's/^([^:]*):INTERNAL=(.*)$/set(\1 "\2" CACHE INTERNAL "")/'
    } >"$deps/sdl2-checks.cmake"
    echo "build-deps: SDL2's checks ran with another emscripten; $deps/sdl2-checks.cmake holds their answers"
  fi
}
freetype() {
  cmake_lib freetype freetype-2.12.1 -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
sdl2_ttf() {
  cmake_lib sdl2_ttf SDL2_ttf-2.20.1 -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
}
# PNG through the bundled stb_image, SVG through the bundled nanosvg: no further libraries.
sdl2_image() {
  cmake_lib sdl2_image SDL2_image-2.6.3 -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
    -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF
  # Its installed CMake package asks for libpng even when stb reads the PNGs: not with stb.
  sed -i 's/if(SDL2IMAGE_PNG AND NOT SDL2IMAGE_VENDORED/if(SDL2IMAGE_PNG AND NOT SDL2IMAGE_BACKEND_STB AND NOT SDL2IMAGE_VENDORED/' \
    "$prefix/lib/cmake/SDL2_image/SDL2_imageConfig.cmake"
}
# OGG through the bundled stb_vorbis, WAV built in: no further libraries.
sdl2_mixer() {
  cmake_lib sdl2_mixer SDL2_mixer-2.6.2 -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON
}
bullet() {
  cmake_lib bullet bullet3-3.24 -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET3=OFF -DBUILD_PYBULLET=OFF \
    -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
}
# SQLite: the amalgamation is generated natively (tclsh), then compiled once with emcc.
sqlite() {
  built sqlite && return 0
  echo "build-deps: sqlite"
  local amalgamation=$deps/build-sqlite
  mkdir -p "$amalgamation"
  {
    if [ ! -f "$amalgamation/sqlite3.c" ]; then
      (cd "$amalgamation" && "$src/sqlite3-3.40.1/configure" --disable-tcl && make sqlite3.c)
    fi &&
      emcc -O2 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -c "$amalgamation/sqlite3.c" -o "$amalgamation/sqlite3.o" &&
      emar rcs "$prefix/lib/libsqlite3.a" "$amalgamation/sqlite3.o" &&
      cp "$amalgamation/sqlite3.h" "$prefix/include/"
  } >"$deps/build-sqlite.log" 2>&1 || failed sqlite
  mark sqlite
}
# tinygltf: its one source file with Debian's header (the one the desktop build uses), without
# stb: the engine hands it its own picture loader (pictures stay encoded) and writes none.
tinygltf() {
  built tinygltf && return 0
  echo "build-deps: tinygltf"
  local dir=$deps/build-tinygltf
  mkdir -p "$dir/include/nlohmann"
  {
    cp /usr/include/tiny_gltf.h "$prefix/include/" &&
      cp -r /usr/include/nlohmann/. "$dir/include/nlohmann/" &&
      cp "$src/tinygltf-2.7.0/tiny_gltf.cc" "$dir/" &&  # beside it, its own header would win
      em++ -O2 -std=c++17 -fexceptions -DTINYGLTF_NO_STB_IMAGE -DTINYGLTF_NO_STB_IMAGE_WRITE -I"$prefix/include" \
        -I"$dir/include" -c "$dir/tiny_gltf.cc" -o "$dir/tiny_gltf.o" &&
      emar rcs "$prefix/lib/libtinygltf.a" "$dir/tiny_gltf.o"
  } >"$deps/build-tinygltf.log" 2>&1 || failed tinygltf
  mark tinygltf
}

# The sources first, one download after another.
unpack libsdl2 SDL2-2.26.5
unpack freetype freetype-2.12.1
unpack libsdl2-ttf SDL2_ttf-2.20.1
unpack libsdl2-image SDL2_image-2.6.3
unpack libsdl2-mixer SDL2_mixer-2.6.2
unpack bullet bullet3-3.24
unpack sqlite3 sqlite3-3.40.1
unpack tinygltf tinygltf-2.7.0

# Runs the named builds side by side; fails when any of them failed.
together() {
  local pids=() status=0
  for build in "$@"; do
    "$build" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  return $status
}
together sdl2 freetype bullet sqlite tinygltf
together sdl2_ttf sdl2_image sdl2_mixer

# Header-only libraries come from the Debian packages the desktop build uses (glm, nlohmann-json,
# tweeny); the browser build sees them through the prefix and nothing else of /usr/include.
for header in glm nlohmann tweeny; do
  [ -e "$prefix/include/$header" ] || ln -s "/usr/include/$header" "$prefix/include/$header"
done
# So does Khronos' list of the GL entry points the engine loads (glcorearb.h, from libgl-dev).
mkdir -p "$prefix/include/GL"
[ -e "$prefix/include/GL/glcorearb.h" ] || ln -s /usr/include/GL/glcorearb.h "$prefix/include/GL/glcorearb.h"

# CMake packages for what the prefix holds without one, under the names the desktop build finds.
config() {  # package name, body
  mkdir -p "$prefix/lib/cmake/$1"
  printf '%s\n' "$2" >"$prefix/lib/cmake/$1/$1Config.cmake"
}
config glm 'if(NOT TARGET glm::glm)
  add_library(glm::glm INTERFACE IMPORTED)
  set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "'"$prefix"'/include")
endif()'
config nlohmann_json 'if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "'"$prefix"'/include")
endif()'
config TinyGLTF 'if(NOT TARGET TinyGLTF::TinyGLTF)
  add_library(TinyGLTF::TinyGLTF STATIC IMPORTED)
  set_target_properties(TinyGLTF::TinyGLTF PROPERTIES IMPORTED_LOCATION "'"$prefix"'/lib/libtinygltf.a"
    INTERFACE_INCLUDE_DIRECTORIES "'"$prefix"'/include"
    INTERFACE_COMPILE_DEFINITIONS "TINYGLTF_NO_STB_IMAGE;TINYGLTF_NO_STB_IMAGE_WRITE")
endif()'

echo "build-deps: done in $prefix"
