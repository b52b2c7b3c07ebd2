#!/usr/bin/env python3
"""End-to-end cases of `quilby --envoyer`, one per run: `envoi.py CAS --gestionnaire ...`.

Quilby writes into another application: our receiver (a Qt window with a text field that reports
every change of its text on its standard output) has the keyboard focus, `quilby --envoyer` runs
beside it, and strokes are drawn on the pads with real pointer events. On X11 the keys go through
XTEST; for Wayland, the program runs inside weston (itself a window of the X server, so the
strokes are drawn the same way) and talks to a stand-in desktop portal on the private session bus
(portail_factice.py), which records what it is asked.

Everything else comes from harnais.py (servers, window manager, accessibility bus, strokes) and
cas.py (the test context).
"""

import argparse
import ctypes
import ctypes.util
import difflib
import json
import os
import subprocess
import sys
import threading
import time
from pathlib import Path
from unittest import mock

sys.path.insert(0, str(Path(__file__).resolve().parent))

import harnais  # noqa: E402
from cas import Contexte, comparer_texte, point_de_bande  # noqa: E402
from harnais import (  # noqa: E402
    BANDE_TITRE, IMG_FERMER, IMG_REDUIRE, PAD_MAJ, PAD_MIN, EchecE2E, Ecran, appliquer_touche,
    attendre, effet_attendu, lire_ligne_annoncee, verifier)

ICI = Path(__file__).resolve().parent

# The strokes of every sending case: "Hello world", a backspace and a return on each pad, and a
# character that the US and German maps lack (é, given in the dictionary to the gesture of z).
TRAITS = [(PAD_MAJ, "h"), (PAD_MIN, "e"), (PAD_MIN, "l"), (PAD_MIN, "l"), (PAD_MIN, "o"),
          (PAD_MAJ, " "), (PAD_MIN, "w"), (PAD_MIN, "o"), (PAD_MIN, "r"), (PAD_MIN, "l"),
          (PAD_MIN, "d"), (PAD_MAJ, "08"), (PAD_MIN, "d"), (PAD_MIN, "13"), (PAD_MIN, "08"),
          (PAD_MAJ, "13"), (PAD_MIN, "é"), (PAD_MAJ, "é")]
GESTE_E_AIGU = "z"
TEXTE_FINAL = "Hello world\néé"

# X key symbols, as the stand-in portal records them.
SYMBOLES = {"08": 0xFF08, "13": 0xFF0D, "é": 0xE9}

VERROU = 2  # LockMask

MESSAGE_DEBUT = "Quilby ne peut pas écrire dans les autres applications."
MESSAGE_FIN = "Quilby écrit dans sa propre zone de texte."


def effet(valeur, majuscules):
    """What a stroke of TRAITS does: ('texte', str) or ('touche', code)."""
    if valeur == "é":
        return "texte", "é"
    return effet_attendu(valeur, majuscules)


def textes_successifs():
    """The text after each stroke of TRAITS."""
    texte, textes = "", []
    for pad, valeur in TRAITS:
        genre, quoi = effet(valeur, pad is PAD_MAJ)
        texte = texte + quoi if genre == "texte" else appliquer_touche(texte, quoi)
        textes.append(texte)
    assert textes[-1] == TEXTE_FINAL
    return textes


# --------------------------------------------------------------------------------------------
# The receiver.


