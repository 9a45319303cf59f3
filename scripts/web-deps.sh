#!/usr/bin/env bash
# Builds the libraries of the browser build from Debian's source packages with Debian's emscripten,
# into BUILD/deps (default build-web/deps): a writable compiler cache, the sources, and a prefix
# that cmake/web_deps.cmake reads. Each library is built once; delete its stamp to rebuild it.
# Emscripten's own ports are not used: they download from the network.
#
#   scripts/web-deps.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build-web}
case $build in /*) ;; *) build=$root/$build ;; esac
deps=$build/deps
src=$deps/src
prefix=$deps/prefix
jobs=${LC_JOBS:-$(nproc)}

bash scripts/deps.sh web

# apt-get source reads deb-src lines; add them for the archives the machine already uses.
need_deb_src() { ! grep -rqs '^\(Types: \)\?deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; }
if need_deb_src; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "apt-get source needs deb-src lines in /etc/apt/sources.list.d; run this once as root." >&2
    exit 1
  fi
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >/etc/apt/sources.list.d/debian-src.sources
  else
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >/etc/apt/sources.list.d/debian-src.list
  fi
  apt-get update -qq
fi

mkdir -p "$src" "$prefix/include" "$prefix/lib"

# Emscripten's cache is read-only as packaged: work on a copy of it.
export EM_CONFIG=$deps/emscripten.config
if [ ! -f "$deps/emcache/.copied" ]; then
  rm -rf "$deps/emcache"
  cp -a /usr/share/emscripten/cache "$deps/emcache"
  touch "$deps/emcache/.copied"
fi
sed -e "s|^FROZEN_CACHE.*|FROZEN_CACHE = False|" /usr/share/emscripten/.emscripten >"$EM_CONFIG.new"
printf "\nCACHE = '%s'\n" "$deps/emcache" >>"$EM_CONFIG.new"
mv "$EM_CONFIG.new" "$EM_CONFIG"
export NODE_PATH=/usr/share/nodejs  # acorn, for emcc's JS passes
# emcc checks its set-up and fills the cache's headers on first use; done here once, before any
# parallel build can race at it.
echo 'int main() { return 0; }' | em++ -x c++ -c - -o "$deps/check.o"

# fetch PKG: the upstream tarball of Debian's source package PKG, unpacked into $src/PKG.
# The security archive sometimes lacks a file it lists; then older versions are tried.
fetch() {
  local pkg=$1 dir=$src/$1
  [ -f "$dir/.unpacked" ] && return 0
  rm -rf "$dir" "$src/dl-$pkg"
  mkdir -p "$src/dl-$pkg"
  (
    cd "$src/dl-$pkg"
    if ! apt-get source --download-only -qq "$pkg" >/dev/null 2>&1; then
      for v in $(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -u -r); do
        rm -f ./*
        apt-get source --download-only -qq "$pkg=$v" >/dev/null 2>&1 && break
      done
    fi
  )
  local tarball
  tarball=$(ls "$src/dl-$pkg"/*.orig.tar.* 2>/dev/null | grep -v '\.asc$' | head -1 || true)
  if [ -z "$tarball" ]; then
    echo "web-deps: could not download the source of the Debian package $pkg" >&2
    exit 1
  fi
  mkdir -p "$dir"
  tar -xf "$tarball" -C "$dir" --strip-components=1
  rm -rf "$src/dl-$pkg"
  touch "$dir/.unpacked"
}

stamp() { [ -f "$prefix/.$1" ]; }
done_stamp() { touch "$prefix/.$1"; }

common_cmake=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF -Wno-dev)

if ! stamp zlib; then
  echo "== web deps: zlib"
  fetch zlib
  # Its CMake file wants Windows files the Debian tarball leaves out: compile the library directly.
  [ -f "$src/zlib/zconf.h" ] || cp "$src/zlib/zconf.h.included" "$src/zlib/zconf.h"
  mkdir -p "$src/zlib/bld"
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees \
    uncompr zutil; do
    emcc -O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$src/zlib/$f.c" -o "$src/zlib/bld/$f.o"
  done
  emar rcs "$src/zlib/bld/libz.a" "$src/zlib/bld/"*.o
  cp "$src/zlib/bld/libz.a" "$prefix/lib/"
  cp "$src/zlib/zlib.h" "$src/zlib/zconf.h" "$prefix/include/"
  done_stamp zlib
fi

if ! stamp png; then
  echo "== web deps: libpng"
  fetch libpng1.6
  emcmake cmake -S "$src/libpng1.6" -B "$src/libpng1.6/bld" "${common_cmake[@]}" -DPNG_SHARED=OFF -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=ON -DZLIB_INCLUDE_DIRS="$prefix/include" \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_LIBRARIES="$prefix/lib/libz.a" \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF >/dev/null
  cmake --build "$src/libpng1.6/bld" -j "$jobs" --target png_static >/dev/null
  cp "$src/libpng1.6/bld/libpng16.a" "$prefix/lib/libpng.a"
  cp "$src/libpng1.6/png.h" "$src/libpng1.6/pngconf.h" "$src/libpng1.6/bld/pnglibconf.h" "$prefix/include/"
  done_stamp png
fi

if ! stamp sdl2; then
  echo "== web deps: SDL2"
  fetch libsdl2
  emcmake cmake -S "$src/libsdl2" -B "$src/libsdl2/bld" "${common_cmake[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON \
    -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL2_DISABLE_SDL2MAIN=ON >/dev/null
  cmake --build "$src/libsdl2/bld" -j "$jobs" >/dev/null
  cmake --install "$src/libsdl2/bld" >/dev/null
  done_stamp sdl2
fi

if ! stamp freetype; then
  echo "== web deps: FreeType"
  fetch freetype
  emcmake cmake -S "$src/freetype" -B "$src/freetype/bld" "${common_cmake[@]}" -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_REQUIRE_ZLIB=ON -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" >/dev/null
  cmake --build "$src/freetype/bld" -j "$jobs" >/dev/null
  cmake --install "$src/freetype/bld" >/dev/null
  done_stamp freetype
fi

if ! stamp sdl2_ttf; then
  echo "== web deps: SDL_ttf"
  fetch libsdl2-ttf
  # Text is shaped by the game's own layout; no HarfBuzz.
  emcmake cmake -S "$src/libsdl2-ttf" -B "$src/libsdl2-ttf/bld" "${common_cmake[@]}" -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_INSTALL=ON \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2" -Dfreetype_DIR="$prefix/lib/cmake/freetype" >/dev/null
  cmake --build "$src/libsdl2-ttf/bld" -j "$jobs" >/dev/null
  cmake --install "$src/libsdl2-ttf/bld" >/dev/null
  done_stamp sdl2_ttf
fi

if ! stamp sdl2_mixer; then
  echo "== web deps: SDL_mixer"
  fetch libsdl2-mixer
  # The game's clips are WAV, which SDL_mixer reads itself: no codec libraries.
  emcmake cmake -S "$src/libsdl2-mixer" -B "$src/libsdl2-mixer/bld" "${common_cmake[@]}" -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_INSTALL=ON \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2" >/dev/null
  cmake --build "$src/libsdl2-mixer/bld" -j "$jobs" >/dev/null
  cmake --install "$src/libsdl2-mixer/bld" >/dev/null
  done_stamp sdl2_mixer
fi

if ! stamp bullet; then
  echo "== web deps: Bullet"
  fetch bullet
  emcmake cmake -S "$src/bullet" -B "$src/bullet/bld" "${common_cmake[@]}" -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_CPU_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF \
    -DBUILD_BULLET3=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON >/dev/null
  cmake --build "$src/bullet/bld" -j "$jobs" --target BulletDynamics BulletCollision LinearMath >/dev/null
  for lib in BulletDynamics BulletCollision LinearMath; do
    find "$src/bullet/bld" -name "lib$lib.a" -exec cp {} "$prefix/lib/" \;
  done
  mkdir -p "$prefix/include/bullet"
  (cd "$src/bullet/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  done_stamp bullet
fi

if ! stamp sqlite; then
  echo "== web deps: SQLite"
  fetch sqlite3
  # The amalgamation is generated from the source tree (a native configure and tclsh).
  mkdir -p "$src/sqlite3/bld"
  (cd "$src/sqlite3/bld" && ../configure --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c >/dev/null)
  # One connection on the main thread; the browser's file system has no locks to take.
  emcc -O2 -c "$src/sqlite3/bld/sqlite3.c" -o "$src/sqlite3/bld/sqlite3.o" -DSQLITE_THREADSAFE=0 \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_LOCKING_MODE=1
  emar rcs "$prefix/lib/libsqlite3.a" "$src/sqlite3/bld/sqlite3.o"
  cp "$src/sqlite3/bld/sqlite3.h" "$prefix/include/"
  done_stamp sqlite
fi

# Header-only libraries come from the Debian packages the desktop build uses.
for h in nlohmann glm; do
  [ -d "$prefix/include/$h" ] || cp -r "/usr/include/$h" "$prefix/include/$h"
done
echo "== web deps ready in $deps"
