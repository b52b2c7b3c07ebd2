#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Builds data/Fond.bmp from fond.svg: renders it, turns every mostly transparent pixel into the key
colour and every other one fully opaque (hard edges, no halo once the window is cut by exact colour
equality), then paints the places the window draws on in their exact colours.

Needs python3 and rsvg-convert."""

import sys
from pathlib import Path

ICI = Path(__file__).resolve().parent
sys.dont_write_bytecode = True  # keep the source folders free of caches
sys.path.insert(0, str(ICI.parent.parent / "resources"))

from imagebrute import aplatir, ecrire_bmp, rendre_svg  # noqa: E402

LARGEUR, HAUTEUR = 321, 497
CLE = (255, 0, 255)
FORME = (0, 110, 110)
AQUA = (0, 255, 255)
# Filled exactly: the screen (the text area, widened to line up with the pads) and the two pads,
# which the window wipes with its own colour.
APLATS = [((52, 64, 216, 201), AQUA), ((52, 274, 216, 100), FORME)]


def main():
    largeur, hauteur, pixels = rendre_svg(ICI / "fond.svg", LARGEUR, HAUTEUR)
    pixels = aplatir(pixels, CLE)
    for (x0, y0, l, h), couleur in APLATS:
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + l):
                pixels[y * largeur + x] = couleur + (255,)
    # The key colour must mean "outside" and nothing else.
    if pixels[0][:3] != CLE:
        raise SystemExit("fond.svg : le coin en haut à gauche doit rester hors de la forme")
    ecrire_bmp(ICI.parent / "Fond.bmp", largeur, hauteur, pixels)


if __name__ == "__main__":
    main()
