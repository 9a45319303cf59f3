#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test, when any is missing.
# `deps.sh fuzz` also installs clang and its libFuzzer runtime (scripts/fuzz.sh; not for CI).
# `deps.sh web` adds what the browser build and its test need (scripts/web-deps.sh).
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config
  libglm-dev nlohmann-json3-dev libsqlite3-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libepoxy-dev libbullet-dev libpng-dev libfontconfig-dev
  fonts-dejavu-core fonts-wqy-microhei xvfb xauth
)
if [ "${1:-}" = "fuzz" ]; then
  PACKAGES+=(clang libclang-rt-14-dev)
elif [ "${1:-}" = web ]; then
  PACKAGES+=(emscripten dpkg-dev tcl chromium nodejs)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  echo "Installing: ${missing[*]}"
  sudo DEBIAN_FRONTEND=noninteractive apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "These Debian packages are missing: ${missing[*]}" >&2
  echo "Install them with:  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
