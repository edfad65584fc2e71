#!/usr/bin/env bash
# Builds quillfold twice (plain, and with AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs the whole test suite on both, the real-document run and the typeset
# fidelity checks included; then
# fuzzes the whole program for two minutes (QUILLFOLD_FUZZ_SECONDS; 0 skips it).
# Installs the test-only tools and the packages whose documents it formats.
set -euo pipefail
cd "$(dirname "$0")/.."

# Test-only tools, from Debian's packages.
needed=()
command -v cmake >/dev/null || needed+=(cmake)
command -v g++ >/dev/null || needed+=(g++)
command -v flex >/dev/null || needed+=(flex)
[ -f /usr/include/gtest/gtest.h ] || needed+=(libgtest-dev)
[ -f /usr/include/benchmark/benchmark.h ] || needed+=(libbenchmark-dev)
command -v clang >/dev/null || needed+=(clang)
command -v afl-fuzz >/dev/null || needed+=(afl++)
# Real documents that nobody on the project wrote (tests/realdocs/), and the
# typesetters of the fidelity checks (tests/fidelity/): makeinfo from texinfo,
# pdflatex with listings and fancyvrb, pdftotext from poppler-utils.
for package in texlive-base texlive-latex-base texinfo texi2html latex-cjk-common gnulib sbcl-source \
               texlive-latex-recommended poppler-utils; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || needed+=("$package")
done
if [ ${#needed[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${needed[@]}"
fi

jobs=$(nproc)

# QUILLFOLD_TESTS=ON: a test tool that is still missing stops the configure
# instead of leaving its tests out.
echo "== plain build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUILLFOLD_TESTS=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQUILLFOLD_SANITIZE=ON -DQUILLFOLD_TESTS=ON
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

fuzz_seconds=${QUILLFOLD_FUZZ_SECONDS:-120}
if [ "$fuzz_seconds" -gt 0 ]; then
  echo "== fuzzing (AFL++, AddressSanitizer + UndefinedBehaviorSanitizer)"
  bash fuzz/run_fuzz.sh "$fuzz_seconds" build-fuzz
fi
