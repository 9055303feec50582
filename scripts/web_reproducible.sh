#!/usr/bin/env bash
# Checks that the browser build does not depend on where it is made: two clones of the committed tree, at
# paths of different lengths, each build everything with scripts/web.sh (their own source packages and
# libraries too), and every file each one ships, and every library it linked, must be byte for byte the same.
#
#   scripts/web_reproducible.sh [DIR]   (DIR: where the two clones go, a new temporary folder by default)
set -euo pipefail
cd "$(dirname "$0")/.."
work=${1:-$(mktemp -d /tmp/mentorel-reproducible.XXXXXX)}
a=$work/a
b=$work/second/clone-b
rm -rf "$a" "$b"
mkdir -p "$(dirname "$b")"
git clone -q --no-hardlinks . "$a"
git clone -q --no-hardlinks . "$b"

# Half the cores each, side by side.
jobs=$(($(nproc) / 2 > 0 ? $(nproc) / 2 : 1))
MENTOREL_JOBS=$jobs "$a/scripts/web.sh" > "$work/a.log" 2>&1 &
first=$!
MENTOREL_JOBS=$jobs "$b/scripts/web.sh" > "$work/b.log" 2>&1 || { tail -20 "$work/b.log" >&2; exit 1; }
wait "$first" || { tail -20 "$work/a.log" >&2; exit 1; }

# What the site ships (all but the build trees), and the libraries the app was linked with.
shipped() {
  (cd "$1/build-web" && find . -path ./cmake -prune -o -path ./deps -prune -o -type f -print &&
     find deps/prefix/lib -name '*.a' && echo deps/versions.txt) | LC_ALL=C sort
}
if ! diff <(shipped "$a") <(shipped "$b") > /dev/null; then
  echo "reproducible: the two builds hold different files" >&2
  diff <(shipped "$a") <(shipped "$b") >&2 || true
  exit 1
fi
differ=0 same=0
while read -r f; do
  if cmp -s "$a/build-web/$f" "$b/build-web/$f"; then
    same=$((same + 1))
  else
    echo "reproducible: $f differs" >&2
    differ=$((differ + 1))
  fi
done < <(shipped "$a")
echo "reproducible: $same files the same, $differ different ($a and $b)"
((differ == 0))
