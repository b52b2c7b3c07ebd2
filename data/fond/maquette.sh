#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Composes a mock of the window (background cut by its key colour, buttons drawn transparent,
# some text, the separator) on a desktop-like backdrop, to judge the art. Needs ImageMagick.
# Usage: maquette.sh [OUT.png]   (default /tmp/quilby-maquette.png)
set -eu
ici="$(cd "$(dirname "$0")" && pwd)"
res="$ici/../../resources"
sortie="${1:-/tmp/quilby-maquette.png}"
t="$(mktemp -d)"
trap 'rm -rf "$t"' EXIT
convert "$ici/../Fond.bmp" -alpha set -fill none -draw 'color 0,0 replace' "$t/fond.png"
convert "$res/fermer.bmp" -transparent '#ff00ff' "$t/fermer.png"
convert "$res/reduire.bmp" -transparent '#ff00ff' "$t/reduire.png"
convert -size 381x557 gradient:'#6a7f99'-'#2e3a4a' \
    "$t/fond.png" -geometry +30+30 -composite \
    "$t/fermer.png" -geometry +86+422 -composite \
    "$t/reduire.png" -geometry +246+422 -composite \
    -fill black -font DejaVu-Sans -pointsize 11 -annotate +85+106 'Bonjour Quilby' \
    -stroke black -strokewidth 1 -draw 'stroke-dasharray 6 2 1 2 line 190,304 190,403' \
    -stroke black -strokewidth 2 -draw 'polyline 110,330 120,360 135,330' \
    "$sortie"
echo "$sortie"
