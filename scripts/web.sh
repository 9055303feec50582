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

scripts/packages.sh emscripten python3 python3-fonttools dpkg-dev tcl build-essential cmake pkg-config xz-utils \
  fonts-dejavu-core fonts-dejavu-extra

# The source packages, each unpacked by dpkg-source into a directory of its own name with Debian's patches
# applied (their security fixes among them), and the upstream version each must be.
declare -A upstream=(
  [libsdl2]=2.26.5 [libsdl2-ttf]=2.20.1 [libsdl2-image]=2.6.3 [freetype]=2.12.1 [box2d]=2.4.1
  [libyaml]=0.2.5 [sqlite3]=3.40.1
)
mkdir -p "$deps/src" "$deps/build" "$prefix"
cd "$deps/src"
need=()
for pkg in "${!upstream[@]}"; do [ -f "$pkg/debian/changelog" ] || need+=("$pkg"); done
if ((${#need[@]})); then
  enable_deb_src
  echo "web: fetching the source packages ${need[*]}"
  apt-get source -qq --download-only "${need[@]}"
  for pkg in "${need[@]}"; do
    dsc=$(ls "${pkg}"_*.dsc | tail -1)
    case $(sed -n 's/^Version: //p' "$dsc") in
      *"${upstream[$pkg]}"*) ;;
      *) echo "web: $dsc is not of upstream version ${upstream[$pkg]}" >&2; exit 1 ;;
    esac
    rm -rf "$pkg"
    dpkg-source --no-copy -x "$dsc" "$pkg" > /dev/null
  done
fi
# Which sources this build is made from: each package's Debian version and the patches applied to it.
for pkg in $(printf '%s\n' "${!upstream[@]}" | sort); do
  version=$(dpkg-parsechangelog -l "$pkg/debian/changelog" -S Version)
  series=$pkg/debian/patches/series
  patches=none
  if [ -f "$series" ]; then
    patches=$(sed 's/#.*//; /^[[:space:]]*$/d; s/[[:space:]].*//' "$series" | paste -sd' ')
  fi
  echo "$pkg $version (upstream ${version%-*}, Debian revision ${version##*-}); patches applied: ${patches:-none}"
done > "$deps/versions.txt"

# No path of this machine in anything built: source paths are written relative to the project's root.
reproducible="-ffile-prefix-map=$root=."
export CFLAGS="$reproducible" CXXFLAGS="$reproducible"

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

cmake_web sdl2 "libsdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF
cmake_web freetype "freetype" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_web sdl2_ttf "libsdl2-ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
cmake_web sdl2_image "libsdl2-image" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_AVIF=OFF \
  -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF \
  -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
cmake_web box2d "box2d" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF

# libyaml and SQLite: a few C files each, compiled directly, with the pkg-config and CMake entries the app
# looks for.
if [ ! -f "$deps/build/yaml.done" ]; then
  echo "web: building libyaml"
  mkdir -p "$deps/build/yaml" "$prefix/include" "$prefix/lib/pkgconfig"
  y=$deps/src/libyaml
  (cd "$deps/build/yaml" && for c in "$y"/src/*.c; do
     emcc -O2 $reproducible -DYAML_VERSION_MAJOR=0 -DYAML_VERSION_MINOR=2 -DYAML_VERSION_PATCH=5 \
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
  (cd "$deps/build/sqlite" && "$deps/src/sqlite3/configure" --disable-tcl > /dev/null &&
     make -j "$jobs" sqlite3.c > /dev/null &&
     emcc -O2 $reproducible -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_DEPRECATED \
       -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_WAL -c sqlite3.c -o sqlite3.o && emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o)
  cp "$deps/build/sqlite/sqlite3.h" "$prefix/include/"
  touch "$deps/build/sqlite.done"
fi

# The fonts, cut to the characters the app can show: those of the course and its scenes, of the app's own
# texts, and of a name typed in English or Turkish. Anything else is set in the fallback face, the whole
# regular face. The notices in the faces' name tables stay.
cd "$root"
fonts=$out/fonts
mkdir -p "$fonts"
{
  cat content/*.yaml content/scenes/*.yaml
  cat src/*/*.cpp src/*/*.h
  # Printable ASCII, Latin-1 and the letters of Turkish beyond them (Ğ ğ İ ı Ş ş).
  /usr/bin/python3 -c 'print("".join(map(chr, [*range(0x20, 0x7F), *range(0xA0, 0x100), 0x11E, 0x11F, 0x130, 0x131, 0x15E, 0x15F])))'
} > "$fonts/characters.txt"
fontdir=/usr/share/fonts/truetype/dejavu
for face in DejaVuSans DejaVuSans-Bold DejaVuSans-Oblique DejaVuSans-BoldOblique DejaVuSansMono DejaVuSansMono-Bold; do
  /usr/bin/python3 -m fontTools.subset "$fontdir/$face.ttf" --text-file="$fonts/characters.txt" --legacy-kern \
    --name-IDs='*' --name-legacy --name-languages='*' --notdef-outline --output-file="$fonts/$face.ttf" 2> /dev/null
done
cp "$fontdir/DejaVuSans.ttf" "$fonts/DejaVuSans-Fallback.ttf"
rm "$fonts/characters.txt"

# The app itself.
emcmake cmake -S . -B "$out/cmake" -DCMAKE_BUILD_TYPE=Release -DCMAKE_FIND_ROOT_PATH="$prefix" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="$reproducible" -DMENTOREL_BENCH=OFF -DMENTOREL_WEB_OUT="$out" \
  -DMENTOREL_WEB_FONTS="$fonts" > /dev/null
cmake --build "$out/cmake" -j "$jobs" --target mentorel_web
# The data package's loader names the package by the path it was written to (by its own name instead) and
# gives it a random id, which only tells a cached copy from another (the hash of its contents instead).
data_id=$(sha256sum "$out/mentorel.data" | cut -c1-32 | sed -E 's/(.{8})(.{4})(.{4})(.{4})(.{12})/\1-\2-\3-\4-\5/')
sed -i -E "s|$out/mentorel.data|mentorel.data|g; s|\"package_uuid\":\"[0-9a-f-]+\"|\"package_uuid\":\"$data_id\"|" \
  "$out/mentorel.js"

# The licence notices of everything the build ships, linked from the page, and the sources it was made from.
{
  echo "Mentorel in the browser ships the following software. Its sources are Debian 12's packages,"
  echo "listed with the patches applied at the end of this file."
  section() {  # title files...
    printf '\n\n==== %s ====\n\n' "$1"
    shift
    for f in "$@"; do
      printf -- '---- %s ----\n\n' "${f#"$deps/src/"}"
      cat "$f"
      echo
    done
  }
  section "Mentorel (MIT)" LICENSE
  src=$deps/src
  section "SDL2 (zlib)" "$src/libsdl2/LICENSE.txt" "$src/libsdl2/debian/copyright"
  section "SDL2_ttf (zlib)" "$src/libsdl2-ttf/LICENSE.txt" "$src/libsdl2-ttf/debian/copyright"
  section "SDL2_image (zlib)" "$src/libsdl2-image/LICENSE.txt" "$src/libsdl2-image/debian/copyright"
  section "FreeType (FreeType License)" "$src/freetype/docs/FTL.TXT" "$src/freetype/LICENSE.TXT" \
    "$src/freetype/debian/copyright"
  section "Box2D (MIT)" "$src/box2d/LICENSE" "$src/box2d/debian/copyright"
  section "libyaml (MIT)" "$src/libyaml/License" "$src/libyaml/debian/copyright"
  section "SQLite (public domain)" "$src/sqlite3/LICENSE.md" "$src/sqlite3/debian/copyright"
  section "DejaVu fonts (Bitstream Vera and public domain)" /usr/share/doc/fonts-dejavu-core/copyright
  section "Emscripten's runtime: musl libc, libc++, libc++abi, compiler-rt, dlmalloc, its JavaScript" \
    /usr/share/doc/emscripten/copyright
  section "Apache License 2.0 (named above for libc++ and compiler-rt)" /usr/share/common-licenses/Apache-2.0
  printf '\n\n==== Sources ====\n\n'
  cat "$deps/versions.txt"
} > "$out/licences.txt"
cp "$deps/versions.txt" "$out/versions.txt"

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
# Nothing shipped may name this machine's paths: a build elsewhere gives the same files.
shipped=("${files[@]}" sw.js licences.txt versions.txt)
if grep -l -F -e "$root" "${shipped[@]}"; then
  echo "web: the files above hold the build path $root" >&2
  exit 1
fi
echo "web: built $out ($(du -ch "${files[@]}" | tail -1 | cut -f1) uncompressed)"
