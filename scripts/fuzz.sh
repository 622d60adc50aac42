#!/usr/bin/env bash
# scripts/fuzz.sh SECONDS [PARALLEL]
#
# Builds the fuzzers (clang, AddressSanitizer and UndefinedBehaviorSanitizer) and runs every one
# for SECONDS on a copy of its corpus, PARALLEL targets at a time (default 1). The inputs that
# reach new code are merged, as a minimal set, into tests/fuzz/corpus/<target>/. Prints one row
# per target: executions, edges covered (cov), features (ft) and corpus entries.
#
# QV_FUZZ_RUNS=N stops each target after N executions instead (SECONDS still bounds it). A target
# that finds a fault stops the script with its log and the crashing input under build/fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: scripts/fuzz.sh SECONDS [PARALLEL]}
parallel=${2:-1}
runs=${QV_FUZZ_RUNS:--1}
scripts/install-deps.sh
build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQV_SANITIZE=ON -DQV_FUZZ=ON -DQV_BENCH=OFF >/dev/null
targets=()
for src in tests/fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
logs="$build/fuzz-logs"
mkdir -p "$logs"

run_one() {
  local name=$1 bin="$build/tests/fuzz/$1" seeds="tests/fuzz/corpus/$1"
  local work="$logs/$name.corpus"
  rm -rf "$work" && mkdir -p "$work" "$seeds"
  cp -r "$seeds/." "$work/"
  if ! "$bin" -max_total_time="$seconds" -runs="$runs" -print_final_stats=1 \
      -artifact_prefix="$logs/$name-" "$work" >"$logs/$name.log" 2>&1; then
    echo "FAULT" >"$logs/$name.status"
    return
  fi
  # New inputs that reach code the kept corpus does not: merged in, as few as cover it.
  "$bin" -merge=1 "$seeds" "$work" >"$logs/$name.merge.log" 2>&1
  echo "ok" >"$logs/$name.status"
}

for name in "${targets[@]}"; do
  run_one "$name" &
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do sleep 1; done
done
wait

failed=0
printf '%-22s %14s %8s %8s %8s\n' TARGET EXECUTIONS COV FT CORPUS
for name in "${targets[@]}"; do
  log="$logs/$name.log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  last=$(grep -E '^#[0-9]+' "$log" | grep -E 'cov: ' | tail -n 1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corpus=$(find "tests/fuzz/corpus/$name" -type f | wc -l)
  printf '%-22s %14s %8s %8s %8s\n' "$name" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$corpus"
  if [ "$(cat "$logs/$name.status")" != ok ]; then
    failed=1
    tail -n 60 "$log"
    echo "$name found a fault (input: $logs/$name-*)"
  fi
done
exit "$failed"
