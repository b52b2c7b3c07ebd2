# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""End-to-end cases of `quilby --envoyer` on a real desktop session: GNOME's
(session_gnome.SessionGnome: gnome.*) and, on request, KDE's (kde.SessionKde: kde.*).

The user's application is a native Wayland receiver, GTK 4 (recepteur_gtk.py) or Qt 6
(quilby_recepteur --actif), shown beside and given the focus before the case
(recepteurs.RecepteurWayland), which reports its text and whether it has the keyboard focus.
Strokes are drawn on Quilby as a mouse reports them; the portal's permission dialog is answered
with the pointer.
"""

import os
import re
import signal
import uuid
from pathlib import Path

from commun import DELAI, EchecE2E, Saut, attendre, verifier
from envoi import boite_refus, ecrire_en_mode_ordinaire, lancer_envoi
from gestes import MAJ, MIN, nom_du_pad, textes_successifs
from images import Image
from session_gnome import CHEMIN_PORTAIL, PORTAIL
from verifs import avis_absent

# A sentence on both pads: capitals, digits, signs, spaces, a backspace and a return on each.
PHRASE = [(MAJ, "b"), (MIN, "o"), (MIN, "n"), (MIN, "x"), (MIN, "08"), (MIN, " "), (MAJ, "p"),
          (MIN, "a"), (MIN, "u"), (MIN, "l"), (MAJ, ","), (MIN, "13"), (MIN, "4"), (MAJ, "2"),
          (MIN, "@"), (MAJ, "x"), (MAJ, "08"), (MIN, "("), (MIN, "o"), (MAJ, "k"), (MIN, ")"),
          (MAJ, "13"), (MIN, "?"), (MAJ, "!"), (MIN, "-"), (MIN, "/"), (MIN, ".")]
TEXTE_PHRASE = "Bon Paul,\n42@(oK)\n?!-/."


def lancer_quilby(c):
    """`quilby --envoyer` started from a folder with the default files, as the desktop entry
    starts it; its window found through Xwayland."""
    app = lancer_envoi(c, dossier=c.dossier())
    app.attendre_fenetre()
    return app


def dialogue_au_dessus(c, app, dialogue):
    """The permission dialog shows above the program's window where they overlap: on a
    screenshot, the overlap does not show the window's picture."""
    rectangle = c.bureau.rectangle_dialogue(dialogue)
    if rectangle is None:
        return  # a desktop whose dialog the rig cannot find on screen
    dx, dy, dl, dh = rectangle
    fx, fy, fl, fh, _ = app.position()
    x0, y0, x1, y1 = max(dx, fx), max(dy, fy), min(dx + dl, fx + fl), min(dy + dh, fy + fh)
    if x0 >= x1 or y0 >= y1:
        return
    chemin = c.temp / "dialogue.png"
    verifier(c.bureau.capture(chemin, curseur=False), "pas de capture d'écran")
    image = Image.lire(chemin)
    fond = c.fond
    points = [(x, y) for x in range(x0 + 4, x1 - 4, 7) for y in range(y0 + 4, y1 - 4, 7)
              if fond.lignes[y - fy][x - fx] != fond.cle]
    caches = sum(1 for x, y in points if image.pixel(x, y) == fond.lignes[y - fy][x - fx])
    if caches > len(points) // 2:
        c.bureau.garder(chemin, "dialogue-cache")
        raise EchecE2E(f"la fenêtre de quilby cache le dialogue d'autorisation ({caches} points "
                       f"sur {len(points)} montrent son image)")


def demarrer_envoi(c):
    """The receiver has the focus, `quilby --envoyer` starts beside it without taking it; the
    portal asks, its dialog above the window; the user allows; the focus goes back to the
    receiver. Returns (app, the receiver's report count then)."""
    recepteur = c.recepteur
    app = lancer_quilby(c)
    dialogue = c.bureau.attendre_dialogue()
    dialogue_au_dessus(c, app, dialogue)
    c.bureau.autoriser(dialogue)
    attendre(recepteur.actif, 10, lambda: f"le focus revient au récepteur {recepteur.genre} "
                                          "après le dialogue")
    return app, recepteur.repere()


