#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds Quilby and starts it from data/, where "Quilby.dico" and "Fond.bmp" live.
# The program alone: the release preset's optimised build without its tests and benchmarks, in a
# folder of its own, so that only what building and running the window need is installed and
# build/release keeps the preset's own settings.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh programme
cmake --preset release -B build/programme -DQUILBY_BUILD_TESTS=OFF -DQUILBY_BUILD_BENCH=OFF >/dev/null
cmake --build build/programme -j "$(nproc)" --target quilby
cd data && exec ../build/programme/bin/quilby
