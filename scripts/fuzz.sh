#!/usr/bin/env bash
# scripts/fuzz.sh SECONDS [PARALLEL [TARGET...]]
#
# Builds the fuzzers (clang, AddressSanitizer and UndefinedBehaviorSanitizer) and runs every one
# (or the TARGETs named) for SECONDS on a copy of its corpus, PARALLEL targets at a time (default
# 1). The inputs that reach new code are merged, as a minimal set, into tests/fuzz/corpus/<target>/.
# Prints one row per target: executions, seconds, edges covered (cov), features (ft) and corpus
# entries.
#
# QV_FUZZ_RUNS=N stops each target after N executions instead (SECONDS still bounds it);
# QV_BUILD_JOBS=N bounds the build's parallel jobs (default: every core).
# QV_FUZZ_PLAIN=1 builds and runs the fuzzers without the sanitizers (build/fuzz-plain), several
# times faster. QV_FUZZ_NICE=N runs them at that priority (default 0). A target that finds a fault
# stops the script with its log and the crashing input under the build folder's fuzz-logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: scripts/fuzz.sh SECONDS [PARALLEL [TARGET...]]}
parallel=${2:-1}
shift $(($# < 2 ? $# : 2))
runs=${QV_FUZZ_RUNS:--1}
niceness=${QV_FUZZ_NICE:-0}
scripts/install-deps.sh
if [ "${QV_FUZZ_PLAIN:-0}" = 1 ]; then
  build=build/fuzz-plain
  sanitize=OFF
else
  build=build/fuzz
  sanitize=ON
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQV_SANITIZE=$sanitize -DQV_FUZZ=ON -DQV_BENCH=OFF >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in tests/fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
cmake --build "$build" -j "${QV_BUILD_JOBS:-$(nproc)}" --target "${targets[@]}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
logs="$build/fuzz-logs"
mkdir -p "$logs"

run_one() {
  local name=$1 bin="$build/tests/fuzz/$1" seeds="tests/fuzz/corpus/$1"
  local work="$logs/$name.corpus"
  rm -rf "$work" && mkdir -p "$work" "$seeds"
  cp -r "$seeds/." "$work/"
  local start=$SECONDS
  rm -f "$logs/$name.seconds"
  if ! nice -n "$niceness" "$bin" -max_total_time="$seconds" -runs="$runs" -print_final_stats=1 \
      -artifact_prefix="$logs/$name-" "$work" >"$logs/$name.log" 2>&1; then
    echo "FAULT" >"$logs/$name.status"
    return
  fi
  echo $((SECONDS - start)) >"$logs/$name.seconds"
  # New inputs that reach code the kept corpus does not: merged in, as few as cover it.
  nice -n "$niceness" "$bin" -merge=1 "$seeds" "$work" >"$logs/$name.merge.log" 2>&1
  echo "ok" >"$logs/$name.status"
}

for name in "${targets[@]}"; do
  run_one "$name" &
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do sleep 1; done
done
wait

failed=0
printf '%-22s %14s %8s %8s %8s %8s\n' TARGET EXECUTIONS SECONDS COV FT CORPUS
for name in "${targets[@]}"; do
  log="$logs/$name.log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  last=$(grep -E '^#[0-9]+' "$log" | grep -E 'cov: ' | tail -n 1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corpus=$(find "tests/fuzz/corpus/$name" -type f | wc -l)
  took=$(cat "$logs/$name.seconds" 2>/dev/null || echo '?')
  printf '%-22s %14s %8s %8s %8s %8s\n' "$name" "${execs:-?}" "$took" "${cov:-?}" "${ft:-?}" \
    "$corpus"
  if [ "$(cat "$logs/$name.status")" != ok ]; then
    failed=1
    tail -n 60 "$log"
    echo "$name found a fault (input: $logs/$name-*)"
  fi
done
exit "$failed"
