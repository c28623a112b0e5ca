#!/usr/bin/env bash
# Checks that the sources keep their shape: every C++ file as .clang-format
# lays it out, and no include running against the layers' dependency arrow
#   app -> bots -> scenes -> game -> packages, sdk -> engine;  app -> desktop -> engine.
# `lint.sh --fix` reformats the files instead of reporting them; `lint.sh --tidy`
# also runs clang-tidy's checks (.clang-tidy) over the dev build's sources,
# which takes minutes, so CI runs the quick part only.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=check
case "${1:-}" in
  --fix) mode=fix ;;
  --tidy) mode=tidy ;;
  "") ;;
  *) echo "usage: scripts/lint.sh [--fix|--tidy]" >&2; exit 2 ;;
esac

command -v clang-format >/dev/null || bash scripts/setup.sh lint
failed=0

# ---- layout
mapfile -t sources < <(git ls-files '*.cpp' '*.hpp')
if [ "$mode" = fix ]; then
  printf '%s\0' "${sources[@]}" | xargs -0 -P "$(nproc)" -n 16 clang-format -i
else
  # --dry-run -Werror names each file and line that differs; files in parallel.
  if ! printf '%s\0' "${sources[@]}" | xargs -0 -P "$(nproc)" -n 16 clang-format --dry-run -Werror 2>/tmp/lint-format.$$; then
    grep -E '^[^ ].*: error:' /tmp/lint-format.$$ | sed -E 's/:[0-9]+:[0-9]+: error:.*//' | sort -u | sed 's/^/lint: not formatted: /' >&2
    echo "lint: run scripts/lint.sh --fix" >&2
    failed=1
  fi
  rm -f /tmp/lint-format.$$
fi

# ---- layers: what each folder may include besides itself
declare -A may=(
  [engine]=""
  [packages]="engine"
  [sdk]="engine"
  [game]="packages sdk engine"
  [scenes]="game packages sdk engine"
  [bots]="scenes game packages sdk engine"
  [desktop]="engine"
  [app]="bots scenes game packages sdk engine desktop"
)
layers="${!may[*]}"
for layer in $layers; do
  # `#include "x/..."` lines naming another layer's folder.
  while IFS=: read -r file line text; do
    target=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$text")
    [ "$target" = "$layer" ] && continue
    [[ " $layers " == *" $target "* ]] || continue
    if [[ " ${may[$layer]} " != *" $target "* ]]; then
      echo "lint: $file:$line: $layer may not include $target (${text#*#include })" >&2
      failed=1
    fi
  done < <(git grep -n -E '^[[:space:]]*#[[:space:]]*include "[^/"]+/' -- "$layer" || true)
done

# ---- clang-tidy, on request
if [ "$mode" = tidy ]; then
  command -v run-clang-tidy >/dev/null || bash scripts/setup.sh lint
  [ -f build/dev/compile_commands.json ] || cmake --preset dev >/dev/null
  mapfile -t units < <(git ls-files '*.cpp' | grep -E '^(engine|packages|sdk|game|scenes|bots|desktop|app)/')
  run-clang-tidy -quiet -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" -extra-arg=-Wno-unknown-warning-option -p build/dev "${units[@]/#/$PWD/}" >/tmp/lint-tidy.$$ 2>&1 || failed=1
  grep -E 'warning:|error:' /tmp/lint-tidy.$$ | sort -u >&2 || true
  rm -f /tmp/lint-tidy.$$
fi

[ "$failed" = 0 ] && echo "lint: clean"
exit "$failed"
