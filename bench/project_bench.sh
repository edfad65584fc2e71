#!/usr/bin/env bash
# Many files at once: times `quillfold --check` and `quillfold --write` over
# the real-document set (the TeX, LaTeX and Texinfo sources that the packages
# of tests/realdocs install), beside `cat` reading the same files, and prints
# each as a ratio to cat. Best of five runs; --write runs on a fresh copy each
# time, so that every run replaces the files that need it.
#
#   bench/project_bench.sh [BUILD-DIR]     (default: build-bench, configured Release)
#
# Not part of the test command: run it by hand on a quiet machine, after
# tests/run_all.sh has installed the packages.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-bench}
if [ ! -x "$build/quillfold" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUILLFOLD_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target quillfold >/dev/null
exe="$(pwd)/$build/quillfold"

packages=(texlive-base texlive-latex-base texinfo texi2html latex-cjk-common gnulib sbcl-source)
# gnulib's two thousand one-page function files are left out, as the real-document test does.
excluded='/gnulib/doc/(posix-functions|glibc-functions|posix-headers|glibc-headers|pastposix-functions)/'

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Each file in a folder of its own, so that names that several packages share stay apart.
n=0
while read -r path; do
  [ -f "$path" ] || continue
  n=$((n + 1))
  mkdir -p "$work/set/$n"
  cp "$path" "$work/set/$n/"
done < <(for p in "${packages[@]}"; do dpkg-query -L "$p" 2>/dev/null || true; done |
           grep -E '\.(tex|sty|cls|ltx|dtx|texi|texinfo|txi)$' | grep -Ev "$excluded" | sort -u)
if [ "$n" -eq 0 ]; then
  echo "none of the packages is installed: ${packages[*]}" >&2
  exit 77
fi
(cd "$work/set" && find . -type f | sort) > "$work/files"
bytes=$(cd "$work/set" && cat $(cat "$work/files") | wc -c)

# Best wall time of five runs of a command run in the set's folder; a
# preparation command runs untimed before each.
best_of_five() {
  local prepare=$1
  shift
  local best=""
  for _ in 1 2 3 4 5; do
    eval "$prepare"
    local start end
    start=$(date +%s.%N)
    (cd "$work/run" && "$@" >/dev/null 2>&1) || true
    end=$(date +%s.%N)
    best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { t = e - s; if (b == "" || t < b) b = t; printf "%.4f", b }')
  done
  echo "$best"
}

fresh_copy='rm -rf "$work/run"; cp -r "$work/set" "$work/run"'
eval "$fresh_copy"
files=$(cat "$work/files")
# shellcheck disable=SC2086
cat_time=$(best_of_five ":" cat $files)
# shellcheck disable=SC2086
check_time=$(best_of_five ":" "$exe" --check $files)
# shellcheck disable=SC2086
write_time=$(best_of_five "$fresh_copy" "$exe" --write $files)

printf '%d files, %.1f MB, %d cores\n' "$n" "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" "$(nproc)"
printf '%-22s %10s %14s\n' "program" "seconds" "ratio to cat"
for row in "cat:$cat_time" "quillfold --check:$check_time" "quillfold --write:$write_time"; do
  name=${row%%:*}
  seconds=${row##*:}
  printf '%-22s %10s %14s\n' "$name" "$seconds" "$(awk -v s="$seconds" -v c="$cat_time" 'BEGIN { printf "%.2f", s / c }')"
done
