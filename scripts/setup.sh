#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing) and configures and builds into build/.
# Safe to run again. Usage: scripts/setup.sh [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libbox2d-dev
          libsqlite3-dev libyaml-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core fonts-dejavu-extra
          libespeak-ng-dev)
# Callers may ask for more (the tests want a virtual display for the window test).
read -r -a extra <<< "${MENTOREL_EXTRA_PACKAGES:-}"
scripts/packages.sh "${packages[@]}" "${extra[@]}"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build build -j "$(nproc)"
