#!/usr/bin/env bash
# Builds everything and runs every test headless; exits non-zero on any failure.
#   1. the optimised build (assertions on) with every test, the exhaustive color sweep included;
#   2. the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer (sweep skipped);
#   3. a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen

cmake --preset release
cmake --build --preset release
ctest --preset release

cmake --preset asan
cmake --build --preset asan
ctest --preset asan

scripts/fuzz.sh 10
