# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Harness of Quilby's end-to-end tests: a case, and the context it runs in.

Everything a case works with is real: its desktop (bureau.Bureau: an X server with or without a
window manager, weston, a GNOME or KDE session), the real `quilby` binary started in a folder of
its own (quilby.Quilby), pointer and key events, the text read back, dialogs read through the
accessibility bus. A case is a function of a `Contexte`, listed in the one table of cases
(table.py) and run by e2e.py. The context starts the programs the case needs (serveurs.py), keeps
their logs, and on failure reports them.

Waits poll a condition until a deadline (commun.attendre): the deadlines are generous and bound a
broken run, they are never what a test checks.
"""

import shutil
import sys
import tempfile
import time
import traceback
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Optional

from commun import EchecE2E, Paquets, nom_de_fichier
from gestes import Alphabet
from images import Fond
from quilby import Quilby
from serveurs import EchecDemarrage


@dataclass
class Cas:
    """One end-to-end case, CTest's e2e.<ident>: `fonction` run with a `Contexte` whose desktop
    `bureau(contexte)` makes (None: the case makes its own), with `recepteur` ("gtk", "qt") a
    native Wayland receiver shown and given the focus on it first. `delai` bounds it under CTest;
    `processeurs` is what it keeps busy; `etiquettes` are CTest labels it has beside e2e;
    `duree`, about how many seconds it takes, has CTest start the longest first (COST), so that
    they do not end a parallel run alone. `outil` marks what is no test (run on request only)."""
    ident: str
    fonction: Callable
    bureau: Optional[Callable] = None
    recepteur: Optional[str] = None
    delai: int = 300
    processeurs: int = 1
    etiquettes: tuple = ()
    duree: int = 20
    outil: bool = False


class Contexte:
    """What a case works with: the runner's arguments (`args`), a folder of its own (`temp`), the
    programs it started (`programmes`), its desktop (`bureau`), its receiver (`recepteur`), the
    default data: the background picture (`fond`, images.Fond) and the gesture alphabet
    (`alphabet`, gestes.Alphabet)."""

    def __init__(self, args, ident):
        self.args = args
        self.ident = ident
        self.temp = Path(tempfile.mkdtemp(prefix=f"quilby-e2e-{nom_de_fichier(ident)}-"))
        self.programmes = []
        self.rapports = []  # functions of the report's folder giving lines of a failure report
        self.paquets = Paquets()
        self.bureau = None
        self.recepteur = None
        self.donnees = Path(args.donnees)
        self.fond = Fond(self.donnees / "Fond.bmp")
        self.alphabet = Alphabet(self.donnees / "gestes.txt")
        self._journaux = {}

    def preparer(self, cas):
        """The case's desktop and receiver."""
        if cas.bureau is not None:
            self.bureau = cas.bureau(self)
        if cas.recepteur is not None:
            self.recepteur = self.bureau.lancer_recepteur(cas.recepteur)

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

    def lancer(self, dossier=None, programme=None, env=None, arguments=(), bureau=None, **kw):
        """The program started on the case's desktop (or `bureau`), in a fresh folder with the
        default files unless `dossier`."""
        return Quilby(self, bureau or self.bureau, programme or self.args.quilby,
                      dossier or self.dossier(), env, arguments, **kw)

    def lancer_fenetre(self, **kw):
        """The program started, once its main window shows."""
        app = self.lancer(**kw)
        app.attendre_fenetre()
        return app

    def dossier(self, fichiers=("Quilby.dico", "Fond.bmp")):
        """A fresh working folder holding copies of the given default files."""
        d = Path(tempfile.mkdtemp(prefix="dossier-", dir=self.temp))
        for f in fichiers:
            shutil.copy(self.donnees / f, d / f)
        return d

    # -- the end --

    def rapport(self, erreur):
        """What a failed case prints on standard error: the failure, the traceback of an
        unexpected error, the screenshots, the packages installed meanwhile, and every program's
        log with its process and status; the logs are kept in the artefacts folder."""
        lignes = [f"ÉCHEC {self.ident} : {erreur}"]
        if not isinstance(erreur, EchecE2E):
            lignes.append(traceback.format_exc().rstrip())
        garde = (Path(self.args.artefacts)
                 / f"{nom_de_fichier(self.ident)}-{time.strftime('%Y%m%d-%H%M%S')}")
        garde.mkdir(parents=True, exist_ok=True)
        ajouts = ([self.bureau.garder_capture] if self.bureau is not None else []) + self.rapports
        for ajout in ajouts:
            try:
                lignes += ajout(garde)
            except Exception as e:  # the report goes on without what failed
                lignes.append(f"({getattr(ajout, '__name__', 'rapport')} : {e})")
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
        if self.bureau is not None:
            self.bureau.fermer()
        for p in reversed(self.programmes):
            p.arreter()
        shutil.rmtree(self.temp, ignore_errors=True)
