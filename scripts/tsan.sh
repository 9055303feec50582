#!/usr/bin/env bash
# Builds the tests with clang and ThreadSanitizer in build-tsan/ (the programs they run, nothing more) and
# runs them all. Among them the app run as a program, which makes itself on a second thread while SDL sets up
# the display, and the spoken guide's thread. Every process writes what it finds to build-tsan/tsan/, and
# any report fails the run with the reports printed, even when the test that ran the process passed.
# Usage: scripts/tsan.sh [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/packages.sh clang libclang-rt-dev
CC=clang CXX=clang++ cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMENTOREL_TSAN=ON \
  -DMENTOREL_BENCH=OFF "$@" >/dev/null
reports="$PWD/build-tsan/tsan"
rm -rf "$reports"
mkdir -p "$reports"
export TSAN_OPTIONS="log_path=$reports/report second_deadlock_stack=1"
cmake --build build-tsan -j "$(nproc)" --target mentorel_tests mentorel_course_check mentorel_course_fixture
status=0
scripts/run-tests.sh build-tsan || status=$?
if compgen -G "$reports/report*" >/dev/null; then
  cat "$reports"/report* >&2
  echo "tsan: ThreadSanitizer reported the above (also in $reports)" >&2
  exit 1
fi
exit "$status"
