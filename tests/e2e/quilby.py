# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The real program, as a case drives it on any desktop (bureau.Bureau): its main window found
and drawn on, its boxes read and answered, its text area read."""

import contextlib
import subprocess
import time
from pathlib import Path

import constantes
from commun import DELAI, EchecE2E, attendre, finit_par, verifier
from gestes import PERIODE_POINTEUR
from serveurs import Programme, suspendre
from verifs import comparer_texte


class Quilby(Programme):
    """The program started in `dossier`, as a user would from a terminal there, on `bureau`
    (with its clients' environment unless `env` is given). Its strokes are drawn a pointer's
    report every `periode` seconds."""

    nom = "quilby"

    def __init__(self, contexte, bureau, programme, dossier, env=None, arguments=(),
                 periode=PERIODE_POINTEUR):
        self.bureau = bureau
        self.dossier = Path(dossier)
        self.periode = periode
        # The pads log what they make of each stroke: a failed case shows it.
        env = dict(env or bureau.env)
        env.setdefault("QT_LOGGING_RULES", "quilby.pad.debug=true")
        super().__init__(contexte, [programme, *arguments], env=env, cwd=dossier)
        self.fenetre = None

    def journal_traits(self):
        """What the pads logged of each stroke of the program's life, in order: what they
        received, the pointer's record and how they read it, to replay a stroke by hand."""
        return [ligne for ligne in self.journal_texte().splitlines()
                if ligne.startswith("quilby.pad:")]

    @contextlib.contextmanager
    def suspendu(self):
        """Stops the program for the time of the block, as a machine too busy to run it would:
        what the display sends it meanwhile waits in its connection."""
        with suspendre(self):
            yield

    def attendre_fin(self, delai=DELAI):
        try:
            return self.proc.wait(delai)
        except subprocess.TimeoutExpired:
            raise EchecE2E(f"quilby ne s'est pas terminé en {delai} s")

    # -- the main window --

    def attendre_fenetre(self, delai=DELAI):
        """Waits for the main window, the shown normal window of the picture's size, and for
        the program to answer over the accessibility bus once it is shown (it then handles
        input), where there is one."""
        fond = self.contexte.fond
        taille = (fond.largeur, fond.hauteur)

        def trouver():
            verifier(self.vivant(), f"quilby s'est terminé (statut {self.statut})")
            for f in self.bureau.fenetres(self.pid):
                if self.bureau.type_fenetre(f) == "NORMAL":
                    x, y, w, h, visible = self.bureau.geometrie(f)
                    if visible and (w, h) == taille:
                        return f
            return None

        self.fenetre = attendre(trouver, delai, f"fenêtre principale {taille[0]}x{taille[1]}")
        if self.bureau.a11y is not None:
            attendre(lambda: self.zone() is not None, delai,
                     "la zone de texte paraît sur le bus d'accessibilité")
        return self.fenetre

    def position(self):
        """(x, y, width, height, shown) of the main window."""
        return self.bureau.geometrie(self.fenetre)

    def ecran_de(self, nom, x=None, y=None, origine=None):
        """Screen coordinates of a point of the window's component `nom` (constantes.place),
        its middle unless given; `origine`, the window's place when known, spares asking it."""
        zx, zy, zw, zh = constantes.place(nom)
        fx, fy = origine or self.position()[:2]
        return fx + zx + (zw // 2 if x is None else x), fy + zy + (zh // 2 if y is None else y)

    def cliquer(self, nom):
        """Clicks the middle of the window's component `nom` (ImgFermer, ImgReduire...)."""
        self.bureau.clic(*self.ecran_de(nom))

    def dessiner(self, pad, points, origine=None, attendre_gestionnaire=True):
        """Draws a template stroke (pad pixels) on a pad (gestes.MAJ or MIN), as a pointer
        would: see `Bureau.trace`."""
        fx, fy = origine or self.position()[:2]
        zx, zy, _, _ = constantes.place(pad)
        self.bureau.trace([(fx + zx + x, fy + zy + y) for x, y in points], self.periode,
                          attendre_gestionnaire)

    # -- boxes --

    def dialogues_x(self):
        """The program's shown dialog windows."""
        return [f for f in self.bureau.fenetres(self.pid)
                if self.bureau.type_fenetre(f) == "DIALOG"]

    def boite(self, delai=DELAI, quoi="une boîte de quilby"):
        """Waits for one shown box, read through the accessibility bus: a dict titre, textes,
        boutons, icone (Accessibilite.dialogues). `quoi` may be a function, as `attendre`'s."""
        return attendre(lambda: (self.bureau.a11y.dialogues(self.pid) or [None])[0], delai, quoi)

    def attendre_dialogue(self, delai=DELAI):
        """Waits for one dialog window; returns (window, what it says)."""
        fenetre = attendre(lambda: (self.dialogues_x() or [None])[0], delai, "un dialogue")
        return fenetre, self.boite(delai, "le contenu du dialogue par l'accessibilité")

    def attendre_sans_dialogue(self, delai=DELAI):
        attendre(lambda: not self.vivant() or not self.dialogues_x(), delai,
                 "le dialogue se ferme")

    def presser(self, bouton, delai=DELAI):
        """Presses a button of the shown box through the accessibility bus, and waits until no
        box shows."""
        a11y = self.bureau.a11y
        a11y.presser(self.pid, bouton)
        attendre(lambda: not a11y.dialogues(self.pid), delai, f"la boîte se ferme sur {bouton}")

    def repondre(self, fenetre, touche):
        """Answers a dialog window with a key, as a user does: its window activated first."""
        self.bureau.activer(fenetre)
        self.bureau.touches(touche)

    # -- the text area --

    def zone(self):
        """The text area's text over the accessibility bus; None while it cannot be read. It does
        not wait for input still queued."""
        return self.bureau.a11y.texte_saisi(self.pid)

    def attendre_saisi(self, attendu, delai=10):
        """Waits until the text area shows `attendu` over the accessibility bus; True if it did:
        a wait, not a check."""
        return finit_par(lambda: self.zone() == attendu, delai)

    def verifier_zone(self, attendu, quoi, delai=10):
        """The text area shows `attendu` over the accessibility bus (it may take the time of a
        repaint)."""
        if not self.attendre_saisi(attendu, delai):
            comparer_texte(self.zone(), attendu, quoi)

    def texte(self, attendu=None):
        """The whole text of the text area, read through the clipboard of an X desktop (select
        all, copy): the keys of the copy come behind every stroke drawn before, so what is read
        is the text once they are all handled. With `attendu`, first waits (`attendre_saisi`)
        until the text area shows it: a key gesture's key acts only once the input queued behind
        its stroke is handled, and coming after the select-all it would act on the whole
        text."""
        if attendu is not None:
            self.attendre_saisi(attendu)
        bureau = self.bureau
        bureau.activer(self.fenetre)
        temoin = f"<témoin {time.monotonic_ns()}>"
        bureau.poser_presse_papiers(temoin)
        bureau.touches("ctrl+a", "ctrl+c")
        debut = time.monotonic()
        # An empty text area copies nothing: once the keys have long been handled, the
        # accessibility bus tells an empty text area from a copy that has not come yet.
        while True:
            lu = bureau.lire_presse_papiers()
            if lu is not None and lu != temoin:
                break
            ecoule = time.monotonic() - debut
            if ecoule > 10 and self.zone() == "":
                lu = ""
                break
            if ecoule > DELAI:
                raise EchecE2E(f"la copie du texte n'est pas arrivée en {DELAI} s ; la zone de "
                               f"texte contient {self.zone()!r}")
            time.sleep(0.05)
        # Leave nothing selected, the caret at the end, as strokes expect.
        bureau.touches("ctrl+End")
        return lu