class Recepteur:
    """Our receiver program; its reports are read as they come."""

    def __init__(self, ecran, programme):
        self.ecran = ecran
        self.rapports = []  # (steady clock ns, text)
        self._verrou = threading.Lock()
        self.journal = open(ecran.temp / "recepteur.log", "wb")
        self.proc = subprocess.Popen([str(programme)], env=ecran.env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, stderr=self.journal)
        self._lecteur = threading.Thread(target=self._lire, daemon=True)
        self._lecteur.start()
        self.fenetre = attendre(self._trouver, 15, "la fenêtre du récepteur")

    def _lire(self):
        for ligne in self.proc.stdout:
            rapport = json.loads(ligne)
            with self._verrou:
                self.rapports.append((int(rapport["t"]), rapport["texte"]))

    def _trouver(self):
        verifier(self.proc.poll() is None, "le récepteur s'est terminé")
        fenetres = self.ecran.fenetres_visibles(self.proc.pid)
        return fenetres[0] if fenetres and self.rapports else None

    def texte(self):
        with self._verrou:
            return self.rapports[-1][1] if self.rapports else None

    def nombre_rapports(self):
        with self._verrou:
            return len(self.rapports)

    def rapport(self, i):
        with self._verrou:
            return self.rapports[i]

    def attendre_texte(self, attendu, quoi, app=None, delai=5):
        """Waits for the receiver's text; on failure says what the program's own text area
        shows too, which tells a stroke read wrong from a key sent wrong."""
        try:
            attendre(lambda: self.texte() == attendu, delai, quoi)
        except EchecE2E:
            zone = texte_zone(self.ecran, app.pid) if app else None
            comparer_texte(self.texte(), attendu,
                           f"{quoi} (texte du récepteur ; la zone de quilby montre {zone!r})")

    def prendre_focus(self):
        self.ecran.activer(self.fenetre)
        attendre(lambda: focus(self.ecran) == self.fenetre, 5, "le récepteur a le focus")

    def arreter(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(5)
        self.journal.close()


def focus(ecran):
    """The window that has the keyboard focus."""
    texte = ecran.sortie(["xdotool", "getwindowfocus"], verif=False).strip()
    return int(texte) if texte.isdigit() else None


class EtatXkb(ctypes.Structure):
    _fields_ = [("group", ctypes.c_ubyte), ("locked_group", ctypes.c_ubyte),
                ("base_group", ctypes.c_ushort), ("latched_group", ctypes.c_ushort),
                ("mods", ctypes.c_ubyte), ("base_mods", ctypes.c_ubyte),
                ("latched_mods", ctypes.c_ubyte), ("locked_mods", ctypes.c_ubyte),
                ("compat_state", ctypes.c_ubyte), ("grab_mods", ctypes.c_ubyte),
                ("compat_grab_mods", ctypes.c_ubyte), ("lookup_mods", ctypes.c_ubyte),
                ("compat_lookup_mods", ctypes.c_ubyte), ("ptr_buttons", ctypes.c_ushort)]


class Clavier:
    """The keyboard's state, straight from the X server: keys held, modifiers."""

    def __init__(self, ecran):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x11.XQueryKeymap.argtypes = [ctypes.c_void_p, ctypes.c_char * 32]
        self.x11.XkbGetState.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.POINTER(EtatXkb)]
        self.affichage = self.x11.XOpenDisplay(ecran.display.encode())
        verifier(self.affichage, f"XOpenDisplay({ecran.display}) a échoué")

    def modificateurs(self):
        """(effective modifiers, locked modifiers) of the core keyboard."""
        etat = EtatXkb()
        verifier(self.x11.XkbGetState(self.affichage, 0x100, ctypes.byref(etat)) == 0,
                 "XkbGetState a échoué")
        return etat.mods, etat.locked_mods

    def touches_enfoncees(self):
        etat = (ctypes.c_char * 32)()
        self.x11.XQueryKeymap(self.affichage, etat)
        octets = bytes(etat)
        return [8 * i + b for i in range(32) for b in range(8) if octets[i] >> b & 1]

    def fermer(self):
        # Before the server goes: Xlib ends the process when its server disappears.
        if self.affichage:
            self.x11.XCloseDisplay(self.affichage)
            self.affichage = None


def carte_clavier(ecran):
    """The keyboard map twice: the core map (xmodmap -pke) and the whole XKB map (xkbcomp)."""
    sortie = ecran.temp / "carte.xkb"
    ecran.sortie(["xkbcomp", "-w", "0", "-xkb", ecran.display, sortie])
    return ecran.sortie(["xmodmap", "-pke"]), sortie.read_text()


# --------------------------------------------------------------------------------------------
# Accessibility: the program's text area and the buttons of its boxes, without the keyboard.


def objets(a11y, pid, role):
    """The program's accessible objects of `role`; none while its tree is being rebuilt (a window
    shown again), so that callers polling simply try again."""
    from gi.repository import GLib

    trouves = []

    def parcourir(objet):
        for i in range(objet.get_child_count()):
            enfant = objet.get_child_at_index(i)
            if enfant is None:
                continue
            if enfant.get_role_name() == role:
                trouves.append(enfant)
            parcourir(enfant)

    try:
        app = a11y._application(pid)
        if app is not None:
            parcourir(app)
    except GLib.Error:
        return []
    return trouves


