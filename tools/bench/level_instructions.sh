#!/bin/sh
# Instructions per 0.02 s frame of the driving level, through the engine and in bare Bullet, with
# the level's own traffic (0) and about 40 cars (1): callgrind counts only the measured calls
# (lc_bench's measuredStep / measuredBareStep, 300 of each), so the figures hold on a loaded
# machine. "bullet step" is the inclusive cost of Bullet's simulation step (the truck's wheel
# rays included; the rays cast between steps are not).
# Several build folders (an old and a new one, say) are measured one after the other in the
# same run, each with its own ratios.
# usage: tools/bench/level_instructions.sh BUILD_DIR [BUILD_DIR...]   (OUT_DIR from $LC_CALLGRIND_OUT)
set -eu
[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [BUILD_DIR...]" >&2; exit 2; }
steps=300
total_of() { callgrind_annotate "$1" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1; exit}'; }
bullet_of() {
    b=$(callgrind_annotate --inclusive=yes "$1" 2>/dev/null |
        awk '/btDiscreteDynamicsWorld::stepSimulation/ && !/=>/ {gsub(",", "", $1); print $1; exit}')
    echo "${b:-0}"
}
for build in "$@"; do
    out=${LC_CALLGRIND_OUT:-$build/callgrind}
    mkdir -p "$out"
    echo "== $build"
    printf '%-28s %14s %14s\n' benchmark "instr/frame" "bullet step"
    for case in BM_LevelStep/0 BM_LevelStep/1 BM_LevelStepBareBullet/0 BM_LevelStepBareBullet/1; do
        file="$out/$(echo "$case" | tr / _).cg"
        # A copied build finds its own libraries before the ones it was linked against.
        LD_LIBRARY_PATH="$build/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
            valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*measuredStep*' \
            --toggle-collect='*measuredBareStep*' --callgrind-out-file="$file" \
            "$build/lc_bench" --benchmark_filter="^$case/" >/dev/null 2>&1
        printf '%-28s %14d %14d\n' "$case" $(($(total_of "$file") / steps)) $(($(bullet_of "$file") / steps))
    done
    for arg in 0 1; do
        e=$(total_of "$out/BM_LevelStep_$arg.cg")
        b=$(total_of "$out/BM_LevelStepBareBullet_$arg.cg")
        awk -v e="$e" -v b="$b" -v a="$arg" 'BEGIN { printf "ratio engine / bare Bullet, arg %s: %.3fx\n", a, e / b }'
    done
done