def ecrire(c, app, traits, depuis, texte=""):
    """Draws `traits`, each stroke's text arriving at the receiver before the next is drawn, the
    receiver keeping the focus throughout."""
    for (pad, valeur), attendu in zip(traits, textes_successifs(traits, texte)):
        quoi = f"après {valeur!r} sur le pavé des {nom_du_pad(pad)}"
        app.dessiner(pad, c.alphabet.geste(valeur))
        c.recepteur.attendre_texte(attendu, quoi)
        c.recepteur.focus_garde(depuis, quoi)


def cas_phrase(c):
    """A sentence on both pads, capitals, digits, signs, spaces, backspaces and returns: the
    receiver's text is exactly it, and the receiver keeps the focus from the grant on while
    every stroke is drawn on Quilby; Quilby's own text area shows the same text."""
    app, depuis = demarrer_envoi(c)
    ecrire(c, app, PHRASE, depuis)
    app.verifier_zone(TEXTE_PHRASE, "la zone de texte de quilby")
    c.recepteur.attendre_relachees("après la phrase")


def cas_lettres(c):
    """200 letters in a row, drawn without waiting for them: the receiver gets exactly them, in
    order, none repeated, missing or held down, the focus never leaving it."""
    app, depuis = demarrer_envoi(c)
    alphabet = "abcdefghijklmnopqrstuvwxyz"
    traits = [(MAJ if i % 7 == 3 else MIN, alphabet[i % 26]) for i in range(200)]
    attendu = textes_successifs(traits)[-1]
    for pad, valeur in traits:
        app.dessiner(pad, c.alphabet.geste(valeur))
    recepteur = c.recepteur
    try:
        recepteur.attendre_texte(attendu, "les 200 lettres", delai=60)
    except EchecE2E as e:
        zone = app.zone()
        # One letter a stroke: the first one wrong names the stroke to look at.
        premier = next((i for i, (a, b) in enumerate(zip(zone or "", attendu)) if a != b), None)
        lus = app.journal_traits()
        trait = "" if premier is None or premier >= len(lus) else (
            f"\nle trait {premier} ({attendu[premier]!r}), tel que les pavés l'ont lu : "
            f"{lus[premier]}")
        raise EchecE2E(f"{e} ; la zone de quilby montre {zone!r} ; touches répétées chez le "
                       f"récepteur : {recepteur.dernier()['repetes']}{trait}")
    recepteur.focus_garde(depuis, "pendant les 200 lettres")
    recepteur.attendre_relachees("après les 200 lettres")
    # Xwayland's record of the pointer leaves out where presses and releases were: the pads
    # do not read it there, and every stroke is read as received.
    lus = app.journal_traits()
    verifier(len(lus) == len(traits), f"{len(lus)} traits dans le journal des pavés")
    lisant = [i for i, ligne in enumerate(lus)
              if not re.search(r"\| enregistrées +\| tel que reçu$", ligne)]
    verifier(not lisant, f"les pavés ont lu l'enregistrement du pointeur de Xwayland, traits "
                         f"{lisant[:10]} : {lus[lisant[0]] if lisant else ''}")


def cas_absent(c):
    """A character the layout lacks (é on the US layout): it is not sent, a notice over its pad
    says so, it stays in Quilby's text area, and what follows arrives as usual."""
    disposition = c.bureau.sortie(["setxkbmap", "-query"])
    verifier(re.search(r"^layout:\s+us$", disposition, re.M), f"disposition {disposition!r}")
    app, depuis = demarrer_envoi(c)
    ecrire(c, app, [(MAJ, "h")], depuis)
    app.dessiner(MIN, c.alphabet.geste("é"))
    debut, fin = avis_absent().split("%1")

    def avis():
        return c.bureau.a11y.libelles(app.pid, debut, fin)

    attendre(avis, 10, "l'avis du caractère absent")
    verifier(avis() == [avis_absent("é")], f"avis {avis()}")
    app.verifier_zone("Hé", "la zone de texte de quilby")
    ecrire(c, app, [(MIN, "l")], depuis, "H")
    verifier(not avis(), "l'avis reste après le trait suivant")
    app.verifier_zone("Hél", "la zone de texte de quilby")


