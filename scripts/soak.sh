#!/usr/bin/env bash
# Soaks the game under the address and undefined-behaviour sanitizers: the
# bots play one after another in one process (`brisko-city --soak MINUTES`),
# each from a fresh store, for MINUTES of game time (headless game time runs
# faster than the wall clock; both are printed).
#
#   scripts/soak.sh                  an hour of game time (CI, after the asan tests)
#   scripts/soak.sh --minutes 5      five minutes
#
# It passes when every bot run passes every stage, the sanitizers report
# nothing (leaks included, at exit), and memory stays flat: the resident size
# after the last run is at most 5% above the size after the first run that
# ends past a sixth of the time (10 minutes of an hour, 50 s of 5 minutes).
# Sizes are taken between runs, with no engine alive. It uses the asan
# preset's build, building only what is out of date there.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=60
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) minutes="${2:?--minutes needs a number}"; shift ;;
    -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "soak.sh: unknown option $1 (try --help)" >&2; exit 2 ;;
  esac
  shift
done

if [ ! -f build/asan/build.ninja ]; then
  bash scripts/setup.sh
  cmake --preset asan >/dev/null
fi
cmake --build --preset asan --target brisko-city >/dev/null

scratch=$(mktemp -d "${TMPDIR:-/tmp}/brisko-soak-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
log=build/asan/soak.log
start=$(date +%s)
set +e
# The address sanitizer holds freed memory back in a quarantine (256 MiB by
# default) before reusing it, which grows the resident size a few MiB a run
# for many runs with nothing leaked; a small one fills within the first run,
# so what grows after that is the game's.
ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:quarantine_size_mb=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}" \
  build/asan/brisko-city --soak "$minutes" --data-dir "$scratch" 2>"$log"
rc=$?
set -e
echo "soak: $(( $(date +%s) - start )) s of wall time in all"
# The game's own log is quiet in a soak; anything on stderr is a finding.
if grep -qE 'Sanitizer|runtime error:' "$log"; then
  echo "soak: FAILED: the sanitizers reported (full log: $log):"
  head -n 80 "$log"
  exit 1
fi
if [ "$rc" -ne 0 ]; then
  echo "soak: FAILED with exit code $rc (stderr: $log)"
  tail -n 40 "$log"
  exit 1
fi
