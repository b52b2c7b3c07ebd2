# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""End-to-end cases of `quilby --envoyer` under Wayland against the stand-in desktop portal
(portail_factice.py, on the X desktop's private session bus), which records what it is asked.
The program runs in weston's kiosk (bureau_weston.Kiosque), itself a window of the X desktop, so
that strokes are drawn with real pointer events.

- portail: the session asked for (the keyboard alone), each stroke's symbol sent, pressed then
  released; strokes drawn while the user answers the prompt go once it is granted.
- portail_refus, portail_ferme, portail_incomplet, portail_absent, portail_muet: the user
  refuses, the desktop closes the session, the portal lacks what is needed, there is none, it
  stops answering: one box says why, the default mode follows, nothing drawn is lost.
- portail_desordre: the portal passes key calls on in any order, as the real one does on its
  threads; the keys still reach it in order, press then release, one call at a time.
- portail_jeton: a portal that can remember the user's grant (version 2 of the interface) is
  asked to, the token it gives is kept in a file of the user's alone, and offered at the next
  start.
- portail_xwayland: a Wayland session where Qt runs on X11 (here the X desktop with openbox
  standing for XWayland): the portal, not XTEST; the window named as the dialog's parent; what
  the layout lacks shown over the pad.
"""

import os
import stat
import time
import uuid
from pathlib import Path

from bureau_weston import Kiosque
from commun import DELAI, Saut, attendre, verifier
from envoi import (TEXTE_FINAL, TRAITS, boite_refus, dessiner_traits, ecrire_en_mode_ordinaire,
                   geste, lancer_envoi, symboles_attendus, verifier_etat_fenetre)
from gestes import MAJ, MIN
from serveurs import PortailFactice
from verifs import avis_absent


def lancer_dans(c, kiosque):
    """`quilby --envoyer` in weston's kiosk, once it shows there."""
    app = lancer_envoi(c, bureau=kiosque)
    app.attendre_fenetre()
    return app


def dans_weston(c, *options):
    """The stand-in portal (with `options`), weston's kiosk, and `quilby --envoyer` in it once it
    has started its session: (portal, program)."""
    portail = c.demarrer(PortailFactice, c.bureau.env, *options)
    app = lancer_dans(c, Kiosque(c, c.bureau))
    portail.attendre_session()
    return portail, app


def refus_puis_mode_ordinaire(c, app, raison, deja="", portail=None):
    """The one box, then the program writes into its own text area, after what it kept."""
    boite_refus(app, raison, portail=portail)
    # The box is gone from the accessibility bus before the window system has given the window
    # its input back; its text area taking the focus again tells that it has.
    attendre(lambda: c.bureau.a11y.zone_a_le_focus(app.pid), DELAI,
             "la zone de texte reprend la main")
    ecrire_en_mode_ordinaire(c, app, deja)


def afficher(touches):
    return [(hex(s), e) for s, e in touches]


def cas_portail(c):
    """The portal is asked for a session with the keyboard (CreateSession, SelectDevices with
    the keyboard, Start), and each stroke's symbol goes to NotifyKeyboardKeysym, pressed then
    released, in order; strokes drawn while the user answers the permission prompt go once it
    is granted. The text area shows the same text; a confirmed quit closes the session."""
    accord = c.temp / "accord"
    portail, app = dans_weston(c, "--attendre", accord)
    dessiner_traits(c, app, TRAITS[:3])
    verifier("NotifyKeyboardKeysym" not in portail.noms(), "des touches envoyées avant l'accord")
    accord.touch()
    dessiner_traits(c, app, TRAITS[3:])
    attendu = [(s, e) for s in symboles_attendus(TRAITS) for e in (1, 0)]
    attendre(lambda: len(portail.touches()) >= len(attendu), DELAI,
             lambda: f"toutes les touches envoyées : {afficher(portail.touches())}, attendues "
                     f"{afficher(attendu)} ; la zone de quilby montre {app.zone()!r}")
    appels = portail.appels()
    noms = [a["appel"] for a in appels]
    verifier(noms == ["Get", "Get", "CreateSession", "SelectDevices", "Start"] +
             ["NotifyKeyboardKeysym"] * len(attendu), f"appels {noms}")
    verifier([a["arguments"] for a in appels[:2]] ==
             [["org.freedesktop.portal.RemoteDesktop", "AvailableDeviceTypes"],
              ["org.freedesktop.portal.RemoteDesktop", "version"]], f"Get {appels[:2]}")
    creation, choix, debut = (a["arguments"] for a in appels[2:5])
    verifier(set(creation[0]) == {"handle_token", "session_handle_token"},
             f"options de CreateSession {creation}")
    session = attendre(portail.session, 1, "le chemin de la session")
    verifier(choix[0] == session and choix[1].get("types") == 1,
             f"SelectDevices {choix} : il faut la session et le clavier seul (types 1)")
    verifier(debut[0] == session and debut[1] == "", f"Start {debut}")
    verifier(all(a["arguments"][:2] == [session, {}] for a in appels[5:]),
             "une touche hors de la session")
    verifier(portail.touches() == attendu,
             f"symboles envoyés {afficher(portail.touches())}, attendus {afficher(attendu)}")
    app.verifier_zone(TEXTE_FINAL, "la zone de texte de quilby")

    app.dessiner(MIN, c.alphabet.geste_de("quitter")[1])
    app.boite(DELAI, "la confirmation")
    app.presser("Oui")
    verifier(app.attendre_fin() == 0, "quitter : statut de fin")
    verifier(portail.noms()[-1] == "Session.Close", f"fin : {portail.noms()[-3:]}")


def cas_portail_refus(c):
    """The user refuses the permission prompt after drawing: one box says so, what was drawn is
    still in the text area, nothing was sent, and the program goes on writing there."""
    accord = c.temp / "accord"
    portail, app = dans_weston(c, "--attendre", accord, "--start", "1")
    dessiner_traits(c, app, TRAITS[:5])
    app.verifier_zone("Hello", "ce qui est écrit avant la réponse")
    accord.touch()
    refus_puis_mode_ordinaire(c, app, "RaisonAutorisationRefusee", "Hello", portail)
    verifier("NotifyKeyboardKeysym" not in portail.noms(), f"appels {portail.noms()}")


def cas_portail_ferme(c):
    """The desktop closes the session after two keys: one box says so; the program goes on in
    its own text area with everything drawn."""
    portail, app = dans_weston(c, "--fermer-apres", "2")
    app.dessiner(MAJ, geste(c, "h"))
    refus_puis_mode_ordinaire(c, app, "RaisonSessionFermee", "H", portail)


def cas_portail_incomplet(c):
    """A portal without the remote desktop interface, one that offers no keyboard, one whose
    user grants only the pointer: each time one box says why, and the default mode follows."""
    kiosque = Kiosque(c, c.bureau)
    for options, raison in ((["--sans-bureau"], "RaisonSansBureauDistant"),
                            (["--types", "6"], "RaisonSansClavier"),
                            (["--accordes", "2"], "RaisonClavierRefuse")):
        portail = c.demarrer(PortailFactice, c.bureau.env, *options)
        app = lancer_dans(c, kiosque)
        refus_puis_mode_ordinaire(c, app, raison, portail=portail)
        verifier("NotifyKeyboardKeysym" not in portail.noms(), f"appels {portail.noms()}")
        app.arreter()
        portail.arreter()


def cas_portail_absent(c):
    """No portal on the session bus: one box says so, then the default mode. Where the case's
    bus can start the machine's own portal, it is skipped; the case of a bus told to start none
    (`bus_sans_portail`) runs everywhere."""
    activables = c.bureau.sortie(["dbus-send", "--session", "--print-reply",
                                  "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                  "org.freedesktop.DBus.ListActivatableNames"])
    if '"org.freedesktop.portal.Desktop"' in activables:
        raise Saut("un vrai portail est installé ici et serait lancé")
    app = lancer_dans(c, Kiosque(c, c.bureau))
    refus_puis_mode_ordinaire(c, app, "RaisonPortailAbsent")


def cas_desordre(c):
    """Strokes drawn back to back, the portal passing key calls on after delays of their own:
    every symbol arrives in the order drawn, its press then its release, and no call is sent
    while another awaits its answer."""
    portail, app = dans_weston(c, "--desordre")
    dessiner_traits(c, app, TRAITS)
    attendu = [(s, e) for s in symboles_attendus(TRAITS) for e in (1, 0)]
    attendre(lambda: len(portail.touches()) >= len(attendu), 20,
             lambda: f"toutes les touches passées ({len(portail.touches())} appels sur "
                     f"{len(attendu)})")
    verifier(portail.touches() == attendu,
             f"touches passées {afficher(portail.touches())}, attendues {afficher(attendu)} "
             "(appui puis relâchement)")
    appels = portail.appels_de("NotifyKeyboardKeysym")
    verifier(all(a["arguments"][0] == portail.session() for a in appels),
             "une touche hors de la session")
    en_vol = [a["en_vol"] for a in appels]
    verifier(max(en_vol) == 0, f"appels envoyés avant la réponse du précédent : {en_vol}")
    app.verifier_zone(TEXTE_FINAL, "la zone de texte de quilby")


def cas_muet(c):
    """The portal answers the keys of H, then never again: the press of e goes unanswered, its
    release follows it all the same, and after the wait one box says the portal no longer
    answers; no further key is sent. The text area holds everything drawn, during the wait too,
    and the default mode writes there afterwards."""
    portail, app = dans_weston(c, "--muet-apres", "2")
    debut = time.monotonic()
    dessiner_traits(c, app, [(MAJ, "h"), (MIN, "e"), (MIN, "l"), (MIN, "l")])
    refus_puis_mode_ordinaire(c, app, "RaisonPortailMuet", "Hell", portail)
    attente = time.monotonic() - debut
    recus = [(*a["arguments"][2:4], bool(a.get("sans_reponse")))
             for a in portail.appels_de("NotifyKeyboardKeysym")]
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
    fichier = Path(c.bureau.env["XDG_STATE_HOME"]) / "quilby" / "jeton-portail"
    kiosque = Kiosque(c, c.bureau)
    jeton_1, jeton_2, jeton_3 = (str(uuid.UUID(int=i)) for i in (1, 2, 3))
    offerts = []
    for version, jeton, garde in ((1, "jeton-v1", None), (2, jeton_1, None),
                                  (2, jeton_2, None), (2, jeton_3, "jeton-abime")):
        if garde is not None:
            fichier.write_text(garde)
        portail = c.demarrer(PortailFactice, c.bureau.env, "--version", str(version), "--jeton",
                             jeton)
        app = lancer_dans(c, kiosque)
        portail.attendre_session()
        app.dessiner(MAJ, geste(c, "h"))
        attendre(lambda: len(portail.touches()) == 2, 10, "la touche passe")
        choix = [a["arguments"][1] for a in portail.appels_de("SelectDevices")]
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
    bureau = c.bureau
    accord = c.temp / "accord"
    portail = c.demarrer(PortailFactice, bureau.env, "--attendre", accord)
    app = lancer_envoi(c, env=dict(bureau.env, XDG_SESSION_TYPE="wayland"))
    app.attendre_fenetre()
    portail.attendre_session()
    debut = portail.appels_de("Start")[0]["arguments"]
    verifier(debut[1] == f"x11:{app.fenetre:x}",
             f"Start {debut} : parent x11:{app.fenetre:x} attendu")
    verifier_etat_fenetre(bureau, app.fenetre, (False, False), "pendant la question", 10)
    accord.touch()
    verifier_etat_fenetre(bureau, app.fenetre, (False, True), "après l'accord", 10)
    dessiner_traits(c, app, [(MAJ, "h"), (MIN, "é"), (MIN, "l")])
    attendre(lambda: len(portail.touches()) >= 4, 10, "les touches passent")
    verifier(portail.touches() == [(ord("H"), 1), (ord("H"), 0), (ord("l"), 1), (ord("l"), 0)],
             f"touches passées {portail.touches()} : H et l, pas é")
    app.verifier_zone("Hél", "la zone de texte de quilby")
    app.dessiner(MIN, geste(c, "é"))
    debut, fin = avis_absent().split("%1")
    avis = attendre(lambda: bureau.a11y.libelles(app.pid, debut, fin), 10, "l'avis sur le pavé")
    verifier(avis == [avis_absent("é")], f"avis {avis}")
