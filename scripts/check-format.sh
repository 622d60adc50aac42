#!/usr/bin/env bash
# Checks that every C++ file the project tracks follows its .clang-format style; lists the ones
# that do not (scripts/format.sh rewrites them).
set -uo pipefail
cd "$(dirname "$0")/.."
bad=$(git ls-files '*.cpp' '*.h' | while read -r f; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"
done)
if [ -n "$bad" ]; then
  echo "format: these files differ from .clang-format (run scripts/format.sh):"
  sed 's/^/  /' <<<"$bad"
  exit 1
fi
echo "format: every C++ file follows .clang-format"
