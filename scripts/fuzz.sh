#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer and UndefinedBehaviorSanitizer on) in
# build-fuzz/, and runs each for SECONDS (default 60) from its seeds in fuzz/corpus/, as many at once as
# there are cores. New finds stay in a scratch folder; an input that crashes, hangs or runs out of memory is
# saved under build-fuzz/found/ (or $MENTOREL_FUZZ_FOUND) and fails the run with its path printed.
# Usage: scripts/fuzz.sh [SECONDS] [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
seconds=${1:-60}
shift || true
scripts/packages.sh clang libclang-rt-dev

targets=()
for src in fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMENTOREL_FUZZ=ON \
  -DMENTOREL_BENCH=OFF "$@" >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]}"

found=$(realpath -m "${MENTOREL_FUZZ_FOUND:-build-fuzz/found}")
mkdir -p "$found"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/mentorel-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# One target: new finds go to the scratch corpus (named first), the seeds are only read; it runs in a
# folder of its own with its own temporary directory, so whatever it writes goes when the run ends.
run_one() {
  local t=$1 work="$scratch/$1"
  mkdir -p "$work/corpus" "$work/tmp"
  (cd "$work" && TMPDIR="$work/tmp" "$repo/build-fuzz/$t" -max_total_time="$seconds" -timeout=30 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$found/$t-" corpus "$repo/fuzz/corpus/$t" \
    >"$work/log" 2>&1)
}

failed=()
pids=()
running=()
for t in "${targets[@]}"; do
  run_one "$t" &
  pids+=($!)
  running+=("$t")
  # As many at once as there are cores: each target fuzzes on one.
  if ((${#pids[@]} >= $(nproc))) || [ "$t" = "${targets[-1]}" ]; then
    for i in "${!pids[@]}"; do
      name=${running[$i]}
      if wait "${pids[$i]}"; then
        echo "fuzz: $name clean: $(grep -m1 '^Done' "$scratch/$name/log")"
      else
        failed+=("$name")
        echo "fuzz: $name FAILED; its log:"
        tail -n 60 "$scratch/$name/log"
      fi
    done
    pids=()
    running=()
  fi
done

if ((${#failed[@]})); then
  echo "fuzz: ${failed[*]} found a fault; the inputs are saved in $found:" >&2
  ls -l "$found" >&2
  exit 1
fi
