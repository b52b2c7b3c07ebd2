# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""End-to-end cases of `quilby --envoyer` (run by e2e.py).

Quilby writes into another application: our receiver (a Qt window with a text field that reports
every change of its text on its standard output) has the keyboard focus, `quilby --envoyer` runs
beside it, and strokes are drawn on the pads with real pointer events. On X11 the keys go through
XTEST; for Wayland, the program runs inside weston (itself a window of the X server, so the
strokes are drawn the same way) and talks to a stand-in desktop portal on the private session bus
(portail_factice.py), which records what it is asked.
"""

import ctypes
import ctypes.util
import difflib
import json
import threading

from harnais import (
    BANDE_TITRE, DELAI, IMG_FERMER, IMG_REDUIRE, PAD_MAJ, PAD_MIN, Cas, EchecE2E, Fond, Image,
    PortailFactice, Programme, Weston, appliquer_touche, attendre, effet_attendu, texte_source,
    variantes, verifier)

# The strokes of every sending case: "Hello world", a backspace and a return on each pad, and a
# character that the US and German maps lack (é, given in the dictionary to the gesture of z).
TRAITS = [(PAD_MAJ, "h"), (PAD_MIN, "e"), (PAD_MIN, "l"), (PAD_MIN, "l"), (PAD_MIN, "o"),
          (PAD_MAJ, " "), (PAD_MIN, "w"), (PAD_MIN, "o"), (PAD_MIN, "r"), (PAD_MIN, "l"),
          (PAD_MIN, "d"), (PAD_MAJ, "08"), (PAD_MIN, "d"), (PAD_MIN, "13"), (PAD_MIN, "08"),
          (PAD_MAJ, "13"), (PAD_MIN, "é"), (PAD_MAJ, "é")]
GESTE_E_AIGU = "z"
TEXTE_FINAL = "Hello world\néé"

VERROU = 2  # LockMask

# The box that says sending is impossible: its text around the reason, and the reasons, as the
# program words them.
GABARIT_REFUS = texte_source("Quilby ne peut pas écrire dans les autres applications")
RAISON_XTEST = texte_source("n'offre pas l'extension XTEST")
RAISON_PORTAIL_ABSENT = texte_source("(xdg-desktop-portal) est absent")
RAISON_REFUS = texte_source("a été refusée")
RAISON_FERMEE = texte_source("a mis fin à la session")
RAISON_SANS_BUREAU = texte_source("n'offre pas le contrôle à distance")
RAISON_SANS_CLAVIER = texte_source("ne permet pas de contrôler le clavier")
RAISON_CLAVIER_REFUSE = texte_source("Le clavier n'a pas été accordé")
RAISON_MUET = texte_source("ne répond plus")
# The notice over a pad for a character the layout lacks; %1 stands for the character.
AVIS_ABSENT = texte_source("n'est pas sur le clavier")


def effet(valeur, majuscules):
    """What a stroke of TRAITS does: ('texte', str) or ('touche', code)."""
    if valeur == "é":
        return "texte", "é"
    return effet_attendu(valeur, majuscules)


def textes_successifs(traits=TRAITS):
    """The text after each stroke of `traits`."""
    texte, textes = "", []
    for pad, valeur in traits:
        genre, quoi = effet(valeur, pad is PAD_MAJ)
        texte = texte + quoi if genre == "texte" else appliquer_touche(texte, quoi)
        textes.append(texte)
    return textes


def comparer_texte(obtenu, attendu, quoi):
    if obtenu != attendu:
        diff = "\n".join(difflib.ndiff([repr(attendu)], [repr(obtenu)]))
        raise EchecE2E(f"{quoi} : texte attendu {attendu!r}, obtenu {obtenu!r}\n{diff}")


# --------------------------------------------------------------------------------------------
# The receiver.


class Recepteur(Programme):
    """Our receiver program; its reports are read as they come."""

    nom = "recepteur"

    def __init__(self, contexte, ecran, programme):
        self.ecran = ecran
        self.rapports = []  # (steady clock ns, text)
        self._verrou = threading.Lock()
        super().__init__(contexte, [programme], env=ecran.env, sortie="tube")
        self._lecteur = threading.Thread(target=self._lire, daemon=True)
        self._lecteur.start()
        self.fenetre = attendre(self._trouver, DELAI, "la fenêtre du récepteur")

    def _lire(self):
        for ligne in self.proc.stdout:
            rapport = json.loads(ligne)
            with self._verrou:
                self.rapports.append((int(rapport["t"]), rapport["texte"]))

    def _trouver(self):
        verifier(self.vivant(), "le récepteur s'est terminé")
        fenetres = self.ecran.fenetres_visibles(self.pid)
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

    def attendre_texte(self, attendu, quoi, app=None, delai=10):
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
        attendre(lambda: self.ecran.focus() == self.fenetre, DELAI, "le récepteur a le focus")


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


def texte_zone(ecran, pid):
    """The whole text of the program's text area, read through the accessibility bus; None while
    it cannot be read."""
    return ecran.a11y.texte_saisi(pid)


def comparer_zone(ecran, pid, attendu, quoi, delai=10):
    """The program's text area shows `attendu` (it may take the time of a repaint)."""
    try:
        attendre(lambda: texte_zone(ecran, pid) == attendu, delai, quoi)
    except EchecE2E:
        comparer_texte(texte_zone(ecran, pid), attendu, quoi)


