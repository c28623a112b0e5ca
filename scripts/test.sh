#!/usr/bin/env bash
# Sets up, builds and runs every test. An optional argument names the preset
# (dev by default; asan for the address and undefined-behaviour sanitizers).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-dev}"
bash scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
