#!/usr/bin/env bash
# Builds the benchmarks in a Release build (no sanitizers) and runs them; extra arguments go to
# each benchmark program (for example --benchmark_filter=OneBand). QV_BENCH_TEST_COMMAND=1 also
# times the test command on two processors (scripts/time-test-command.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
# scipy for the comparison with the same curve computed by Python.
scripts/install-deps.sh python3-scipy
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
  -DQV_BENCH=ON -DQV_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
export QV_SIM="$PWD/$build/tools/sim/quelvox-sim"
export QV_CLI="$PWD/$build/tools/cli/quelvox-cli"
export QV_DAEMON="$PWD/$build/src/app/quelvoxd/quelvoxd"
export QT_QPA_PLATFORM=offscreen
for b in "$build"/bench/*_bench; do
  echo "== $(basename "$b")"
  "$b" "$@"
done
# The start-up under a real X server as well, when Xvfb is there (install-deps.sh installs it).
if command -v xvfb-run >/dev/null; then
  echo "== qt_startup_bench under Xvfb"
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" "$build/bench/qt_startup_bench" \
    --benchmark_filter=Startup "$@"
fi
# The same peaking curve with scipy, for the comparison with Curves/peaking (Debian's python3 with
# python3-scipy, installed above; the script says so when scipy is missing).
echo "== scipy peaking curve"
py=/usr/bin/python3
[ -x "$py" ] || py=python3
"$py" bench/scipy/peaking_curve.py
# The test command's own time on two processors (about a quarter of an hour): only when asked.
if [ "${QV_BENCH_TEST_COMMAND:-0}" = 1 ]; then
  echo "== the test command on two processors"
  scripts/time-test-command.sh
fi
