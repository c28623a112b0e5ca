#!/usr/bin/env bash
# Sets up, builds and runs the game. Arguments go to the game (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target brisko-city
# Ten seconds from the boot scene (or the scene given with --scene).
case " $* " in *" --seconds "*) ;; *) set -- "$@" --seconds 10 ;; esac
exec ./build/release/brisko-city "$@"
