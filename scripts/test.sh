#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice (the CMake presets CI uses): an
# optimized build with the layers checked by the linker (build/) and an AddressSanitizer +
# UndefinedBehaviorSanitizer build (build-asan/). Warnings are errors in both. The optimized
# suite also builds the browser version (its libraries from Debian's sources, into build/web)
# and plays it in headless Chromium; a missing browser tool fails it instead of skipping it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh web
export LC_WEB_TEST_REQUIRED=1

jobs=$(nproc)
export SDL_AUDIODRIVER=dummy
# No __tls_get_addr tracking: with the GL driver's libraries loaded, LeakSanitizer's exit scan
# read a stale dynamic TLS range and crashed ("Tracer caught signal 11") in about one run of three
# of a renderer test; the ci-asan preset says the same.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_suite() {
  local preset=$1
  shift
  echo "== building $preset"
  cmake --preset "$preset" "$@" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== testing $preset"
  ctest --preset "$preset" -j "$jobs"
}

run_suite ci -DLC_WEB_TEST=ON
run_suite ci-asan
echo "== both builds passed"
