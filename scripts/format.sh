#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Checks that the C++ files a change touches are as clang-format (.clang-format) writes them.
#
#   scripts/format.sh [REV]   the files that differ between REV and the working tree, those git
#                             does not track yet included (default: HEAD, what is not committed)
#   scripts/format.sh --tout  every C++ file of the tree
#
# Lists each file that is not, with the formatter's first complaints, and ends with 1; 0 when
# all are. Writes nothing: `clang-format -i FILE` mends one.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = --tout ]; then
    mapfile -t fichiers < <(git ls-files -- '*.cpp' '*.h')
else
    base="${1:-HEAD}"
    mapfile -t fichiers < <({
        git diff --name-only --diff-filter=ACMR "$base" -- '*.cpp' '*.h'
        git ls-files --others --exclude-standard -- '*.cpp' '*.h'
    } | sort -u)
fi

mal=0
for f in "${fichiers[@]}"; do
    [ -f "$f" ] || continue
    if ! sortie=$(clang-format --dry-run --Werror "$f" 2>&1); then
        echo "format : $f n'est pas tel que clang-format l'écrit" >&2
        printf '%s\n' "$sortie" | head -n 6 >&2
        mal=1
    fi
done
[ "$mal" -eq 0 ] && echo "format : ${#fichiers[@]} fichiers C++ vérifiés"
exit "$mal"
