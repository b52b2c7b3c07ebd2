# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""End-to-end cases of `quilby --envoyer` on an X desktop, and what every sending case shares.

Quilby writes into another application: our receiver (recepteurs.py) has the keyboard focus,
`quilby --envoyer` runs beside it, and strokes are drawn on the pads with real pointer events.
On X11 the keys go through XTEST; the cases under Wayland are envoi_portail.py's and gnome.py's.
"""

import difflib
import time

import constantes

from commun import DELAI, EchecE2E, attendre, finit_par, verifier
from gestes import MAJ, MIN, TRAITS_CLAVIER, effet_attendu, nom_du_pad, textes_successifs
from recepteurs import RecepteurX11
from verifs import message_envoi_impossible, verifier_message

# The strokes of every sending case: "Hello world", a backspace and a return on each pad, and a
# character that the US and German maps lack (é, given in the dictionary to the gesture of z).
TRAITS = [(MAJ, "h"), (MIN, "e"), (MIN, "l"), (MIN, "l"), (MIN, "o"), (MAJ, " "), (MIN, "w"),
          (MIN, "o"), (MIN, "r"), (MIN, "l"), (MIN, "d"), (MAJ, "08"), (MIN, "d"), (MIN, "13"),
          (MIN, "08"), (MAJ, "13"), (MIN, "é"), (MAJ, "é")]
GESTE_E_AIGU = "z"
TEXTE_FINAL = "Hello world\néé"
# The sending cases draw at a slower mouse's pace than the others, 125 reports a second, the
# pace they were settled at.
PERIODE_ENVOI = 0.008
VERROU = 2  # LockMask


def dossier_envoi(c):
    """A working folder whose dictionary gives é (Latin-1 byte E9) for the gesture of z."""
    d = c.dossier(("Fond.bmp",))
    lignes = (c.donnees / "Quilby.dico").read_bytes().split(b"\n")
    prefixe = GESTE_E_AIGU.encode() + b"="
    verifier(any(l.startswith(prefixe) for l in lignes), "le dictionnaire n'a pas de z")
    (d / "Quilby.dico").write_bytes(b"\n".join(b"\xe9=" + l[len(prefixe):]
                                              if l.startswith(prefixe) else l for l in lignes))
    return d


def lancer_envoi(c, dossier=None, env=None, bureau=None):
    """`quilby --envoyer`, in a folder of `dossier_envoi`'s unless told."""
    return c.lancer(dossier=dossier or dossier_envoi(c), env=env, arguments=("--envoyer",),
                    bureau=bureau, periode=PERIODE_ENVOI)


def geste(c, valeur):
    """The gesture of a value of TRAITS, in a folder of `dossier_envoi`'s."""
    return c.alphabet.geste(GESTE_E_AIGU if valeur == "é" else valeur)


def dessiner_traits(c, app, traits):
    for pad, valeur in traits:
        app.dessiner(pad, geste(c, valeur))


def symboles_attendus(traits):
    """The key symbols the strokes send: their characters', BackSpace's and Return's."""
    symboles = []
    for pad, valeur in traits:
        genre, quoi = effet_attendu(valeur, pad == MAJ)
        symboles.append(ord(quoi) if genre == "texte" else {8: 0xFF08, 13: 0xFF0D}[quoi])
    return symboles


def boite_refus(app, raison, delai=DELAI, portail=None):
    """Waits for the one box that says sending is impossible for the reason named `raison`,
    checks it, answers OK. A failure names the calls `portail` received by then."""
    contenu = app.boite(delai, lambda: "le message d'envoi impossible" + (
        "" if portail is None else f" ; appels au portail : {portail.noms()}"))
    verifier_message(contenu, message_envoi_impossible(raison))
    app.presser("OK")
    verifier(app.vivant(), "quilby s'est terminé après le message")


def ecrire_en_mode_ordinaire(c, app, deja=""):
    """The program writes into its own text area, after what it kept: a letter on each pad."""
    lettre = c.alphabet.lettres(1)[0][0]
    app.dessiner(MIN, c.alphabet.geste(lettre))
    app.dessiner(MAJ, c.alphabet.geste(lettre))
    app.verifier_zone(deja + lettre.lower() + lettre.upper(), "la zone de texte après le message")
    verifier(app.vivant(), "quilby s'est terminé")


def etat_fenetre(bureau, fenetre):
    """(takes the focus, stays above) from the window's hints, as the window manager reads them."""
    indices = bureau.propriete(fenetre, "WM_HINTS")
    etat = bureau.propriete(fenetre, "_NET_WM_STATE")
    return ("accepts input or input focus: False" not in indices,
            "_NET_WM_STATE_ABOVE" in etat)


