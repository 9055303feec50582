#!/usr/bin/env bash
# Sets up and builds if needed (with Xvfb, for the test that opens a real window), then runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
MENTOREL_EXTRA_PACKAGES="xvfb" scripts/setup.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"
