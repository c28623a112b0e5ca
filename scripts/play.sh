#!/usr/bin/env bash
# Sets up, builds and runs the game. Arguments go to the game (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target brisko-city
# With no arguments: ten seconds of the gameplay scene.
if [ $# -eq 0 ]; then set -- --scene Gameplay --seconds 10; fi
exec ./build/release/brisko-city "$@"
