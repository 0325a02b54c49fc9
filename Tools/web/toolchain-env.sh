# Settings every step of the browser build needs with Debian's emscripten 3.1.6 on Node.js 20.
# Sourced by the web build scripts.
# emscripten's link step requires its JavaScript modules from Debian's own node folder.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# Node 20's built-in fetch breaks emscripten's generated loader, so configure-time checks that run
# a compiled program would silently fail (every type-size check answering 9) without this flag.
export WEB_NODE_EMULATOR="/usr/bin/node;--no-experimental-fetch"
# Emscripten's own ports download from the internet: never let it reach for them.
export EMCC_SKIP_SANITY_CHECK=1
