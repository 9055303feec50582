#!/usr/bin/env bash
# Installs the Debian packages named on the command line that are not installed yet (apt-get, through sudo
# when not root). Safe to run again. Usage: scripts/packages.sh PACKAGE...
# The window benchmarks' own, beyond the build: scripts/packages.sh --bench (a virtual display, and Mesa's
# software GL for bench/frame_session.py --renderer opengl).
set -euo pipefail
if [ "${1:-}" = --bench ]; then
  shift
  set -- xvfb libgl1-mesa-dri "$@"
fi
missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "packages: installing ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
