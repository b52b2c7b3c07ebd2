#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Checks the built pictures: sizes, plain 24-bit BMPs, key colours with hard edges, the cursor's
colours and hot spot, and the background's room for the window's layout. Prints what is wrong and
exits 1; silent and 0 when all is well. Run from anywhere."""

import struct
import sys
from pathlib import Path

ICI = Path(__file__).resolve().parent
RACINE = ICI.parent
sys.dont_write_bytecode = True  # keep the source folders free of caches
sys.path.insert(0, str(ICI))

from imagebrute import lire_bmp, lire_png  # noqa: E402

MAGENTA = (255, 0, 255)
FORME = (0, 110, 110)
fautes = []


def faute(texte):
    fautes.append(texte)


def entete_bmp(chemin):
    octets = chemin.read_bytes()
    taille_info, largeur, hauteur, plans, bits, compression = struct.unpack("<IiiHHI", octets[14:34])
    if octets[:2] != b"BM" or taille_info != 40 or plans != 1 or bits != 24 or compression != 0:
        faute(f"{chemin.name}: pas un BMP BITMAPINFOHEADER 24 bits non compressé")
    return largeur, hauteur


def rose_douteux(p):
    # A mix of the key with another colour: strong red and blue, weaker green, not the key itself.
    r, g, b = p[:3]
    return (r, g, b) != MAGENTA and r > 150 and b > 150 and g < min(r, b) - 60


def bouton(nom):
    chemin = ICI / f"{nom}.bmp"
    if entete_bmp(chemin) != (52, 44):
        faute(f"{nom}.bmp: taille autre que 52 x 44")
        return
    l, h, px = lire_bmp(chemin)
    bord = [px[x] for x in range(l)] + [px[(h - 1) * l + x] for x in range(l)]
    bord += [px[y * l] for y in range(h)] + [px[y * l + l - 1] for y in range(h)]
    if any(p[:3] != MAGENTA for p in bord):
        faute(f"{nom}.bmp: le tour de l'image doit être entièrement magenta")
    if px[(h - 1) * l][:3] != MAGENTA:
        faute(f"{nom}.bmp: le pixel en bas à gauche doit être magenta")
    if any(rose_douteux(p) for p in px):
        faute(f"{nom}.bmp: frange rosée autour de l'ovale")
    if sum(p[:3] != MAGENTA for p in px) < l * h // 2:
        faute(f"{nom}.bmp: ovale trop petit")


def curseur():
    l, h, px = lire_png((ICI / "stylo.png").read_bytes())
    if (l, h) != (32, 32):
        faute("stylo.png: taille autre que 32 x 32")
        return
    if any(p not in ((0, 0, 0, 255), (255, 255, 255, 255), (0, 0, 0, 0)) for p in px):
        faute("stylo.png: seuls le noir, le blanc et le transparent sont permis")
    if px[2 * l + 2] != (0, 0, 0, 255):
        faute("stylo.png: le point chaud (2, 2) n'est pas sur la pointe")


def icones():
    for taille in (16, 32, 48, 64, 128, 256):
        chemin = ICI / "icons" / f"quilby-{taille:02d}.png"
        if not chemin.exists():
            faute(f"{chemin.name} manquant")
            continue
        l, h, _ = lire_png(chemin.read_bytes())
        if (l, h) != (taille, taille):
            faute(f"{chemin.name}: {l} x {h} au lieu de {taille} x {taille}")
    if not (ICI / "quilby.svg").exists():
        faute("quilby.svg manquant")


def fond():
    chemin = RACINE / "data" / "Fond.bmp"
    if not chemin.exists():
        faute("data/Fond.bmp manquant")
        return
    entete_bmp(chemin)
    l, h, px = lire_bmp(chemin)
    cle = px[0][:3]

    def p(x, y):
        return px[y * l + x][:3]

    # Every component of the window lies on the picture, never on the cut-away part.
    composants = {
        "MmText": (53, 64, 212, 201),
        "ImgFermer": (56, 392, 52, 44),
        "ImgReduire": (216, 392, 52, 44),
        "PbDessinMaj": (52, 274, 108, 100),
        "PbDessinMin": (161, 274, 107, 99),
        "ShSeparation": (160, 274, 1, 100),
    }
    for nom, (x0, y0, lc, hc) in composants.items():
        if x0 + lc > l or y0 + hc > h or any(
            p(x, y) == cle for y in range(y0, y0 + hc) for x in range(x0, x0 + lc)
        ):
            faute(f"Fond.bmp: {nom} déborde de la forme")
    if any(p(x, y) != FORME for y in range(274, 374) for x in range(52, 268)):
        faute("Fond.bmp: les zones des tablettes doivent être exactement RVB(0, 110, 110)")
    if cle in (FORME,):
        faute("Fond.bmp: la couleur clé ne peut pas être la couleur de la fiche")
    # The key colour means "outside": every key pixel is reached from the picture's edge.
    vus = set()
    pile = [(x, y) for x in range(l) for y in (0, h - 1)] + [(x, y) for y in range(h) for x in (0, l - 1)]
    while pile:
        x, y = pile.pop()
        if (x, y) in vus or not (0 <= x < l and 0 <= y < h) or p(x, y) != cle:
            continue
        vus.add((x, y))
        pile += [(x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)]
    if sum(q[:3] == cle for q in px) != len(vus):
        faute("Fond.bmp: la couleur clé apparaît à l'intérieur de la forme (trou dans la fenêtre)")
    # Hard edges: nothing next to the cut-away part may be a blend with the key colour.
    for y in range(h):
        for x in range(l):
            if p(x, y) == cle:
                continue
            voisins = [(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))]
            if any(0 <= vx < l and 0 <= vy < h and p(vx, vy) == cle for vx, vy in voisins):
                if cle == MAGENTA and rose_douteux(px[y * l + x]):
                    faute(f"Fond.bmp: pixel de bord rosé en ({x}, {y})")
                    return


if __name__ == "__main__":
    curseur()
    bouton("fermer")
    bouton("reduire")
    icones()
    fond()
    for f in fautes:
        print(f)
    sys.exit(1 if fautes else 0)
