#!/usr/bin/env bash
# Builds Quilby and runs the whole test suite.
#   scripts/test.sh [PRESET [CTEST ARGUMENTS...]]     PRESET: dev (default), release or asan
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh tests
preset="${1:-dev}"
shift || true
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)" "$@"
