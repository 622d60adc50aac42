#!/usr/bin/env bash
# Installs what is missing, checks the folder stack and the format, builds everything with clang
# under AddressSanitizer and UndefinedBehaviorSanitizer and runs every test, builds and tests again
# with g++, then runs each fuzzer for a bounded time. Warnings are errors in both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-layers.sh
scripts/check-format.sh
gcc_build=build/test-gcc
cmake -S . -B "$gcc_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ \
  -DQV_WERROR=ON -DQV_BENCH=OFF >/dev/null
build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQV_SANITIZE=ON -DQV_FUZZ=ON -DQV_BENCH=ON -DQV_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300
cmake --build "$gcc_build" -j "$(nproc)"
ctest --test-dir "$gcc_build" --output-on-failure -j "$(nproc)" --timeout 300
# The Debian package from the g++ build (no sanitizers): built, installed into a scratch root and
# checked (lintian, desktop entry, metainfo, --version and --help of each program).
scripts/check-package.sh "$gcc_build"
fuzz_seconds=${QV_FUZZ_SECONDS:-30}
for f in "$build"/tests/fuzz/*_fuzz; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus=$(mktemp -d)
  [ -d "tests/fuzz/corpus/$name" ] && cp -r "tests/fuzz/corpus/$name/." "$corpus/"
  echo "fuzzing $name for ${fuzz_seconds}s"
  "$f" -max_total_time="$fuzz_seconds" -print_final_stats=0 "$corpus" >"$build/$name.log" 2>&1 \
    || { tail -n 60 "$build/$name.log"; echo "$name found a fault"; exit 1; }
  rm -rf "$corpus"
done
echo "all tests and fuzzers passed"
