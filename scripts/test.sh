#!/usr/bin/env bash
# Sets up and builds if needed (with Xvfb and xprop, for the tests that open a real window), then runs every test with
# a home of its own, failing if anything was written outside the build and temporary directories.
# Usage: scripts/test.sh [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
MENTOREL_EXTRA_PACKAGES="xvfb x11-utils" scripts/setup.sh "$@"
scripts/run-tests.sh build
