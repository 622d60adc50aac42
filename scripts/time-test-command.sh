#!/usr/bin/env bash
# Times the test command (scripts/test.sh) as a small CI runner would run it: from a clean clone
# of the committed tree, on two processors (taskset), and prints the minutes taken and each
# phase's closing lines. Usage: scripts/time-test-command.sh [PROCESSORS] (default 0,1).
set -euo pipefail
cd "$(dirname "$0")/.."
cpus=${1:-0,1}
clone=$(mktemp -d)
trap 'rm -rf "$clone"' EXIT
git clone -q . "$clone"
log="$clone.log"
start=$(date +%s)
rc=0
(cd "$clone" && taskset -c "$cpus" bash scripts/test.sh) >"$log" 2>&1 || rc=$?
took=$(($(date +%s) - start))
grep -E -A3 '^(clang|g\+\+)|^fuzzers|^all tests' "$log" | grep -v '^--$' || true
echo "test command on processors $cpus: $((took / 60)) min $((took % 60)) s, exit $rc (log: $log)"
exit "$rc"
