#!/usr/bin/env bash
# Builds the browser version of the game into build/web (index.html, index.js, index.wasm and
# index.data, the packaged resources): installs what it needs, builds the libraries once from
# Debian's source packages into build/web-deps, then the game with emscripten.
#   Tools/web/build.sh           (JOBS=N for the parallel jobs; POTIONSHOP_WEB_DEPS=DIR for the cache)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
jobs=${JOBS:-$(nproc)}

"$root/Tools/install-deps.sh" web

# The libraries are built once into build/web-deps. The cache notes the scripts that built it
# (their hash), so a change to any of them builds the libraries anew.
key=$(cat "$here/build-deps.sh" "$here/toolchain-env.sh" "$here/sdl2-checks.cmake" | sha256sum | cut -c1-16)
deps=${POTIONSHOP_WEB_DEPS:-$root/build/web-deps}
if [ -d "$deps/prefix" ] && [ "$(cat "$deps/key" 2>/dev/null)" != "$key" ]; then
  echo "build-web: the library scripts changed; building the libraries anew"
  rm -rf "$deps/prefix" "$deps"/build-*
fi
mkdir -p "$deps"
echo "$key" >"$deps/key"
start=$(date +%s)
JOBS=$jobs "$here/build-deps.sh" "$deps"
echo "build-web: libraries ready in $(( $(date +%s) - start )) s"

. "$here/toolchain-env.sh"
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
emcmake cmake -S "$root" -B "$root/build/web-build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DPOTIONSHOP_TESTS=OFF \
  -DPOTIONSHOP_WEB_PREFIX="$deps/prefix" -DPOTIONSHOP_WEB_OUTPUT="$root/build/web" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$WEB_NODE_EMULATOR" >"$root/build/web-configure.log" 2>&1 \
  || { tail -n 40 "$root/build/web-configure.log" >&2; exit 1; }
cmake --build "$root/build/web-build" -j "$jobs" --target potionshop
echo "build-web: $(du -sh "$root/build/web" | cut -f1) in build/web ($(( $(date +%s) - start )) s in all)"