def boite_sur_fenetre(c, app):
    """The program's box opens over its window: transient for it, its middle inside it."""
    boite = attendre(lambda: (app.dialogues_x() or [None])[0], 15, "la boîte de quilby")
    parent = c.bureau.propriete(boite, "WM_TRANSIENT_FOR")
    verifier(f"0x{app.fenetre:x}" in parent, f"boîte non liée à la fenêtre : {parent.strip()!r}")
    bx, by, bl, bh, _ = c.bureau.geometrie(boite)
    fx, fy, fl, fh, _ = app.position()
    verifier(fx <= bx + bl // 2 < fx + fl and fy <= by + bh // 2 < fy + fh,
             f"boîte en {(bx, by, bl, bh)}, hors de la fenêtre {(fx, fy, fl, fh)}")


def puis_mode_ordinaire(c, app, raison, deja=""):
    """The one box, over the window, then the default mode: the window, made anew as an
    ordinary one, writes into its own text area after what it kept."""
    boite_sur_fenetre(c, app)
    ancienne = app.fenetre
    boite_refus(app, raison)
    attendre(lambda: ancienne not in c.bureau.fenetres(app.pid), 10,
             "la fenêtre du mode d'envoi s'en va")
    app.attendre_fenetre()
    ecrire_en_mode_ordinaire(c, app, deja)
    verifier(not app.dialogues_x(), "une autre boîte s'est ouverte")


def cas_refus(c):
    """Cancel in the permission dialog: one box, over the window, says the permission was
    refused; nothing reached the receiver; the default mode writes into Quilby's text area. The
    dialog, whose parent is Quilby's window, lies over the pads while it asks: no stroke is
    drawn before the answer."""
    app = lancer_quilby(c)
    c.bureau.refuser(c.bureau.attendre_dialogue())
    puis_mode_ordinaire(c, app, "RaisonAutorisationRefusee")
    verifier(c.recepteur.texte() == "", f"le récepteur a reçu {c.recepteur.texte()!r}")


def cas_ferme(c):
    """The dialog closed with Escape instead of answered: the same as a refusal."""
    session = c.bureau
    app = lancer_quilby(c)
    dialogue = session.attendre_dialogue()
    # The dialog takes the keys once clicked.
    session.cliquer_partie(dialogue, session.partie(dialogue, "label", "Remote desktop"))
    session.touches("Escape")
    session.attendre_fermeture("Échap")
    puis_mode_ordinaire(c, app, "RaisonAutorisationRefusee")
    verifier(c.recepteur.texte() == "", f"le récepteur a reçu {c.recepteur.texte()!r}")


def sessions_du_portail(session):
    """The remote desktop sessions the portal holds (its session objects)."""
    try:
        xml = session.bus.appeler(PORTAIL, CHEMIN_PORTAIL + "/session",
                                  "org.freedesktop.DBus.Introspectable", "Introspect",
                                  retour="(s)")[0]
    except Exception:
        return []
    return re.findall(r'<node name="([^"]+)"', xml)


def cas_arret(c):
    """The portal stops in the middle of a sentence (SIGSTOP): after the wait, one box says it no
    longer answers, the default mode follows with every stroke in the text area. Once the portal
    runs again and has closed the session, no key is held at the receiver and what it got is
    the start of the sentence."""
    app, depuis = demarrer_envoi(c)
    ecrire(c, app, [(MAJ, "h"), (MIN, "e")], depuis)
    # Between two strokes: the text comes with the press, and a portal stopped before it has
    # passed the release on holds the key down at the desktop until it runs again.
    c.recepteur.attendre_relachees("avant l'arrêt du portail")
    portail = c.bureau.portail
    os.kill(portail.pid, signal.SIGSTOP)
    try:
        for valeur in "llo":
            app.dessiner(MIN, c.alphabet.geste(valeur))
        app.verifier_zone("Hello", "la zone de texte de quilby")
        recu = c.recepteur.texte()
        puis_mode_ordinaire(c, app, "RaisonPortailMuet", "Hello")
    finally:
        os.kill(portail.pid, signal.SIGCONT)
    attendre(lambda: not sessions_du_portail(c.bureau), 20,
             lambda: f"le portail ferme la session ({sessions_du_portail(c.bureau)})")
    recepteur = c.recepteur
    texte = recepteur.texte()
    verifier(texte in ("He", "Hel") and recu == "He",
             f"le récepteur montre {texte!r} (avant la reprise du portail : {recu!r})")
    recepteur.attendre_relachees("après la reprise du portail")
    verifier(recepteur.dernier()["repetes"] == 0, "une touche s'est répétée chez le récepteur")