def verifier_etat_fenetre(bureau, fenetre, attendu, quoi, delai=None):
    """The window's hints say `attendu`, (takes the focus, stays above); with `delai`, once they
    have come to."""
    if delai is not None:
        finit_par(lambda: etat_fenetre(bureau, fenetre) == attendu, delai)
    etat = etat_fenetre(bureau, fenetre)
    verifier(etat == attendu, f"{quoi} : (prend le focus, au-dessus) = {etat}")


# --------------------------------------------------------------------------------------------
# X11: the keys through XTEST.


def preparer_envoi(c, disposition=None, verrou_majuscules=False):
    """The receiver with the focus and quilby --envoyer beside it, on the layout given: (app,
    receiver, the keyboard map before)."""
    bureau = c.bureau
    if disposition:
        bureau.disposition(disposition)
    avant = bureau.carte_clavier()
    if disposition:
        verifier(f"layout:     {disposition}" in bureau.sortie(
            ["setxkbmap", "-display", bureau.display, "-query"]), "disposition non prise")
    recepteur = c.demarrer(RecepteurX11, bureau)
    recepteur.prendre_focus()
    if verrou_majuscules:
        bureau.xdotool("key", "Caps_Lock")
        attendre(lambda: bureau.xlib().modificateurs()[1] == VERROU, DELAI,
                 "Caps Lock verrouillé")
    app = lancer_envoi(c)
    app.attendre_fenetre()
    verifier(bureau.focus() == recepteur.fenetre,
             "la fenêtre de quilby a pris le focus en s'affichant")
    verifier_etat_fenetre(bureau, app.fenetre, (False, True), "fenêtre de quilby")
    return app, recepteur, avant


def verifier_carte_rendue(bureau, avant):
    """Spare keycodes are given back once they have rested: the map comes back to `avant`."""
    if not finit_par(lambda: bureau.carte_clavier() == avant, 10):
        apres = bureau.carte_clavier()
        for nom, a, b in (("xmodmap -pke", avant[0], apres[0]), ("xkbcomp", avant[1], apres[1])):
            if a != b:
                diff = "".join(list(difflib.unified_diff(
                    a.splitlines(True), b.splitlines(True), "avant", "après"))[:40])
                raise EchecE2E(f"la carte du clavier ({nom}) a changé :\n{diff}")


def ecrire_chez_le_recepteur(c, disposition=None, verrou_majuscules=False):
    """The sending case on X11, for one keyboard layout: the text arrives exactly, stroke after
    stroke, the focus never moves, no key stays held, the modifiers stay as they were."""
    bureau = c.bureau
    app, recepteur, avant = preparer_envoi(c, disposition, verrou_majuscules)
    for (pad, valeur), attendu in zip(TRAITS, textes_successifs(TRAITS)):
        quoi = f"après {valeur!r} sur le pavé des {nom_du_pad(pad)}"
        app.dessiner(pad, geste(c, valeur))
        recepteur.attendre_texte(attendu, quoi, app)
        verifier(bureau.focus() == recepteur.fenetre,
                 f"{quoi} : le focus est à {bureau.focus()}, pas au récepteur "
                 f"{recepteur.fenetre}")
        enfoncees = bureau.xlib().touches_enfoncees()
        verifier(not enfoncees, f"{quoi} : touches restées enfoncées {enfoncees}")
        modificateurs = bureau.xlib().modificateurs()
        verifier(modificateurs == ((VERROU,) * 2 if verrou_majuscules else (0, 0)),
                 f"{quoi} : modificateurs (actifs, verrouillés) {modificateurs}")
    app.verifier_zone(TEXTE_FINAL, "la zone de texte de quilby")
    if verrou_majuscules:
        bureau.xdotool("key", "Caps_Lock")
    verifier_carte_rendue(bureau, avant)
    verifier(app.vivant(), "quilby s'est terminé")


def cas_envoi(c):
    """US layout: the text arrives exactly, é through a spare keycode, the focus never moves."""
    ecrire_chez_le_recepteur(c)


def cas_envoi_fr(c):
    """French AZERTY: the same text arrives (é is on the map there)."""
    ecrire_chez_le_recepteur(c, "fr")


def cas_envoi_de(c):
    """German QWERTZ: the same text arrives (y and z swapped, no é on the map)."""
    ecrire_chez_le_recepteur(c, "de")


def cas_envoi_verrou(c):
    """Caps Lock on: the case still comes from the pad."""
    ecrire_chez_le_recepteur(c, verrou_majuscules=True)


