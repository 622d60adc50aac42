#!/usr/bin/env bash
# Installs what is missing, builds, starts the simulated processor on 127.0.0.1 and the program on it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=build/run
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQV_BENCH=OFF -DQV_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
sim="$build/tools/sim/quelvox-sim"
app="$build/src/app/quelvox"
if [ ! -x "$sim" ] || [ ! -x "$app" ]; then
  echo "The simulated processor or the window is not built yet."
  exit 1
fi
port=${QV_PORT:-5000}
"$sim" --tcp "127.0.0.1:$port" &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true' EXIT
sleep 0.5
QV_DEVICE_ADDRESS=127.0.0.1 QV_DEVICE_PORT=$port "$app" "$@"
