#!/usr/bin/env bash
# Whole-program benchmark: formats generated LaTeX documents of about 5 MB and
# 50 MB (bench/make_document.py) with `quillfold -n -q` and reports the best of
# three runs as throughput and peak memory, beside `wc -w` and `cat` on the
# same file. quillfold's time is also given as a ratio to the time of `wc -w`
# in the same run, which says more than the seconds on a machine of unknown speed.
# Peak memory must not grow with the input: the script fails when the 50 MB run
# needs more than 1.5 times the memory of the 5 MB run (plus 1 MB of slack).
#
#   bench/format_bench.sh [BUILD-DIR]     (default: build-bench, configured Release)
#
# Not part of the test command: run it by hand on a quiet machine.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-bench}
# Peak memory is taken with GNU time.
if [ ! -x /usr/bin/time ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq time
fi
if [ ! -x "$build/quillfold" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUILLFOLD_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target quillfold >/dev/null
exe="$build/quillfold"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sizes=(5 50)
for size in "${sizes[@]}"; do
  python3 bench/make_document.py "$size" "$work/doc$size.tex"
done

printf '%-8s %-10s %10s %10s %12s\n' "input" "program" "seconds" "MB/s" "peak RSS KB"
declare -A peak
declare -A time_of
for size in "${sizes[@]}"; do
  doc="$work/doc$size.tex"
  bytes=$(stat -c %s "$doc")
  for program in quillfold wc cat; do
    case $program in
      quillfold) command=("$exe" -n -q "$doc") ;;
      wc) command=(wc -w "$doc") ;;
      cat) command=(cat "$doc") ;;
    esac
    read -r seconds rss status < <(python3 bench/measure.py 3 "${command[@]}")
    if [ "$status" -gt 1 ] || { [ "$program" != quillfold ] && [ "$status" -ne 0 ]; }; then
      echo "$program ended with status $status on $doc" >&2
      exit 1
    fi
    rate=$(awk -v b="$bytes" -v s="$seconds" 'BEGIN { printf "%.1f", b / 1e6 / s }')
    printf '%-8s %-10s %10s %10s %12s\n' "$(awk -v b="$bytes" 'BEGIN { printf "%.1fMB", b / 1e6 }')" \
      "$program" "$seconds" "$rate" "$rss"
    time_of[$size.$program]=$seconds
    [ "$program" = quillfold ] && peak[$size]=$rss
  done
done

for size in "${sizes[@]}"; do
  awk -v q="${time_of[$size.quillfold]}" -v w="${time_of[$size.wc]}" -v s="$size" \
    'BEGIN { printf "ratio to wc -w on %s MB: %.2f\n", s, q / w }'
done

small=${peak[${sizes[0]}]}
large=${peak[${sizes[1]}]}
if [ "$large" -gt $(( small * 3 / 2 + 1024 )) ]; then
  echo "peak memory grows with the input: ${small} KB for ${sizes[0]} MB, ${large} KB for ${sizes[1]} MB" >&2
  exit 1
fi
echo "peak memory does not grow with the input (${small} KB, ${large} KB)"