def texte_zone(ecran, pid):
    """The whole text of the program's text area, read through the accessibility bus; None while
    it cannot be read."""
    zones = objets(ecran.a11y, pid, "text")
    if len(zones) != 1:
        return None
    try:
        return ecran.a11y.Atspi.Text.get_text(zones[0], 0, -1)
    except Exception:
        return None


def comparer_zone(ecran, pid, attendu, quoi, delai=5):
    """The program's text area shows `attendu` (it may take the time of a repaint)."""
    try:
        attendre(lambda: texte_zone(ecran, pid) == attendu, delai, quoi)
    except EchecE2E:
        comparer_texte(texte_zone(ecran, pid), attendu, quoi)


def zone_a_le_focus(ecran, pid):
    zones = objets(ecran.a11y, pid, "text")
    return len(zones) == 1 and zones[0].get_state_set().contains(
        ecran.a11y.Atspi.StateType.FOCUSED)


def presser(ecran, pid, nom):
    """Presses the shown button called `nom` through the accessibility bus."""
    for bouton in objets(ecran.a11y, pid, "push button"):
        if bouton.get_name().replace("&", "") == nom and ecran.a11y._visible(bouton):
            ecran.a11y.Atspi.Action.do_action(bouton, 0)
            return
    raise EchecE2E(f"pas de bouton {nom!r} affiché")


def boite_refus(app, raison, delai=15, portail=None):
    """Waits for the one box that says sending is impossible, checks its text, answers OK. A
    failure names the calls `portail` received by then."""
    contenu = attendre(lambda: (app.ecran.a11y.dialogues(app.pid) or [None])[0], delai,
                       lambda: "le message d'envoi impossible" +
                       ("" if portail is None else f" ; appels au portail : {portail.noms()}"))
    verifier(contenu["titre"] == "Quilby", f"titre {contenu['titre']!r}")
    attendu = f"{MESSAGE_DEBUT}\n\n{raison}\n\n{MESSAGE_FIN}"
    verifier(contenu["textes"] == [attendu], f"textes {contenu['textes']}, attendu {attendu!r}")
    verifier([b.replace("&", "") for b in contenu["boutons"]] == ["OK"],
             f"boutons {contenu['boutons']}")
    presser(app.ecran, app.pid, "OK")
    attendre(lambda: not app.ecran.a11y.dialogues(app.pid), 10, "le message se ferme")
    verifier(app.vivant(), "quilby s'est terminé après le message")


# --------------------------------------------------------------------------------------------
# The program in sending mode.


def dossier_envoi(c):
    """A working folder whose dictionary gives é (Latin-1 byte E9) for the gesture of z."""
    d = c.dossier(("Fond.bmp",))
    lignes = (c.donnees / "Quilby.dico").read_bytes().split(b"\n")
    prefixe = GESTE_E_AIGU.encode() + b"="
    verifier(any(l.startswith(prefixe) for l in lignes), "le dictionnaire n'a pas de z")
    (d / "Quilby.dico").write_bytes(b"\n".join(b"\xe9=" + l[len(prefixe):]
                                              if l.startswith(prefixe) else l for l in lignes))
    return d


def programme_envoi(c):
    """`quilby --envoyer`, as one program path for the harness (the same process)."""
    script = c.ecran.temp / "quilby-envoyer"
    script.write_text(f'#!/bin/sh\nexec "{c.args.quilby}" --envoyer "$@"\n')
    script.chmod(0o755)
    return script


def geste(c, valeur):
    return c.geste(GESTE_E_AIGU if valeur == "é" else valeur)


