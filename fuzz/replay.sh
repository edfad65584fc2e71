#!/usr/bin/env bash
# Replays fuzzing inputs through quillfold_fuzz: each must end in an orderly way
# (status 0 or 1) within a few seconds and without a sanitizer report.
#   replay.sh QUILLFOLD_FUZZ FILE-OR-FOLDER...
set -uo pipefail
fuzz_exe=$1
shift

seconds=${QUILLFOLD_REPLAY_SECONDS:-10}
passed=0
failed=0
err=$(mktemp)
trap 'rm -f "$err"' EXIT

replay_one() {
  local input=$1 status
  timeout -s KILL "$seconds" "$fuzz_exe" "$input" >/dev/null 2>"$err" </dev/null
  status=$?
  if [ "$status" -gt 1 ] || grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: UndefinedBehaviorSanitizer' "$err"; then
    failed=$((failed + 1))
    echo "FAIL $input: status $status (137 is a hang past ${seconds}s, 134 an abort)"
    head -c 4000 "$err"
    echo
  else
    passed=$((passed + 1))
  fi
}

for target in "$@"; do
  if [ -d "$target" ]; then
    while IFS= read -r -d '' f; do
      replay_one "$f"
    done < <(find "$target" -type f ! -name '*.md' ! -path '*/.state/*' -print0 | sort -z)
  elif [ -f "$target" ]; then
    replay_one "$target"
  fi
done

echo "fuzz replay: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
