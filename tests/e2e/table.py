# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The one table of Quilby's end-to-end cases: one line a CTest test, e2e.<ident>, naming the
case's function and the desktop it runs on (see harnais.Cas). Nothing here starts anything:
e2e.py lists this table at configure time."""

from functools import partial

import cas
import envoi
import envoi_portail
import fichiers
import gnome
import wayland
from bureau_weston import BureauWeston
from bureau_x11 import BureauX11
from harnais import Cas
from kde import SessionKde
from session_gnome import SessionGnome

OPENBOX = partial(BureauX11, gestionnaire="openbox")
AUCUN = partial(BureauX11, gestionnaire="aucun")
SANS_XTEST = ("-extension", "XTEST")
# A session keeps about a core busy (gnome.phrase.gtk: 21 s of CPU in 39 s): two of CTest's
# jobs, which run two to a core.
SESSION = dict(delai=600, processeurs=2, duree=60)
# Two hundred strokes at a pointer's pace.
LONGUE = dict(SESSION, duree=250)
# By hand only: scripts/essai-kde.sh installs KDE's session first.
KDE = dict(SESSION, outil=True)

CAS = [
    # The main window (cas.py).
    Cas("fenetre.openbox", cas.cas_fenetre, OPENBOX),
    Cas("fenetre.aucun", cas.cas_fenetre, AUCUN),
    Cas("titre.openbox", cas.cas_titre, OPENBOX),
    Cas("titre.aucun", cas.cas_titre, AUCUN),
    # Every text gesture on both pads, more than a hundred strokes.
    Cas("alphabet.openbox", cas.cas_alphabet, OPENBOX, delai=400, duree=80),
    Cas("alphabet.aucun", cas.cas_alphabet, AUCUN, delai=400, duree=80),
    Cas("touches.openbox", cas.cas_touches, OPENBOX),
    Cas("annuler.openbox", cas.cas_annuler, OPENBOX),
    Cas("annuler.aucun", cas.cas_annuler, AUCUN),
    Cas("suspendu.openbox", cas.cas_suspendu, OPENBOX),
    Cas("glisser.openbox", cas.cas_glisser, OPENBOX),
    Cas("glisser.aucun", cas.cas_glisser, AUCUN),
    Cas("reduire.openbox", cas.cas_reduire, OPENBOX),
    Cas("quitter.openbox", cas.cas_quitter, OPENBOX),
    Cas("quitter.aucun", cas.cas_quitter, AUCUN),
    # The program's files (fichiers.py).
    Cas("sans_fond.openbox", fichiers.cas_sans_fond, OPENBOX),
    Cas("sans_dico.aucun", fichiers.cas_sans_dico, AUCUN),
    Cas("dico_errone.openbox", fichiers.cas_dico_errone, OPENBOX),
    Cas("installe.openbox", fichiers.cas_installe, OPENBOX),
    # The user's own dictionary: teach the o drawn backwards, then see it read.
    Cas("apprendre.openbox", fichiers.cas_apprendre, OPENBOX),
    # Strokes drawn while the keyboard map changes: the program's own handling of it is what
    # these check (label clavier).
    Cas("clavier.openbox", cas.cas_clavier, OPENBOX, etiquettes=("clavier",)),
    Cas("clavier.aucun", cas.cas_clavier, AUCUN, etiquettes=("clavier",)),
    # quilby --envoyer on X11 (envoi.py).
    Cas("envoi.openbox", envoi.cas_envoi, OPENBOX),
    Cas("envoi.aucun", envoi.cas_envoi, AUCUN),
    Cas("envoi_fr.openbox", envoi.cas_envoi_fr, OPENBOX),
    Cas("envoi_de.aucun", envoi.cas_envoi_de, AUCUN),
    Cas("envoi_verrou.openbox", envoi.cas_envoi_verrou, OPENBOX),
    Cas("envoi_fenetre.openbox", envoi.cas_envoi_fenetre, OPENBOX),
    Cas("envoi_fenetre.aucun", envoi.cas_envoi_fenetre, AUCUN),
    Cas("envoi_clavier.openbox", envoi.cas_envoi_clavier, OPENBOX, etiquettes=("clavier",)),
    Cas("sans_xtest.openbox", envoi.cas_sans_xtest, partial(OPENBOX, options_xvfb=SANS_XTEST)),
    Cas("sans_xtest.aucun", envoi.cas_sans_xtest, partial(AUCUN, options_xvfb=SANS_XTEST)),
    # quilby --envoyer in weston against the stand-in portal (envoi_portail.py); with no window
    # manager, but where openbox stands for the one an XWayland session has.
    Cas("portail.openbox", envoi_portail.cas_portail, OPENBOX),
    Cas("portail_refus.openbox", envoi_portail.cas_portail_refus, OPENBOX),
    Cas("portail_ferme.openbox", envoi_portail.cas_portail_ferme, OPENBOX),
    Cas("portail_absent.openbox", envoi_portail.cas_portail_absent, OPENBOX),
    Cas("portail_incomplet.openbox", envoi_portail.cas_portail_incomplet, OPENBOX),
    Cas("portail_desordre", envoi_portail.cas_desordre, AUCUN),
    Cas("portail_muet", envoi_portail.cas_muet, AUCUN),
    Cas("portail_jeton", envoi_portail.cas_jeton, AUCUN),
    Cas("portail_xwayland", envoi_portail.cas_xwayland, OPENBOX),
    Cas("portail_absent", envoi_portail.cas_portail_absent,
        partial(AUCUN, bus_sans_portail=True)),
    # quilby --envoyer in a GNOME session, into a GTK or a Qt receiver (gnome.py).
    Cas("gnome.phrase.gtk", gnome.cas_phrase, SessionGnome, "gtk", **SESSION),
    Cas("gnome.phrase.qt", gnome.cas_phrase, SessionGnome, "qt", **SESSION),
    Cas("gnome.lettres.gtk", gnome.cas_lettres, SessionGnome, "gtk", **LONGUE),
    Cas("gnome.absent.gtk", gnome.cas_absent, SessionGnome, "gtk", **SESSION),
    Cas("gnome.absent.qt", gnome.cas_absent, SessionGnome, "qt", **SESSION),
    Cas("gnome.refus.gtk", gnome.cas_refus, SessionGnome, "gtk", **SESSION),
    Cas("gnome.ferme.gtk", gnome.cas_ferme, SessionGnome, "gtk", **SESSION),
    Cas("gnome.arret.gtk", gnome.cas_arret, SessionGnome, "gtk", **SESSION),
    Cas("gnome.arret.qt", gnome.cas_arret, SessionGnome, "qt", **SESSION),
    Cas("gnome.memoire.gtk", gnome.cas_memoire, SessionGnome, "gtk", **SESSION),
    # The outline as the screen shows it, and the pointer under Wayland (wayland.py).
    Cas("contour.weston", wayland.cas_contour, BureauWeston, delai=150),
    Cas("pointeur.weston", wayland.cas_pointeur, partial(BureauWeston, dorsal="x11"),
        delai=150),
    Cas("contour.aucun", wayland.cas_contour_aucun, AUCUN, delai=150),
    # Tools and desktops run by hand (e2e.py IDENT ...), not tests.
    Cas("capture.openbox", fichiers.cas_capture, OPENBOX, outil=True),
    Cas("kde.phrase.gtk", gnome.cas_phrase, SessionKde, "gtk", **KDE),
    Cas("kde.phrase.qt", gnome.cas_phrase, SessionKde, "qt", **KDE),
    Cas("kde.absent.gtk", gnome.cas_absent, SessionKde, "gtk", **KDE),
    Cas("kde.absent.qt", gnome.cas_absent, SessionKde, "qt", **KDE),
    Cas("kde.arret.gtk", gnome.cas_arret, SessionKde, "gtk", **KDE),
    Cas("kde.arret.qt", gnome.cas_arret, SessionKde, "qt", **KDE),
    Cas("kde.lettres.gtk", gnome.cas_lettres, SessionKde, "gtk", **dict(LONGUE, outil=True)),
]


def par_ident():
    """The table by ident; two cases of one ident are an error of the table."""
    cas = {}
    for c in CAS:
        if c.ident in cas:
            raise SystemExit(f"deux cas {c.ident}")
        cas[c.ident] = c
    return cas
