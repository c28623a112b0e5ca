#!/usr/bin/env bash
# Sets up, builds and runs the game. Arguments go to the game (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target brisko-city
# From the boot scene (or the scene given with --scene), in a window until it
# is closed; without a display, or with --headless, ten seconds headless.
exec ./build/release/brisko-city "$@"
