"""Harness for Quilby's end-to-end tests.

Everything here is real: an X server (Xvfb) with or without a window manager (openbox), the real
`quilby` binary started in a folder of its own, pointer and key events sent by xdotool (buttons
and keys through the XTEST extension, moves as pointer warps, which the server queues as it queues
a mouse's), the text read back through the clipboard, window geometry and outline read
from the X server, dialogs read through the accessibility bus (AT-SPI), the only way to read the
text of a Qt message box from outside.

Waits poll a condition until a deadline: the deadlines are generous and bound a broken run, they
are never what a test checks. They are meant for a loaded machine, where a program, the X server or
the window manager may each fall a second or more behind.
"""

import contextlib
import ctypes
import ctypes.util
import math
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback
from pathlib import Path

LARGEUR_ECRAN, HAUTEUR_ECRAN = 1024, 768


def lire_disposition(sources=Path(__file__).resolve().parents[2] / "src" / "app"):
    """The main window's layout as the program holds it: {component: (x, y, width, height)} in
    client coordinates from Disposition.h, and the height of the dragging band from Glissement.h."""
    texte = (sources / "Disposition.h").read_text() + (sources / "Glissement.h").read_text()
    places = {nom: tuple(int(v) for v in valeurs.split(","))
              for nom, valeurs in re.findall(r"constexpr TPlace Place(\w+)\{([-\d, ]+)\};", texte)}
    return places, int(re.search(r"constexpr int HauteurBandeTitre = (\d+);", texte).group(1))


_PLACES, BANDE_TITRE = lire_disposition()
PAD_MAJ = _PLACES["PbDessinMaj"]
PAD_MIN = _PLACES["PbDessinMin"]
IMG_FERMER = _PLACES["ImgFermer"]
IMG_REDUIRE = _PLACES["ImgReduire"]
MM_TEXT = _PLACES["MmText"]

MESSAGE_FOND = "Problème lors du chargement de l'image de fond, vérifez votre installation !!!"
MESSAGE_DICO = "Problème lors du chargement du dictionnaire, vérifez votre installation !!!"
MESSAGE_QUITTER = "Voulez vous quitter l'application ?"


# The deadline of a wait: it only bounds a broken run.
DELAI = 30


class EchecE2E(AssertionError):
    """A check of an end-to-end case failed."""


def verifier(condition, message):
    if not condition:
        raise EchecE2E(message)


def lire_ligne_annoncee(lecture, processus, nom, quoi, delai=DELAI):
    """The line a starting server writes on the pipe `lecture` (its display, its address); the
    pipe is closed afterwards."""
    ligne = b""
    fin = time.monotonic() + delai
    while not ligne.endswith(b"\n"):
        reste = fin - time.monotonic()
        verifier(reste > 0 and processus.poll() is None, f"{nom} n'a pas démarré")
        pret, _, _ = select.select([lecture], [], [], reste)
        if pret:
            morceau = os.read(lecture, 256)
            verifier(morceau, f"{nom} n'a pas donné {quoi}")
            ligne += morceau
    os.close(lecture)
    return ligne.decode().strip()


def rapporter_echec(nom, erreur, capture, applications):
    """What a failed case prints on standard error: the failure, the traceback of an unexpected
    error, where the screenshot is kept, and what each started program wrote."""
    print(f"ÉCHEC {nom} : {erreur}", file=sys.stderr)
    if not isinstance(erreur, EchecE2E):
        traceback.print_exc()
    if capture is not None:
        print(f"capture d'écran : {capture}", file=sys.stderr)
    for app in applications:
        if not hasattr(app, "journal_texte") or app.journal.closed:
            continue  # a receiver of ours, or a program already stopped
        journal = app.journal_texte().strip()
        if journal:
            print(f"--- sortie de quilby (pid {app.pid}) ---\n{journal}", file=sys.stderr)


def attendre(condition, delai, quoi, pas=0.05):
    """Polls `condition` until it returns something true, and returns that; fails after `delai`,
    saying `quoi`, or what `quoi` returns when it is a function (the state at the failure)."""
    fin = time.monotonic() + delai
    while True:
        resultat = condition()
        if resultat:
            return resultat
        if time.monotonic() > fin:
            raise EchecE2E(f"délai de {delai} s dépassé : {quoi() if callable(quoi) else quoi}")
        time.sleep(pas)


