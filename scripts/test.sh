#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds Quilby and runs the whole test suite.
#   scripts/test.sh [PRESET [CTEST ARGUMENTS...]]     PRESET: dev (default), release or asan
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh tests
preset="${1:-dev}"
shift || true
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
# Two jobs to a core: the end-to-end cases mostly wait, and every other test counts for two
# (tests/CMakeLists.txt).
ctest --preset "$preset" -j "$((2 * $(nproc)))" "$@"
