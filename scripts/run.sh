#!/usr/bin/env bash
# Builds the optimised program and starts it; extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
echo "Building Hueloft; the window opens when the build is done." >&2
cmake --preset release >/dev/null
cmake --build --preset release --target hueloft
exec build/release/hueloft "$@"
