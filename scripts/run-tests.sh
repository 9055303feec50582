#!/usr/bin/env bash
# Runs every test of one build tree with a home and XDG directories of its own, then fails if the run wrote
# anything outside the build and temporary directories: into the source tree, the current directory, or
# the places the app keeps a store in the real home.
# Usage: scripts/run-tests.sh BUILD_DIR [ctest options...]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(realpath "$1")
shift

sandbox=$(mktemp -d "${TMPDIR:-/tmp}/mentorel-tests.XXXXXX")
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox"/{home,data,config,cache,state,runtime,tmp}
chmod 700 "$sandbox/runtime"
stamp="$sandbox/stamp"
touch "$stamp"
real_home=${HOME:-}
started_in=$PWD

HOME="$sandbox/home" XDG_DATA_HOME="$sandbox/data" XDG_CONFIG_HOME="$sandbox/config" \
  XDG_CACHE_HOME="$sandbox/cache" XDG_STATE_HOME="$sandbox/state" XDG_RUNTIME_DIR="$sandbox/runtime" \
  TMPDIR="$sandbox/tmp" ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" "$@"

# Every file new or changed since the tests started, outside build trees and version control. Directories
# are left out: a file made and removed again changes its directory's time and leaves nothing behind.
written=$(
  find "$started_in" \( -path "$started_in/.git" -o -path "$started_in/build" -o -path "$started_in/build-*" \
    -o -path "$build_dir" \) -prune -o -newer "$stamp" ! -type d -print
  for place in ${real_home:+"$real_home/.local/share/mentorel" "$real_home/.mentorel"} \
    ${XDG_DATA_HOME:+"$XDG_DATA_HOME/mentorel"}; do
    [ -e "$place" ] && find "$place" -newer "$stamp" ! -type d -print
  done
  true
)
if [ -n "$written" ]; then
  echo "tests: the run wrote outside the build and temporary directories:" >&2
  echo "$written" >&2
  exit 1
fi
