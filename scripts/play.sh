#!/usr/bin/env bash
# Sets up, builds and runs the game. Arguments go to the game (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target brisko-city
# The gameplay scene unless the arguments say otherwise (there is no boot
# scene yet to route from). It opens a window and plays until it is closed;
# without a display, or with --headless, it plays ten seconds headless.
case " $* " in *" --scene "*) ;; *) set -- --scene Gameplay "$@" ;; esac
exec ./build/release/brisko-city "$@"
