#!/usr/bin/env bash
# Draws the README's screenshots with the headless app: the first panel, the profile and the topic tree
# after the first lessons, and a lesson demo. Usage: docs/screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
app="${1:-build}/mentorel"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
{
  echo "tap Canvas/FirstLaunchChooser/English"
  echo "frame"
  echo "wait 3"
  echo "shot docs/first-panel.png"
  for k in $(seq 0 139); do echo "tap Canvas/Tutorial/$k/Forward"; echo "frame"; done
  # The menu shows the learned count stored at its last opening: open it twice to see the lessons so far.
  echo "tap Canvas/TopBar/MenuButton"; echo "frame"
  echo "tap Canvas/Menu/CloseButton"; echo "frame"
  echo "tap Canvas/TopBar/MenuButton"; echo "frame 2"
  echo "shot docs/profile.png"
  echo "tap Canvas/Menu/TreeButton"; echo "frame 2"
  echo "shot docs/tree.png"
  echo "tap Canvas/TreePanel/CloseButton"; echo "frame"
  for k in $(seq 140 285); do echo "tap Canvas/Tutorial/$k/Forward"; echo "frame"; done
  echo "tap Canvas/Tutorial/286/Demo/Hair2Button"
  echo "wait 3"
  echo "shot docs/demo.png"
  echo "quit"
} | "$app" --headless --data-dir "$data" --seed 7 | grep -v '^{"ok": true}$' | grep -v '^{"frame"' || true
