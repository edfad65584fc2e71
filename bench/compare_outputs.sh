#!/usr/bin/env bash
# Compares two quillfold binaries on a list of documents: for every file and
# every option set, standard output, standard error and the exit status must
# be the same byte for byte. Meant for changes that must not change output
# (speed work): build the untouched tree once as REF, then rerun after each step.
#
#   bench/compare_outputs.sh REF NEW FILELIST [OPTION-SET...]
#
# FILELIST names one document per line. Each OPTION-SET is one word-split
# argument string; without any, the four sets below are used. Prints one line
# per difference and a summary; exits 1 when anything differs.
set -uo pipefail

if [ $# -lt 3 ]; then
  echo "usage: $0 REF NEW FILELIST [OPTION-SET...]" >&2
  exit 2
fi
ref=$1
new=$2
list=$3
shift 3
if [ $# -gt 0 ]; then
  option_sets=("$@")
else
  option_sets=("-n -q" "-n -q -@" "-n -q -m 18 -d" "-n -q -t -w 40")
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

runs=0
differences=0
while IFS= read -r file; do
  [ -n "$file" ] || continue
  for options in "${option_sets[@]}"; do
    # shellcheck disable=SC2086  # each option set is meant to split into words
    "$ref" $options "$file" >"$work/ref.out" 2>"$work/ref.err" </dev/null
    ref_status=$?
    # shellcheck disable=SC2086
    "$new" $options "$file" >"$work/new.out" 2>"$work/new.err" </dev/null
    new_status=$?
    runs=$((runs + 1))
    if [ "$ref_status" != "$new_status" ] || ! cmp -s "$work/ref.out" "$work/new.out" ||
       ! cmp -s "$work/ref.err" "$work/new.err"; then
      differences=$((differences + 1))
      echo "differs: [$options] $file (status $ref_status vs $new_status)"
    fi
  done
done <"$list"

echo "$runs runs, $differences differ"
[ "$differences" -eq 0 ]
