#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Latency of `quilby --envoyer` on X11: from the release of a stroke to the key reaching
another application.

Xvfb and openbox as in the end-to-end tests, the receiver of those tests with the focus, and
`quilby --envoyer` beside it. Each stroke is drawn through XTEST on a connection of this script,
pointer moves 4 pixels and 8 ms apart as a mouse gives them; the release is sent and flushed, and
its time taken on the steady clock. The receiver reports, on the same clock, when its text
changed. The difference covers everything between: the release reaching the program, the
recognition over the whole dictionary, the key sent through XTEST, and the receiver handling it.
The machine's load average is printed with the figures: other work on a small machine delays
both programs, and shows in the 95th percentile first.

Three series: a letter of the keyboard map (l); a character missing from the US map (é), typed
through a spare keycode bound for it, the strokes 1.5 s apart so that every one binds it afresh
and the receiver reads the changed map first; the same character with strokes 0.2 s apart, the
binding still in place. Prints the median, the 95th percentile and the maximum of each, against
one 60 Hz frame (16.7 ms).
"""

import argparse
import ctypes
import ctypes.util
import statistics
import sys
import time
from pathlib import Path

RACINE = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(RACINE / "tests/e2e"))

from envoi import (  # noqa: E402
    Recepteur, dense, geste, lancer_envoi, texte_zone)
from harnais import PAD_MIN, Contexte, Ecran, attendre  # noqa: E402

IMAGE_60HZ_MS = 1000 / 60


class Pointeur:
    """Pointer events through XTEST on a connection of this script."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.affichage = self.x11.XOpenDisplay(display.encode())
        if not self.affichage:
            raise SystemExit(f"XOpenDisplay({display}) a échoué")

    def aller(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.affichage, -1, x, y, 0)
        self.x11.XFlush(self.affichage)

    def bouton(self, enfonce):
        self.xtst.XTestFakeButtonEvent(self.affichage, 1, int(enfonce), 0)
        self.x11.XFlush(self.affichage)

    def trait(self, points):
        """Draws the stroke; returns the steady-clock time its release was sent."""
        self.aller(*points[0])
        time.sleep(0.03)
        self.bouton(True)
        time.sleep(0.03)
        for x, y in points[1:]:
            self.aller(x, y)
            time.sleep(0.008)
        time.sleep(0.03)
        self.bouton(False)
        return time.monotonic_ns()

    def fermer(self):
        self.x11.XCloseDisplay(self.affichage)


def serie(c, app, recepteur, pointeur, valeur, nombre, pause):
    """Latencies in milliseconds of `nombre` strokes of `valeur` on the lowercase pad."""
    fx, fy, _, _, _ = app.position()
    points = dense([(fx + PAD_MIN[0] + x, fy + PAD_MIN[1] + y) for x, y in geste(c, valeur)])
    mesures = []
    for _ in range(nombre):
        avant = recepteur.nombre_rapports()
        lache = pointeur.trait(points)
        attendre(lambda: recepteur.nombre_rapports() > avant, 5, f"le trait {valeur!r} arrive")
        instant, texte = recepteur.rapport(avant)
        if not texte.endswith(valeur):
            raise SystemExit(f"le récepteur a reçu {texte[-5:]!r} au lieu de {valeur!r} ; la zone "
                             f"de quilby montre {(texte_zone(c.ecran, app.pid) or '')[-5:]!r}")
        mesures.append((instant - lache) / 1e6)
        time.sleep(pause)
    return mesures


def resume(nom, mesures):
    ordre = sorted(mesures)
    p95 = ordre[min(len(ordre) - 1, round(0.95 * len(ordre)) - 1)]
    mediane = statistics.median(ordre)
    print(f"{nom:<32} n={len(ordre):<4} médiane {mediane:6.2f} ms   p95 {p95:6.2f} ms   "
          f"max {ordre[-1]:6.2f} ms   ({100 * p95 / IMAGE_60HZ_MS:.0f} % d'une image à 60 Hz)")


def main():
    p = argparse.ArgumentParser(description=__doc__,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--quilby", required=True)
    p.add_argument("--recepteur", required=True)
    p.add_argument("--donnees", default=str(RACINE / "data"))
    p.add_argument("--traits", type=int, default=200, help="strokes of the letter series")
    p.add_argument("--traits-e-aigu", type=int, default=40, help="strokes of the é series")
    args = p.parse_args()
    for nom in ("quilby", "recepteur", "donnees"):
        setattr(args, nom, str(Path(getattr(args, nom)).resolve()))
    args.artefacts = str(Path(f"/tmp/quilby-bench-envoi-{time.monotonic_ns()}"))

    c = Contexte(args, "bench-envoi")
    try:
        c.ecran = ecran = Ecran(c, "openbox")
        pointeur = Pointeur(ecran.display)
        try:
            recepteur = Recepteur(c, ecran, args.recepteur)
            recepteur.prendre_focus()
            app = lancer_envoi(c)
            app.attendre_fenetre(c.largeur, c.hauteur)
            serie(c, app, recepteur, pointeur, "l", 5, 0.05)  # warm-up
            lettre = serie(c, app, recepteur, pointeur, "l", args.traits, 0.05)
            e_aigu = serie(c, app, recepteur, pointeur, "é", args.traits_e_aigu, 1.5)
            e_aigu_lie = serie(c, app, recepteur, pointeur, "é", args.traits_e_aigu, 0.2)
        finally:
            pointeur.fermer()
    finally:
        c.nettoyer()
    charge = Path("/proc/loadavg").read_text().split()[:3] if Path("/proc/loadavg").exists() else []
    print("Du relâchement d'un trait à la touche reçue par une autre application (X11, XTEST) ; "
          f"charge moyenne {' '.join(charge)} :")
    resume("lettre de la carte (l)", lettre)
    resume("hors de la carte (é), à lier", e_aigu)
    resume("hors de la carte (é), déjà liée", e_aigu_lie)
    return 0


if __name__ == "__main__":
    sys.exit(main())
