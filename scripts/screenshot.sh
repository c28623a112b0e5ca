#!/usr/bin/env bash
# Remakes docs/screenshot.png: the Gameplay scene in the game's own window,
# under a virtual X display, after a few seconds of play.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target brisko-city
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
xvfb-run -a -s "-screen 0 1280x720x24" ./build/release/brisko-city --scene Gameplay --data-dir "$data" \
  --window 1280x720 --seconds 4 --screenshot docs/screenshot.png