def boite_refus(app, raison, delai=DELAI, portail=None):
    """Waits for the one box that says sending is impossible, checks its text, answers OK. A
    failure names the calls `portail` received by then."""
    a11y = app.ecran.a11y
    contenu = attendre(lambda: (a11y.dialogues(app.pid) or [None])[0], delai,
                       lambda: "le message d'envoi impossible" +
                       ("" if portail is None else f" ; appels au portail : {portail.noms()}"))
    verifier(contenu["titre"] == "Quilby", f"titre {contenu['titre']!r}")
    attendu = GABARIT_REFUS.replace("%1", raison)
    verifier(contenu["textes"] == [attendu], f"textes {contenu['textes']}, attendu {attendu!r}")
    verifier([b.replace("&", "") for b in contenu["boutons"]] == ["OK"],
             f"boutons {contenu['boutons']}")
    a11y.presser(app.pid, "OK")
    attendre(lambda: not a11y.dialogues(app.pid), DELAI, "le message se ferme")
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


def lancer_envoi(c, dossier=None, env=None):
    """`quilby --envoyer`."""
    return c.lancer(dossier=dossier or dossier_envoi(c), env=env, arguments=("--envoyer",))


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


def accorder_pointeur(app):
    """weston's X11 back-end moves its pointer by the X pointer's moves, relative, and takes the
    pointer's place only when the pointer enters its window with no button held. The pointer
    enters it from beside, as a hand brings it, and weston is seen to tell the program's window
    it is where the X server has it."""
    ecran, weston = app.ecran, app.weston
    x, y, largeur, hauteur, _ = ecran.geometrie(weston.fenetre)
    cible = (largeur // 2, hauteur // 4)
    ecran.xdotool("mousemove", x + largeur + 8, y + cible[1], "sleep", "0.05",
                  "mousemove", x + cible[0], y + cible[1])

    def accorde():
        p = weston.pointeur_client()
        return p is not None and p[2] is not None and p[:2] == cible

    attendre(accorde, DELAI, lambda: f"weston met le pointeur en {cible} sur la fenêtre de "
                                     f"quilby, où le serveur X l'a mis ; il le dit en "
                                     f"{weston.pointeur_client()} (x, y, surface sous le pointeur)")
    app.pointeur_accorde = True


def dessiner(app, pad, points, origine=None, attendre_gestionnaire=True):
    """Draws a template stroke (pad pixels) densely, pointer moves 8 ms apart. `origine`, the
    window's place when known, spares asking the X server."""
    if getattr(app, "weston", None) is not None and not app.pointeur_accorde:
        accorder_pointeur(app)
    fx, fy = origine or app.position()[:2]
    app.ecran.trace(dense([(fx + pad[0] + x, fy + pad[1] + y) for x, y in points]), 0.008,
                    attendre_gestionnaire)


def etat_fenetre(ecran, fenetre):
    """(takes the focus, stays above) from the window's hints, as the window manager reads them."""
    indices = ecran.sortie(["xprop", "-id", fenetre, "WM_HINTS"], verif=False)
    etat = ecran.sortie(["xprop", "-id", fenetre, "_NET_WM_STATE"], verif=False)
    return ("accepts input or input focus: False" not in indices,
            "_NET_WM_STATE_ABOVE" in etat)


def preparer_envoi(c, disposition=None, verrou_majuscules=False):
    """The receiver with the focus and quilby --envoyer beside it, on the layout given: (app,
    receiver, keyboard state, the keyboard map before)."""
    ecran = c.ecran
    if disposition:
        ecran.sortie(["setxkbmap", "-display", ecran.display, disposition])
    clavier = Clavier(ecran)
    c.rapports.append(lambda _: clavier.fermer() or [])
    avant = carte_clavier(ecran)
    if disposition:
        verifier(f"layout:     {disposition}" in ecran.sortie(
            ["setxkbmap", "-display", ecran.display, "-query"]), "disposition non prise")
    recepteur = Recepteur(c, ecran, c.args.recepteur)
    recepteur.prendre_focus()
    if verrou_majuscules:
        ecran.xdotool("key", "Caps_Lock")
        attendre(lambda: clavier.modificateurs()[1] == VERROU, DELAI, "Caps Lock verrouillé")
    app = lancer_envoi(c)
    app.attendre_fenetre(c.largeur, c.hauteur)
    verifier(ecran.focus() == recepteur.fenetre,
             "la fenêtre de quilby a pris le focus en s'affichant")
    verifier(etat_fenetre(ecran, app.fenetre) == (False, True),
             f"fenêtre de quilby : (prend le focus, au-dessus) = "
             f"{etat_fenetre(ecran, app.fenetre)}")
    return app, recepteur, clavier, avant


def verifier_carte_rendue(ecran, avant):
    """Spare keycodes are given back once they have rested: the map comes back to `avant`."""
    try:
        attendre(lambda: carte_clavier(ecran) == avant, 10, "la carte du clavier revient")
    except EchecE2E:
        apres = carte_clavier(ecran)
        for nom, a, b in (("xmodmap -pke", avant[0], apres[0]), ("xkbcomp", avant[1], apres[1])):
            if a != b:
                diff = "".join(list(difflib.unified_diff(
                    a.splitlines(True), b.splitlines(True), "avant", "après"))[:40])
                raise EchecE2E(f"la carte du clavier ({nom}) a changé :\n{diff}")


def ecrire_chez_le_recepteur(c, disposition=None, verrou_majuscules=False):
    """The sending case on X11, for one keyboard layout."""
    ecran = c.ecran
    app, recepteur, clavier, avant = preparer_envoi(c, disposition, verrou_majuscules)
    for (pad, valeur), attendu in zip(TRAITS, textes_successifs()):
        quoi = f"après {valeur!r} sur le pavé des {'majuscules' if pad is PAD_MAJ else 'minuscules'}"
        dessiner(app, pad, geste(c, valeur))
        recepteur.attendre_texte(attendu, quoi, app)
        verifier(ecran.focus() == recepteur.fenetre,
                 f"{quoi} : le focus est à {ecran.focus()}, pas au récepteur "
                 f"{recepteur.fenetre}")
        enfoncees = clavier.touches_enfoncees()
        verifier(not enfoncees, f"{quoi} : touches restées enfoncées {enfoncees}")
        modificateurs = clavier.modificateurs()
        verifier(modificateurs == ((VERROU,) * 2 if verrou_majuscules else (0, 0)),
                 f"{quoi} : modificateurs (actifs, verrouillés) {modificateurs}")
    comparer_zone(ecran, app.pid, TEXTE_FINAL, "la zone de texte de quilby")
    if verrou_majuscules:
        ecran.xdotool("key", "Caps_Lock")
    verifier_carte_rendue(ecran, avant)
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


# Values of the default alphabet; é, ç and à are off the US and German maps, where the program
# types them on spare keycodes bound for the time being.
TRAITS_CLAVIER = "9@?!ç(é)à:0"


def cas_envoi_clavier(c):
    """Strokes drawn while the keyboard map changes arrive as any other. The layouts switched in
    turn (setxkbmap fr, de, us), each followed at once by `9 @ ? ! ç ( é ) à : 0` at a pointer's
    pace, 0.3 s between strokes; then, on each, a stroke drawn the moment the program gives back
    the spare keycode it bound for é. A window manager reloads its key bindings after every map
    change, and openbox holds the pointer meanwhile from a press."""
    ecran = c.ecran
    app, recepteur, clavier, _ = preparer_envoi(c)
    origine = app.position()[:2]
    attendu = recepteur.texte()
    for disposition in ("fr", "de", "us"):
        ecran.sortie(["setxkbmap", "-display", ecran.display, disposition])
        base = ecran.carte_touches()
        for valeur in TRAITS_CLAVIER:
            dessiner(app, PAD_MIN, geste(c, valeur), origine, False)
            attendu += effet(valeur, False)[1]
            ecran.xdotool("sleep", "0.3")  # the pace of a hand between strokes
        recepteur.attendre_texte(attendu, f"traits après setxkbmap {disposition}", app)

        dessiner(app, PAD_MIN, geste(c, "é"), origine, False)
        attendu += "é"
        recepteur.attendre_texte(attendu, f"é ({disposition})", app)
        lies = [code for code, symboles in ecran.carte_touches().items()
                if symboles != base.get(code) and 0xE9 in symboles]
        if lies:
            # The spare keycode goes back to holding nothing: draw at that moment.
            attendre(lambda: all(not ecran.carte_touches()[code] for code in lies), DELAI,
                     f"quilby rend le code de touche {lies} ({disposition})", pas=0.005)
        else:
            verifier(disposition == "fr", f"é tapé sans code de touche lié ({disposition})")
        dessiner(app, PAD_MIN, geste(c, "0"), origine, False)
        attendu += "0"
        recepteur.attendre_texte(attendu, f"0 quand le code de touche est rendu ({disposition})",
                                 app)
    comparer_zone(ecran, app.pid, attendu, "la zone de texte de quilby")
    verifier(not clavier.touches_enfoncees(), "des touches sont restées enfoncées")


def cas_envoi_fenetre(c):
    """The window of the sending mode: dragging its band, minimising it and restoring it, and the
    quit box answered Non leave the focus to the receiver, which still gets the next strokes."""
    ecran = c.ecran
    recepteur = Recepteur(c, ecran, c.args.recepteur)
    recepteur.prendre_focus()
    app = lancer_envoi(c)
    app.attendre_fenetre(c.largeur, c.hauteur)

    def focus_au_recepteur(quoi):
        attendre(lambda: ecran.focus() == recepteur.fenetre, DELAI,
                 f"{quoi} : le focus reste au récepteur {recepteur.fenetre} (il est à "
                 f"{ecran.focus()}, quilby {app.fenetre})")

    x, y, _, _, _ = app.position()
    bx, by = point_de_bande(c, BANDE_TITRE // 2)
    ecran.glisser((x + bx, y + by), (x + bx - 100, y + by - 50))
    attendre(lambda: app.position()[:2] == (x - 100, y - 50), DELAI, "la fenêtre glisse")
    focus_au_recepteur("après le glissement")

    ecran.clic(*app.ecran_de(IMG_FERMER, IMG_FERMER[2] // 2, IMG_FERMER[3] // 2))
    attendre(lambda: ecran.a11y.dialogues(app.pid), DELAI, "la confirmation")
    ecran.a11y.presser(app.pid, "Non")
    attendre(lambda: not ecran.a11y.dialogues(app.pid), DELAI, "la confirmation se ferme")
    focus_au_recepteur("après la confirmation refusée")

    if ecran.gestionnaire == "openbox":
        ecran.clic(*app.ecran_de(IMG_REDUIRE, IMG_REDUIRE[2] // 2, IMG_REDUIRE[3] // 2))
        attendre(lambda: not app.position()[4], DELAI, "la fenêtre se réduit")
        focus_au_recepteur("après la réduction")
        ecran.xdotool("windowmap", app.fenetre)
        attendre(lambda: app.position()[4], DELAI, "la fenêtre revient")
        focus_au_recepteur("après le retour de la fenêtre")

    dessiner(app, PAD_MAJ, geste(c, "h"))
    dessiner(app, PAD_MIN, geste(c, "é"))
    recepteur.attendre_texte("Hé", "les traits après tout cela", app)
    focus_au_recepteur("après les traits")


def point_de_bande(c, y_voulu):
    """A point of the window at row y_voulu (inside the outline), near the middle."""
    segments = sorted((r for r in c.runs if r[0] == y_voulu), key=lambda r: r[1] - r[2])
    verifier(segments, f"la ligne {y_voulu} de l'image est entièrement découpée")
    _, x0, x1 = segments[0]
    return (x0 + x1) // 2, y_voulu


# --------------------------------------------------------------------------------------------
# Where nothing can send.


def cas_sans_xtest(c):
    """No XTEST: one box says so, then the window of the default mode, which takes the focus and
    writes into its own text area."""
    ecran = c.ecran
    verifier("XTEST" not in ecran.sortie(["xdpyinfo", "-queryExtensions"]),
             "le serveur a encore XTEST")
    app = lancer_envoi(c)
    boite_refus(app, RAISON_XTEST)
    app.attendre_fenetre(c.largeur, c.hauteur)
    verifier(etat_fenetre(ecran, app.fenetre) == (True, False),
             f"fenêtre après le refus : (prend le focus, au-dessus) = "
             f"{etat_fenetre(ecran, app.fenetre)}")
    if ecran.gestionnaire == "openbox":
        attendre(lambda: ecran.focus() == app.fenetre, DELAI, "la fenêtre prend le focus")
    else:
        ecran.xdotool("windowfocus", app.fenetre)
    # Without XTEST nothing can draw here: the text area is the one that takes the keys.
    attendre(lambda: ecran.a11y.zone_a_le_focus(app.pid), DELAI, "la zone de texte a le focus")
    verifier(not app.dialogues_x(), "un autre message s'est affiché")


# --------------------------------------------------------------------------------------------
# Wayland: weston as a window of the X server, the stand-in portal on the private session bus.


def weston_kiosque(c):
    """weston with its X11 back-end and the kiosk shell, its output the size of the background
    picture: the program's window lies exactly on the output's window, whose X window id it
    returns with weston."""
    ecran = c.ecran
    weston = c.demarrer(Weston, ecran.env, "x11", c.largeur, c.hauteur, kiosque=True)

    def trouver():
        verifier(weston.vivant(), "weston s'est terminé")
        texte = ecran.sortie(["xdotool", "search", "--onlyvisible", "--class",
                              "^Weston Compositor$"], verif=False)
        return int(texte.split()[0]) if texte.split() else None

    weston.fenetre = attendre(trouver, DELAI, "la fenêtre de weston")
    # Where the strokes went, against where weston's output lay, when a case fails.
    c.rapports.append(lambda _: [f"fenêtre de weston {ecran.geometrie(weston.fenetre)}, "
                                 f"pointeur du serveur X en {ecran.pointeur()}"])
    return weston


def lancer_wayland(c, weston):
    """`quilby --envoyer` in weston; its window is weston's output, ready once the output shows
    the background picture (seen from the X server) and the program answers over the
    accessibility bus."""
    ecran = c.ecran
    env = weston.env_client(ecran.env)
    app = lancer_envoi(c, env=env)
    app.fenetre = weston.fenetre
    app.weston, app.pointeur_accorde = weston, False
    fond = Fond(c.donnees / "Fond.bmp")
    capture = c.temp / "weston-x.png"

    def montree():
        verifier(app.vivant(), "quilby s'est terminé")
        if ecran.capture(capture, weston.fenetre) and fond.trouver(Image.lire(capture)) == (0, 0):
            return True
        # A portal that answers at once (none on the bus, one without what is needed) has the
        # program's box over the window before its picture is ever seen whole.
        return bool(ecran.a11y.dialogues(app.pid))

    attendre(montree, DELAI, "la fenêtre de quilby paraît dans weston", pas=0.2)
    attendre(lambda: len(ecran.a11y.objets(app.pid, "text")) == 1, DELAI,
             "la zone de texte de quilby sur le bus d'accessibilité")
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


def session_de(portail):
    for a in portail.appels():
        if a["appel"] == "SelectDevices":
            return a["arguments"][0]
    return None


def cas_portail(c):
    """Wayland: the portal is asked for a session with the keyboard (CreateSession, SelectDevices
    with the keyboard, Start), and each stroke's symbol goes to NotifyKeyboardKeysym, pressed
    then released, in order; strokes drawn while the user answers the permission prompt go once
    it is granted. The text area shows the same text; a confirmed quit closes the session."""
    ecran = c.ecran
    accord = c.temp / "accord"
    portail = c.demarrer(PortailFactice, ecran.env, "--attendre", accord)
    weston = weston_kiosque(c)
    app = lancer_wayland(c, weston)
    attendre(lambda: "Start" in portail.noms(), DELAI,
             lambda: f"la session est lancée ; appels au portail : {portail.noms()}")
    avant, apres = TRAITS[:3], TRAITS[3:]
    dessiner_traits(c, app, avant)
    verifier("NotifyKeyboardKeysym" not in portail.noms(), "des touches envoyées avant l'accord")
    accord.touch()
    dessiner_traits(c, app, apres)
    attendu = symboles_attendus(TRAITS)

    def envoyes():
        return [tuple(a["arguments"][2:]) for a in portail.appels()
                if a["appel"] == "NotifyKeyboardKeysym"]

    attendre(lambda: len(envoyes()) >= 2 * len(attendu), DELAI,
             lambda: f"toutes les touches envoyées : {[(hex(s), e) for s, e in envoyes()]}, "
                     f"attendus {[hex(s) for s in attendu]} ; la zone de quilby montre "
                     f"{texte_zone(ecran, app.pid)!r}")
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
    verifier(all(a["arguments"][:2] == [session, {}] for a in appels[5:]),
             "une touche hors de la session")
    verifier(envoyes() == [(s, e) for s in attendu for e in (1, 0)],
             f"symboles envoyés {[(hex(s), e) for s, e in envoyes()]}, "
             f"attendus {[hex(s) for s in attendu]}")
    comparer_zone(ecran, app.pid, TEXTE_FINAL, "la zone de texte de quilby")

    _, geste_quitter = c.geste_de("quitter")
    dessiner(app, PAD_MIN, geste_quitter)
    attendre(lambda: ecran.a11y.dialogues(app.pid), DELAI, "la confirmation")
    ecran.a11y.presser(app.pid, "Oui")
    verifier(app.attendre_fin() == 0, "quitter : statut de fin")
    verifier(portail.noms()[-1] == "Session.Close", f"fin : {portail.noms()[-3:]}")


def refus_puis_mode_ordinaire(c, app, raison, deja="", portail=None):
    """The one box, then the program writes into its own text area, after what it kept."""
    boite_refus(app, raison, portail=portail)
    # The box is gone from the accessibility bus before the window system has given the window
    # its input back; its text area taking the focus again tells that it has.
    attendre(lambda: c.ecran.a11y.zone_a_le_focus(app.pid), DELAI,
             "la zone de texte reprend la main")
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
    accord = c.temp / "accord"
    portail = c.demarrer(PortailFactice, ecran.env, "--attendre", accord, "--start", "1")
    weston = weston_kiosque(c)
    app = lancer_wayland(c, weston)
    attendre(lambda: "Start" in portail.noms(), DELAI,
             lambda: f"la session est lancée ; appels au portail : {portail.noms()}")
    dessiner_traits(c, app, TRAITS[:5])
    comparer_zone(ecran, app.pid, "Hello", "ce qui est écrit avant la réponse")
    accord.touch()
    refus_puis_mode_ordinaire(c, app, RAISON_REFUS, "Hello", portail=portail)
    verifier("NotifyKeyboardKeysym" not in portail.noms(), f"appels {portail.noms()}")


def cas_portail_ferme(c):
    """The desktop closes the session after two keys: one box says so; the program goes on in
    its own text area with everything drawn."""
    ecran = c.ecran
    portail = c.demarrer(PortailFactice, ecran.env, "--fermer-apres", "2")
    weston = weston_kiosque(c)
    app = lancer_wayland(c, weston)
    attendre(lambda: "Start" in portail.noms(), DELAI,
             lambda: f"la session est lancée ; appels au portail : {portail.noms()}")
    dessiner(app, PAD_MAJ, geste(c, "h"))
    refus_puis_mode_ordinaire(c, app, RAISON_FERMEE, "H", portail=portail)


def cas_portail_incomplet(c):
    """A portal without the remote desktop interface, one that offers no keyboard, one whose
    user grants only the pointer: each time one box says why, and the default mode follows."""
    ecran = c.ecran
    weston = weston_kiosque(c)
    for options, raison in ((["--sans-bureau"], RAISON_SANS_BUREAU),
                            (["--types", "6"], RAISON_SANS_CLAVIER),
                            (["--accordes", "2"], RAISON_CLAVIER_REFUSE)):
        portail = c.demarrer(PortailFactice, ecran.env, *options)
        app = lancer_wayland(c, weston)
        refus_puis_mode_ordinaire(c, app, raison, portail=portail)
        verifier("NotifyKeyboardKeysym" not in portail.noms(), f"appels {portail.noms()}")
        app.arreter()
        portail.arreter()


def cas_portail_absent(c):
    """No portal on the session bus: one box says so, then the default mode."""
    from harnais import Saut

    ecran = c.ecran
    activables = ecran.sortie(["dbus-send", "--session", "--print-reply",
                               "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus.ListActivatableNames"])
    if '"org.freedesktop.portal.Desktop"' in activables:
        raise Saut("un vrai portail est installé ici et serait lancé")
    weston = weston_kiosque(c)
    app = lancer_wayland(c, weston)
    refus_puis_mode_ordinaire(c, app, RAISON_PORTAIL_ABSENT)


CAS_E2E = [
    *variantes("envoi", cas_envoi),
    Cas("envoi_fr.openbox", cas_envoi_fr),
    Cas("envoi_de.aucun", cas_envoi_de, ecran="aucun"),
    Cas("envoi_verrou.openbox", cas_envoi_verrou),
    *variantes("envoi_fenetre", cas_envoi_fenetre),
    Cas("envoi_clavier.openbox", cas_envoi_clavier, etiquettes=("clavier",)),
    *variantes("sans_xtest", cas_sans_xtest, options_xvfb=("-extension", "XTEST")),
    Cas("portail.openbox", cas_portail),
    Cas("portail_refus.openbox", cas_portail_refus),
    Cas("portail_ferme.openbox", cas_portail_ferme),
    Cas("portail_absent.openbox", cas_portail_absent),
    Cas("portail_incomplet.openbox", cas_portail_incomplet),
]
