#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the game and the tests need, when any are missing.
# As root it installs them; otherwise it prints the one command to run and fails.
#   Tools/install-deps.sh        the desktop build, the game and its tests
#   Tools/install-deps.sh web    also the browser build: emscripten, the tools that build its
#                                libraries from Debian's source packages, and the browser test's npm
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libglm-dev nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev
  libbullet-dev libtweeny-dev libcpp-httplib-dev libtinygltf-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool openbox x11-utils libgl1-mesa-dri libegl-mesa0 libegl-dev libgles-dev
  chromium
)

if [ "${1:-}" = "web" ]; then
  packages+=(emscripten tcl dpkg-dev)
  # Node and npm may come from elsewhere (a newer Node.js); only ask Debian for them when absent.
  command -v node >/dev/null 2>&1 || packages+=(nodejs)
  command -v npm >/dev/null 2>&1 || packages+=(npm)
  # The libraries are built from Debian's source packages, so apt needs the source entries.
  sources=/etc/apt/sources.list.d/potionshop-src.sources
  if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
    if [ "$(id -u)" -eq 0 ]; then
      cat >"$sources" <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
      apt-get update -qq
    else
      echo "The browser build needs deb-src entries for bookworm (e.g. $sources). Add them as root." >&2
      exit 1
    fi
  fi
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing Debian packages. Install them with:" >&2
  echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
