# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The gesture alphabet (data/gestes.txt), what each gesture does to the text, and the path a
pointer reports along a stroke: all computed here from the files, independently of the program.
"""

import math
import re
from pathlib import Path

from commun import EchecE2E, verifier

# The two pads, by the names of their places in the window's layout (constantes.place).
MAJ, MIN = "PbDessinMaj", "PbDessinMin"

# Strokes drawn while the keyboard map changes, on the lowercase pad: é, ç and à are off the US
# and German maps, @ and the brackets move between layouts.
TRAITS_CLAVIER = "9@?!ç(é)à:0"


def lire_gestes(chemin):
    """The first template of each value, in file order: list of (valeur, [(x, y), ...]) in pad
    pixels, from lines VALEUR<TAB>X,Y X,Y... The file is Latin-1, one byte a character, as the
    dictionary: 'é' is the byte 0xE9."""
    vus = set()
    gestes = []
    for ligne in Path(chemin).read_bytes().decode("latin-1").splitlines():
        if not ligne.strip() or ligne.startswith("#") or "\t" not in ligne:
            continue
        valeur, points = ligne.split("\t", 1)
        if valeur in vus:
            continue
        vus.add(valeur)
        gestes.append((valeur, [tuple(int(c) for c in p.split(",")) for p in points.split()]))
    return gestes


def entier_valeur(valeur):
    """The integer a value of two bytes or more converts to, as the recogniser converts it (leading
    spaces, one sign, decimal digits or a hexadecimal number after $, x, X, 0x or 0X, 32 bits);
    None when it does not convert."""
    m = re.fullmatch(r" *([+-]?)(?:([0-9]+)|(?:\$|0[xX]|[xX])([0-9a-fA-F]+))", valeur)
    if not m:
        return None
    signe, decimal, hexa = m.groups()
    if decimal is not None:
        n = int(signe + decimal, 10)
        return n if -2**31 <= n < 2**31 else None
    if len(hexa.lstrip("0")) > 8:
        return None
    n = int(hexa, 16)
    n = n - 2**32 if n >= 2**31 else n
    return -n if signe == "-" else n


def effet_attendu(valeur, majuscules):
    """What a gesture does: ('texte', str) for a value of at most one character, in the pad's case
    for a to z only (é, ç and the signs are the same on both pads); ('quitter', None) for a number
    that is 99; ('touche', code) for any other number, its low 8 bits; None for a longer value that
    is no number (recognising it fails). Values are the gesture file's Latin-1 characters, and the
    text area shows each as that character."""
    if len(valeur) <= 1:
        if valeur.isascii() and valeur.isalpha():
            return "texte", valeur.upper() if majuscules else valeur.lower()
        return "texte", valeur
    n = entier_valeur(valeur)
    if n is None:
        return None
    if n == 99:
        return "quitter", None
    return "touche", n % 256


def appliquer_touche(texte, code):
    """The text after one key of the gestures' key codes acts at its end; None if not modelled."""
    if code == 8:
        return texte[:-1]
    if code == 13:
        return texte + "\n"
    if code == 32:
        return texte + " "
    return None


def textes_successifs(traits, texte=""):
    """The text after each stroke of `traits`, (pad, value) pairs, drawn after `texte`."""
    textes = []
    for pad, valeur in traits:
        genre, quoi = effet_attendu(valeur, pad == MAJ)
        texte = texte + quoi if genre == "texte" else appliquer_touche(texte, quoi)
        textes.append(texte)
    return textes


def nom_du_pad(pad):
    return "majuscules" if pad == MAJ else "minuscules"


class Alphabet:
    """The gestures of a gesture file, looked up by value or by effect."""

    def __init__(self, chemin):
        self.gestes = lire_gestes(chemin)

    def geste(self, valeur):
        for v, points in self.gestes:
            if v == valeur:
                return points
        raise EchecE2E(f"l'alphabet n'a pas de geste pour {valeur!r}")

    def geste_de(self, genre, valeur=None):
        """The first gesture whose effect is of `genre` (and `valeur`): (valeur, points)."""
        for v, points in self.gestes:
            effet = effet_attendu(v, False)
            if effet and effet[0] == genre and (valeur is None or effet[1] == valeur):
                return v, points
        raise EchecE2E(f"l'alphabet n'a pas de geste {genre} {valeur!r}")

    def lettres(self, n):
        """The first `n` gestures of a letter a to z: list of (valeur, points)."""
        lettres = [(v, p) for v, p in self.gestes if len(v) == 1 and v.isalpha() and v.isascii()]
        verifier(len(lettres) >= n, f"l'alphabet a moins de {n} lettres")
        return lettres[:n]


# --------------------------------------------------------------------------------------------
# Strokes as a pointer reports them. A mouse reports where it is 125 times a second or more, a few
# pixels apart at writing speed; it never jumps from corner to corner of a letter. Drawn that way,
# a move lost or merged on the way costs a few pixels of the stroke, not one of its sides.

PAS_POINTEUR = 3  # pixels of path between two reports
# Pause after each report: with xdotool's own time per move, a report every 6 to 8 ms (125 to
# 160 Hz), a stroke of 100 pixels in about a quarter of a second.
PERIODE_POINTEUR = 0.005


def deplacements_pointeur(points, pas=PAS_POINTEUR):
    """The positions a pointer reports while it is drawn along the polyline `points`: the first
    point, one every `pas` pixels of path (rounded to the pixel, never the same twice running),
    and the last point. The corners are passed through like any other part of the path."""
    def pixel(x, y):
        # Half up, not to even: the same reports wherever the stroke is drawn.
        return math.floor(x + 0.5), math.floor(y + 0.5)

    sortie = [pixel(*points[0])]
    avance = pas  # where the next report falls, in path length from the segment's start
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        longueur = math.hypot(x1 - x0, y1 - y0)
        while avance <= longueur:
            t = avance / longueur
            p = pixel(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t)
            if p != sortie[-1]:
                sortie.append(p)
            avance += pas
        avance -= longueur
    fin = pixel(*points[-1])
    if fin != sortie[-1]:
        sortie.append(fin)
    return sortie
