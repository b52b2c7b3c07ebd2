# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""weston as a case's desktop: on its desktop shell (`BureauWeston`), or its kiosk in a window
of an X desktop (`Kiosque`). Under Wayland a window cannot place itself and nobody outside the
compositor can ask where it is: the program's window is found in a screenshot, by the
picture's own pixels. Pointer and keys, where there are any, are those of an X desktop that
weston's X11 back-end turns into Wayland input."""

import shutil
import subprocess
from pathlib import Path

from bureau import Bureau
from bureau_x11 import BureauX11
from commun import DELAI, Saut, attendre, env_sans_session, verifier
from gestes import PERIODE_POINTEUR
from serveurs import Weston

# The desktop behind the window: neither the key colour nor black, so that a cut-away pixel
# shown in either is seen.
COULEUR_BUREAU = (0x20, 0x40, 0x60)


def verifier_wayland(greffons):
    """Skips the case where weston, its screenshooter or Qt's Wayland plugin is missing."""
    for programme in ("weston", "weston-screenshooter"):
        if not shutil.which(programme):
            raise Saut(f"{programme} absent (paquet weston)")
    if not list(Path(greffons, "platforms").glob("libqwayland-*.so")):
        raise Saut(f"pas de greffon Wayland de Qt dans {greffons}/platforms (paquet qt6-wayland)")


class EntreeDeX:
    """The pointer and the keys of the X desktop `self.x` (None: there are none)."""

    x = None

    def _x(self, quoi):
        if self.x is None:
            self._absent(quoi)
        return self.x

    def deplacer(self, x, y):
        self._x("le pointeur").deplacer(x, y)

    def trace(self, points, pause=PERIODE_POINTEUR, attendre_gestionnaire=True):
        self._x("le tracé").trace(points, pause, attendre_gestionnaire)

    def clic(self, x, y):
        self._x("le clic").clic(x, y)

    def glisser(self, depart, arrivee, etapes=12, fenetre=None):
        self._x("le glissement").glisser(depart, arrivee, etapes, fenetre)

    def touches(self, *touches):
        self._x("le clavier").touches(*touches)


