#!/usr/bin/env python3
"""Builds Quilby's built-in pictures from the SVG sources beside this script.

  stylo.svg            -> stylo.png     32 x 32, black, white and transparent only
  fermer.svg           -> fermer.bmp    52 x 44, 24-bit BMP on magenta, hard edges
  reduire.svg          -> reduire.bmp   the same
  quilby.svg           -> icons/quilby-NN.png for the larger sizes
  quilby-petit.svg     -> icons/quilby-16.png and icons/quilby-32.png (fewer details, readable small)

Needs python3 and rsvg-convert.
"""

import sys
from pathlib import Path

ICI = Path(__file__).resolve().parent
sys.path.insert(0, str(ICI))

from imagebrute import aplatir, ecrire_bmp, ecrire_png, rendre_svg  # noqa: E402

MAGENTA = (255, 0, 255)
TAILLES_ICONE = (16, 32, 48, 64, 128, 256)


def curseur():
    largeur, hauteur, pixels = rendre_svg(ICI / "stylo.svg", 32, 32)
    deux_tons = []
    for r, g, b, a in pixels:
        if a < 128:
            deux_tons.append((0, 0, 0, 0))
        elif r + g + b < 384:
            deux_tons.append((0, 0, 0, 255))
        else:
            deux_tons.append((255, 255, 255, 255))
    if deux_tons[2 * largeur + 2] != (0, 0, 0, 255):
        raise SystemExit("stylo.svg : le point chaud (2, 2) doit tomber sur la pointe")
    ecrire_png(ICI / "stylo.png", largeur, hauteur, deux_tons)


def bouton(nom):
    largeur, hauteur, pixels = rendre_svg(ICI / f"{nom}.svg", 52, 44)
    ecrire_bmp(ICI / f"{nom}.bmp", largeur, hauteur, aplatir(pixels, MAGENTA))


def icones():
    (ICI / "icons").mkdir(exist_ok=True)
    for taille in TAILLES_ICONE:
        source = ICI / ("quilby-petit.svg" if taille <= 32 else "quilby.svg")
        if not source.exists():
            source = ICI / "quilby.svg"
        largeur, hauteur, pixels = rendre_svg(source, taille, taille)
        ecrire_png(ICI / "icons" / f"quilby-{taille:02d}.png", largeur, hauteur, pixels)


if __name__ == "__main__":
    curseur()
    bouton("fermer")
    bouton("reduire")
    if (ICI / "quilby.svg").exists():
        icones()
