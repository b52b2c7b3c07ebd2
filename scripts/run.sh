#!/usr/bin/env bash
# Builds Quilby and starts it from data/, where "Quilby.dico" and "Fond.bmp" live.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target quilby
cd data && exec ../build/release/src/app/quilby
