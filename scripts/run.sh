#!/usr/bin/env bash
# Sets up and builds if needed, then starts Mentorel. Extra arguments go to the app (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec build/mentorel "$@"
