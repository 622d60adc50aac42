#!/usr/bin/env bash
# Installs what is missing, checks the folder stack and the format, builds everything with clang
# under AddressSanitizer and UndefinedBehaviorSanitizer and runs every test, builds again with g++
# and runs the tests that do not wait on the real clock, builds and checks the Debian package from
# the g++ build, then runs each fuzzer for a bounded time. Warnings are errors in both builds.
#
# How the two builds share the machine:
# - clang: the sanitizers, the benchmarks and the fuzzers, unoptimised (the sanitizers find the
#   same faults, the compile takes less than half the time, and the tests wait on the clock far
#   more than they compute); debug information only as line tables (what the sanitizers' stack
#   traces need); lld links.
# - Both compile each target's sources in batches (the project's default unity build).
# - g++: what users and packagers build (-O2, no sanitizers), without debug information. The test
#   programs themselves compile unoptimised; the code they test is -O2. Its tests
#   are the same programs, minus the ones labelled realtime: those drive child processes, sockets
#   and pseudo-terminals on the real clock, depend on time rather than on the compiler, and have
#   just run under the sanitizers.
# - The g++ build compiles at a lower priority while the clang tests run: the real-clock tests
#   spend most of their time waiting, and the processor time they leave is the compile's. (Not the
#   lowest: on a runner shared with other jobs that starves the compile.)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-layers.sh
scripts/check-format.sh
jobs=$(nproc)
build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -gline-tables-only -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld \
  -DQV_SANITIZE=ON -DQV_FUZZ=ON -DQV_BENCH=ON -DQV_WERROR=ON >/dev/null
gcc_build=build/test-gcc
cmake -S . -B "$gcc_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DQV_WERROR=ON -DQV_BENCH=OFF \
  -DQV_TEST_PROGRAM_OPTIONS=-O0 >/dev/null
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export QT_QPA_PLATFORM=offscreen
summaries=$(mktemp)
trap 'rm -f "$summaries"; for p in ${gcc_pid:-} ${fuzz_pid:-}; do kill "$p" 2>/dev/null; done; true' EXIT
# Runs ctest and keeps its closing lines for the end of the output.
run_tests() {
  local name=$1
  shift
  local log
  log=$(mktemp)
  local rc=0
  ctest --output-on-failure --timeout 300 "$@" | tee "$log" || rc=$?
  { echo "$name:"; grep -E '^[0-9]+% tests passed|^Total Test time|^The following tests FAILED' "$log" \
      | sed 's/^/  /'; } >>"$summaries"
  rm -f "$log"
  return "$rc"
}

nice -n 5 cmake --build "$gcc_build" -j "$jobs" >"$gcc_build.log" 2>&1 &
gcc_pid=$!
# Twice as many tests as processors: the realtime ones (started first, by their cost) mostly wait.
run_tests "clang, sanitizers" --test-dir "$build" -j "$((2 * jobs))"
echo "waiting for the g++ build (log: $gcc_build.log)"
if ! wait "$gcc_pid"; then
  gcc_pid=
  grep -E -B2 -A12 'error|warning' "$gcc_build.log" | head -n 120
  echo "the g++ build failed"
  exit 1
fi
gcc_pid=
# A short run of each fuzzer on its corpus (scripts/fuzz.sh runs them long and keeps new inputs),
# as many at once as there are processors, beside the g++ tests and the package checks (which
# leave processors idle while they wait).
fuzz_seconds=${QV_FUZZ_SECONDS:-10}
fuzz_one() {
  local f=$1 name corpus
  name=$(basename "$f")
  corpus=$(mktemp -d)
  [ -d "tests/fuzz/corpus/$name" ] && cp -r "tests/fuzz/corpus/$name/." "$corpus/"
  if ! "$f" -max_total_time="$fuzz_seconds" -print_final_stats=0 "$corpus" >"$build/$name.log" 2>&1; then
    tail -n 60 "$build/$name.log"
    echo "$name found a fault"
    rm -rf "$corpus"
    return 1
  fi
  echo "fuzzed $name for ${fuzz_seconds}s"
  rm -rf "$corpus"
}
export -f fuzz_one
export build fuzz_seconds
find "$build/tests/fuzz" -maxdepth 1 -name '*_fuzz' -type f -executable -print0 | sort -z \
  | xargs -0 -r -n 1 -P "$jobs" bash -c 'fuzz_one "$1"' _ &
fuzz_pid=$!
run_tests "g++, without the realtime tests" --test-dir "$gcc_build" -j "$((2 * jobs))" -LE realtime
# The Debian package from the g++ build (no sanitizers): built, installed into a scratch root and
# checked (lintian, desktop entry, metainfo, --version and --help of each program).
scripts/check-package.sh "$gcc_build"
if ! wait "$fuzz_pid"; then
  fuzz_pid=
  echo "a fuzzer found a fault"
  exit 1
fi
fuzz_pid=
echo "fuzzers: each ran ${fuzz_seconds}s on its corpus without a fault" >>"$summaries"
cat "$summaries"
echo "all tests and fuzzers passed (in $((SECONDS / 60)) min $((SECONDS % 60)) s)"
