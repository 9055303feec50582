#!/usr/bin/env bash
# Draws a picture of every screen in both languages into docs/screens/en and docs/screens/tr with the
# headless app: the first-launch chooser, a plain panel, a code panel, each demo panel, the menu, the tree,
# the detail panel, the milestone board, the language panel, the reset question and the settings.
# Usage: docs/screens.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
app="${1:-build}/mentorel"
demos=(125 128 140 215 221 225 227 231 240 247 254 260 262 286 292 295)

walk() {  # walk FROM TO: forward taps from panel FROM to panel TO
  for ((k = $1; k < $2; k++)); do echo "tap Canvas/Tutorial/$k/Forward"; echo "frame"; done
}

draw() {  # draw LANG BUTTON
  local lang="$1" out="docs/screens/$1" data
  data="$(mktemp -d)"
  mkdir -p "$out"
  {
    echo "frame"
    echo "shot docs/screens/chooser.png"
    echo "tap Canvas/FirstLaunchChooser/$2"
    echo "frame 2"; echo "wait 3"
    echo "shot $out/panel.png"
    walk 0 16; echo "wait 3"; echo "shot $out/code-panel.png"
    local at=16
    for d in "${demos[@]}"; do
      walk "$at" "$d"; at="$d"
      echo "wait 3"; echo "shot $out/demo-$d.png"
      if [ "$d" = 140 ]; then
        # The menu counts what was learned at its last opening: open it twice.
        echo "tap Canvas/TopBar/MenuButton"; echo "frame"; echo "tap Canvas/Menu/CloseButton"; echo "frame"
        echo "tap Canvas/TopBar/MenuButton"; echo "frame 2"; echo "shot $out/menu.png"
        echo "tap Canvas/Menu/ProgressButton"; echo "frame 2"; echo "shot $out/board.png"
        echo "tap Canvas/Progress/CloseButton"
        echo "tap Canvas/Menu/LanguageButton"; echo "frame 2"; echo "shot $out/language.png"
        echo "tap Canvas/Language/CloseButton"
        echo "tap Canvas/Menu/Reset"; echo "frame 2"; echo "shot $out/reset-question.png"
        echo "tap Canvas/Menu/ResetConfirm/Cancel"
        echo "tap Canvas/Menu/SettingsButton"; echo "frame 2"; echo "shot $out/settings.png"
        echo "tap Canvas/Settings/CloseButton"
        echo "tap Canvas/Menu/TreeButton"; echo "frame 2"; echo "shot $out/tree.png"
        echo "tap \"Canvas/TreePanel/Tree/Topic Tree\""; echo "frame 2"; echo "shot $out/detail.png"
        echo "tap Canvas/TreePanel/Detail/CloseButton"; echo "tap Canvas/TreePanel/CloseButton"; echo "frame"
      fi
    done
    echo "quit"
  } | "$app" --headless --data-dir "$data" --seed 7 | grep -v '^{"ok": true}$' | grep -v '^{"frame"' || true
  rm -rf "$data"
}

draw en English
draw tr Turkish