def jeton_ecrit(fichier):
    """The token file as written last: (its inode, its text), or None; written anew, it is a
    new file renamed over the old one."""
    try:
        return os.stat(fichier).st_ino, fichier.read_text()
    except FileNotFoundError:
        return None


def relancer(c, fichier, dialogue):
    """Starts Quilby again; the portal asks again only if `dialogue`. Returns the program once it
    has written the token of that start over the one in `fichier`."""
    session, avant = c.bureau, jeton_ecrit(fichier)
    app = lancer_quilby(c)
    if dialogue:
        session.autoriser(session.attendre_dialogue())
        attendre(c.recepteur.actif, 10, "le focus revient au récepteur après le dialogue")

    def fini():
        verifier(dialogue or session.dialogue() is None,
                 "le dialogue du portail revient malgré le jeton")
        return jeton_ecrit(fichier) not in (None, avant)

    attendre(fini, DELAI, lambda: f"le jeton de ce démarrage est gardé ; le fichier : "
                                  f"{jeton_ecrit(fichier)}")
    return app


def cas_memoire(c):
    """A portal that remembers (version 2 of its remote desktop interface, from Debian 13 on):
    its dialog offers to remember the grant, ticked; once allowed, the next starts type with no
    dialog, each keeping the token the portal gives back as it starts (GNOME's gives the same
    one again for a grant kept until revoked). A token that no longer works brings the dialog
    back, and nothing drawn is lost."""
    session, recepteur = c.bureau, c.recepteur
    version = session.bus.propriete(PORTAIL, CHEMIN_PORTAIL,
                                    "org.freedesktop.portal.RemoteDesktop", "version")
    if version < 2:
        raise Saut(f"le portail de cette machine a la version {version} du bureau à distance : "
                   "il ne retient pas l'accord")
    fichier = Path(session.env["XDG_STATE_HOME"]) / "quilby" / "jeton-portail"
    app = lancer_quilby(c)
    dialogue = session.attendre_dialogue()
    retenir = session.partie(dialogue, "check-box", "Remember this selection")
    verifier(session.coche(retenir), "« Remember This Selection » n'est pas coché")
    session.autoriser(dialogue)
    attendre(recepteur.actif, 10, "le focus revient au récepteur après le dialogue")
    depuis = recepteur.repere()
    ecrire(c, app, [(MAJ, "h")], depuis)
    attendre(lambda: jeton_ecrit(fichier), 10, "le jeton est gardé")
    app.arreter()

    # Twice with no dialog, the focus never leaving the receiver.
    for lettre, texte in (("i", "H"), ("t", "Hi")):
        app = relancer(c, fichier, dialogue=False)
        ecrire(c, app, [(MIN, lettre)], depuis, texte)
        app.arreter()

    # Tokens that do not work: one the portal never gave, one not of its form (which it refuses
    # with an error). The dialog asks again, then Quilby writes as usual.
    texte = "Hit"
    for lettre, garde in (("s", str(uuid.uuid4())), ("e", "jeton-abime")):
        fichier.write_text(garde)
        app = relancer(c, fichier, dialogue=True)
        verifier(jeton_ecrit(fichier)[1] != garde, f"le jeton refusé {garde!r} est gardé")
        ecrire(c, app, [(MIN, lettre)], recepteur.repere(), texte)
        app.verifier_zone(lettre, "la zone de texte de quilby")
        texte += lettre
        app.arreter()
    recepteur.attendre_relachees("après les cinq démarrages")
