#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice (the CMake presets CI uses): an
# optimized build with the layers checked by the linker (build/) and an AddressSanitizer +
# UndefinedBehaviorSanitizer build (build-asan/). Warnings are errors in both.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh web  # the browser build's tools too: the release suite builds and plays it

jobs=$(nproc)
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LC_WEB_TEST_REQUIRED=1  # here a missing browser or compiler fails the web test

run_suite() {
  local preset=$1
  echo "== building $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== testing $preset"
  ctest --preset "$preset" -j "$jobs"
}

run_suite ci
run_suite ci-asan
echo "== both builds passed"
