# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Raw pictures for Quilby's art generators: PNG in and out, 24-bit BMP out.

A picture is (width, height, pixels) where pixels is a flat list of (r, g, b, a) tuples, row 0 at
the top. Only the standard library is used, so the generators run wherever python3 does.
"""

import struct
import subprocess
import zlib


def lire_png(octets):
    """Decodes an 8-bit RGB or RGBA, non-interlaced PNG (what rsvg-convert writes)."""
    if octets[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("pas un PNG")
    pos, idat = 8, b""
    largeur = hauteur = type_couleur = None
    while pos < len(octets):
        (longueur,) = struct.unpack(">I", octets[pos : pos + 4])
        genre = octets[pos + 4 : pos + 8]
        donnees = octets[pos + 8 : pos + 8 + longueur]
        pos += 12 + longueur
        if genre == b"IHDR":
            largeur, hauteur, bits, type_couleur, _, _, entrelace = struct.unpack(">IIBBBBB", donnees)
            if bits != 8 or type_couleur not in (2, 6) or entrelace:
                raise ValueError("PNG non pris en charge : seulement RGB ou RGBA 8 bits, non entrelacé")
        elif genre == b"IDAT":
            idat += donnees
        elif genre == b"IEND":
            break
    canaux = 4 if type_couleur == 6 else 3
    brut = zlib.decompress(idat)
    pas = largeur * canaux
    lignes, prec = [], bytearray(pas)
    for y in range(hauteur):
        filtre = brut[y * (pas + 1)]
        ligne = bytearray(brut[y * (pas + 1) + 1 : (y + 1) * (pas + 1)])
        for i in range(pas):
            a = ligne[i - canaux] if i >= canaux else 0
            b = prec[i]
            c = prec[i - canaux] if i >= canaux else 0
            if filtre == 1:
                ligne[i] = (ligne[i] + a) & 255
            elif filtre == 2:
                ligne[i] = (ligne[i] + b) & 255
            elif filtre == 3:
                ligne[i] = (ligne[i] + (a + b) // 2) & 255
            elif filtre == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                ligne[i] = (ligne[i] + pred) & 255
        lignes.append(ligne)
        prec = ligne
    pixels = []
    for ligne in lignes:
        for x in range(largeur):
            px = ligne[x * canaux : (x + 1) * canaux]
            pixels.append(tuple(px) if canaux == 4 else (px[0], px[1], px[2], 255))
    return largeur, hauteur, pixels


def rendre_svg(chemin_svg, largeur, hauteur):
    """Renders an SVG with rsvg-convert at the given size; returns the picture."""
    png = subprocess.run(
        ["rsvg-convert", "-w", str(largeur), "-h", str(hauteur), "-f", "png", str(chemin_svg)],
        check=True,
        capture_output=True,
    ).stdout
    return lire_png(png)


def ecrire_png(chemin, largeur, hauteur, pixels):
    """Writes an 8-bit RGBA PNG, with no time stamp, so the bytes depend only on the pixels."""
    brut = bytearray()
    for y in range(hauteur):
        brut.append(0)
        for r, g, b, a in pixels[y * largeur : (y + 1) * largeur]:
            brut += bytes((r, g, b, a))

    def bloc(genre, donnees):
        return (
            struct.pack(">I", len(donnees))
            + genre
            + donnees
            + struct.pack(">I", zlib.crc32(genre + donnees) & 0xFFFFFFFF)
        )

    with open(chemin, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(bloc(b"IHDR", struct.pack(">IIBBBBB", largeur, hauteur, 8, 6, 0, 0, 0)))
        f.write(bloc(b"IDAT", zlib.compress(bytes(brut), 9)))
        f.write(bloc(b"IEND", b""))


def ecrire_bmp(chemin, largeur, hauteur, pixels):
    """Writes a plain BMP: BITMAPINFOHEADER, 24 bits, uncompressed, rows bottom-up, 96 dpi."""
    pas = (largeur * 3 + 3) & ~3
    taille_pixels = pas * hauteur
    entete = struct.pack("<2sIHHI", b"BM", 14 + 40 + taille_pixels, 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, largeur, hauteur, 1, 24, 0, taille_pixels, 3780, 3780, 0, 0)
    corps = bytearray()
    for y in range(hauteur - 1, -1, -1):
        ligne = bytearray()
        for r, g, b, _ in pixels[y * largeur : (y + 1) * largeur]:
            ligne += bytes((b, g, r))
        ligne += bytes(pas - len(ligne))
        corps += ligne
    with open(chemin, "wb") as f:
        f.write(entete + info + corps)


def lire_bmp(chemin):
    """Reads back a BMP written by ecrire_bmp (24 bits, bottom-up); alpha is 255."""
    with open(chemin, "rb") as f:
        octets = f.read()
    debut = struct.unpack("<I", octets[10:14])[0]
    taille_info, largeur, hauteur, _, bits, compression = struct.unpack("<IiiHHI", octets[14:34])
    if octets[:2] != b"BM" or taille_info != 40 or bits != 24 or compression != 0 or hauteur <= 0:
        raise ValueError(f"{chemin}: BMP inattendu")
    pas = (largeur * 3 + 3) & ~3
    pixels = [None] * (largeur * hauteur)
    for rang in range(hauteur):
        y = hauteur - 1 - rang
        base = debut + rang * pas
        for x in range(largeur):
            b, g, r = octets[base + 3 * x : base + 3 * x + 3]
            pixels[y * largeur + x] = (r, g, b, 255)
    return largeur, hauteur, pixels


def aplatir(pixels, cle, seuil=128):
    """Hard edges against a key colour: a pixel at least `seuil` opaque keeps its own colour, fully
    opaque; any other pixel becomes the key colour. No pixel mixes the key colour in, so a picture
    cut or drawn transparent by exact colour equality shows no halo."""
    sortie = []
    for r, g, b, a in pixels:
        sortie.append((r, g, b, 255) if a >= seuil else cle + (255,))
    return sortie
