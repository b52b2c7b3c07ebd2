# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The receivers of the sending cases, standing for the user's application: a window with a
text field that reports on its standard output, one JSON line at each change, its text ("t",
"texte") and, with its state, whether it is the active window ("actif"), how many keys are held
("enfoncees") and how many presses came for a key already held ("repetes"). The first report
says it is shown. Reports are read as they come."""

import json
import threading

from commun import DELAI, EchecE2E, attendre, finit_par, verifier
from serveurs import ICI, Programme
from verifs import comparer_texte


class Recepteur(Programme):
    """A receiver started with `commande`; ready once its first report has come."""

    def __init__(self, contexte, commande, env, nom):
        self.nom = nom
        self.rapports = []
        self._verrou = threading.Lock()
        super().__init__(contexte, commande, env=env, sortie="tube")
        threading.Thread(target=self._lire, daemon=True).start()
        self.attendre_pret(lambda: self.repere() > 0, "s'afficher")

    def _lire(self):
        for ligne in self.proc.stdout:
            r = json.loads(ligne)
            with self._verrou:
                self.rapports.append(dict({"actif": None, "enfoncees": 0, "repetes": 0}, **r))

    def dernier(self):
        with self._verrou:
            return self.rapports[-1]

    def texte(self):
        return self.dernier()["texte"]

    def repere(self):
        """Where the reports stand now, for `focus_garde`."""
        with self._verrou:
            return len(self.rapports)

    def attendre_texte(self, attendu, quoi, app=None, delai=10):
        """Waits for the receiver's text; on failure says what the program `app`'s own text area
        shows too, which tells a stroke read wrong from a key sent wrong."""
        if not finit_par(lambda: self.texte() == attendu, delai):
            zone = f" ; la zone de quilby montre {app.zone()!r}" if app else ""
            comparer_texte(self.texte(), attendu, f"{quoi} ({self.nom}{zone})")


class RecepteurX11(Recepteur):
    """Our Qt receiver (quilby_recepteur) on an X desktop, and its window."""

    def __init__(self, contexte, bureau):
        self.bureau = bureau
        super().__init__(contexte, [contexte.args.recepteur], bureau.env, "recepteur")
        self.fenetre = attendre(lambda: (bureau.fenetres(self.pid) or [None])[0], DELAI,
                                "la fenêtre du récepteur")

    def prendre_focus(self):
        self.bureau.activer(self.fenetre)
        attendre(lambda: self.bureau.focus() == self.fenetre, DELAI, "le récepteur a le focus")


class RecepteurWayland(Recepteur):
    """A native Wayland receiver with its state: GTK 4 (recepteur_gtk.py) or Qt 6
    (quilby_recepteur --actif), as `genre` says ("gtk", "qt")."""

    def __init__(self, contexte, genre, env):
        self.genre = genre
        env = dict(env)
        env.pop("DISPLAY", None)  # native Wayland, nothing to fall back on
        if genre == "gtk":
            commande = ["/usr/bin/python3", ICI / "recepteur_gtk.py"]
            env["GDK_BACKEND"] = "wayland"
        else:
            commande = [contexte.args.recepteur, "--actif"]
            env["QT_QPA_PLATFORM"] = "wayland"
        super().__init__(contexte, commande, env, f"recepteur-{genre}")

    def actif(self):
        return self.dernier()["actif"]

    def focus_garde(self, depuis, quoi):
        """No report since `depuis` says the window lost the focus, nor that a key stayed held
        long enough to repeat."""
        with self._verrou:
            rapports = self.rapports[depuis:]
            base = self.rapports[depuis - 1]["repetes"] if depuis else 0
        for r in rapports:
            verifier(r["actif"], f"{quoi} : le récepteur {self.genre} a perdu le focus (texte "
                                 f"{r['texte']!r})")
        if rapports and rapports[-1]["repetes"] != base:
            raise EchecE2E(f"{quoi} : une touche restée enfoncée s'est répétée chez le "
                           f"récepteur {self.genre} ({rapports[-1]['repetes'] - base} fois)")

    def attendre_relachees(self, quoi, delai=10):
        """Waits until the receiver reports no key held: the release of the last key comes
        after the text its press gave. A key still held after `delai` fails, with the last
        reports."""
        if not finit_par(lambda: self.dernier()["enfoncees"] == 0, delai):
            with self._verrou:
                derniers = self.rapports[-3:]
            raise EchecE2E(f"{quoi} : une touche reste enfoncée chez le récepteur {self.genre} "
                           f"(derniers rapports : {derniers})")
