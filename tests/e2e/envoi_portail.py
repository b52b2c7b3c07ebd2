# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""End-to-end cases of `quilby --envoyer` against the stand-in portal, about the key calls
themselves (run by e2e.py: portail_*). The program runs in weston (itself a window of an Xvfb, so
that strokes are drawn with real pointer events), the stand-in portal on the private session bus.

- desordre: the portal passes key calls on in any order, as the real one does on its threads; the
  keys still reach it in order, press then release, one call at a time.
- muet: the portal stops answering in the middle of a sentence: the key left unanswered is
  released all the same, one box says so, the default mode follows, and nothing drawn is lost.
- jeton: a portal that can remember the user's grant (version 2 of the interface) is asked to,
  the token it gives is kept in a file of the user's alone, and offered at the next start.
- absent: no portal on the session bus, on a machine where one is installed (the bus is told
  to start none).
- xwayland: a Wayland session where Qt runs on X11 (here an Xvfb with openbox standing for
  XWayland): the portal, not XTEST; the window named as the dialog's parent; what the layout
  lacks shown over the pad.
"""

import os
import stat
import time
import uuid
from pathlib import Path

from envoi import (
    AVIS_ABSENT, RAISON_MUET, RAISON_PORTAIL_ABSENT, TEXTE_FINAL, TRAITS, comparer_zone,
    dessiner, dessiner_traits, etat_fenetre, geste, lancer_envoi, lancer_wayland,
    refus_puis_mode_ordinaire, session_de, symboles_attendus, weston_kiosque)
from harnais import PAD_MAJ, PAD_MIN, Cas, PortailFactice, attendre, verifier


def appels_touches(portail):
    return [a for a in portail.appels() if a["appel"] == "NotifyKeyboardKeysym"]


def demarrer(c, *options):
    portail = c.demarrer(PortailFactice, c.ecran.env, *options)
    weston = weston_kiosque(c)
    app = lancer_wayland(c, weston)
    attendre(lambda: "Start" in portail.noms(), 10,
             lambda: f"la session est lancée ; appels au portail : {portail.noms()}")
    return portail, weston, app


def cas_desordre(c):
    """Strokes drawn back to back, the portal passing key calls on after delays of their own:
    every symbol arrives in the order drawn, its press then its release, and no call is sent
    while another awaits its answer."""
    portail, _, app = demarrer(c, "--desordre")
    dessiner_traits(c, app, TRAITS)
    attendu = symboles_attendus(TRAITS)
    attendre(lambda: len(appels_touches(portail)) >= 2 * len(attendu), 20,
             lambda: f"toutes les touches passées ({len(appels_touches(portail))} appels sur "
                     f"{2 * len(attendu)})")
    appels = appels_touches(portail)
    session = session_de(portail)
    recus = [(a["arguments"][2], a["arguments"][3]) for a in appels]
    verifier(recus == [(s, e) for s in attendu for e in (1, 0)],
             f"touches passées {[(hex(s), e) for s, e in recus]}, attendues "
             f"{[hex(s) for s in attendu]} (appui puis relâchement)")
    verifier(all(a["arguments"][0] == session for a in appels), "une touche hors de la session")
    en_vol = [a["en_vol"] for a in appels]
    verifier(max(en_vol) == 0, f"appels envoyés avant la réponse du précédent : {en_vol}")
    comparer_zone(c.ecran, app.pid, TEXTE_FINAL, "la zone de texte de quilby")


def cas_muet(c):
    """The portal answers the keys of H, then never again: the press of e goes unanswered, its
    release follows it all the same, and after the wait one box says the portal no longer
    answers; no further key is sent. The text area holds everything drawn, during the wait too,
    and the default mode writes there afterwards."""
    portail, _, app = demarrer(c, "--muet-apres", "2")
    traits = [(PAD_MAJ, "h"), (PAD_MIN, "e"), (PAD_MIN, "l"), (PAD_MIN, "l")]
    debut = time.monotonic()
    dessiner_traits(c, app, traits)
    refus_puis_mode_ordinaire(c, app, RAISON_MUET, "Hell", portail=portail)
    attente = time.monotonic() - debut
    recus = [(a["arguments"][2], a["arguments"][3], bool(a.get("sans_reponse")))
             for a in appels_touches(portail)]
    verifier(recus == [(ord("H"), 1, False), (ord("H"), 0, False), (ord("e"), 1, True),
                       (ord("e"), 0, True)],
             f"touches reçues {recus} : il faut H, puis l'appui de e resté sans réponse suivi de "
             "son relâchement, puis rien")
    verifier(attente < 30, f"le message a mis {attente:.1f} s")
    verifier(portail.noms()[-1] == "Session.Close",
             f"la session n'est pas fermée : {portail.noms()[-3:]}")


def cas_jeton(c):
    """A portal of version 1, as Debian 12's, is not asked to remember the grant. One of
    version 2 is (persist_mode 2, until revoked): the restore token Start gives is written to
    $XDG_STATE_HOME/quilby, readable by the user alone, offered at the next start, and the new
    token that start gives replaces it. A kept token the portal refuses outright (not of its
    form) is forgotten and the keyboard asked for again, without it."""
    ecran = c.ecran
    fichier = Path(ecran.env["XDG_STATE_HOME"]) / "quilby" / "jeton-portail"
    weston = weston_kiosque(c)
    jeton_1, jeton_2, jeton_3 = (str(uuid.UUID(int=i)) for i in (1, 2, 3))
    offerts = []
    for version, jeton, garde in ((1, "jeton-v1", None), (2, jeton_1, None),
                                  (2, jeton_2, None), (2, jeton_3, "jeton-abime")):
        if garde is not None:
            fichier.write_text(garde)
        portail = c.demarrer(PortailFactice, ecran.env, "--version", str(version), "--jeton",
                             jeton)
        app = lancer_wayland(c, weston)
        attendre(lambda: "Start" in portail.noms(), 10,
                 lambda: f"la session est lancée ; appels au portail : {portail.noms()}")
        dessiner(app, PAD_MAJ, geste(c, "h"))
        attendre(lambda: len(appels_touches(portail)) == 2, 10, "la touche passe")
        choix = [a["arguments"][1] for a in portail.appels() if a["appel"] == "SelectDevices"]
        if version == 1:
            verifier(len(choix) == 1 and set(choix[0]) == {"types", "handle_token"},
                     f"SelectDevices {choix} : rien à retenir pour un portail de version 1")
            verifier(not fichier.exists(), f"{fichier} écrit sans jeton")
        else:
            verifier(all(o.get("persist_mode") == 2 for o in choix),
                     f"SelectDevices {choix} : persist_mode 2 attendu")
            offerts.append([o.get("restore_token") for o in choix])
            attendre(lambda: fichier.exists() and fichier.read_text() == jeton, 10,
                     lambda: f"le jeton {jeton} est gardé ; le fichier contient "
                             f"{fichier.read_text() if fichier.exists() else None!r}")
            mode = stat.S_IMODE(os.stat(fichier).st_mode)
            verifier(mode == 0o600, f"{fichier} a le mode {mode:o}, pas 600")
        app.arreter()
        portail.arreter()
    verifier(offerts == [[None], [jeton_1], ["jeton-abime", None]],
             f"jetons offerts au portail, à chaque SelectDevices : {offerts}")


def cas_xwayland(c):
    """A Wayland session where Qt runs on X11 (XWayland): the keys go through the portal, not
    XTEST, which would reach X11 applications alone. The portal's dialog has the window for
    parent ("x11:" and its id); while it asks, the window does not stay above the others, then
    does; it never takes the focus. A character the X server's layout (US) lacks is not sent:
    a notice over its pad says so, and the text area keeps it."""
    ecran = c.ecran
    accord = c.temp / "accord"
    portail = c.demarrer(PortailFactice, ecran.env, "--attendre", accord)
    app = lancer_envoi(c, env=dict(ecran.env, XDG_SESSION_TYPE="wayland"))
    app.attendre_fenetre(c.largeur, c.hauteur)
    attendre(lambda: "Start" in portail.noms(), 10,
             lambda: f"la session est lancée ; appels au portail : {portail.noms()}")
    debut = next(a for a in portail.appels() if a["appel"] == "Start")["arguments"]
    verifier(debut[1] == f"x11:{app.fenetre:x}",
             f"Start {debut} : parent x11:{app.fenetre:x} attendu")
    attendre(lambda: etat_fenetre(ecran, app.fenetre) == (False, False), 10,
             lambda: "pendant la question, (prend le focus, au-dessus) = "
                     f"{etat_fenetre(ecran, app.fenetre)}")
    accord.touch()
    attendre(lambda: etat_fenetre(ecran, app.fenetre) == (False, True), 10,
             lambda: "après l'accord, (prend le focus, au-dessus) = "
                     f"{etat_fenetre(ecran, app.fenetre)}")
    traits = [(PAD_MAJ, "h"), (PAD_MIN, "é"), (PAD_MIN, "l")]
    dessiner_traits(c, app, traits)
    attendre(lambda: len(appels_touches(portail)) >= 4, 10, "les touches passent")
    recus = [(a["arguments"][2], a["arguments"][3]) for a in appels_touches(portail)]
    verifier(recus == [(ord("H"), 1), (ord("H"), 0), (ord("l"), 1), (ord("l"), 0)],
             f"touches passées {recus} : H et l, pas é")
    comparer_zone(ecran, app.pid, "Hél", "la zone de texte de quilby")
    dessiner(app, PAD_MIN, geste(c, "é"))
    debut, fin = AVIS_ABSENT.split("%1")
    avis = attendre(lambda: [o.get_name() for o in ecran.a11y.objets(app.pid, "label")
                             if (o.get_name() or "").startswith(debut)
                             and o.get_name().endswith(fin)], 10, "l'avis sur le pavé")
    verifier(avis == [AVIS_ABSENT.replace("%1", "é")], f"avis {avis}")


def cas_absent(c):
    """No portal on the session bus, even where one is installed: one box says so, then the
    default mode. The case's bus (see `Cas.bus_sans_portail`) starts the accessibility bus
    alone."""
    weston = weston_kiosque(c)
    app = lancer_wayland(c, weston)
    refus_puis_mode_ordinaire(c, app, RAISON_PORTAIL_ABSENT)


# Cases in weston without a window manager, but xwayland, where openbox stands for the one an
# XWayland session has.
CAS_E2E = [
    Cas("portail_desordre", cas_desordre, ecran="aucun"),
    Cas("portail_muet", cas_muet, ecran="aucun"),
    Cas("portail_jeton", cas_jeton, ecran="aucun"),
    Cas("portail_xwayland", cas_xwayland, ecran="openbox"),
    Cas("portail_absent", cas_absent, ecran="aucun", bus_sans_portail=True),
]
