# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Pictures: the background picture (Fond.bmp) read here independently of the program, the
outline the window must take computed from it, and screenshots, where the window is found by
the picture's own pixels and its outline checked."""

import subprocess
from collections import Counter
from functools import cached_property
from pathlib import Path

import constantes
from commun import verifier

# What paints over the background picture; everything else of the window is the picture itself.
COMPOSANTS = ("MmText", "ImgFermer", "ImgReduire", "PbDessinMaj", "PbDessinMin", "ShSeparation")


def lire_bmp(chemin):
    """Reads an uncompressed or bit-field BMP; returns (width, height, rows of (r, g, b))."""
    octets = Path(chemin).read_bytes()
    verifier(octets[:2] == b"BM", f"{chemin} n'est pas un BMP")

    def entier(debut, fin, signe=False):
        return int.from_bytes(octets[debut:fin], "little", signed=signe)

    debut_pixels, taille_entete = entier(10, 14), entier(14, 18)
    largeur, hauteur = entier(18, 22, True), entier(22, 26, True)
    bits, compression = entier(28, 30), entier(30, 34)
    verifier(compression in (0, 3), f"{chemin}: compression {compression} non lue par le harnais")
    de_haut_en_bas = hauteur < 0
    hauteur = abs(hauteur)
    masques = None
    if compression == 3:
        base = 54 if taille_entete >= 52 else 14 + taille_entete
        masques = [entier(base + 4 * i, base + 4 * i + 4) for i in range(3)]
    elif bits in (16, 32):
        masques = [0xFF0000, 0xFF00, 0xFF] if bits == 32 else [0x7C00, 0x3E0, 0x1F]
    palette = []
    if bits <= 8:
        base = 14 + taille_entete
        for i in range(entier(46, 50) or (1 << bits)):
            b, g, r = octets[base + 4 * i: base + 4 * i + 3]
            palette.append((r, g, b))
    pas_ligne = ((largeur * bits + 31) // 32) * 4
    lignes = []
    for y in range(hauteur):
        o = debut_pixels + (y if de_haut_en_bas else hauteur - 1 - y) * pas_ligne
        lignes.append([_pixel_bmp(octets, o, x, bits, masques, palette) for x in range(largeur)])
    return largeur, hauteur, lignes


def _pixel_bmp(octets, o, x, bits, masques, palette):
    """The (r, g, b) of pixel `x` of the row at offset `o`."""
    if bits == 24:
        b, g, r = octets[o + 3 * x: o + 3 * x + 3]
        return r, g, b
    if bits in (16, 32):
        n = bits // 8
        v = int.from_bytes(octets[o + n * x: o + n * x + n], "little")
        return tuple(_canal(v, m) for m in masques)
    par_octet = 8 // bits
    octet = octets[o + x // par_octet]
    decalage = (par_octet - 1 - x % par_octet) * bits
    return palette[(octet >> decalage) & ((1 << bits) - 1)]


def _canal(valeur, masque):
    if masque == 0:
        return 0
    decalage = (masque & -masque).bit_length() - 1
    return ((valeur & masque) >> decalage) * 255 // (masque >> decalage)


def runs_image(largeur, hauteur, lignes):
    """The runs of pixels that differ from the top-left pixel: a set of (y, x_debut, x_fin)."""
    if largeur == 0 or hauteur == 0:
        return set()
    cle = lignes[0][0]
    runs = set()
    for y, ligne in enumerate(lignes):
        debut = None
        for x, couleur in enumerate(ligne):
            if couleur == cle:
                if debut is not None:
                    runs.add((y, debut, x))
                    debut = None
            elif debut is None:
                debut = x
        if debut is not None:
            runs.add((y, debut, largeur))
    return runs


def runs_rectangles(rectangles):
    """Normalises a union of rectangles (x, y, w, h) to its runs per row, as `runs_image` does."""
    par_ligne = {}
    for x, y, w, h in rectangles:
        for ligne in range(y, y + h):
            par_ligne.setdefault(ligne, []).append((x, x + w))
    runs = set()
    for y, intervalles in par_ligne.items():
        intervalles.sort()
        debut, fin = intervalles[0]
        for a, b in intervalles[1:]:
            if a <= fin:
                fin = max(fin, b)
            else:
                runs.add((y, debut, fin))
                debut, fin = a, b
        runs.add((y, debut, fin))
    return runs


def etendue(runs):
    """Bounding box (x, y, w, h) of runs."""
    x0 = min(r[1] for r in runs)
    x1 = max(r[2] for r in runs)
    y0 = min(r[0] for r in runs)
    y1 = max(r[0] for r in runs) + 1
    return x0, y0, x1 - x0, y1 - y0


class Image:
    """A screenshot: width, height, and its pixels as RGB bytes, row after row."""

    def __init__(self, largeur, hauteur, octets):
        self.largeur, self.hauteur, self.octets = largeur, hauteur, octets

    @staticmethod
    def lire(chemin):
        """Any picture file, decoded by ImageMagick."""
        r = subprocess.run(["convert", str(chemin), "-depth", "8", "ppm:-"], capture_output=True,
                           timeout=30)
        verifier(r.returncode == 0, f"convert {chemin} : {r.stderr.decode(errors='replace')}")
        donnees = r.stdout
        # P6 <largeur> <hauteur> 255, each followed by one blank.
        champs, debut = [], 2
        while len(champs) < 3:
            while donnees[debut:debut + 1].isspace():
                debut += 1
            fin = debut
            while not donnees[fin:fin + 1].isspace():
                fin += 1
            champs.append(int(donnees[debut:fin]))
            debut = fin
        largeur, hauteur, _ = champs
        return Image(largeur, hauteur, donnees[debut + 1:debut + 1 + 3 * largeur * hauteur])

    def pixel(self, x, y):
        i = 3 * (y * self.largeur + x)
        return tuple(self.octets[i:i + 3])

    def compter(self, couleur):
        """How many pixels have exactly `couleur`."""
        motif, n, i = bytes(couleur), 0, self.octets.find(bytes(couleur))
        while i >= 0:
            if i % 3 == 0:
                n += 1
                i = self.octets.find(motif, i + 3)
            else:
                i = self.octets.find(motif, i + 1)
        return n

    def centre_de(self, couleurs, pas, minimum):
        """The middle of the pixels of `couleurs` (every `pas`-th pixel of every `pas`-th row
        looked at), or None when fewer than `minimum` are: (x, y, (x0, y0, x1, y1))."""
        points = [(x, y) for y in range(0, self.hauteur, pas) for x in range(0, self.largeur, pas)
                  if self.pixel(x, y) in couleurs]
        if len(points) < minimum:
            return None
        xs, ys = [x for x, _ in points], [y for _, y in points]
        return (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2, (min(xs), min(ys),
                                                                    max(xs), max(ys))


class Fond:
    """Fond.bmp seen the harness's own way: its size, its key colour, the runs it keeps (the
    window's outline), the pixels it cuts away, and those of its body that no component paints
    over."""

    def __init__(self, chemin):
        self.chemin = chemin
        self.largeur, self.hauteur, self.lignes = lire_bmp(chemin)
        self.cle = self.lignes[0][0]
        self.runs = runs_image(self.largeur, self.hauteur, self.lignes)

    @cached_property
    def coupes(self):
        return [(x, y) for y, ligne in enumerate(self.lignes)
                for x, couleur in enumerate(ligne) if couleur == self.cle]

    @cached_property
    def corps(self):
        zones = [constantes.place(nom) for nom in COMPOSANTS]

        def couvert(x, y):
            return any(zx <= x < zx + zw and zy <= y < zy + zh for zx, zy, zw, zh in zones)

        corps = [(x, y, couleur) for y, ligne in enumerate(self.lignes)
                 for x, couleur in enumerate(ligne) if couleur != self.cle and not couvert(x, y)]
        verifier(self.coupes and corps, f"{self.chemin} : rien de découpé ou rien de visible")
        return corps

    def point_de_bande(self, y_voulu):
        """A point of the window at row y_voulu (inside the outline), near the middle of its
        longest run there."""
        segments = sorted((r for r in self.runs if r[0] == y_voulu), key=lambda r: r[1] - r[2])
        verifier(segments, f"la ligne {y_voulu} de l'image est entièrement découpée")
        _, x0, x1 = segments[0]
        return (x0 + x1) // 2, y_voulu

    @cached_property
    def ancre(self):
        """The body's pixel of its rarest colour, which anchors the search for the window."""
        frequences = Counter(couleur for _, _, couleur in self.corps)
        return min(self.corps, key=lambda p: frequences[p[2]])

    def trouver(self, image, tolerance=0.02):
        """The screen position of the window's top-left corner: the one place where the body's
        pixels show (a pointer may hide a few of them), or None."""
        ax, ay, couleur = self.ancre
        temoins = self.corps[::37]
        motif = bytes(couleur)
        trouves = []
        i = image.octets.find(motif)
        while i >= 0:
            if i % 3 == 0:
                ox, oy = (i // 3) % image.largeur - ax, (i // 3) // image.largeur - ay
                if (0 <= ox <= image.largeur - self.largeur
                        and 0 <= oy <= image.hauteur - self.hauteur):
                    faux = sum(1 for x, y, c in temoins if image.pixel(ox + x, oy + y) != c)
                    if faux <= tolerance * len(temoins):
                        trouves.append((ox, oy))
            i = image.octets.find(motif, i + 1)
        verifier(len(trouves) <= 1, f"la fenêtre se voit à plusieurs places : {trouves[:5]}")
        return trouves[0] if trouves else None

    def verifier_contour(self, image, ox, oy, fond_ecran):
        """No key-colour pixel anywhere on screen, every cut-away pixel showing the desktop, every
        body pixel that no component covers as in the picture."""
        cles = image.compter(self.cle)
        verifier(cles == 0, f"{cles} pixels de la couleur clé {self.cle} à l'écran")
        faux = [(x, y, image.pixel(ox + x, oy + y)) for x, y in self.coupes
                if image.pixel(ox + x, oy + y) != fond_ecran]
        verifier(not faux, f"{len(faux)} pixels découpés ne montrent pas le bureau {fond_ecran} "
                           f"(premiers, x y couleur : {faux[:5]})")
        faux = [(x, y, c, image.pixel(ox + x, oy + y)) for x, y, c in self.corps
                if image.pixel(ox + x, oy + y) != c]
        verifier(not faux, f"{len(faux)} pixels du corps diffèrent de l'image "
                           f"(premiers, x y attendu vu : {faux[:5]})")
