#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

# reuse lint on the files of the tree: each says its copyright and licence, in its header or in
# REUSE.toml, and each licence named has its text in LICENSES/.
#   reuse.sh SOURCES PYTHON
# reuse reads REUSE.toml from 3.1 on (Debian 13 has 5.x, which rejects a tree that also has a
# .reuse/dep5); Debian 12's 1.1.2 reads .reuse/dep5 only. REUSE.toml stays the one source: for an
# older reuse, the copy that is linted gets the dep5 that dep5.py translates from it.
set -euo pipefail
sources=$1 python=$2

if ! command -v reuse >/dev/null; then
    echo "ÉCHEC : outil absent : reuse (paquet reuse) ; scripts/deps.sh tests l'installe" >&2
    exit 1
fi
if [ -e "$sources/.reuse/dep5" ]; then
    echo "ÉCHEC : .reuse/dep5 dans les sources : REUSE.toml seul dit les licences" >&2
    exit 1
fi
version=$(reuse --version | head -n 1 | grep -oE '[0-9]+\.[0-9]+' | head -n 1 || true)
if [ -z "$version" ]; then
    echo "ÉCHEC : version de reuse illisible : $(reuse --version | head -n 1)" >&2
    exit 1
fi

copie=$(mktemp -d)
trap 'rm -rf "$copie"' EXIT
# The files git knows or would add (build folders and other ignored files stay out), or, outside
# a git checkout, the tree without its build folders: what the Debian package is built from.
if git -C "$sources" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$sources" && git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
        tar --null -T - -cf -) | tar -C "$copie" -xf -
else
    tar -C "$sources" --exclude=./build --exclude=./.git -cf - . | tar -C "$copie" -xf -
fi

majeure=${version%%.*} mineure=${version#*.}
if [ "$majeure" -lt 3 ] || { [ "$majeure" -eq 3 ] && [ "$mineure" -lt 1 ]; }; then
    mkdir -p "$copie/.reuse"
    "$python" "$(dirname "$0")/dep5.py" "$copie" >"$copie/.reuse/dep5"
    rm "$copie/REUSE.toml"
    echo "reuse $version : REUSE.toml traduit en .reuse/dep5 ($(grep -c '^Files:' "$copie/.reuse/dep5") paragraphe(s))"
fi
reuse --root "$copie" lint
