#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly + WebGL 2) into BUILD_DIR (default build-web):
# the libraries from Debian's sources first (scripts/web-deps.sh, once), then the game from the
# same CMake files as the desktop build. Serve BUILD_DIR over HTTP and open index.html.
#
#   scripts/web.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-web}
case $build in /*) ;; *) build=$(pwd)/$build ;; esac
jobs=${LC_JOBS:-$(nproc)}

bash scripts/web-deps.sh "$build"
export EM_CONFIG=$build/deps/emscripten.config NODE_PATH=/usr/share/nodejs
# Build-time tools (the clip synthesizer) run under node; emcmake's default node flags are for
# older versions of node.
emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLC_WEB_DEPS="$build/deps/prefix" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" >/dev/null
cmake --build "$build" -j "$jobs" --target loosecargo
echo "== the web build is in $build: serve it, e.g.  python3 -m http.server -d $build 8000,"
echo "   then open http://localhost:8000/"
