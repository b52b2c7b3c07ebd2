#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Rebuilds data/Fond.bmp from fond.svg (needs python3, rsvg-convert), then checks it.
set -eu
cd "$(dirname "$0")"
python3 generer.py
python3 ../../resources/verifier.py
