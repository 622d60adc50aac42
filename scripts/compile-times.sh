#!/usr/bin/env bash
# Compiles every translation unit of a configured build folder again, one compiler at a time per
# job, and lists the slowest by the compiler's own processor time (user + system), which a busy
# machine changes far less than the wall time. Usage: scripts/compile-times.sh BUILD_DIR [JOBS]
# [COUNT]. The objects go to a scratch folder; the build folder is left as it was.
set -euo pipefail
build=${1:?build folder with compile_commands.json}
jobs=${2:-2}
count=${3:-20}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
python3 - "$build/compile_commands.json" "$scratch" >"$scratch/commands" <<'PY'
import json, shlex, sys
db, scratch = sys.argv[1], sys.argv[2]
for i, e in enumerate(json.load(open(db))):
    args = shlex.split(e["command"])
    if "-o" in args:
        args[args.index("-o") + 1] = f"{scratch}/{i}.o"
    print(e["directory"] + "\t" + e["file"] + "\t" + shlex.join(args))
PY
xargs -d '\n' -P "$jobs" -I{} bash -c '
  IFS=$'"'"'\t'"'"' read -r dir file cmd <<<"$1"
  cd "$dir"
  t=$(mktemp)
  /usr/bin/time -o "$t" -f "%U %S" bash -c "$cmd" >/dev/null 2>&1 || echo "  (failed) $file" >&2
  awk -v f="$file" "END {printf \"%6.1f %s\\n\", \$1 + \$2, f}" "$t"
  rm -f "$t"
' _ {} <"$scratch/commands" >"$scratch/times"
sort -rn "$scratch/times" | head -n "$count"
awk '{s += $1} END {printf "%d translation units, %.0f s of compiler time in all\n", NR, s}' \
  "$scratch/times"
