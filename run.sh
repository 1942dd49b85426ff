#!/usr/bin/env bash
# Installs what is missing, builds, and plays: a window when there is a display,
# a headless run otherwise. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target marionette sound_effects
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/app/marionette "$@"
else
  exec build/release/app/marionette --headless --autoplay --levels 10 "$@"
fi
