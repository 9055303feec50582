#!/usr/bin/env bash
# The app for a phone's browser. Everything is built from Debian 12 packages: Debian's emscripten, and SDL2,
# SDL2_ttf with FreeType, SDL2_image (its built-in PNG reader), Box2D, libyaml and SQLite compiled from
# Debian's source packages. Nothing is fetched but through apt, so a rebuild from the same sources gives the
# same files.
#
#   scripts/web.sh             builds build-web/: the page, the wasm and its data, the manifest and icons,
#                              and the service worker that lets the app start offline
#   scripts/web.sh serve [N]   serves build-web/ on http://localhost:N (8080 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-web
deps=$out/deps
prefix=$deps/prefix
jobs=${MENTOREL_JOBS:-$(nproc)}

if [ "${1:-build}" = serve ]; then
  port=${2:-8080}
  [ -f "$out/index.html" ] || { echo "web: build first (scripts/web.sh)" >&2; exit 1; }
  echo "web: serving $out on http://localhost:$port"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out"
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi

# Source packages come through apt: add deb-src next to the machine's Debian deb entries, in the form they
# are written in (deb822 .sources files or the one-line sources.list); other archives are left alone.
enable_deb_src() {
  if apt-get source --print-uris -qq libyaml > /dev/null 2>&1; then return; fi
  echo "web: enabling deb-src for the source packages"
  local changed=0
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    if grep -q '^Types: deb$' "$f" && grep -q '^URIs:.*debian' "$f"; then
      "${as_root[@]}" sed -i 's/^Types: deb$/Types: deb deb-src/' "$f"
      changed=1
    fi
  done
  if [ -f /etc/apt/sources.list ] && grep -q '^deb .*debian' /etc/apt/sources.list; then
    grep '^deb .*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      "${as_root[@]}" tee /etc/apt/sources.list.d/mentorel-deb-src.list > /dev/null
    changed=1
  fi
  ((changed)) || { echo "web: no deb entry in the apt sources to add deb-src to" >&2; exit 1; }
  "${as_root[@]}" apt-get update -qq
}

scripts/packages.sh emscripten python3 tcl build-essential cmake pkg-config xz-utils fonts-dejavu-core \
  fonts-dejavu-extra

