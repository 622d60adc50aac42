#!/usr/bin/env bash
# Rewrites every C++ file the project tracks in its .clang-format style.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' | xargs clang-format -i
