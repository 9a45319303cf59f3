#!/usr/bin/env bash
# Installs the build into a scratch prefix and plays a scenario with the installed game: it must
# find its content and clips in the prefix, with no path of the build or source tree baked in.
set -euo pipefail
build=$1 scenario=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
# Moved after installing: a relocated prefix must work as well.
mv "$tmp/prefix" "$tmp/moved"
p=$tmp/moved
for f in bin/loosecargo share/applications/loosecargo.desktop share/icons/hicolor/scalable/apps/loosecargo.svg \
         share/loosecargo/content/scenes/F.json share/loosecargo/clips/click.wav; do
  [ -e "$p/$f" ] || { echo "not installed: $f"; exit 1; }
done
grep -q '^Exec=loosecargo$' "$p/share/applications/loosecargo.desktop"
grep -q '^Icon=loosecargo$' "$p/share/applications/loosecargo.desktop"
mkdir "$tmp/home"
cd "$tmp"
HOME="$tmp/home" XDG_DATA_HOME= SDL_AUDIODRIVER=dummy "$p/bin/loosecargo" --headless --data-dir "$tmp/data" \
  --script "$scenario" >out.txt 2>err.txt || { cat err.txt; exit 1; }
if grep -q "audio: no clip" err.txt; then cat err.txt; exit 1; fi
echo "installed game ran $scenario"