class BureauWeston(EntreeDeX, Bureau):
    """weston on its desktop shell, read back with weston-screenshooter; ready once the shell has
    drawn the desktop. `dorsal` "headless": no input at all; "x11": weston's output takes the
    whole of an X desktop of its own, with no window manager, whose pointer and keys it takes
    and whose session bus carries the accessibility bus. The program's window (a stand-in: the
    background picture) shows once two screenshots running show it the same."""

    FENETRE = "fenetre"

    def __init__(self, contexte, dorsal="headless"):
        super().__init__(contexte)
        verifier_wayland(contexte.args.greffons)
        if dorsal == "x11":
            self.x = BureauX11(contexte, "aucun")
            self.a11y = self.x.a11y
        base = self.x.env if self.x else env_sans_session()
        self.weston = contexte.demarrer(Weston, base, dorsal, BureauX11.LARGEUR,
                                        BureauX11.HAUTEUR, bureau=COULEUR_BUREAU)
        self.env = dict(self.weston.env_client(base), QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                        LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.captures = self.temp / "captures"
        self.captures.mkdir()
        self._vues = []
        self._erreur = ""

        def pret():
            verifier(self.weston.vivant(), f"weston s'est terminé (statut {self.weston.statut})")
            image = self.image()
            return image is not None and image.pixel(0, 0) == COULEUR_BUREAU

        attendre(pret, DELAI, "weston montre le bureau", pas=0.1)
        if self.x:
            self._prendre_l_ecran()

    def _prendre_l_ecran(self):
        """weston's own X window takes the whole X screen: X and Wayland coordinates are one.
        It gets the keys; the pointer waits in a corner."""
        fenetres = self.x.chercher_fenetres("--class", "^Weston Compositor$")
        verifier(len(fenetres) == 1, f"fenêtres de weston dans X : {fenetres}")
        x, y, w, h, _ = self.x.geometrie(fenetres[0])
        verifier((x, y, w, h) == (0, 0, BureauX11.LARGEUR, BureauX11.HAUTEUR),
                 f"weston occupe {w}x{h}+{x}+{y}")
        self.x.xdotool("windowfocus", "--sync", fenetres[0])
        self.x.deplacer(BureauX11.LARGEUR - 1, BureauX11.HAUTEUR - 1)

    def vivant(self):
        return self.weston.vivant()

    def capture(self, chemin, fenetre=None, curseur=True):
        """weston's output as the compositor drew it (the whole of it, whatever `fenetre`)."""
        for f in self.captures.glob("*.png"):
            f.unlink()
        r = self.weston_screenshooter()
        fichiers = list(self.captures.glob("*.png"))
        if r.returncode != 0 or len(fichiers) != 1:
            self._erreur = (f"weston-screenshooter : statut {r.returncode} "
                            f"{r.stderr.decode(errors='replace').strip()}")
            return False
        shutil.move(fichiers[0], chemin)
        return True

    def weston_screenshooter(self):
        return subprocess.run(["weston-screenshooter"], cwd=self.captures, env=self.env,
                              capture_output=True, timeout=DELAI)

    def _position(self):
        """Where the program's window shows, by a new screenshot: ((x, y) or None, the
        screenshot's pixels)."""
        image = self.image()
        verifier(image is not None, self._erreur)
        return self.contexte.fond.trouver(image), image.octets

    def fenetres(self, pid):
        vue = self._position()
        self._vues = (self._vues + [vue])[-2:]
        stable = len(self._vues) == 2 and self._vues[0] == self._vues[1]
        return [self.FENETRE] if vue[0] is not None and stable else []

    def type_fenetre(self, fenetre):
        return "NORMAL"

    def geometrie(self, fenetre):
        fond = self.contexte.fond
        place, _ = self._position()
        return (*(place or (0, 0)), fond.largeur, fond.hauteur, place is not None)


class Kiosque(EntreeDeX, Bureau):
    """weston's kiosk shell in a window of the X desktop `x` (bureau_x11.BureauX11), its output
    the size of the background picture: the program's window lies exactly on weston's X window.
    The program is a Wayland client of weston and of the X desktop's session bus."""

    def __init__(self, contexte, x):
        super().__init__(contexte)
        self.x = x
        self.a11y = x.a11y
        fond = contexte.fond
        self.weston = contexte.demarrer(Weston, x.env, "x11", fond.largeur, fond.hauteur,
                                        kiosque=True)
        self.env = self.weston.env_client(x.env)

        def trouver():
            verifier(self.weston.vivant(), "weston s'est terminé")
            return (x.chercher_fenetres("--onlyvisible", "--class", "^Weston Compositor$")
                    or [None])[0]

        self.fenetre = attendre(trouver, DELAI, "la fenêtre de weston")
        # Where the strokes went, against where weston's output lay, when a case fails.
        contexte.rapports.append(lambda _: [f"fenêtre de weston {x.geometrie(self.fenetre)}, "
                                            f"pointeur du serveur X en {x.pointeur()}"])
        self._programme = None
        self._accorde = False

    def fenetres(self, pid):
        """weston's window, once the program `pid` shows in it: its picture seen whole at the
        output's corner, or a box of the program's over it (a portal that answers at once has
        its box there before the picture is ever seen whole). A new program has the pointer
        brought to its window anew (`accorder_pointeur`)."""
        if pid != self._programme:
            self._programme, self._accorde = pid, False
        image = self.x.image(self.fenetre)
        if image is not None and self.contexte.fond.trouver(image) == (0, 0):
            return [self.fenetre]
        return [self.fenetre] if self.a11y.dialogues(pid) else []

    def type_fenetre(self, fenetre):
        return self.x.type_fenetre(fenetre)

    def geometrie(self, fenetre):
        return self.x.geometrie(fenetre)

    def vivant(self):
        return self.weston.vivant()

    def capture(self, chemin, fenetre=None, curseur=True):
        return self.x.capture(chemin, fenetre or self.fenetre, curseur)

    def trace(self, points, pause=PERIODE_POINTEUR, attendre_gestionnaire=True):
        if not self._accorde:
            self.accorder_pointeur()
        self.x.trace(points, pause, attendre_gestionnaire)

    def accorder_pointeur(self):
        """weston's X11 back-end moves its pointer by the X pointer's moves, relative, and takes
        the pointer's place only when the pointer enters its window with no button held. The
        pointer enters it from beside, as a hand brings it, and weston is seen to tell the
        program's window it is where the X server has it."""
        x, y, largeur, hauteur, _ = self.x.geometrie(self.fenetre)
        cible = (largeur // 2, hauteur // 4)
        self.x.xdotool("mousemove", x + largeur + 8, y + cible[1], "sleep", "0.05",
                       "mousemove", x + cible[0], y + cible[1])

        def accorde():
            p = self.weston.pointeur_client()
            return p is not None and p[2] is not None and p[:2] == cible

        attendre(accorde, DELAI, lambda: f"weston met le pointeur en {cible} sur la fenêtre de "
                                         f"quilby, où le serveur X l'a mis ; il le dit en "
                                         f"{self.weston.pointeur_client()} (x, y, surface sous "
                                         f"le pointeur)")
        self._accorde = True
