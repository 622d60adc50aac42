#!/usr/bin/env bash
# The room service on a venue of three simulated processors: installs what is missing, builds,
# starts quelvox-sim with three processors on free 127.0.0.1 ports, writes the venue's rooms.ini
# and an operator token into a folder of its own (build/venue, or QV_VENUE_DIR), and runs
# quelvoxd on 127.0.0.1:8750 (QV_LISTEN). Open the printed address and sign in with the token.
# Ctrl-C says goodbye to the rooms and ends everything.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=build/run
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQV_BENCH=OFF -DQV_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target quelvoxd quelvox-sim
sim="$build/tools/sim/quelvox-sim"
daemon="$build/src/app/quelvoxd/quelvoxd"
venue=${QV_VENUE_DIR:-$PWD/build/venue}
listen=${QV_LISTEN:-127.0.0.1:8750}
mkdir -p "$venue"

ports="$venue/sim-ports"
"$sim" --tcp 127.0.0.1:0 --tcp 127.0.0.1:0 --tcp 127.0.0.1:0 >"$ports" </dev/null &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ "$(grep -c '^tcp: ' "$ports" 2>/dev/null || true)" -ge 3 ] && break
  sleep 0.1
done
mapfile -t port < <(sed -n 's/^tcp: 127\.0\.0\.1://p' "$ports")
if [ "${#port[@]}" -lt 3 ]; then
  echo "The simulated processors did not start."
  exit 1
fi
cat >"$venue/rooms.ini" <<INI
[service]
venue=demo
[rooms]
r101=tcp://127.0.0.1:${port[0]}
r102=tcp://127.0.0.1:${port[1]}
r103=tcp://127.0.0.1:${port[2]}
[groups]
party=r101,r102
INI
token=$("$daemon" token add staff --role operator --config "$venue")
echo "Web remote: http://$listen/   token (operator, shown once): $token"
"$daemon" --config "$venue" --listen "$listen"