def cas_envoi_clavier(c):
    """Strokes drawn while the keyboard map changes arrive as any other. The layouts switched in
    turn (setxkbmap fr, de, us), each followed at once by `9 @ ? ! ç ( é ) à : 0` at a pointer's
    pace, 0.3 s between strokes; then, on each, a stroke drawn the moment the program gives back
    the spare keycode it bound for é. A window manager reloads its key bindings after every map
    change, and openbox holds the pointer meanwhile from a press."""
    bureau = c.bureau
    app, recepteur, _ = preparer_envoi(c)
    origine = app.position()[:2]
    attendu = recepteur.texte()

    def dessiner(valeur, quoi):
        nonlocal attendu
        app.dessiner(MIN, geste(c, valeur), origine, attendre_gestionnaire=False)
        attendu += effet_attendu(valeur, False)[1]
        if quoi:
            recepteur.attendre_texte(attendu, quoi, app)

    for disposition in ("fr", "de", "us"):
        bureau.disposition(disposition)
        base = bureau.xlib().carte_touches()
        for valeur in TRAITS_CLAVIER:
            dessiner(valeur, None)
            time.sleep(0.3)  # the pace of a hand between strokes
        recepteur.attendre_texte(attendu, f"traits après setxkbmap {disposition}", app)

        dessiner("é", f"é ({disposition})")
        lies = [code for code, symboles in bureau.xlib().carte_touches().items()
                if symboles != base.get(code) and 0xE9 in symboles]
        if lies:
            # The spare keycode goes back to holding nothing: draw at that moment.
            attendre(lambda: all(not bureau.xlib().carte_touches()[code] for code in lies),
                     DELAI, f"quilby rend le code de touche {lies} ({disposition})", pas=0.005)
        else:
            verifier(disposition == "fr", f"é tapé sans code de touche lié ({disposition})")
        dessiner("0", f"0 quand le code de touche est rendu ({disposition})")
    app.verifier_zone(attendu, "la zone de texte de quilby")
    verifier(not bureau.xlib().touches_enfoncees(), "des touches sont restées enfoncées")


def cas_envoi_fenetre(c):
    """The window of the sending mode: dragging its band, minimising it and restoring it, and the
    quit box answered Non leave the focus to the receiver, which still gets the next strokes."""
    bureau = c.bureau
    recepteur = c.demarrer(RecepteurX11, bureau)
    recepteur.prendre_focus()
    app = lancer_envoi(c)
    app.attendre_fenetre()

    def focus_au_recepteur(quoi):
        attendre(lambda: bureau.focus() == recepteur.fenetre, DELAI,
                 f"{quoi} : le focus reste au récepteur {recepteur.fenetre} (il est à "
                 f"{bureau.focus()}, quilby {app.fenetre})")

    x, y, _, _, _ = app.position()
    bx, by = c.fond.point_de_bande(constantes.bande_titre() // 2)
    bureau.glisser((x + bx, y + by), (x + bx - 100, y + by - 50))
    attendre(lambda: app.position()[:2] == (x - 100, y - 50), DELAI, "la fenêtre glisse")
    focus_au_recepteur("après le glissement")

    app.cliquer("ImgFermer")
    app.boite(DELAI, "la confirmation")
    app.presser("Non")
    focus_au_recepteur("après la confirmation refusée")

    if bureau.gestionnaire == "openbox":
        app.cliquer("ImgReduire")
        attendre(lambda: not app.position()[4], DELAI, "la fenêtre se réduit")
        focus_au_recepteur("après la réduction")
        bureau.xdotool("windowmap", app.fenetre)
        attendre(lambda: app.position()[4], DELAI, "la fenêtre revient")
        focus_au_recepteur("après le retour de la fenêtre")

    app.dessiner(MAJ, geste(c, "h"))
    app.dessiner(MIN, geste(c, "é"))
    recepteur.attendre_texte("Hé", "les traits après tout cela", app)
    focus_au_recepteur("après les traits")


def cas_sans_xtest(c):
    """No XTEST: one box says so, then the window of the default mode, which takes the focus and
    writes into its own text area."""
    bureau = c.bureau
    verifier("XTEST" not in bureau.sortie(["xdpyinfo", "-queryExtensions"]),
             "le serveur a encore XTEST")
    app = lancer_envoi(c)
    boite_refus(app, "RaisonXtestAbsente")
    app.attendre_fenetre()
    verifier_etat_fenetre(bureau, app.fenetre, (True, False), "fenêtre après le refus")
    if bureau.gestionnaire == "openbox":
        attendre(lambda: bureau.focus() == app.fenetre, DELAI, "la fenêtre prend le focus")
    else:
        bureau.activer(app.fenetre)
    # Without XTEST nothing can draw here: the text area is the one that takes the keys.
    attendre(lambda: bureau.a11y.zone_a_le_focus(app.pid), DELAI, "la zone de texte a le focus")
    verifier(not app.dialogues_x(), "un autre message s'est affiché")