# --------------------------------------------------------------------------------------------
# Background picture: the outline the window must take, computed here independently of the
# program from the BMP file itself.


def lire_bmp(chemin):
    """Reads an uncompressed or bit-field BMP; returns (width, height, rows of (r, g, b))."""
    octets = Path(chemin).read_bytes()
    verifier(octets[:2] == b"BM", f"{chemin} n'est pas un BMP")
    debut_pixels = int.from_bytes(octets[10:14], "little")
    taille_entete = int.from_bytes(octets[14:18], "little")
    largeur = int.from_bytes(octets[18:22], "little", signed=True)
    hauteur = int.from_bytes(octets[22:26], "little", signed=True)
    bits = int.from_bytes(octets[28:30], "little")
    compression = int.from_bytes(octets[30:34], "little")
    verifier(compression in (0, 3), f"{chemin}: compression {compression} non lue par le harnais")
    de_haut_en_bas = hauteur < 0
    hauteur = abs(hauteur)
    masques = None
    if compression == 3:
        if taille_entete >= 52:
            base = 54
        else:
            base = 14 + taille_entete
        masques = [int.from_bytes(octets[base + 4 * i : base + 4 * i + 4], "little") for i in range(3)]
    palette = []
    if bits <= 8:
        nb = int.from_bytes(octets[46:50], "little") or (1 << bits)
        base = 14 + taille_entete
        for i in range(nb):
            b, g, r = octets[base + 4 * i : base + 4 * i + 3]
            palette.append((r, g, b))
    pas_ligne = ((largeur * bits + 31) // 32) * 4

    def canal(valeur, masque):
        if masque == 0:
            return 0
        decalage = (masque & -masque).bit_length() - 1
        maximum = masque >> decalage
        return ((valeur & masque) >> decalage) * 255 // maximum

    lignes = []
    for y in range(hauteur):
        ligne_fichier = y if de_haut_en_bas else hauteur - 1 - y
        o = debut_pixels + ligne_fichier * pas_ligne
        ligne = []
        for x in range(largeur):
            if bits == 24:
                b, g, r = octets[o + 3 * x : o + 3 * x + 3]
                ligne.append((r, g, b))
            elif bits in (16, 32):
                n = bits // 8
                v = int.from_bytes(octets[o + n * x : o + n * x + n], "little")
                if masques is None:
                    masques = [0xFF0000, 0xFF00, 0xFF] if bits == 32 else [0x7C00, 0x3E0, 0x1F]
                ligne.append(tuple(canal(v, m) for m in masques))
            else:
                par_octet = 8 // bits
                octet = octets[o + x // par_octet]
                decalage = (par_octet - 1 - x % par_octet) * bits
                ligne.append(palette[(octet >> decalage) & ((1 << bits) - 1)])
        lignes.append(ligne)
    return largeur, hauteur, lignes


def runs_image(largeur, hauteur, lignes):
    """The runs of pixels that differ from the top-left pixel: a set of (y, x_debut, x_fin)."""
    if largeur == 0 or hauteur == 0:
        return set()
    cle = lignes[0][0]
    runs = set()
    for y, ligne in enumerate(lignes):
        debut = None
        for x, couleur in enumerate(ligne):
            if couleur == cle:
                if debut is not None:
                    runs.add((y, debut, x))
                    debut = None
            elif debut is None:
                debut = x
        if debut is not None:
            runs.add((y, debut, largeur))
    return runs


def runs_rectangles(rectangles):
    """Normalises a union of rectangles (x, y, w, h) to its runs per row, as `runs_image` does."""
    par_ligne = {}
    for x, y, w, h in rectangles:
        for ligne in range(y, y + h):
            par_ligne.setdefault(ligne, []).append((x, x + w))
    runs = set()
    for y, intervalles in par_ligne.items():
        intervalles.sort()
        debut, fin = intervalles[0]
        for a, b in intervalles[1:]:
            if a <= fin:
                fin = max(fin, b)
            else:
                runs.add((y, debut, fin))
                debut, fin = a, b
        runs.add((y, debut, fin))
    return runs


def etendue(runs):
    """Bounding box (x, y, w, h) of runs."""
    x0 = min(r[1] for r in runs)
    x1 = max(r[2] for r in runs)
    y0 = min(r[0] for r in runs)
    y1 = max(r[0] for r in runs) + 1
    return x0, y0, x1 - x0, y1 - y0


def dans_runs(runs, x, y):
    return any(r[0] == y and r[1] <= x < r[2] for r in runs)


# --------------------------------------------------------------------------------------------
# The gesture alphabet (data/gestes.txt): VALEUR<TAB>X,Y X,Y ... in pad pixels.


def lire_gestes(chemin):
    """Returns the first template of each value, in file order: list of (valeur, [(x, y), ...]).
    The file is Latin-1, one byte a character, as the dictionary: 'é' is the byte 0xE9."""
    vus = set()
    gestes = []
    for ligne in Path(chemin).read_bytes().decode("latin-1").splitlines():
        if not ligne.strip() or ligne.startswith("#") or "\t" not in ligne:
            continue
        valeur, points = ligne.split("\t", 1)
        if valeur in vus:
            continue
        vus.add(valeur)
        pts = [tuple(int(c) for c in p.split(",")) for p in points.split()]
        gestes.append((valeur, pts))
    return gestes


def entier_valeur(valeur):
    """The integer a value of two bytes or more converts to, as the recogniser converts it (leading
    spaces, one sign, decimal digits or a hexadecimal number after $, x, X, 0x or 0X, 32 bits);
    None when it does not convert."""
    m = re.fullmatch(r" *([+-]?)(?:([0-9]+)|(?:\$|0[xX]|[xX])([0-9a-fA-F]+))", valeur)
    if not m:
        return None
    signe, decimal, hexa = m.groups()
    if decimal is not None:
        n = int(signe + decimal, 10)
        return n if -2**31 <= n < 2**31 else None
    if len(hexa.lstrip("0")) > 8:
        return None
    n = int(hexa, 16)
    n = n - 2**32 if n >= 2**31 else n
    return -n if signe == "-" else n


def effet_attendu(valeur, majuscules):
    """What a gesture does: ('texte', str) for a value of at most one character, in the pad's case
    for a to z only (é, ç and the signs are the same on both pads); ('quitter', None) for a number
    that is 99; ('touche', code) for any other number, its low 8 bits; None for a longer value that
    is no number (recognising it fails). Values are the gesture file's Latin-1 characters, and the
    text area shows each as that character."""
    if len(valeur) <= 1:
        if valeur.isascii() and valeur.isalpha():
            return "texte", valeur.upper() if majuscules else valeur.lower()
        return "texte", valeur
    n = entier_valeur(valeur)
    if n is None:
        return None
    if n == 99:
        return "quitter", None
    return "touche", n % 256


def appliquer_touche(texte, code):
    """The text after one key of the gestures' key codes acts at its end; None if not modelled."""
    if code == 8:
        return texte[:-1]
    if code == 13:
        return texte + "\n"
    if code == 32:
        return texte + " "
    return None


# --------------------------------------------------------------------------------------------
# Strokes as a pointer reports them. A mouse reports where it is 125 times a second or more, a few
# pixels apart at writing speed; it never jumps from corner to corner of a letter. Drawn that way,
# a move lost or merged on the way costs a few pixels of the stroke, not one of its sides.

PAS_POINTEUR = 3  # pixels of path between two reports
# Pause after each report: with xdotool's own time per move, a report every 6 to 8 ms (125 to
# 160 Hz), a stroke of 100 pixels in about a quarter of a second.
PERIODE_POINTEUR = 0.005


def deplacements_pointeur(points, pas=PAS_POINTEUR):
    """The positions a pointer reports while it is drawn along the polyline `points`: the first
    point, one every `pas` pixels of path (rounded to the pixel, never the same twice running),
    and the last point. The corners are passed through like any other part of the path."""
    def pixel(x, y):
        # Half up, not to even: the same reports wherever the stroke is drawn.
        return math.floor(x + 0.5), math.floor(y + 0.5)

    sortie = [pixel(*points[0])]
    avance = pas  # where the next report falls, in path length from the segment's start
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        longueur = math.hypot(x1 - x0, y1 - y0)
        while avance <= longueur:
            t = avance / longueur
            p = pixel(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t)
            if p != sortie[-1]:
                sortie.append(p)
            avance += pas
        avance -= longueur
    fin = pixel(*points[-1])
    if fin != sortie[-1]:
        sortie.append(fin)
    return sortie


# --------------------------------------------------------------------------------------------
# X server, window manager, accessibility bus.


class XRectangle(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_short),
        ("y", ctypes.c_short),
        ("width", ctypes.c_ushort),
        ("height", ctypes.c_ushort),
    ]


class Ecran:
    """One Xvfb display (a free number picked by the server), an optional window manager and a
    private D-Bus session carrying the accessibility bus. Use as a context manager."""

    def __init__(self, artefacts, nom, gestionnaire="openbox"):
        self.artefacts = Path(artefacts)
        self.nom = nom
        self.gestionnaire = gestionnaire
        self.processus = []
        self.temp = Path(tempfile.mkdtemp(prefix=f"quilby-e2e-{nom}-"))
        self.display = None
        self.env = None
        self._xlib = None

    # -- start and stop --

    def __enter__(self):
        try:
            self._demarrer()
        except BaseException:
            self.arreter()
            raise
        return self

    def __exit__(self, *exc):
        self.arreter()
        return False

    def _journal(self, nom):
        return open(self.temp / f"{nom}.log", "wb")

    def _demarrer(self):
        self.artefacts.mkdir(parents=True, exist_ok=True)
        lecture, ecriture = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(ecriture), "-screen", "0",
             f"{LARGEUR_ECRAN}x{HAUTEUR_ECRAN}x24", "-dpi", "96", "-nolisten", "tcp", "-noreset"],
            pass_fds=(ecriture,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=self._journal("xvfb"))
        os.close(ecriture)
        self.processus.append(xvfb)
        numero = lire_ligne_annoncee(lecture, xvfb, "Xvfb", "de numéro d'affichage")
        self.display = ":" + numero

        runtime = self.temp / "runtime"
        runtime.mkdir(mode=0o700)
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "WAYLAND_", "DBUS_", "XDG_", "AT_SPI"))}
        env.update(
            DISPLAY=self.display,
            QT_QPA_PLATFORM="xcb",
            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
            XDG_RUNTIME_DIR=str(runtime),
            XDG_CONFIG_HOME=str(self.temp / "config"),
            # quilby --personnel reads the user's dictionary there, never the machine's user's.
            XDG_DATA_HOME=str(self.temp / "donnees"),
            XDG_SESSION_TYPE="x11",
            LANG="C.UTF-8",
            LC_ALL="C.UTF-8",
            NO_AT_BRIDGE="0",
        )
        env.pop("XAUTHORITY", None)
        self.env = env

        # A private session bus: the accessibility bus is activated on it, and everything it
        # starts ends with it.
        lecture, ecriture = os.pipe()
        bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--print-address={ecriture}"],
            pass_fds=(ecriture,), env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=self._journal("dbus"))
        os.close(ecriture)
        self.processus.append(bus)
        env["DBUS_SESSION_BUS_ADDRESS"] = lire_ligne_annoncee(lecture, bus, "dbus-daemon",
                                                              "son adresse")

        if self.gestionnaire == "openbox":
            wm = subprocess.Popen(["openbox", "--sm-disable"], env=env,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=self._journal("openbox"))
            self.processus.append(wm)
            attendre(lambda: "window id" in self.sortie(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], verif=False),
                DELAI, "openbox prêt")
            # openbox announces itself before it manages windows; one round trip more.
            self.sortie(["xprop", "-root", "_NET_ACTIVE_WINDOW"], verif=False)
        self.a11y = Accessibilite(env)

    def arreter(self):
        # Our own connection goes first: Xlib ends the process when its server disappears.
        if self._xlib is not None:
            self._xlib[0].XCloseDisplay(self._xlib[2])
            self._xlib = None
        for p in reversed(self.processus):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        self.processus = []
        shutil.rmtree(self.temp, ignore_errors=True)

    # -- commands --

    def sortie(self, commande, verif=True, delai=30, entree=None):
        r = subprocess.run([str(c) for c in commande], env=self.env, input=entree,
                           capture_output=True, timeout=delai)
        if verif and r.returncode != 0:
            raise EchecE2E(f"{' '.join(map(str, commande))} : statut {r.returncode} "
                           f"{r.stderr.decode(errors='replace').strip()}")
        return r.stdout.decode("utf-8", errors="replace") if r.returncode == 0 else ""

    def xdotool(self, *args):
        return self.sortie(["xdotool", *args])

    def capture(self, nom):
        """Saves a screenshot of the whole screen in the artefacts folder; returns its path."""
        chemin = self.artefacts / f"{nom}-{time.strftime('%Y%m%d-%H%M%S')}.png"
        self.sortie(["import", "-display", self.display, "-window", "root", chemin], verif=False)
        return chemin

    # -- windows --

    def fenetres_visibles(self, pid):
        texte = self.sortie(["xdotool", "search", "--onlyvisible", "--pid", pid], verif=False)
        return [int(w) for w in texte.split()]

    def type_fenetre(self, fenetre):
        texte = self.sortie(["xprop", "-id", fenetre, "_NET_WM_WINDOW_TYPE"], verif=False)
        return "DIALOG" if "_NET_WM_WINDOW_TYPE_DIALOG" in texte else "NORMAL"

    def nom_fenetre(self, fenetre):
        return self.sortie(["xdotool", "getwindowname", fenetre], verif=False).rstrip("\n")

    def geometrie(self, fenetre):
        """(x, y, width, height, viewable) of a window, position absolute on the screen."""
        texte = self.sortie(["xwininfo", "-id", fenetre])

        def champ(nom):
            return int(re.search(rf"{nom}:\s+(-?\d+)", texte).group(1))

        return (champ("Absolute upper-left X"), champ("Absolute upper-left Y"),
                champ("Width"), champ("Height"), "IsViewable" in texte)

    def etendue_forme(self, fenetre):
        """The window shape's extents from `xwininfo -shape`: (x, y, w, h), or None unshaped."""
        texte = self.sortie(["xwininfo", "-shape", "-id", fenetre])
        m = re.search(r"Window shape extents:\s+(?:-geometry\s+)?(\d+)x(\d+)([+-]\d+)([+-]\d+)", texte)
        if not m:
            return None
        w, h, x, y = (int(g) for g in m.groups())
        return x, y, w, h

    def _x11(self):
        """Our own Xlib connection to the server, opened once: (libX11, libXext, display)."""
        if self._xlib is None:
            x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
            xext = ctypes.CDLL(ctypes.util.find_library("Xext") or "libXext.so.6")
            x11.XOpenDisplay.restype = ctypes.c_void_p
            x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
            x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
            x11.XFree.argtypes = [ctypes.c_void_p]
            xext.XShapeGetRectangles.restype = ctypes.POINTER(XRectangle)
            xext.XShapeGetRectangles.argtypes = [
                ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
            x11.XDefaultRootWindow.restype = ctypes.c_ulong
            x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
            x11.XQueryPointer.argtypes = [
                ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                ctypes.POINTER(ctypes.c_ulong), *[ctypes.POINTER(ctypes.c_int)] * 4,
                ctypes.POINTER(ctypes.c_uint)]
            affichage = x11.XOpenDisplay(self.display.encode())
            verifier(affichage, f"XOpenDisplay({self.display}) a échoué")
            self._xlib = (x11, xext, affichage)
        return self._xlib

    def rectangles_forme(self, fenetre, genre=0):
        """The rectangles of a window's shape (0 bounding, 2 input), straight from the server."""
        x11, xext, affichage = self._x11()
        nombre, ordre = ctypes.c_int(0), ctypes.c_int(0)
        p = xext.XShapeGetRectangles(affichage, fenetre, genre, ctypes.byref(nombre),
                                     ctypes.byref(ordre))
        rectangles = [(p[i].x, p[i].y, p[i].width, p[i].height) for i in range(nombre.value)]
        if p:
            x11.XFree(p)
        return rectangles

    def pointeur(self):
        """Where the server has put the pointer, as the clients see it: (x, y) on the screen."""
        x11, _, affichage = self._x11()
        racine, enfant = ctypes.c_ulong(0), ctypes.c_ulong(0)
        x, y, fx, fy = (ctypes.c_int(0) for _ in range(4))
        etat = ctypes.c_uint(0)
        x11.XQueryPointer(affichage, x11.XDefaultRootWindow(affichage), ctypes.byref(racine),
                          ctypes.byref(enfant), ctypes.byref(x), ctypes.byref(y),
                          ctypes.byref(fx), ctypes.byref(fy), ctypes.byref(etat))
        return x.value, y.value

    def activer(self, fenetre):
        """Gives a window the keyboard focus, through the window manager when there is one."""
        if self.gestionnaire == "openbox":
            self.xdotool("windowactivate", "--sync", fenetre)
        else:
            self.xdotool("windowfocus", "--sync", fenetre)

    # -- pointer and keys --

    def trace(self, points, pause=PERIODE_POINTEUR):
        """One stroke with the left button, as a pointer reports it: move to the first point,
        press, go along the polyline through the others with a move every few pixels
        (`deplacements_pointeur`), one every `pause` seconds, release. Points in screen
        coordinates."""
        (x0, y0), *reste = deplacements_pointeur(points)
        self.xdotool("mousemove", x0, y0, "sleep", "0.03", "mousedown", "1")
        if reste:
            self.premier_deplacement(*reste[0])
        args = []
        for x, y in reste[1:]:
            args += ["mousemove", x, y, "sleep", pause]
        args += ["sleep", "0.03", "mouseup", "1", "sleep", "0.05"]
        self.xdotool(*args)

    def premier_deplacement(self, x, y):
        """The first move after a press, and a wait until the server lets it through. A window
        manager that focuses on click holds the pointer from the press until it lets the press
        through to the window, and the server merges the moves made meanwhile: a slow one would
        straighten the start of a stroke. Until then the pen stays down where it is, as a hand's
        may."""
        self.xdotool("mousemove", x, y)
        attendre(lambda: self.pointeur() == (x, y), DELAI, "le pointeur repart après l'appui",
                 pas=0.002)

    def glisser(self, depart, arrivee, etapes=12, fenetre=None):
        """Press at `depart`, drag to `arrivee` in small steps, release. `fenetre`, when the drag
        is to move a window, gives the window's place (x, y): the pointer then waits, stirring
        by a pixel as a hand does, until the window follows it before it sets off, and until
        the window has arrived before the release. A window manager that moves the window
        takes the pointer as the program asks it, later on a busy machine, and moves the window
        by what the pointer does from then on."""
        (x0, y0), (x1, y1) = depart, arrivee
        if fenetre is not None:
            fx, fy = fenetre()
        self.xdotool("mousemove", x0, y0, "sleep", "0.1", "mousedown", "1")
        pas_x = 1 if x1 >= x0 else -1
        self.premier_deplacement(x0 + pas_x, y0)
        if fenetre is not None:
            self._remuer(lambda: fenetre() != (fx, fy), (x0, y0), (x0 + pas_x, y0),
                         "la fenêtre suit le pointeur")
        args = []
        for i in range(1, etapes + 1):
            args += ["mousemove", x0 + (x1 - x0) * i // etapes, y0 + (y1 - y0) * i // etapes,
                     "sleep", "0.04"]
        self.xdotool(*args)
        if fenetre is not None:
            but = (fx + x1 - x0, fy + y1 - y0)

            def arrivee_atteinte():
                gx, gy = fenetre()
                return abs(gx - but[0]) <= 2 and abs(gy - but[1]) <= 2

            self._remuer(arrivee_atteinte, (x1 + pas_x, y1), (x1, y1),
                         f"la fenêtre arrive en {but}")
        self.xdotool("sleep", "0.2", "mouseup", "1", "sleep", "0.1")

    def _remuer(self, condition, a, b, quoi):
        """Moves the held pointer to `a`, to `b`, to `a`... until `condition` holds; lets the
        button go and fails after the deadline."""
        fin = time.monotonic() + DELAI
        while not condition():
            if time.monotonic() > fin:
                self.xdotool("mouseup", "1")
                raise EchecE2E(f"délai de {DELAI} s dépassé : {quoi}")
            self.xdotool("mousemove", *a, "sleep", "0.1")
            a, b = b, a

    def clic(self, x, y):
        self.xdotool("mousemove", x, y, "sleep", "0.05", "click", "1", "sleep", "0.05")

    def touches(self, *touches):
        self.xdotool("key", "--clearmodifiers", "--delay", "40", *touches)

    def presse_papiers(self, delai=10, temoin=None):
        """The clipboard's text once it differs from `temoin`; `temoin` when it never does."""
        def lire():
            r = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"],
                               env=self.env, capture_output=True, timeout=DELAI)
            texte = r.stdout.decode("utf-8", errors="replace") if r.returncode == 0 else None
            return (texte,) if texte is not None and texte != temoin else None

        try:
            return attendre(lire, delai, "le presse-papiers change")[0]
        except EchecE2E:
            return temoin

    def poser_presse_papiers(self, texte):
        # xclip stays in the background owning the selection until another client takes it.
        subprocess.run(["xclip", "-i", "-selection", "clipboard"], env=self.env,
                       input=texte.encode(), timeout=DELAI, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


# --------------------------------------------------------------------------------------------
# Accessibility: what a dialog says and which buttons it has.


class Accessibilite:
    def __init__(self, env):
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = env["DBUS_SESSION_BUS_ADDRESS"]
        os.environ["DISPLAY"] = env["DISPLAY"]
        import gi

        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi

        self.Atspi = Atspi
        Atspi.init()
        # Activates the accessibility bus now, so the program finds it when it starts.
        Atspi.get_desktop(0).get_child_count()

    def _application(self, pid):
        bureau = self.Atspi.get_desktop(0)
        bureau.clear_cache()
        for i in range(bureau.get_child_count()):
            app = bureau.get_child_at_index(i)
            if app is not None and app.get_process_id() == pid:
                app.set_cache_mask(self.Atspi.Cache.NONE)
                return app
        return None

    def texte_saisi(self, pid):
        """The text of the program's text area, lines ending in \\n; None without one. Read at
        once over the bus, it can be ahead of input the program has not handled yet."""
        def chercher(objet):
            for i in range(objet.get_child_count()):
                enfant = objet.get_child_at_index(i)
                if enfant is None:
                    continue
                if enfant.get_role_name() == "text":
                    return enfant
                trouve = chercher(enfant)
                if trouve is not None:
                    return trouve
            return None

        app = self._application(pid)
        zone = chercher(app) if app is not None else None
        if zone is None:
            return None
        return self.Atspi.Text.get_text(zone, 0, -1).replace("\u2029", "\n")

    def _visible(self, objet):
        etats = objet.get_state_set()
        return etats.contains(self.Atspi.StateType.SHOWING)

    def dialogues(self, pid):
        """Shown dialogs of the program: list of dicts titre, textes, boutons, icone."""
        app = self._application(pid)
        if app is None:
            return []
        trouves = []
        from gi.repository import GLib

        for i in range(app.get_child_count()):
            # A box that closes while it is read vanishes from the bus mid-walk: it is gone.
            try:
                fenetre = app.get_child_at_index(i)
                if fenetre is None or fenetre.get_role_name() not in ("alert", "dialog"):
                    continue
                if not self._visible(fenetre):
                    continue
                d = {"titre": fenetre.get_name(), "textes": [], "boutons": [], "icone": False}
                self._parcourir(fenetre, d)
            except GLib.Error:
                continue
            trouves.append(d)
        return trouves

    def _parcourir(self, objet, d):
        for i in range(objet.get_child_count()):
            enfant = objet.get_child_at_index(i)
            if enfant is None or not self._visible(enfant):
                continue
            role = enfant.get_role_name()
            if role == "label" and enfant.get_name():
                d["textes"].append(enfant.get_name())
            elif role == "push button":
                d["boutons"].append(enfant.get_name())
            elif role in ("image", "icon") or (role == "label" and not enfant.get_name()):
                d["icone"] = True
            self._parcourir(enfant, d)


# --------------------------------------------------------------------------------------------
# The program.


class Quilby:
    """The real program started in `dossier`, as a user would from a terminal there."""

    def __init__(self, ecran, programme, dossier, env=None, args=()):
        self.ecran = ecran
        self.dossier = Path(dossier)
        self.journal = open(ecran.temp / f"quilby-{time.monotonic_ns()}.log", "wb")
        self.proc = subprocess.Popen([str(programme), *args], cwd=self.dossier,
                                     env=env or ecran.env, stdin=subprocess.DEVNULL,
                                     stdout=self.journal, stderr=subprocess.STDOUT)
        self.pid = self.proc.pid
        self.fenetre = None
        self.taille = None

    def vivant(self):
        return self.proc.poll() is None

    @contextlib.contextmanager
    def suspendu(self):
        """Stops the program for the time of the block, as a machine too busy to run it would:
        what the X server sends it meanwhile waits in its connection."""
        os.kill(self.pid, signal.SIGSTOP)
        try:
            yield
        finally:
            os.kill(self.pid, signal.SIGCONT)

    def attendre_fenetre(self, largeur, hauteur, delai=DELAI):
        """Waits for the main window, the visible normal window of the picture's size."""
        def trouver():
            verifier(self.vivant(), f"quilby s'est terminé (statut {self.proc.returncode})")
            for f in self.ecran.fenetres_visibles(self.pid):
                if self.ecran.type_fenetre(f) == "NORMAL":
                    x, y, w, h, visible = self.ecran.geometrie(f)
                    if visible and (w, h) == (largeur, hauteur):
                        return f
            return None

        self.fenetre = attendre(trouver, delai, f"fenêtre principale {largeur}x{hauteur}")
        self.taille = (largeur, hauteur)
        # The window is mapped; let the first paint and the shape settle.
        time.sleep(0.2)
        return self.fenetre

    def dialogues_x(self):
        return [f for f in self.ecran.fenetres_visibles(self.pid)
                if self.ecran.type_fenetre(f) == "DIALOG"]

    def attendre_dialogue(self, delai=DELAI):
        """Waits for one dialog; returns (window, what it says)."""
        fenetre = attendre(lambda: (self.dialogues_x() or [None])[0], delai, "un dialogue")
        contenu = attendre(lambda: (self.ecran.a11y.dialogues(self.pid) or [None])[0], delai,
                           "le contenu du dialogue par l'accessibilité")
        return fenetre, contenu

    def attendre_sans_dialogue(self, delai=DELAI):
        attendre(lambda: not self.vivant() or not self.dialogues_x(), delai,
                 "le dialogue se ferme")

    def repondre(self, fenetre, touche):
        self.ecran.activer(fenetre)
        self.ecran.touches(touche)

    def position(self):
        return self.ecran.geometrie(self.fenetre)

    def ecran_de(self, zone, x, y):
        """Screen coordinates of a point given relative to a zone (x, y, w, h) of the window."""
        fx, fy, _, _, _ = self.position()
        return fx + zone[0] + x, fy + zone[1] + y

    def dessiner(self, pad, points):
        """Draws a template stroke (pad pixels) on a pad (PAD_MAJ or PAD_MIN), as a pointer
        would: see `Ecran.trace`."""
        fx, fy, _, _, _ = self.position()
        self.ecran.trace([(fx + pad[0] + x, fy + pad[1] + y) for x, y in points])

    def texte(self, attendu=None):
        """The whole text of the text area, read through the clipboard (select all, copy): the
        keys of the copy come behind every stroke drawn before, so what is read is the text once
        they are all handled. With `attendu`, first waits (see `attendre_saisi`) until the text
        area shows it: a key gesture's key acts only once the input queued behind its stroke is
        handled, and coming after the select-all it would act on the whole text."""
        if attendu is not None:
            self.attendre_saisi(attendu)
        self.ecran.activer(self.fenetre)
        temoin = f"<témoin {time.monotonic_ns()}>"
        self.ecran.poser_presse_papiers(temoin)
        self.ecran.touches("ctrl+a", "ctrl+c")
        texte = self.ecran.presse_papiers(temoin=temoin)
        # Leave nothing selected, the caret at the end, as strokes expect.
        self.ecran.touches("ctrl+End")
        if texte != temoin:
            return texte
        # An empty text area copies nothing. The keys have long been handled by now: the
        # accessibility bus tells an empty text area from a copy that never came.
        saisi = self.ecran.a11y.texte_saisi(self.pid)
        verifier(saisi == "", f"la copie du texte n'est pas arrivée ; la zone de texte contient "
                              f"{saisi!r}")
        return ""

    def attendre_saisi(self, attendu, delai=10):
        """Waits until the text area shows `attendu` over the accessibility bus; True if it did.
        That reading does not wait for input still queued, so it serves to wait, not to check."""
        try:
            attendre(lambda: self.ecran.a11y.texte_saisi(self.pid) == attendu, delai,
                     f"la zone de texte montre {attendu!r}")
            return True
        except EchecE2E:
            return False

    def attendre_fin(self, delai=DELAI):
        try:
            return self.proc.wait(delai)
        except subprocess.TimeoutExpired:
            raise EchecE2E(f"quilby ne s'est pas terminé en {delai} s")

    def arreter(self):
        if self.vivant():
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.journal.close()

    def journal_texte(self):
        self.journal.flush()
        return Path(self.journal.name).read_text(errors="replace")
