#!/bin/sh
# Instructions per 0.02 s frame of the driving level, through the engine and in bare Bullet, with
# the level's own traffic (0) and about 40 cars (1): callgrind counts only the measured calls
# (lc_bench's measuredStep / measuredBareStep, 300 of each), so the figures hold on a loaded
# machine. "bullet step" is the inclusive cost of Bullet's simulation step (the truck's wheel
# rays included; the rays cast between steps are not).
# usage: tools/bench/level_instructions.sh BUILD_DIR [OUT_DIR]
set -eu
build=${1:?usage: $0 BUILD_DIR [OUT_DIR]}
out=${2:-$build/callgrind}
mkdir -p "$out"
steps=300
printf '%-28s %14s %14s\n' benchmark "instr/frame" "bullet step"
for case in BM_LevelStep/0 BM_LevelStep/1 BM_LevelStepBareBullet/0 BM_LevelStepBareBullet/1; do
    file="$out/$(echo "$case" | tr / _).cg"
    valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*measuredStep*' \
        --toggle-collect='*measuredBareStep*' --callgrind-out-file="$file" \
        "$build/lc_bench" --benchmark_filter="^$case/" >/dev/null 2>&1
    total=$(callgrind_annotate "$file" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1; exit}')
    bullet=$(callgrind_annotate --inclusive=yes "$file" 2>/dev/null |
        awk '/btDiscreteDynamicsWorld::stepSimulation/ && !/=>/ {gsub(",", "", $1); print $1; exit}')
    bullet=${bullet:-0}
    printf '%-28s %14d %14d\n' "$case" $((total / steps)) $((bullet / steps))
done
