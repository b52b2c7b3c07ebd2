# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Harness of Quilby's end-to-end tests.

Everything here is real: an X server (Xvfb) with or without a window manager (openbox), the real
`quilby` binary started in a folder of its own, pointer and key events sent by xdotool (buttons
and keys through the XTEST extension, moves as pointer warps, which the server queues as it queues
a mouse's), the text read back through the clipboard, window geometry and outline read from the X
server, dialogs read through the accessibility bus (AT-SPI), the only way to read the text of a Qt
message box from outside.

A case is a function of a `Contexte`, declared in a module's case table (`CAS_E2E`, a list of
`Cas`) and run by e2e.py. The context starts the programs the case needs (serveurs.py), keeps their
logs, and on failure reports them. The window's layout and the program's messages come from the
program's sources as they stand.

Waits poll a condition until a deadline (commun.attendre): the deadlines are generous and bound a
broken run, they are never what a test checks.
"""

import codecs
import contextlib
import ctypes
import ctypes.util
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import traceback
from collections import Counter
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Optional

from commun import (  # noqa: F401  (names the cases use come from here)
    DELAI, EchecE2E, Paquets, Saut, attendre, env_sans_session, nom_de_fichier, racine_projet,
    verifier)
from serveurs import (  # noqa: F401
    BusSession, Compositeur, EchecDemarrage, Openbox, Pipewire, PortailFactice, Programme,
    RecepteurWayland, ServiceBus, Weston, Wireplumber, Xvfb, suspendre)

# --------------------------------------------------------------------------------------------
# The program's sources: the window's layout and the texts it shows, read as they stand.

SOURCES = racine_projet() / "src"


def _fichiers_sources(motifs=("app/*/*.h", "core/*.h")):
    for motif in motifs:
        yield from sorted(SOURCES.glob(motif))


def _chaine_cpp(litteraux):
    """The text of adjacent C++ string literals (their insides, escapes as written)."""
    morceaux = re.findall(r'"((?:[^"\\]|\\.)*)"', litteraux)
    return codecs.escape_decode("".join(morceaux).encode("utf-8"))[0].decode("utf-8")


def lire_constante(nom, motifs=("app/*/*.h", "core/*.h")):
    """The text of the C++ string constant `nom` (char array or string_view), wherever among the
    headers it is defined."""
    motif = re.compile(
        rf"constexpr\s+(?:char\s+{nom}\s*\[\s*\]|std::string_view\s+{nom})\s*=\s*((?:\s*\"(?:[^\"\\]|\\.)*\")+)\s*;")
    for fichier in _fichiers_sources(motifs):
        m = motif.search(fichier.read_text(encoding="utf-8"))
        if m:
            return _chaine_cpp(m.group(1))
    raise EchecE2E(f"constante {nom} introuvable dans les sources ({', '.join(motifs)})")


def texte_source(mot, motifs=("app/*/*.cpp", "app/*/*.h", "core/*.cpp", "core/*.h")):
    """The one text of the sources (adjacent string literals, a Qt literal's included) holding
    `mot`: how a case names a message that no constant holds."""
    trouves = set()
    for fichier in _fichiers_sources(motifs):
        # Raw strings (R"(...)", the help text) hold quotes of their own: left out.
        texte = re.sub(r'R"(\w*)\((?:.|\n)*?\)\1"', "", fichier.read_text(encoding="utf-8"))
        for m in re.finditer(r'(?:"(?:[^"\\]|\\.)*"\s*)+', texte):
            chaine = _chaine_cpp(m.group(0))
            if mot in chaine:
                trouves.add(chaine)
    verifier(len(trouves) == 1, f"{len(trouves)} textes des sources contiennent {mot!r} : "
                                f"{sorted(trouves)}")
    return trouves.pop()


def lire_disposition():
    """The main window's layout as the program holds it: {component: (x, y, width, height)} in
    client coordinates, wherever the headers define its places (TPlace PlaceX{...}), and the
    height of the dragging band."""
    places = {}
    bande = None
    for fichier in _fichiers_sources(("app/*/*.h",)):
        texte = fichier.read_text(encoding="utf-8")
        for nom, valeurs in re.findall(r"constexpr TPlace Place(\w+)\{([-\d, ]+)\};", texte):
            places[nom] = tuple(int(v) for v in valeurs.split(","))
        m = re.search(r"constexpr int HauteurBandeTitre = (\d+);", texte)
        if m:
            bande = int(m.group(1))
    verifier(places and bande, "disposition de la fenêtre introuvable dans src/app")
    return places, bande


_PLACES, BANDE_TITRE = lire_disposition()
PAD_MAJ = _PLACES["PbDessinMaj"]
PAD_MIN = _PLACES["PbDessinMin"]
IMG_FERMER = _PLACES["ImgFermer"]
IMG_REDUIRE = _PLACES["ImgReduire"]
MM_TEXT = _PLACES["MmText"]
SH_SEPARATION = _PLACES["ShSeparation"]

MESSAGE_FOND = lire_constante("MessageImageFond")
MESSAGE_DICO = lire_constante("MessageDicoAbsent")
MESSAGE_QUITTER = lire_constante("MessageQuitter")
TITRE_CONFIRMATION = lire_constante("TitreConfirmation")


def message_conversion(valeur):
    """The error box's text for a dictionary value that is no integer."""
    return (lire_constante("MessageConversionAvant") + valeur
            + lire_constante("MessageConversionApres") + ".")


LARGEUR_ECRAN, HAUTEUR_ECRAN = Xvfb.LARGEUR, Xvfb.HAUTEUR

# --------------------------------------------------------------------------------------------
# Background picture: the outline the window must take, computed here independently of the
# program from the BMP file itself.


def lire_bmp(chemin):
    """Reads an uncompressed or bit-field BMP; returns (width, height, rows of (r, g, b))."""
    octets = Path(chemin).read_bytes()
    verifier(octets[:2] == b"BM", f"{chemin} n'est pas un BMP")
    debut_pixels = int.from_bytes(octets[10:14], "little")
    taille_entete = int.from_bytes(octets[14:18], "little")
    largeur = int.from_bytes(octets[18:22], "little", signed=True)
    hauteur = int.from_bytes(octets[22:26], "little", signed=True)
    bits = int.from_bytes(octets[28:30], "little")
    compression = int.from_bytes(octets[30:34], "little")
    verifier(compression in (0, 3), f"{chemin}: compression {compression} non lue par le harnais")
    de_haut_en_bas = hauteur < 0
    hauteur = abs(hauteur)
    masques = None
    if compression == 3:
        if taille_entete >= 52:
            base = 54
        else:
            base = 14 + taille_entete
        masques = [int.from_bytes(octets[base + 4 * i : base + 4 * i + 4], "little") for i in range(3)]
    palette = []
    if bits <= 8:
        nb = int.from_bytes(octets[46:50], "little") or (1 << bits)
        base = 14 + taille_entete
        for i in range(nb):
            b, g, r = octets[base + 4 * i : base + 4 * i + 3]
            palette.append((r, g, b))
    pas_ligne = ((largeur * bits + 31) // 32) * 4

    def canal(valeur, masque):
        if masque == 0:
            return 0
        decalage = (masque & -masque).bit_length() - 1
        maximum = masque >> decalage
        return ((valeur & masque) >> decalage) * 255 // maximum

    lignes = []
    for y in range(hauteur):
        ligne_fichier = y if de_haut_en_bas else hauteur - 1 - y
        o = debut_pixels + ligne_fichier * pas_ligne
        ligne = []
        for x in range(largeur):
            if bits == 24:
                b, g, r = octets[o + 3 * x : o + 3 * x + 3]
                ligne.append((r, g, b))
            elif bits in (16, 32):
                n = bits // 8
                v = int.from_bytes(octets[o + n * x : o + n * x + n], "little")
                if masques is None:
                    masques = [0xFF0000, 0xFF00, 0xFF] if bits == 32 else [0x7C00, 0x3E0, 0x1F]
                ligne.append(tuple(canal(v, m) for m in masques))
            else:
                par_octet = 8 // bits
                octet = octets[o + x // par_octet]
                decalage = (par_octet - 1 - x % par_octet) * bits
                ligne.append(palette[(octet >> decalage) & ((1 << bits) - 1)])
        lignes.append(ligne)
    return largeur, hauteur, lignes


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


def dans_runs(runs, x, y):
    return any(r[0] == y and r[1] <= x < r[2] for r in runs)


# --------------------------------------------------------------------------------------------
# The gesture alphabet (data/gestes.txt): VALEUR<TAB>X,Y X,Y ... in pad pixels.


def lire_gestes(chemin):
    """Returns the first template of each value, in file order: list of (valeur, [(x, y), ...]).
    The file is Latin-1, one byte a character, as the dictionary: 'é' is the byte 0xE9."""
    vus = set()
    gestes = []
    for ligne in Path(chemin).read_bytes().decode("latin-1").splitlines():
        if not ligne.strip() or ligne.startswith("#") or "\t" not in ligne:
            continue
        valeur, points = ligne.split("\t", 1)
        if valeur in vus:
            continue
        vus.add(valeur)
        pts = [tuple(int(c) for c in p.split(",")) for p in points.split()]
        gestes.append((valeur, pts))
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



# --------------------------------------------------------------------------------------------
# Pictures: screenshots, and the background picture as the screen should show it.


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


class Fond:
    """Fond.bmp seen the harness's own way: its key colour, the pixels it cuts away, and those of
    its body that no component paints over."""

    def __init__(self, chemin):
        self.largeur, self.hauteur, self.lignes = lire_bmp(chemin)
        self.cle = self.lignes[0][0]
        self.coupes = [(x, y) for y, ligne in enumerate(self.lignes)
                       for x, couleur in enumerate(ligne) if couleur == self.cle]
        self.corps = [(x, y, couleur) for y, ligne in enumerate(self.lignes)
                      for x, couleur in enumerate(ligne)
                      if couleur != self.cle and not sous_composant(x, y)]
        verifier(self.coupes and self.corps, f"{chemin} : rien de découpé ou rien de visible")
        # The rarest colour of the body anchors the search for the window on screen.
        frequences = Counter(couleur for _, _, couleur in self.corps)
        self.ancre = min(self.corps, key=lambda p: frequences[p[2]])
        self.temoins = self.corps[::37]

    def trouver(self, image, tolerance=0.02):
        """The screen position of the window's top-left corner: the one place where the body's
        pixels show (a pointer may hide a few of them), or None."""
        ax, ay, couleur = self.ancre
        motif = bytes(couleur)
        trouves = []
        i = image.octets.find(motif)
        while i >= 0:
            if i % 3 == 0:
                ox, oy = (i // 3) % image.largeur - ax, (i // 3) // image.largeur - ay
                if (0 <= ox <= image.largeur - self.largeur
                        and 0 <= oy <= image.hauteur - self.hauteur):
                    faux = sum(1 for x, y, c in self.temoins if image.pixel(ox + x, oy + y) != c)
                    if faux <= tolerance * len(self.temoins):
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


def sous_composant(x, y):
    return any(zx <= x < zx + zw and zy <= y < zy + zh for zx, zy, zw, zh in COMPOSANTS)




# What paints over the background picture; everything else of the window is the picture itself.
COMPOSANTS = (MM_TEXT, IMG_FERMER, IMG_REDUIRE, PAD_MAJ, PAD_MIN, SH_SEPARATION)


# --------------------------------------------------------------------------------------------
# X server, window manager, accessibility bus.


class XRectangle(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_short),
        ("y", ctypes.c_short),
        ("width", ctypes.c_ushort),
        ("height", ctypes.c_ushort),
    ]


BUS_SANS_PORTAIL = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <servicedir>{services}</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class Ecran:
    """One X display of the case: Xvfb, a private D-Bus session carrying the accessibility bus,
    and a window manager (`gestionnaire`: "openbox") or none ("aucun"). Its programs join the
    case's: they stop with it and their logs go into its report."""

    def __init__(self, contexte, gestionnaire="openbox", options_xvfb=(), bus_sans_portail=False):
        self.contexte = contexte
        self.gestionnaire = gestionnaire
        self.temp = contexte.temp
        self._xlib = None
        self.xvfb = contexte.demarrer(Xvfb, options_xvfb)
        self.display = self.xvfb.display
        runtime = self.temp / f"runtime-x{self.display[1:]}"
        runtime.mkdir(mode=0o700)
        env = env_sans_session()
        env.update(
            DISPLAY=self.display,
            QT_QPA_PLATFORM="xcb",
            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
            XDG_RUNTIME_DIR=str(runtime),
            XDG_CONFIG_HOME=str(self.temp / "config"),
            # What the program keeps of a portal's grant stays in the case's folder.
            XDG_STATE_HOME=str(self.temp / "etat"),
            # quilby --personnel reads the user's dictionary there, never the machine's user's.
            XDG_DATA_HOME=str(self.temp / "donnees"),
            XDG_SESSION_TYPE="x11",
            LANG="C.UTF-8",
            LC_ALL="C.UTF-8",
            NO_AT_BRIDGE="0",
        )
        self.env = env
        self.bus = contexte.demarrer(BusSession, env, self._configuration_bus()
                                     if bus_sans_portail else None)
        env["DBUS_SESSION_BUS_ADDRESS"] = self.bus.adresse
        self.gestionnaire_fenetres = None
        if gestionnaire == "openbox":
            self.gestionnaire_fenetres = contexte.demarrer(Openbox, env)
        self.a11y = Accessibilite(env)

    def _configuration_bus(self):
        """A session bus configuration whose services are the accessibility bus alone: no
        desktop portal installed on the machine is started on demand."""
        services = self.temp / "services"
        services.mkdir()
        source = Path("/usr/share/dbus-1/services/org.a11y.Bus.service")
        if source.exists():
            shutil.copy(source, services / source.name)
        configuration = self.temp / "bus.conf"
        configuration.write_text(BUS_SANS_PORTAIL.format(services=services))
        return configuration

    def fermer(self):
        # Our own connection goes first: Xlib ends the process when its server disappears.
        if self._xlib is not None:
            self._xlib[0].XCloseDisplay(self._xlib[2])
            self._xlib = None

    # -- commands --

    def sortie(self, commande, verif=True, delai=DELAI, entree=None, env=None):
        r = subprocess.run([str(c) for c in commande], env=env or self.env, input=entree,
                           capture_output=True, timeout=delai)
        if verif and r.returncode != 0:
            raise EchecE2E(f"{' '.join(map(str, commande))} : statut {r.returncode} "
                           f"{r.stderr.decode(errors='replace').strip()}")
        return r.stdout.decode("utf-8", errors="replace") if r.returncode == 0 else ""

    def xdotool(self, *args):
        return self.sortie(["xdotool", *args])

    def capture(self, chemin, fenetre="root"):
        """A screenshot of the screen (or of one window) into `chemin`; True when taken;
        False without ImageMagick too (the package's own test does not bring it)."""
        if shutil.which("import") is None:
            return False
        r = subprocess.run(["import", "-display", self.display, "-window", str(fenetre),
                            str(chemin)], env=self.env, capture_output=True, timeout=DELAI)
        return r.returncode == 0

    # -- windows --

    def fenetres_visibles(self, pid):
        texte = self.sortie(["xdotool", "search", "--onlyvisible", "--pid", pid], verif=False)
        return [int(w) for w in texte.split()]

    def type_fenetre(self, fenetre):
        texte = self.sortie(["xprop", "-id", fenetre, "_NET_WM_WINDOW_TYPE"], verif=False)
        return "DIALOG" if "_NET_WM_WINDOW_TYPE_DIALOG" in texte else "NORMAL"

    def nom_fenetre(self, fenetre):
        return self.sortie(["xdotool", "getwindowname", fenetre], verif=False).rstrip("\n")

    def geometrie(self, fenetre):
        """(x, y, width, height, viewable) of a window, position absolute on the screen."""
        texte = self.sortie(["xwininfo", "-id", fenetre])

        def champ(nom):
            return int(re.search(rf"{nom}:\s+(-?\d+)", texte).group(1))

        return (champ("Absolute upper-left X"), champ("Absolute upper-left Y"),
                champ("Width"), champ("Height"), "IsViewable" in texte)

    def etendue_forme(self, fenetre):
        """The window shape's extents from `xwininfo -shape`: (x, y, w, h), or None unshaped."""
        texte = self.sortie(["xwininfo", "-shape", "-id", fenetre])
        m = re.search(r"Window shape extents:\s+(?:-geometry\s+)?(\d+)x(\d+)([+-]\d+)([+-]\d+)",
                      texte)
        if not m:
            return None
        w, h, x, y = (int(g) for g in m.groups())
        return x, y, w, h

    def focus(self):
        """The window that has the keyboard focus."""
        texte = self.sortie(["xdotool", "getwindowfocus"], verif=False).strip()
        return int(texte) if texte.isdigit() else None

    def _x11(self):
        """Our own Xlib connection to the server, opened once: (libX11, libXext, display)."""
        if self._xlib is None:
            x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
            xext = ctypes.CDLL(ctypes.util.find_library("Xext") or "libXext.so.6")
            x11.XOpenDisplay.restype = ctypes.c_void_p
            x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
            x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
            x11.XFree.argtypes = [ctypes.c_void_p]
            xext.XShapeGetRectangles.restype = ctypes.POINTER(XRectangle)
            xext.XShapeGetRectangles.argtypes = [
                ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
            x11.XDefaultRootWindow.restype = ctypes.c_ulong
            x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
            x11.XQueryPointer.argtypes = [
                ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                ctypes.POINTER(ctypes.c_ulong), *[ctypes.POINTER(ctypes.c_int)] * 4,
                ctypes.POINTER(ctypes.c_uint)]
            x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
            x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                                ctypes.POINTER(ctypes.c_int)]
            x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                             ctypes.POINTER(ctypes.c_int)]
            affichage = x11.XOpenDisplay(self.display.encode())
            verifier(affichage, f"XOpenDisplay({self.display}) a échoué")
            self._xlib = (x11, xext, affichage)
        return self._xlib

    def rectangles_forme(self, fenetre, genre=0):
        """The rectangles of a window's shape (0 bounding, 2 input), straight from the server."""
        x11, xext, affichage = self._x11()
        nombre, ordre = ctypes.c_int(0), ctypes.c_int(0)
        p = xext.XShapeGetRectangles(affichage, fenetre, genre, ctypes.byref(nombre),
                                     ctypes.byref(ordre))
        rectangles = [(p[i].x, p[i].y, p[i].width, p[i].height) for i in range(nombre.value)]
        if p:
            x11.XFree(p)
        return rectangles

    def pointeur(self):
        """Where the server has put the pointer, as the clients see it: (x, y) on the screen."""
        x11, _, affichage = self._x11()
        racine, enfant = ctypes.c_ulong(0), ctypes.c_ulong(0)
        x, y, fx, fy = (ctypes.c_int(0) for _ in range(4))
        etat = ctypes.c_uint(0)
        x11.XQueryPointer(affichage, x11.XDefaultRootWindow(affichage), ctypes.byref(racine),
                          ctypes.byref(enfant), ctypes.byref(x), ctypes.byref(y),
                          ctypes.byref(fx), ctypes.byref(fy), ctypes.byref(etat))
        return x.value, y.value

    def carte_touches(self):
        """The core keyboard map, straight from the server: {keycode: (keysym, ...)}, trailing
        NoSymbol left out."""
        x11, _, affichage = self._x11()
        premier, dernier = ctypes.c_int(0), ctypes.c_int(0)
        x11.XDisplayKeycodes(affichage, ctypes.byref(premier), ctypes.byref(dernier))
        largeur = ctypes.c_int(0)
        nombre = dernier.value - premier.value + 1
        p = x11.XGetKeyboardMapping(affichage, premier.value, nombre, ctypes.byref(largeur))
        carte = {}
        for i in range(nombre):
            symboles = [p[i * largeur.value + j] for j in range(largeur.value)]
            while symboles and symboles[-1] == 0:
                symboles.pop()
            carte[premier.value + i] = tuple(symboles)
        x11.XFree(p)
        return carte

    def activer(self, fenetre):
        """Gives a window the keyboard focus, through the window manager when there is one."""
        if self.gestionnaire == "openbox":
            self.xdotool("windowactivate", "--sync", fenetre)
        else:
            self.xdotool("windowfocus", "--sync", fenetre)

    # -- pointer and keys --

    def trace(self, points, pause=PERIODE_POINTEUR, attendre_gestionnaire=True):
        """One stroke with the left button, as a pointer reports it: move to the first point,
        press, go along the polyline through the others with a move every few pixels
        (`deplacements_pointeur`), one every `pause` seconds, release. Points in screen
        coordinates. Nothing waits on the way, as a hand does not: a window manager that holds
        the pointer from the press (openbox focuses the window clicked) has the server queue the
        moves meanwhile, and the program reads them as the server recorded them."""
        (x0, y0), *reste = deplacements_pointeur(points)
        args = ["mousemove", x0, y0, "sleep", "0.03", "mousedown", "1"]
        if attendre_gestionnaire and reste:
            # Unless asked otherwise, the first move waits until the window manager lets it
            # through, as strokes drawn by the cases other than the keyboard ones always have.
            self.xdotool(*args)
            self.premier_deplacement(*reste[0])
            args, reste = [], reste[1:]
        for x, y in reste:
            args += ["mousemove", x, y, "sleep", pause]
        args += ["sleep", "0.03", "mouseup", "1", "sleep", "0.05"]
        self.xdotool(*args)

    def premier_deplacement(self, x, y):
        """The first move after a press, and a wait until the server lets it through: a window
        manager that focuses on click holds the pointer from the press until it lets the press
        through to the window. A drag of a window must start from where the window manager
        sees the pointer."""
        self.xdotool("mousemove", x, y)
        attendre(lambda: self.pointeur() == (x, y), DELAI, "le pointeur repart après l'appui",
                 pas=0.002)

    def glisser(self, depart, arrivee, etapes=12, fenetre=None):
        """Press at `depart`, drag to `arrivee` in small steps, release. `fenetre`, when the drag
        is to move a window, gives the window's place (x, y): the pointer then waits, stirring
        by a pixel as a hand does, until the window follows it before it sets off, and until
        the window has arrived before the release. A window manager that moves the window
        takes the pointer as the program asks it, later on a busy machine, and moves the window
        by what the pointer does from then on."""
        (x0, y0), (x1, y1) = depart, arrivee
        if fenetre is not None:
            fx, fy = fenetre()
        self.xdotool("mousemove", x0, y0, "sleep", "0.1", "mousedown", "1")
        pas_x = 1 if x1 >= x0 else -1
        self.premier_deplacement(x0 + pas_x, y0)
        if fenetre is not None:
            self._remuer(lambda: fenetre() != (fx, fy), (x0, y0), (x0 + pas_x, y0),
                         "la fenêtre suit le pointeur")
        args = []
        for i in range(1, etapes + 1):
            args += ["mousemove", x0 + (x1 - x0) * i // etapes, y0 + (y1 - y0) * i // etapes,
                     "sleep", "0.04"]
        self.xdotool(*args)
        if fenetre is not None:
            but = (fx + x1 - x0, fy + y1 - y0)

            def arrivee_atteinte():
                gx, gy = fenetre()
                return abs(gx - but[0]) <= 2 and abs(gy - but[1]) <= 2

            self._remuer(arrivee_atteinte, (x1 + pas_x, y1), (x1, y1),
                         f"la fenêtre arrive en {but}")
        self.xdotool("sleep", "0.2", "mouseup", "1", "sleep", "0.1")

    def _remuer(self, condition, a, b, quoi):
        """Moves the held pointer to `a`, to `b`, to `a`... until `condition` holds; lets the
        button go and fails after the deadline."""
        fin = time.monotonic() + DELAI
        while not condition():
            if time.monotonic() > fin:
                self.xdotool("mouseup", "1")
                raise EchecE2E(f"délai de {DELAI} s dépassé : {quoi}")
            self.xdotool("mousemove", *a, "sleep", "0.1")
            a, b = b, a

    def clic(self, x, y):
        self.xdotool("mousemove", x, y, "sleep", "0.05", "click", "1", "sleep", "0.05")

    def touches(self, *touches):
        self.xdotool("key", "--clearmodifiers", "--delay", "40", *touches)

    def lire_presse_papiers(self):
        r = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"],
                           env=self.env, capture_output=True, timeout=DELAI)
        return r.stdout.decode("utf-8", errors="replace") if r.returncode == 0 else None

    def poser_presse_papiers(self, texte):
        """Makes `texte` the clipboard's, and waits until it is served. xclip forks to keep the
        selection and exits: its child takes the selection after that, when it runs, and taken
        later than a copy in another program it would undo the copy."""
        subprocess.run(["xclip", "-i", "-selection", "clipboard"], env=self.env,
                       input=texte.encode(), timeout=DELAI, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        attendre(lambda: self.lire_presse_papiers() == texte, DELAI,
                 "xclip sert le presse-papiers")


# --------------------------------------------------------------------------------------------
# Accessibility: what a dialog says and which buttons it has.


# The roles the harness looks for, by their value in AT-SPI's enumeration. Their names change
# between releases: Debian 13's AT-SPI calls Debian 12's "push button" "button", and its
# PUSH_BUTTON is another name of BUTTON, of the same value.
ROLES = ("PUSH_BUTTON", "CHECK_BOX", "TOGGLE_BUTTON", "SWITCH", "LABEL", "TEXT", "FRAME",
         "DIALOG", "ALERT", "IMAGE", "ICON")


def role_de(objet):
    """The accessible object's role among ROLES, written "push-button", "check-box"...; None
    for any other."""
    from gi.repository import Atspi

    role = objet.get_role()
    for nom in ROLES:
        if hasattr(Atspi.Role, nom) and role == getattr(Atspi.Role, nom):
            return nom.lower().replace("_", "-")
    return None


class Accessibilite:
    def __init__(self, env):
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = env["DBUS_SESSION_BUS_ADDRESS"]
        os.environ["DISPLAY"] = env["DISPLAY"]
        import gi

        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi

        self.Atspi = Atspi
        Atspi.init()
        # Activates the accessibility bus now, so the program finds it when it starts.
        Atspi.get_desktop(0).get_child_count()

    def _application(self, pid):
        bureau = self.Atspi.get_desktop(0)
        bureau.clear_cache()
        for i in range(bureau.get_child_count()):
            app = bureau.get_child_at_index(i)
            if app is not None and app.get_process_id() == pid:
                app.set_cache_mask(self.Atspi.Cache.NONE)
                return app
        return None

    def objets(self, pid, role):
        """The program's accessible objects of `role`; none while its tree is being rebuilt (a
        window shown again), so that callers polling simply try again."""
        from gi.repository import GLib

        trouves = []

        def parcourir(objet):
            for i in range(objet.get_child_count()):
                enfant = objet.get_child_at_index(i)
                if enfant is None:
                    continue
                if role_de(enfant) == role:
                    trouves.append(enfant)
                parcourir(enfant)

        try:
            app = self._application(pid)
            if app is not None:
                parcourir(app)
        except GLib.Error:
            return []
        return trouves

    def texte_saisi(self, pid):
        """The text of the program's text area, lines ending in \\n; None while it cannot be
        read. Read at once over the bus, it can be ahead of input the program has not handled
        yet."""
        zones = self.objets(pid, "text")
        if len(zones) != 1:
            return None
        try:
            return self.Atspi.Text.get_text(zones[0], 0, -1).replace("\u2029", "\n")
        except Exception:
            return None

    def zone_a_le_focus(self, pid):
        zones = self.objets(pid, "text")
        return len(zones) == 1 and zones[0].get_state_set().contains(
            self.Atspi.StateType.FOCUSED)

    def presser(self, pid, nom):
        """Presses the shown button called `nom`."""
        for bouton in self.objets(pid, "push-button"):
            if bouton.get_name().replace("&", "") == nom and self._visible(bouton):
                self.Atspi.Action.do_action(bouton, 0)
                return
        raise EchecE2E(f"pas de bouton {nom!r} affiché")

    def _visible(self, objet):
        etats = objet.get_state_set()
        return etats.contains(self.Atspi.StateType.SHOWING)

    def dialogues(self, pid):
        """Shown dialogs of the program: list of dicts titre, textes, boutons, icone."""
        app = self._application(pid)
        if app is None:
            return []
        trouves = []
        from gi.repository import GLib

        for i in range(app.get_child_count()):
            # A box that closes while it is read vanishes from the bus mid-walk: it is gone.
            try:
                fenetre = app.get_child_at_index(i)
                if fenetre is None or role_de(fenetre) not in ("alert", "dialog"):
                    continue
                if not self._visible(fenetre):
                    continue
                d = {"titre": fenetre.get_name(), "textes": [], "boutons": [], "icone": False}
                self._parcourir(fenetre, d)
            except GLib.Error:
                continue
            trouves.append(d)
        return trouves

    def _parcourir(self, objet, d):
        for i in range(objet.get_child_count()):
            enfant = objet.get_child_at_index(i)
            if enfant is None or not self._visible(enfant):
                continue
            role = role_de(enfant)
            if role == "label" and enfant.get_name():
                d["textes"].append(enfant.get_name())
            elif role == "push-button":
                d["boutons"].append(enfant.get_name())
            elif role in ("image", "icon") or (role == "label" and not enfant.get_name()):
                d["icone"] = True
            self._parcourir(enfant, d)


# --------------------------------------------------------------------------------------------
# The program.


class Quilby(Programme):
    """The real program started in `dossier`, as a user would from a terminal there, on the
    display `ecran` (its environment unless `env` is given)."""

    nom = "quilby"

    def __init__(self, contexte, ecran, programme, dossier, env=None, arguments=()):
        self.ecran = ecran
        self.dossier = Path(dossier)
        # The pads log what they make of each stroke: a failed case shows it.
        env = dict(env or ecran.env)
        env.setdefault("QT_LOGGING_RULES", "quilby.pad.debug=true")
        super().__init__(contexte, [programme, *arguments], env=env, cwd=dossier)
        self.fenetre = None
        self.taille = None

    def journal_traits(self):
        """What the pads logged of each stroke of the program's life, in order: what they
        received, the pointer's record and how they read it, to replay a stroke by hand."""
        return [ligne for ligne in self.journal_texte().splitlines()
                if ligne.startswith("quilby.pad:")]

    @contextlib.contextmanager
    def suspendu(self):
        """Stops the program for the time of the block, as a machine too busy to run it would:
        what the X server sends it meanwhile waits in its connection."""
        with suspendre(self):
            yield

    def attendre_fenetre(self, largeur, hauteur, delai=DELAI):
        """Waits for the main window, the visible normal window of the picture's size, and for
        the program to answer over the accessibility bus once it is shown (it then handles
        input)."""
        def trouver():
            verifier(self.vivant(), f"quilby s'est terminé (statut {self.statut})")
            for f in self.ecran.fenetres_visibles(self.pid):
                if self.ecran.type_fenetre(f) == "NORMAL":
                    x, y, w, h, visible = self.ecran.geometrie(f)
                    if visible and (w, h) == (largeur, hauteur):
                        return f
            return None

        self.fenetre = attendre(trouver, delai, f"fenêtre principale {largeur}x{hauteur}")
        self.taille = (largeur, hauteur)
        attendre(lambda: self.ecran.a11y.texte_saisi(self.pid) is not None, delai,
                 "la zone de texte paraît sur le bus d'accessibilité")
        return self.fenetre

    def dialogues_x(self):
        return [f for f in self.ecran.fenetres_visibles(self.pid)
                if self.ecran.type_fenetre(f) == "DIALOG"]

    def attendre_dialogue(self, delai=DELAI):
        """Waits for one dialog; returns (window, what it says)."""
        fenetre = attendre(lambda: (self.dialogues_x() or [None])[0], delai, "un dialogue")
        contenu = attendre(lambda: (self.ecran.a11y.dialogues(self.pid) or [None])[0], delai,
                           "le contenu du dialogue par l'accessibilité")
        return fenetre, contenu

    def attendre_sans_dialogue(self, delai=DELAI):
        attendre(lambda: not self.vivant() or not self.dialogues_x(), delai,
                 "le dialogue se ferme")

    def repondre(self, fenetre, touche):
        self.ecran.activer(fenetre)
        self.ecran.touches(touche)

    def position(self):
        return self.ecran.geometrie(self.fenetre)

    def ecran_de(self, zone, x, y):
        """Screen coordinates of a point given relative to a zone (x, y, w, h) of the window."""
        fx, fy, _, _, _ = self.position()
        return fx + zone[0] + x, fy + zone[1] + y

    def dessiner(self, pad, points, pause=PERIODE_POINTEUR, attendre_gestionnaire=True):
        """Draws a template stroke (pad pixels) on a pad (PAD_MAJ or PAD_MIN), as a pointer
        would: see `Ecran.trace`."""
        fx, fy, _, _, _ = self.position()
        self.ecran.trace([(fx + pad[0] + x, fy + pad[1] + y) for x, y in points], pause,
                         attendre_gestionnaire)

    def texte(self, attendu=None):
        """The whole text of the text area, read through the clipboard (select all, copy): the
        keys of the copy come behind every stroke drawn before, so what is read is the text once
        they are all handled. With `attendu`, first waits (see `attendre_saisi`) until the text
        area shows it: a key gesture's key acts only once the input queued behind its stroke is
        handled, and coming after the select-all it would act on the whole text."""
        if attendu is not None:
            self.attendre_saisi(attendu)
        self.ecran.activer(self.fenetre)
        temoin = f"<témoin {time.monotonic_ns()}>"
        self.ecran.poser_presse_papiers(temoin)
        self.ecran.touches("ctrl+a", "ctrl+c")
        debut = time.monotonic()
        texte = None
        # An empty text area copies nothing: once the keys have long been handled, the
        # accessibility bus tells an empty text area from a copy that has not come yet.
        while True:
            lu = self.ecran.lire_presse_papiers()
            if lu is not None and lu != temoin:
                texte = lu
                break
            ecoule = time.monotonic() - debut
            if ecoule > 10 and self.ecran.a11y.texte_saisi(self.pid) == "":
                texte = ""
                break
            if ecoule > DELAI:
                raise EchecE2E(f"la copie du texte n'est pas arrivée en {DELAI} s ; la zone de "
                               f"texte contient {self.ecran.a11y.texte_saisi(self.pid)!r}")
            time.sleep(0.05)
        # Leave nothing selected, the caret at the end, as strokes expect.
        self.ecran.touches("ctrl+End")
        return texte

    def attendre_saisi(self, attendu, delai=10):
        """Waits until the text area shows `attendu` over the accessibility bus; True if it did.
        That reading does not wait for input still queued, so it serves to wait, not to check."""
        try:
            attendre(lambda: self.ecran.a11y.texte_saisi(self.pid) == attendu, delai,
                     f"la zone de texte montre {attendu!r}")
            return True
        except EchecE2E:
            return False

    def attendre_fin(self, delai=DELAI):
        try:
            return self.proc.wait(delai)
        except subprocess.TimeoutExpired:
            raise EchecE2E(f"quilby ne s'est pas terminé en {delai} s")


# --------------------------------------------------------------------------------------------
# The case, its context and its report.


@dataclass
class Cas:
    """One end-to-end case of a module's table (CAS_E2E). `ident` names it (CTest's e2e.<ident>);
    `ecran`, when given, is the window manager of an X display the runner starts for it
    ("openbox" or "aucun"), with `options_xvfb` for its server, and with `bus_sans_portail` a
    session bus that starts no desktop portal installed on the machine; `outil` marks what is no test
    (run on request only). `delai` bounds it under CTest; `processeurs` is what it keeps busy; `etiquettes` are CTest
    labels it has beside e2e; `duree`, about how many seconds it takes, has CTest start the
    longest first (COST), so that they do not end a parallel run alone."""
    ident: str
    fonction: Callable
    ecran: Optional[str] = "openbox"
    options_xvfb: tuple = ()
    bus_sans_portail: bool = False
    delai: int = 300
    processeurs: int = 1
    outil: bool = False
    etiquettes: tuple = ()
    duree: int = 20


def variantes(nom, fonction, gestionnaires=("openbox", "aucun"), **kw):
    """The case `nom` once per window manager: nom.openbox, nom.aucun."""
    return [Cas(f"{nom}.{g}", fonction, ecran=g, **kw) for g in gestionnaires]


class Contexte:
    """What a case works with: the runner's arguments (`args`), a folder of its own (`temp`),
    the programs it started (`programmes`), its X display (`ecran`, when the case has one), the
    default data (background picture, gesture alphabet)."""

    def __init__(self, args, ident):
        self.args = args
        self.ident = ident
        self.temp = Path(tempfile.mkdtemp(prefix=f"quilby-e2e-{nom_de_fichier(ident)}-"))
        self.programmes = []
        self.rapports = []  # functions adding lines to a failure report
        self.paquets = Paquets()
        self.ecran = None
        self.donnees = Path(args.donnees)
        self.largeur, self.hauteur, lignes = lire_bmp(self.donnees / "Fond.bmp")
        self.runs = runs_image(self.largeur, self.hauteur, lignes)
        self.gestes = lire_gestes(self.donnees / "gestes.txt")
        self._journaux = {}

    # -- programs --

    def fichier_journal(self, nom):
        n = self._journaux[nom] = self._journaux.get(nom, 0) + 1
        return self.temp / (f"{nom}.log" if n == 1 else f"{nom}-{n}.log")

    def demarrer(self, classe, *args, **kw):
        """Starts a program of `classe`. One that ends before it is ready while Debian packages
        are being installed (its binary or a library half replaced) is started again once dpkg
        has finished, and the report says so; otherwise its failure ends the case."""
        try:
            return classe(self, *args, **kw)
        except EchecDemarrage as e:
            if not self.paquets.systeme_change():
                raise
            changes = self.paquets.changes()
            print(f"{e} — des paquets Debian s'installaient : "
                  f"{'; '.join(changes[-5:]) or 'dpkg au travail'} ; "
                  f"{e.programme.nom} démarre de nouveau une fois dpkg fini", flush=True)
            self.paquets.attendre_fin()
            return classe(self, *args, **kw)

    def lancer(self, dossier=None, programme=None, env=None, arguments=()):
        return Quilby(self, self.ecran, programme or self.args.quilby,
                      dossier or self.dossier(), env, arguments)

    def lancer_fenetre(self, **kw):
        app = self.lancer(**kw)
        app.attendre_fenetre(self.largeur, self.hauteur)
        return app

    def dossier(self, fichiers=("Quilby.dico", "Fond.bmp")):
        """A fresh working folder holding copies of the given default files."""
        d = Path(tempfile.mkdtemp(prefix="dossier-", dir=self.temp))
        for f in fichiers:
            shutil.copy(self.donnees / f, d / f)
        return d

    # -- the alphabet --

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
        lettres = [(v, p) for v, p in self.gestes if len(v) == 1 and v.isalpha() and v.isascii()]
        verifier(len(lettres) >= n, f"l'alphabet a moins de {n} lettres")
        return lettres[:n]

    # -- the end --

    def rapport(self, erreur):
        """What a failed case prints on standard error: the failure, the traceback of an
        unexpected error, the screenshots, the packages installed meanwhile, and every program's
        log with its process and status; the logs are kept in the artefacts folder."""
        lignes = [f"ÉCHEC {self.ident} : {erreur}"]
        if not isinstance(erreur, EchecE2E):
            lignes.append(traceback.format_exc().rstrip())
        artefacts = Path(self.args.artefacts)
        garde = artefacts / f"{nom_de_fichier(self.ident)}-{time.strftime('%Y%m%d-%H%M%S')}"
        garde.mkdir(parents=True, exist_ok=True)
        xvfb = getattr(self.ecran, "xvfb", None)
        if xvfb is not None and xvfb.vivant():
            if self.ecran.capture(garde / "ecran.png"):
                lignes.append(f"capture d'écran : {garde / 'ecran.png'}")
        for ajout in self.rapports:
            try:
                lignes += ajout(garde)
            except Exception as e:  # the report goes on without what failed
                lignes.append(f"({ajout.__name__} : {e})")
        changes = self.paquets.changes()
        if changes:
            lignes.append("Le système a changé pendant le cas ; dpkg :\n  "
                          + "\n  ".join(changes[-20:]))
        for p in self.programmes:
            etat = "en cours" if p.vivant() else f"terminé, statut {p.statut}"
            journal = p.journal_texte().rstrip()
            lignes.append(f"--- {p.nom} (pid {p.pid}, {etat}) : {len(journal)} caractères ---")
            if journal:
                lignes.append(journal[-4000:])
            shutil.copy(p.journal, garde / Path(p.journal).name)
        lignes.append(f"journaux gardés dans {garde}")
        print("\n".join(lignes), file=sys.stderr, flush=True)

    def nettoyer(self):
        if self.ecran is not None:
            self.ecran.fermer()
        for p in reversed(self.programmes):
            p.arreter()
        shutil.rmtree(self.temp, ignore_errors=True)
