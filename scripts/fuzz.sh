#!/usr/bin/env bash
# Fuzzes the scenario runner, the content loader and the store's open path with libFuzzer
# (clang from Debian), each for RUNS inputs (default 1,000,000), one after the other, in
# build-fuzz/. Not part of CI: it takes a long time. Inputs that crash, hang or trip a
# sanitizer are left as build-fuzz/artifacts/<target>/crash-* (or timeout-*, oom-*): add them
# to fuzz/corpus/<target>/ with the fix, and the suite replays them from then on.
#
#   scripts/fuzz.sh [RUNS] [TARGET...]      e.g. scripts/fuzz.sh 1000000 store content
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh fuzz

runs=${1:-1000000}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(scenario content store)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLC_FUZZ=ON \
  -DLC_BUILD_TESTS=OFF -DLC_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "${LC_JOBS:-4}" --target $(printf 'lc_fuzz_%s ' "${targets[@]}")

export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for t in "${targets[@]}"; do
  work=build-fuzz/corpus/$t
  artifacts=build-fuzz/artifacts/$t/
  mkdir -p "$work" "$artifacts"
  echo "== fuzzing $t for $runs inputs (log: build-fuzz/$t.log)"
  if build-fuzz/lc_fuzz_$t -runs="$runs" -max_len=8192 -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="$artifacts" "$work" "fuzz/corpus/$t" >"build-fuzz/$t.log" 2>&1; then
    grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "build-fuzz/$t.log" || true
  else
    echo "!! $t found a fault; see build-fuzz/$t.log and $artifacts" >&2
    status=1
  fi
done
exit $status
