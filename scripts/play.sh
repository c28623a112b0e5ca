#!/usr/bin/env bash
# Sets up, builds and runs the game. Arguments go to the game (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target brisko-city
# Ten seconds of the gameplay scene unless the arguments say otherwise (there
# is no boot scene yet to route from).
case " $* " in *" --scene "*) ;; *) set -- --scene Gameplay "$@" ;; esac
case " $* " in *" --seconds "*) ;; *) set -- "$@" --seconds 10 ;; esac
exec ./build/release/brisko-city "$@"
