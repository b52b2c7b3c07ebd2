# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""What a case drives and reads of a desktop, whichever it is: the one interface of Xvfb with
openbox or no window manager (bureau_x11.BureauX11), weston (bureau_weston.BureauWeston, and
its kiosk in a window of an X desktop, bureau_weston.Kiosque), a GNOME session
(session_gnome.SessionGnome) and KDE's (kde.SessionKde).

Points are screen pixels. A window is what `fenetres` gives: an X window id where the program's
windows are X windows (Xvfb, Xwayland), a stand-in elsewhere. Keys are named as xdotool names
them ("Return", "ctrl+a"). What a desktop cannot do raises NotImplementedError: a case that asks
it runs on the wrong desktop.

A desktop also offers what it alone has, for the cases that check it and run there alone: an X
display's window shapes, properties and keyboard map (BureauX11), a session's portal dialog
(SessionGnome, and KDE's, which shows none)."""

import shutil
import subprocess
from pathlib import Path

from commun import DELAI, EchecE2E
from gestes import PERIODE_POINTEUR
from images import Image


class Bureau:
    """One desktop of a case, whose programs join the case's (`contexte.demarrer`): they stop
    with it and their logs go into its report. `env` is its clients' environment; `a11y` its
    accessibility bus (accessibilite.Accessibilite), None where it has none."""

    env = None
    a11y = None

    def __init__(self, contexte):
        self.contexte = contexte
        self.temp = contexte.temp

    def _absent(self, quoi):
        raise NotImplementedError(f"{type(self).__name__} : {quoi} n'est pas offert ici")

    # -- the pointer and the keyboard --

    def deplacer(self, x, y):
        """Moves the pointer, no button held."""
        self._absent("le pointeur")

    def trace(self, points, pause=PERIODE_POINTEUR, attendre_gestionnaire=True):
        """One stroke with the left button along the polyline `points`, as a pointer reports it
        (gestes.deplacements_pointeur), a report every `pause` seconds. `attendre_gestionnaire`:
        the first move waits until a window manager that holds the pointer from the press lets
        it through (where one can)."""
        self._absent("le tracé")

    def clic(self, x, y):
        self._absent("le clic")

    def glisser(self, depart, arrivee, etapes=12, fenetre=None):
        """Press at `depart`, drag to `arrivee` in small steps, release. `fenetre`, when the drag
        moves a window, gives the window's place (x, y): the drag then waits until the window
        follows, and until it has arrived before the release."""
        self._absent("le glissement")

    def touches(self, *touches):
        """Presses and releases each key (or chord, "ctrl+a") in turn."""
        self._absent("le clavier")

    # -- what the screen shows --

    def capture(self, chemin, fenetre=None, curseur=True):
        """A screenshot of the screen (or of `fenetre`), with the pointer or not, into the PNG
        `chemin`; True when taken."""
        self._absent("la capture d'écran")

    def vivant(self):
        """Whether the display still runs (a screenshot can be asked of it)."""
        return False

    def image(self, fenetre=None, curseur=True):
        """A screenshot, decoded (images.Image); None when none came."""
        chemin = self.temp / "capture.png"
        chemin.unlink(missing_ok=True)
        return Image.lire(chemin) if self.capture(chemin, fenetre, curseur) else None

    def garder_capture(self, dossier, nom="ecran"):
        """For a failure's report: the screen as it is, in `dossier`; the report's lines."""
        chemin = Path(dossier) / f"{nom}.png"
        if self.vivant() and self.capture(chemin):
            return [f"capture d'écran : {chemin}"]
        return []

    # -- windows --

    def fenetres(self, pid):
        """The shown windows of process `pid`."""
        self._absent("la liste des fenêtres")

    def type_fenetre(self, fenetre):
        """"NORMAL" or "DIALOG"."""
        self._absent("le type des fenêtres")

    def geometrie(self, fenetre):
        """(x, y, width, height, shown) of a window, its place on the screen."""
        self._absent("la géométrie des fenêtres")

    def focus(self):
        """The window that has the keyboard focus."""
        self._absent("le focus")

    def activer(self, fenetre):
        """Gives a window the keyboard focus, as the user would."""
        self._absent("l'activation d'une fenêtre")

    # -- the rest --

    def sortie(self, commande, verif=True, delai=DELAI, entree=None):
        """What `commande` writes, run as a client of this desktop; "" when it fails unless
        `verif`, when its failure ends the case."""
        r = subprocess.run([str(c) for c in commande], env=self.env, input=entree,
                           capture_output=True, timeout=delai)
        if verif and r.returncode != 0:
            raise EchecE2E(f"{' '.join(map(str, commande))} : statut {r.returncode} "
                           f"{r.stderr.decode(errors='replace').strip()}")
        return r.stdout.decode("utf-8", errors="replace") if r.returncode == 0 else ""

    def garder(self, chemin, nom):
        """Keeps a picture in the folder a failed case leaves behind."""
        cible = self.temp / f"{nom}.png"
        shutil.copy(chemin, cible)
        self.contexte.rapports.append(
            lambda dossier: [f"capture {nom} : {shutil.copy(cible, dossier)}"])
        return cible

    def fermer(self):
        """Lets go of what this process holds of the desktop, before its programs stop."""
