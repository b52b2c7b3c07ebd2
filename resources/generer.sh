#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Rebuilds the cursor, button pictures and icons from their SVG sources (needs python3, rsvg-convert).
set -eu
cd "$(dirname "$0")"
python3 generer.py
python3 verifier.py