def dense(points, pas=4):
    """The stroke through the same points, a point at most `pas` pixels from the next, as a mouse
    reports it. A busy X server merges the pointer moves still waiting in its queue: sparse
    template points would then lose a corner, and the stroke its letter."""
    resultat = [points[0]]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        n = max(1, -(-max(abs(x1 - x0), abs(y1 - y0)) // pas))
        resultat += [(x0 + (x1 - x0) * i // n, y0 + (y1 - y0) * i // n) for i in range(1, n + 1)]
    return resultat


def dessiner(app, pad, points):
    """Draws a template stroke (pad pixels) densely, pointer moves 8 ms apart."""
    fx, fy, _, _, _ = app.position()
    app.ecran.trace(dense([(fx + pad[0] + x, fy + pad[1] + y) for x, y in points]), pause=0.008)


def etat_fenetre(ecran, fenetre):
    """(takes the focus, stays above) from the window's hints, as the window manager reads them."""
    indices = ecran.sortie(["xprop", "-id", fenetre, "WM_HINTS"], verif=False)
    etat = ecran.sortie(["xprop", "-id", fenetre, "_NET_WM_STATE"], verif=False)
    return ("accepts input or input focus: False" not in indices,
            "_NET_WM_STATE_ABOVE" in etat)


def ecrire_chez_le_recepteur(c, disposition=None, verrou_majuscules=False):
    """The sending case on X11, for one keyboard layout."""
    ecran = c.ecran
    if disposition:
        ecran.sortie(["setxkbmap", "-display", ecran.display, disposition])
    clavier = Clavier(ecran)
    try:
        avant = carte_clavier(ecran)
        if disposition:
            verifier(f"layout:     {disposition}" in ecran.sortie(
                ["setxkbmap", "-display", ecran.display, "-query"]), "disposition non prise")
        recepteur = Recepteur(ecran, c.args.recepteur)
        c.applications.append(recepteur)
        recepteur.prendre_focus()
        if verrou_majuscules:
            ecran.xdotool("key", "Caps_Lock")
            attendre(lambda: clavier.modificateurs()[1] == VERROU, 5, "Caps Lock verrouillé")
        app = c.lancer_fenetre(dossier=dossier_envoi(c), programme=programme_envoi(c))
        verifier(focus(ecran) == recepteur.fenetre, "la fenêtre de quilby a pris le focus en "
                                                    "s'affichant")
        verifier(etat_fenetre(ecran, app.fenetre) == (False, True),
                 f"fenêtre de quilby : (prend le focus, au-dessus) = "
                 f"{etat_fenetre(ecran, app.fenetre)}")
        for (pad, valeur), attendu in zip(TRAITS, textes_successifs()):
            quoi = f"après {valeur!r} sur le pavé des {'majuscules' if pad is PAD_MAJ else 'minuscules'}"
            dessiner(app, pad, geste(c, valeur))
            recepteur.attendre_texte(attendu, quoi, app)
            verifier(focus(ecran) == recepteur.fenetre,
                     f"{quoi} : le focus est à {focus(ecran)}, pas au récepteur "
                     f"{recepteur.fenetre}")
            enfoncees = clavier.touches_enfoncees()
            verifier(not enfoncees, f"{quoi} : touches restées enfoncées {enfoncees}")
            modificateurs = clavier.modificateurs()
            verifier(modificateurs == ((VERROU,) * 2 if verrou_majuscules else (0, 0)),
                     f"{quoi} : modificateurs (actifs, verrouillés) {modificateurs}")
        comparer_zone(ecran, app.pid, TEXTE_FINAL, "la zone de texte de quilby")
        if verrou_majuscules:
            ecran.xdotool("key", "Caps_Lock")
        # Spare keycodes are given back once they have rested; until then the map may differ.
        try:
            attendre(lambda: carte_clavier(ecran) == avant, 10, "la carte du clavier revient")
        except EchecE2E:
            apres = carte_clavier(ecran)
            for nom, a, b in (("xmodmap -pke", avant[0], apres[0]), ("xkbcomp", avant[1], apres[1])):
                if a != b:
                    diff = "".join(list(difflib.unified_diff(
                        a.splitlines(True), b.splitlines(True), "avant", "après"))[:40])
                    raise EchecE2E(f"la carte du clavier ({nom}) a changé :\n{diff}")
        verifier(app.vivant(), "quilby s'est terminé")
    finally:
        clavier.fermer()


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


def cas_envoi_fenetre(c):
    """The window of the sending mode: dragging its band, minimising it and restoring it, and the
    quit box answered Non leave the focus to the receiver, which still gets the next strokes."""
    ecran = c.ecran
    recepteur = Recepteur(ecran, c.args.recepteur)
    c.applications.append(recepteur)
    recepteur.prendre_focus()
    app = c.lancer_fenetre(dossier=dossier_envoi(c), programme=programme_envoi(c))

    def focus_au_recepteur(quoi):
        attendre(lambda: focus(ecran) == recepteur.fenetre, 5,
                 f"{quoi} : le focus reste au récepteur {recepteur.fenetre} (il est à "
                 f"{focus(ecran)}, quilby {app.fenetre})")

    x, y, _, _, _ = app.position()
    bx, by = point_de_bande(c, BANDE_TITRE // 2)
    ecran.glisser((x + bx, y + by), (x + bx - 100, y + by - 50))
    attendre(lambda: app.position()[:2] == (x - 100, y - 50), 5, "la fenêtre glisse")
    focus_au_recepteur("après le glissement")

    ecran.clic(*app.ecran_de(IMG_FERMER, IMG_FERMER[2] // 2, IMG_FERMER[3] // 2))
    attendre(lambda: ecran.a11y.dialogues(app.pid), 10, "la confirmation")
    presser(ecran, app.pid, "Non")
    attendre(lambda: not ecran.a11y.dialogues(app.pid), 10, "la confirmation se ferme")
    focus_au_recepteur("après la confirmation refusée")

    if ecran.gestionnaire == "openbox":
        ecran.clic(*app.ecran_de(IMG_REDUIRE, IMG_REDUIRE[2] // 2, IMG_REDUIRE[3] // 2))
        attendre(lambda: not app.position()[4], 5, "la fenêtre se réduit")
        focus_au_recepteur("après la réduction")
        ecran.xdotool("windowmap", app.fenetre)
        attendre(lambda: app.position()[4], 5, "la fenêtre revient")
        focus_au_recepteur("après le retour de la fenêtre")

    dessiner(app, PAD_MAJ, geste(c, "h"))
    dessiner(app, PAD_MIN, geste(c, "é"))
    recepteur.attendre_texte("Hé", "les traits après tout cela", app)
    focus_au_recepteur("après les traits")


# --------------------------------------------------------------------------------------------
# Where nothing can send.

RAISON_XTEST = ("Le serveur X n'offre pas l'extension XTEST, par laquelle Quilby tape les "
                "touches dans les autres applications.")


class EcranSansXtest(Ecran):
    """The same X server, started without its XTEST extension."""

    def _demarrer(self):
        lancer = subprocess.Popen

        def sans_xtest(commande, *args, **kw):
            if commande and commande[0] == "Xvfb":
                commande = [*commande, "-extension", "XTEST"]
            return lancer(commande, *args, **kw)

        with mock.patch.object(harnais.subprocess, "Popen", sans_xtest):
            super()._demarrer()


def cas_sans_xtest(c):
    """No XTEST: one box says so, then the window of the default mode, which takes the focus and
    writes into its own text area."""
    ecran = c.ecran
    verifier("XTEST" not in ecran.sortie(["xdpyinfo", "-queryExtensions"]),
             "le serveur a encore XTEST")
    app = c.lancer(dossier=dossier_envoi(c), programme=programme_envoi(c))
    boite_refus(app, RAISON_XTEST)
    app.attendre_fenetre(c.largeur, c.hauteur)
    verifier(etat_fenetre(ecran, app.fenetre) == (True, False),
             f"fenêtre après le refus : (prend le focus, au-dessus) = "
             f"{etat_fenetre(ecran, app.fenetre)}")
    if c.ecran.gestionnaire == "openbox":
        attendre(lambda: focus(ecran) == app.fenetre, 5, "la fenêtre prend le focus")
    else:
        ecran.xdotool("windowfocus", app.fenetre)
    # Without XTEST nothing can draw here: the text area is the one that takes the keys.
    attendre(lambda: zone_a_le_focus(ecran, app.pid), 5, "la zone de texte a le focus")
    verifier(not app.dialogues_x(), "un autre message s'est affiché")


# --------------------------------------------------------------------------------------------
# Wayland: weston as a window of the X server, the stand-in portal on the private session bus.

RAISON_PORTAIL_ABSENT = "Le portail du bureau (xdg-desktop-portal) est absent de la session."
RAISON_REFUS = "L'autorisation de contrôler le clavier a été refusée."
RAISON_FERMEE = "Le bureau a mis fin à la session de contrôle à distance."


class Weston:
    """weston with its X11 back-end: a real Wayland compositor whose output is a window of the X
    server, so that the pointer events drawn there reach its clients. The kiosk shell gives the
    one client window the whole output, sized here to the background picture: the program's
    window lies exactly on the output's window."""

    def __init__(self, ecran, largeur, hauteur):
        self.ecran = ecran
        self.socket = f"quilby-{os.getpid()}"
        self.journal = open(ecran.temp / "weston.log", "wb")
        self.proc = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", f"--socket={self.socket}",
             f"--width={largeur}", f"--height={hauteur}", "--shell=kiosk-shell.so",
             "--use-pixman", "--idle-time=0", "--no-config"],
            env=ecran.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=self.journal)
        ecran.processus.append(self.proc)
        prise = Path(ecran.env["XDG_RUNTIME_DIR"]) / self.socket
        attendre(lambda: self.proc.poll() is None and prise.exists(), 20, "weston démarre")
        self.fenetre = attendre(self._trouver, 20, "la fenêtre de weston")

    def _trouver(self):
        verifier(self.proc.poll() is None, "weston s'est terminé")
        texte = self.ecran.sortie(["xdotool", "search", "--onlyvisible", "--class",
                                   "^Weston Compositor$"], verif=False)
        return int(texte.split()[0]) if texte.split() else None

    def env(self):
        """The environment of a Wayland client: no X display to fall back on."""
        env = {k: v for k, v in self.ecran.env.items() if k != "DISPLAY"}
        env.update(WAYLAND_DISPLAY=self.socket, QT_QPA_PLATFORM="wayland")
        return env


class Portail:
    """The stand-in portal (portail_factice.py) on the private session bus, and its journal."""

    def __init__(self, ecran, *options):
        self.chemin_journal = ecran.temp / f"portail-{time.monotonic_ns()}.jsonl"
        self.chemin_journal.touch()
        lecture, ecriture = os.pipe()
        self.proc = subprocess.Popen(
            [sys.executable, ICI / "portail_factice.py",
             "--adresse", ecran.env["DBUS_SESSION_BUS_ADDRESS"],
             "--journal", self.chemin_journal, "--annonce", str(ecriture), *options],
            pass_fds=(ecriture,), env=ecran.env, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=open(ecran.temp / "portail.log", "wb"))
        os.close(ecriture)
        ecran.processus.append(self.proc)
        lire_ligne_annoncee(lecture, self.proc, "le portail factice", "son nom")

    def appels(self):
        lignes = self.chemin_journal.read_text(encoding="utf-8").splitlines()
        return [json.loads(l) for l in lignes if l.strip()]

    def noms(self):
        return [a["appel"] for a in self.appels()]


def lancer_wayland(c, weston, **kw):
    """`quilby --envoyer` in weston; its window is weston's output."""
    app = c.lancer(dossier=dossier_envoi(c), programme=programme_envoi(c), env=weston.env(), **kw)
    app.fenetre = weston.fenetre
    attendre(lambda: verifier(app.vivant(), "quilby s'est terminé") or
             len(objets(c.ecran.a11y, app.pid, "text")) == 1, 20, "la fenêtre de quilby")
    time.sleep(0.3)  # the first frame
    return app


def dessiner_traits(c, app, traits):
    for pad, valeur in traits:
        dessiner(app, pad, geste(c, valeur))


def symboles_attendus(traits):
    symboles = []
    for pad, valeur in traits:
        genre, quoi = effet(valeur, pad is PAD_MAJ)
        if genre == "texte":
            symboles.append(ord(quoi))
        else:
            symboles.append({8: 0xFF08, 13: 0xFF0D}[quoi])
    return symboles


def cas_portail(c):
    """Wayland: the portal is asked for a session with the keyboard (CreateSession, SelectDevices
    with the keyboard, Start), and each stroke's symbol goes to NotifyKeyboardKeysym, pressed
    then released, in order; strokes drawn while the user answers the permission prompt go once
    it is granted. The text area shows the same text; a confirmed quit closes the session."""
    ecran = c.ecran
    accord = ecran.temp / "accord"
    portail = Portail(ecran, "--attendre", accord)
    weston = Weston(ecran, c.largeur, c.hauteur)
    app = lancer_wayland(c, weston)
    attendre(lambda: "Start" in portail.noms(), 10,
             lambda: f"la session est lancée ; appels au portail : {portail.noms()}")
    avant, apres = TRAITS[:3], TRAITS[3:]
    dessiner_traits(c, app, avant)
    verifier("NotifyKeyboardKeysym" not in portail.noms(), "des touches envoyées avant l'accord")
    accord.touch()
    dessiner_traits(c, app, apres)
    attendu = symboles_attendus(TRAITS)
    attendre(lambda: portail.noms().count("NotifyKeyboardKeysym") >= 2 * len(attendu), 10,
             "toutes les touches envoyées")
    appels = portail.appels()
    noms = [a["appel"] for a in appels]
    verifier(noms == ["Get", "Get", "CreateSession", "SelectDevices", "Start"] +
             ["NotifyKeyboardKeysym"] * 2 * len(attendu), f"appels {noms}")
    verifier([a["arguments"] for a in appels[:2]] ==
             [["org.freedesktop.portal.RemoteDesktop", "AvailableDeviceTypes"],
              ["org.freedesktop.portal.RemoteDesktop", "version"]], f"Get {appels[:2]}")
    creation, choix, debut = (a["arguments"] for a in appels[2:5])
    verifier(set(creation[0]) == {"handle_token", "session_handle_token"},
             f"options de CreateSession {creation}")
    session = attendre(lambda: session_de(portail), 1, "le chemin de la session")
    verifier(choix[0] == session and choix[1].get("types") == 1,
             f"SelectDevices {choix} : il faut la session et le clavier seul (types 1)")
    verifier(debut[0] == session and debut[1] == "", f"Start {debut}")
    envoyes = [tuple(a["arguments"][2:]) for a in appels[5:]]
    verifier(all(a["arguments"][:2] == [session, {}] for a in appels[5:]),
             "une touche hors de la session")
    verifier(envoyes == [(s, e) for s in attendu for e in (1, 0)],
             f"symboles envoyés {[(hex(s), e) for s, e in envoyes]}, "
             f"attendus {[hex(s) for s in attendu]}")
    comparer_zone(ecran, app.pid, TEXTE_FINAL, "la zone de texte de quilby")

    _, geste_quitter = c.geste_de("quitter")
    dessiner(app, PAD_MIN, geste_quitter)
    attendre(lambda: ecran.a11y.dialogues(app.pid), 10, "la confirmation")
    presser(ecran, app.pid, "Oui")
    verifier(app.attendre_fin() == 0, "quitter : statut de fin")
    verifier(portail.noms()[-1] == "Session.Close", f"fin : {portail.noms()[-3:]}")


def session_de(portail):
    for a in portail.appels():
        if a["appel"] == "SelectDevices":
            return a["arguments"][0]
    return None


def refus_puis_mode_ordinaire(c, app, raison, deja="", portail=None):
    """The one box, then the program writes into its own text area, after what it kept."""
    boite_refus(app, raison, portail=portail)
    # The box is gone from the accessibility bus before the window system has given the window
    # its input back; its text area taking the focus again tells that it has.
    try:
        attendre(lambda: zone_a_le_focus(c.ecran, app.pid), 5, "la zone de texte reprend la main")
    except EchecE2E:
        pass
    lettre = c.lettres(1)[0][0]
    dessiner(app, PAD_MIN, c.geste(lettre))
    dessiner(app, PAD_MAJ, c.geste(lettre))
    attendu = deja + lettre.lower() + lettre.upper()
    comparer_zone(c.ecran, app.pid, attendu, "la zone de texte après le message")
    verifier(app.vivant(), "quilby s'est terminé")


def cas_portail_refus(c):
    """The user refuses the permission prompt after drawing: one box says so, what was drawn is
    still in the text area, nothing was sent, and the program goes on writing there."""
    ecran = c.ecran
    accord = ecran.temp / "accord"
    portail = Portail(ecran, "--attendre", accord, "--start", "1")
    weston = Weston(ecran, c.largeur, c.hauteur)
    app = lancer_wayland(c, weston)
    attendre(lambda: "Start" in portail.noms(), 10,
             lambda: f"la session est lancée ; appels au portail : {portail.noms()}")
    dessiner_traits(c, app, TRAITS[:5])
    accord.touch()
    refus_puis_mode_ordinaire(c, app, RAISON_REFUS, "Hello", portail=portail)
    verifier("NotifyKeyboardKeysym" not in portail.noms(), f"appels {portail.noms()}")


def cas_portail_ferme(c):
    """The desktop closes the session after two keys: one box says so; the program goes on in
    its own text area with everything drawn."""
    ecran = c.ecran
    portail = Portail(ecran, "--fermer-apres", "2")
    weston = Weston(ecran, c.largeur, c.hauteur)
    app = lancer_wayland(c, weston)
    attendre(lambda: "Start" in portail.noms(), 10,
             lambda: f"la session est lancée ; appels au portail : {portail.noms()}")
    dessiner(app, PAD_MAJ, geste(c, "h"))
    refus_puis_mode_ordinaire(c, app, RAISON_FERMEE, "H", portail=portail)


RAISON_SANS_BUREAU = ("Le portail de ce bureau n'offre pas le contrôle à distance "
                      "(RemoteDesktop), qu'offrent GNOME et KDE Plasma.")
RAISON_SANS_CLAVIER = "Le portail du bureau ne permet pas de contrôler le clavier."
RAISON_CLAVIER_REFUSE = "Le clavier n'a pas été accordé à Quilby."


def cas_portail_incomplet(c):
    """A portal without the remote desktop interface, one that offers no keyboard, one whose
    user grants only the pointer: each time one box says why, and the default mode follows."""
    ecran = c.ecran
    weston = Weston(ecran, c.largeur, c.hauteur)
    for options, raison in ((["--sans-bureau"], RAISON_SANS_BUREAU),
                            (["--types", "6"], RAISON_SANS_CLAVIER),
                            (["--accordes", "2"], RAISON_CLAVIER_REFUSE)):
        portail = Portail(ecran, *options)
        app = lancer_wayland(c, weston)
        refus_puis_mode_ordinaire(c, app, raison, portail=portail)
        verifier("NotifyKeyboardKeysym" not in portail.noms(), f"appels {portail.noms()}")
        app.arreter()
        portail.proc.terminate()
        portail.proc.wait(5)


def cas_portail_absent(c):
    """No portal on the session bus: one box says so, then the default mode."""
    ecran = c.ecran
    activables = ecran.sortie(["dbus-send", "--session", "--print-reply",
                               "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus.ListActivatableNames"])
    if '"org.freedesktop.portal.Desktop"' in activables:
        print("un vrai portail est installé ici et serait lancé : cas omis")
        raise SystemExit(SAUTE)
    weston = Weston(ecran, c.largeur, c.hauteur)
    app = lancer_wayland(c, weston)
    refus_puis_mode_ordinaire(c, app, RAISON_PORTAIL_ABSENT)


SAUTE = 77  # CTest's SKIP_RETURN_CODE for these cases


CAS = {
    "envoi_fenetre": cas_envoi_fenetre,
    "portail": cas_portail,
    "portail_refus": cas_portail_refus,
    "portail_ferme": cas_portail_ferme,
    "portail_absent": cas_portail_absent,
    "portail_incomplet": cas_portail_incomplet,
    "sans_xtest": cas_sans_xtest,
    "envoi": cas_envoi,
    "envoi_fr": cas_envoi_fr,
    "envoi_de": cas_envoi_de,
    "envoi_verrou": cas_envoi_verrou,
}


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("cas", choices=sorted(CAS))
    p.add_argument("--gestionnaire", choices=("openbox", "aucun"), default="openbox")
    p.add_argument("--quilby", required=True)
    p.add_argument("--recepteur", required=True)
    p.add_argument("--donnees", required=True, help="folder holding the default data files")
    p.add_argument("--artefacts", required=True, help="where failure screenshots go")
    args = p.parse_args()
    for nom in ("quilby", "recepteur", "donnees", "artefacts"):
        setattr(args, nom, str(Path(getattr(args, nom)).resolve()))

    nom = f"{args.cas}-{args.gestionnaire}"
    debut = time.monotonic()
    classe = EcranSansXtest if args.cas == "sans_xtest" else Ecran
    with classe(args.artefacts, nom, args.gestionnaire) as ecran:
        c = Contexte(args, ecran)
        try:
            CAS[args.cas](c)
        except Exception as e:
            harnais.rapporter_echec(nom, e, ecran.capture(nom), c.applications)
            c.nettoyer()
            return 1
        c.nettoyer()
    print(f"{nom} : réussi en {time.monotonic() - debut:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
