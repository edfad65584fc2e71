#!/usr/bin/env bash
# Fuzzes the whole program for a bounded time with AFL++, built with
# AddressSanitizer and UndefinedBehaviorSanitizer (one process formats input
# after input: AFL++'s persistent mode), and fails when the fuzzer
# found anything: a crash or abort (sanitizer reports and scanner failures
# abort), or an input that runs longer than the time limit.
#
#   fuzz/run_fuzz.sh [SECONDS] [BUILD-DIR]     (defaults: 120, build-fuzz)
#
# Needs afl++ and clang (tests/run_all.sh installs them). A finding is printed
# with the command that replays it; mend the fault, then keep the input under
# tests/fixtures/fuzz/ so that the fuzz_regressions test replays it for good.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-120}
build=${2:-build-fuzz}
hang_ms=${QUILLFOLD_FUZZ_HANG_MS:-3000}
jobs=$(nproc)

echo "== fuzz build ($build, AFL++ compilers, sanitizers)"
CC=afl-clang-fast CXX=afl-clang-fast++ cmake -S . -B "$build" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLFOLD_SANITIZE=ON -DQUILLFOLD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target quillfold_fuzz
target="$build/fuzz/quillfold_fuzz"

# Seeds: every fixture document once per command line (the first byte picks
# it, see fuzz/fuzz_main.cpp), and the kept findings as they are.
profiles=10
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"
for f in tests/fixtures/documents/* examples/*.tex tests/fidelity/texinfo/*.texi tests/fidelity/latex/*.tex; do
  [ -f "$f" ] || continue
  for ((p = 0; p < profiles; p++)); do
    { printf "\\x$(printf %02x "$p")"; head -c 8192 "$f"; } > "$seeds/$(basename "$f").$p"
  done
done
find tests/fixtures/fuzz -type f ! -name '*.md' -exec cp {} "$seeds/" \;

# Leak checking costs half of every run, so the fuzzer runs without it; the
# seeds before and the whole corpus it built after are replayed with it.
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:symbolize=0
export ASAN_OPTIONS=abort_on_error=1:symbolize=0:detect_leaks=1:allocator_may_return_null=1
# Replays run with leak checking, which the fuzzer's own time limit did not pay
# for: give them room, so that only a real hang stops one.
replay_seconds=$(( 2 * (hang_ms + 999) / 1000 + 4 ))
# A seed that already fails is a finding of its own; say so plainly.
echo "== replaying $(ls "$seeds" | wc -l) seeds"
QUILLFOLD_REPLAY_SECONDS=$replay_seconds bash fuzz/replay.sh "$target" "$seeds"
# While fuzzing, allocations keep no stack of their own (malloc_context_size=0,
# as AFL++'s own default) and stacks are walked by frame pointers: afl-fuzz's
# default LSAN_OPTIONS would walk every allocation's stack the slow way, which
# cost seven runs in eight. A finding is replayed with full reports above and below.
export ASAN_OPTIONS=abort_on_error=1:symbolize=0:detect_leaks=0:allocator_may_return_null=1:malloc_context_size=0
export LSAN_OPTIONS=symbolize=0:fast_unwind_on_malloc=1

export AFL_NO_UI=1 AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 AFL_NO_AFFINITY=1 AFL_FAST_CAL=1
findings="$build/findings"
rm -rf "$findings"
echo "== fuzzing for ${seconds}s on $jobs core(s)"
pids=()
for ((k = 0; k < jobs; k++)); do
  if [ "$k" -eq 0 ]; then role=(-M main); else role=(-S "helper$k"); fi
  afl-fuzz -V "$seconds" -t "$hang_ms" -m none -x fuzz/tex.dict -i "$seeds" -o "$findings" "${role[@]}" \
    -- "$target" @@ > "$build/afl-$k.log" 2>&1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=$?
done
if [ "$status" -ne 0 ]; then
  echo "afl-fuzz failed (status $status):"
  tail -n 30 "$build"/afl-*.log
  exit 1
fi

for stats in "$findings"/*/fuzzer_stats; do
  awk -F' *: *' '/^(afl_banner|execs_done|execs_per_sec|corpus_count|saved_crashes|saved_hangs|bitmap_cvg)/ {printf "  %s=%s", $1, $2} END {print ""}' "$stats"
done

export ASAN_OPTIONS=abort_on_error=1:symbolize=0:detect_leaks=1:allocator_may_return_null=1
unset LSAN_OPTIONS
echo "== replaying the corpus with leak checking"
corpus_ok=1
QUILLFOLD_REPLAY_SECONDS=$replay_seconds bash fuzz/replay.sh "$target" $(find "$findings" -type d -name queue) || corpus_ok=0

found=$(find "$findings" -path '*/crashes/id:*' -o -path '*/hangs/id:*' | sort)
if [ -n "$found" ]; then
  echo "FUZZING FOUND FAULTS:"
  while IFS= read -r f; do
    echo "--- $f"
    echo "    replay: $target '$f'"
    head -c 256 "$f" | od -An -c | head -n 8
  done <<< "$found"
  exit 1
fi
[ "$corpus_ok" -eq 1 ] || { echo "the fuzzer's corpus holds inputs that fail when replayed (above)"; exit 1; }
echo "fuzzing: no crash, hang or sanitizer report in ${seconds}s"
