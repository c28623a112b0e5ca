#!/usr/bin/env bash
# Builds the libFuzzer targets in fuzz/ (the fuzz preset: clang, with the
# address and undefined-behaviour sanitizers) and runs each one for a while,
# starting from its seed inputs in fuzz/corpus/<target>/.
#
#   scripts/fuzz.sh                      every target for 10 minutes
#   scripts/fuzz.sh --ci                 every target for a minute (CI)
#   scripts/fuzz.sh --time 3600 store_file
#                                        one target for an hour
#   scripts/fuzz.sh --keep ...           afterwards, add the inputs that reached
#                                        new code to fuzz/corpus/<target>/
#
# A crash fails the run and leaves the input in build/fuzz/crashes/<target>/;
# replay it with build/fuzz/fuzz/fuzz_<target> <file>, fix the fault and keep
# the input as a regression test in tests/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=600
keep=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --ci) seconds=60 ;;
    --time) seconds="${2:?--time needs a number of seconds}"; shift ;;
    --keep) keep=1 ;;
    -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1 (try --help)" >&2; exit 2 ;;
    *) targets+=("$1") ;;
  esac
  shift
done

bash scripts/setup.sh fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

if [ ${#targets[@]} -eq 0 ]; then
  for src in fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi

failed=()
for t in "${targets[@]}"; do
  bin=build/fuzz/fuzz/fuzz_$t
  if [ ! -x "$bin" ]; then
    echo "fuzz.sh: no target $t (the targets are the files in fuzz/)" >&2
    exit 2
  fi
  seeds=fuzz/corpus/$t
  work=build/fuzz/corpus/$t
  crashes=build/fuzz/crashes/$t
  log=build/fuzz/$t.log
  mkdir -p "$seeds" "$work" "$crashes"
  dict=()
  [ -f "fuzz/$t.dict" ] && dict=(-dict="fuzz/$t.dict")
  echo "fuzz: $t for ${seconds}s"
  # New inputs go to the first corpus folder, so the seeds in the repository
  # change only with --keep.
  if "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$crashes/" "${dict[@]}" "$work" "$seeds" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$log" | sed "s/^/fuzz: $t /"
    if [ "$keep" = 1 ]; then
      "$bin" -merge=1 "$seeds" "$work" >>"$log" 2>&1
      echo "fuzz: $t corpus now $(ls "$seeds" | wc -l) inputs"
    fi
  else
    echo "fuzz: $t FAILED (full log: $log); the end of its report:"
    tail -n 60 "$log"
    ls -1 "$crashes"/* 2>/dev/null | sed 's/^/fuzz: input kept: /'
    failed+=("$t")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi
