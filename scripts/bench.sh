#!/usr/bin/env bash
# Builds the release preset and runs benchmarks on it. Without arguments it
# runs every benchmark program in full; `bench.sh --ci` builds only the
# physics peer comparison and gives each figure a short run (about a minute in
# all), so CI shows the ratios against the peer from an optimised build.
# The figures report; they do not fail the run: a shared machine's noise is
# no verdict on the code. Pin a run to one core with `taskset -c N` for
# figures worth recording.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
if [ "${1:-}" = --ci ]; then
  cmake --build --preset release --target physics_peer_bench
  build/release/physics_peer_bench --benchmark_min_time=0.05
  exit 0
fi
cmake --build --preset release
for b in build/release/*_bench; do
  "$b"
done
