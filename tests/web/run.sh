#!/usr/bin/env bash
# Builds the browser version into WEB_DIR and plays it in headless Chromium (play_test.mjs).
# Exits 77 (skipped) when emscripten, node or Chromium is missing, unless LC_WEB_TEST_REQUIRED=1.
set -uo pipefail
web=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
missing=()
command -v emcc >/dev/null || missing+=(emscripten)
command -v node >/dev/null || missing+=(nodejs)
command -v chromium >/dev/null || [ -n "${LC_CHROMIUM:-}" ] || missing+=(chromium)
if [ ${#missing[@]} -gt 0 ]; then
  echo "web test: missing ${missing[*]}; install them with: sudo scripts/deps.sh web" >&2
  [ "${LC_WEB_TEST_REQUIRED:-0}" = 1 ] && exit 1
  exit 77
fi
mkdir -p "$web"
echo "== building the browser version in $web (log: $web/build.log)"
n=$(nproc)
if ! LC_JOBS=${LC_JOBS:-$((n < 4 ? n : 4))} bash "$root/scripts/web.sh" "$web" >"$web/build.log" 2>&1; then
  echo "web test: the browser build failed; the end of $web/build.log:" >&2
  tail -40 "$web/build.log" >&2
  exit 1
fi
echo "== playing it in headless Chromium"
# A hung browser must not hold CI: the test ends after 15 minutes whatever happens.
timeout --kill-after=10 900 node "$root/tests/web/play_test.mjs" "$web" "$web/shots"
status=$?
[ $status -eq 124 ] && echo "web test: timed out after 900 s" >&2
exit $status