# Source package -> the directory its upstream tarball unpacks to.
declare -A sources=(
  [libsdl2]=SDL2-2.26.5 [libsdl2-ttf]=SDL2_ttf-2.20.1 [libsdl2-image]=SDL2_image-2.6.3
  [freetype]=freetype-2.12.1 [box2d]=box2d-2.4.1 [libyaml]=libyaml-0.2.5 [sqlite3]=sqlite3-3.40.1
)
mkdir -p "$deps/src" "$deps/build" "$prefix"
cd "$deps/src"
need=()
for pkg in "${!sources[@]}"; do [ -d "${sources[$pkg]}" ] || need+=("$pkg"); done
if ((${#need[@]})); then
  enable_deb_src
  echo "web: fetching the source packages ${need[*]}"
  apt-get source -qq --download-only "${need[@]}"
  for pkg in "${need[@]}"; do
    # Only the upstream tarball is needed; Debian's packaging (its .debian.tar) builds for the desktop.
    tarball=$(ls "${pkg}"_*.orig.tar.* | grep -v -- '-www\|-ft2demos\|-ft2docs\|\.asc$' | head -1)
    tar xf "$tarball"
    [ -d "${sources[$pkg]}" ] || { echo "web: $tarball did not unpack to ${sources[$pkg]}" >&2; exit 1; }
  done
  ls ./*.dsc | sed 's/\.dsc$//; s/^\.\///' > "$deps/versions.txt"
fi

# The emscripten package ships its libraries prebuilt and frozen; a cache of our own is not needed.
cmake_web() {  # name source-dir cmake-options...
  local name=$1 src=$2
  shift 2
  if [ -f "$deps/build/$name.done" ]; then return; fi
  echo "web: building $name"
  emcmake cmake -S "$src" -B "$deps/build/$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" > /dev/null
  cmake --build "$deps/build/$name" -j "$jobs" > /dev/null
  cmake --install "$deps/build/$name" > /dev/null
  touch "$deps/build/$name.done"
}
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
# emscripten's JavaScript tools use Debian's node modules (node-acorn), wherever node itself comes from.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

cmake_web sdl2 "${sources[libsdl2]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF
cmake_web freetype "${sources[freetype]}" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_web sdl2_ttf "${sources[libsdl2-ttf]}" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
cmake_web sdl2_image "${sources[libsdl2-image]}" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_AVIF=OFF \
  -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF \
  -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
cmake_web box2d "${sources[box2d]}" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF

# libyaml and SQLite: a few C files each, compiled directly, with the pkg-config and CMake entries the app
# looks for.
if [ ! -f "$deps/build/yaml.done" ]; then
  echo "web: building libyaml"
  mkdir -p "$deps/build/yaml" "$prefix/include" "$prefix/lib/pkgconfig"
  y=$deps/src/${sources[libyaml]}
  (cd "$deps/build/yaml" && for c in "$y"/src/*.c; do
     emcc -O2 -DYAML_VERSION_MAJOR=0 -DYAML_VERSION_MINOR=2 -DYAML_VERSION_PATCH=5 \
       '-DYAML_VERSION_STRING="0.2.5"' -DYAML_DECLARE_STATIC -I"$y/include" -c "$c" -o "$(basename "$c" .c).o"
   done && emar rcs "$prefix/lib/libyaml.a" ./*.o)
  cp "$y/include/yaml.h" "$prefix/include/"
  printf 'prefix=%s\nName: yaml\nDescription: libyaml\nVersion: 0.2.5\nCflags: -I${prefix}/include -DYAML_DECLARE_STATIC\nLibs: -L${prefix}/lib -lyaml\n' \
    "$prefix" > "$prefix/lib/pkgconfig/yaml-0.1.pc"
  touch "$deps/build/yaml.done"
fi
if [ ! -f "$deps/build/sqlite.done" ]; then
  echo "web: building SQLite"
  mkdir -p "$deps/build/sqlite"
  # The single-file form of SQLite is generated from the source tree by its own (native) tools.
  (cd "$deps/build/sqlite" && "$deps/src/${sources[sqlite3]}/configure" --disable-tcl > /dev/null &&
     make -j "$jobs" sqlite3.c > /dev/null &&
     emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_DEPRECATED \
       -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_WAL -c sqlite3.c -o sqlite3.o && emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o)
  cp "$deps/build/sqlite/sqlite3.h" "$prefix/include/"
  touch "$deps/build/sqlite.done"
fi

# The app itself.
cd "$root"
emcmake cmake -S . -B "$out/cmake" -DCMAKE_BUILD_TYPE=Release -DCMAKE_FIND_ROOT_PATH="$prefix" \
  -DCMAKE_PREFIX_PATH="$prefix" -DMENTOREL_BENCH=OFF -DMENTOREL_WEB_OUT="$out" > /dev/null
cmake --build "$out/cmake" -j "$jobs" --target mentorel_web

# The page and what the service worker keeps for offline starts.
cp web/index.html web/manifest.webmanifest web/mentorel.css web/page.js "$out/"
mkdir -p "$out/icons"
cp web/icons/*.png "$out/icons/"
cd "$out"
files=(index.html manifest.webmanifest mentorel.css page.js mentorel.js mentorel.wasm mentorel.data icons/*.png)
version=$(cat "${files[@]}" | sha256sum | cut -c1-16)
{
  echo "// Written by scripts/web.sh: the files of this build, kept for offline starts."
  echo "const BUILD = '$version';"
  printf 'const FILES = ['
  printf "'./%s', " "${files[@]}"
  echo "'./'];"
  cat "$root/web/sw.js"
} > sw.js
echo "web: built $out ($(du -ch "${files[@]}" | tail -1 | cut -f1) uncompressed)"
