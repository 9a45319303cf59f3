#!/usr/bin/env bash
# Fuzzes the scenario runner, the content loader and the store's open path with libFuzzer
# (clang from Debian), each for RUNS inputs (default 1,000,000), one after the other, in
# build-fuzz/. Not part of CI: it takes a long time. Inputs that crash, hang or trip a
# sanitizer are left as build-fuzz/artifacts/<target>/crash-* (or timeout-*, oom-*): add them
# to fuzz/corpus/<target>/ with the fix, and the suite replays them from then on.
#
#   scripts/fuzz.sh [RUNS] [TARGET...]      e.g. scripts/fuzz.sh 1000000 store content
#
# LC_FUZZ_JOBS=N splits each target's RUNS over N processes at once, sharing one corpus. The
# scenario target plays the level without its plain scenery and forks each input from a process
# that already ran the input's opening (see fuzz/fuzz_targets.cpp); it still runs the game's
# frames and level loads under the sanitizers, a few to tens of inputs a second per process.
# LC_FUZZ_VERBOSE=1 prints what each scenario input did (resumed or afresh, its status, output
# and errors): an input that stops at its first load tests nothing past it.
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
jobs=${LC_FUZZ_JOBS:-1}
status=0
for t in "${targets[@]}"; do
  work=build-fuzz/corpus/$t
  artifacts=$(pwd)/build-fuzz/artifacts/$t/
  logs=build-fuzz/logs/$t
  rm -rf "$logs"
  mkdir -p "$work" "$artifacts" "$logs"
  echo "== fuzzing $t for $runs inputs in $jobs process(es) (logs: $logs)"
  # Each process runs its share; libFuzzer's -jobs writes fuzz-<i>.log into the current folder.
  share=$(( (runs + jobs - 1) / jobs ))
  if (cd "$logs" && "$OLDPWD/build-fuzz/lc_fuzz_$t" -runs="$share" -jobs="$jobs" -workers="$jobs" -max_len=8192 \
      -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$artifacts" \
      "$OLDPWD/$work" "$OLDPWD/fuzz/corpus/$t" >"run.log" 2>&1); then
    :
  else
    echo "!! $t found a fault; see $logs and $artifacts" >&2
    status=1
  fi
  # libFuzzer prints into fuzz-<i>.log for each process of -jobs (run.log then repeats one of them).
  cat "$logs"/fuzz-*.log | awk -v t="$t" '/stat::number_of_executed_units/ {n += $2} /stat::peak_rss_mb/ {if ($2 > m) m = $2}
    END {printf "%s: %d inputs, peak %d MB per process\n", t, n, m}'
done
exit $status
