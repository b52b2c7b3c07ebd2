"""Harness for Quilby's end-to-end tests.

Everything here is real: an X server (Xvfb) with or without a window manager (openbox), the real
`quilby` binary started in a folder of its own, pointer and key events sent through the XTEST
extension by xdotool, the text read back through the clipboard, window geometry and outline read
from the X server, dialogs read through the accessibility bus (AT-SPI), the only way to read the
text of a Qt message box from outside.

Waits poll a condition until a deadline: the deadlines are generous and bound a broken run, they
are never what a test checks.
"""

import ctypes
import ctypes.util
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time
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


class EchecE2E(AssertionError):
    """A check of an end-to-end case failed."""


def verifier(condition, message):
    if not condition:
        raise EchecE2E(message)


def lire_ligne_annoncee(lecture, processus, nom, quoi, delai=20):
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


def attendre(condition, delai, quoi, pas=0.05):
    """Polls `condition` until it returns something true, and returns that; fails after `delai`."""
    fin = time.monotonic() + delai
    while True:
        resultat = condition()
        if resultat:
            return resultat
        if time.monotonic() > fin:
            raise EchecE2E(f"délai de {delai} s dépassé : {quoi}")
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
    """Returns the first template of each value, in file order: list of (valeur, [(x, y), ...])."""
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


def effet_attendu(valeur, majuscules):
    """What a gesture does: ('texte', str), ('touche', code), ('quitter', None), or None for a
    value these tests do not model (a byte outside ASCII)."""
    if not valeur.isascii():
        return None
    if len(valeur) <= 1:
        return "texte", valeur.upper() if majuscules else valeur.lower()
    n = int(valeur.lstrip(" "), 10)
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
                20, "openbox prêt")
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

    def rectangles_forme(self, fenetre, genre=0):
        """The rectangles of a window's shape (0 bounding, 2 input), straight from the server."""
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
            affichage = x11.XOpenDisplay(self.display.encode())
            verifier(affichage, f"XOpenDisplay({self.display}) a échoué")
            self._xlib = (x11, xext, affichage)
        x11, xext, affichage = self._xlib
        nombre, ordre = ctypes.c_int(0), ctypes.c_int(0)
        p = xext.XShapeGetRectangles(affichage, fenetre, genre, ctypes.byref(nombre),
                                     ctypes.byref(ordre))
        rectangles = [(p[i].x, p[i].y, p[i].width, p[i].height) for i in range(nombre.value)]
        if p:
            x11.XFree(p)
        return rectangles

    def activer(self, fenetre):
        """Gives a window the keyboard focus, through the window manager when there is one."""
        if self.gestionnaire == "openbox":
            self.xdotool("windowactivate", "--sync", fenetre)
        else:
            self.xdotool("windowfocus", "--sync", fenetre)

    # -- pointer and keys --

    def trace(self, points, pause=0.015):
        """One stroke with the left button: move to the first point, press, move through the
        others one event at a time, release. Points in screen coordinates."""
        (x0, y0), reste = points[0], points[1:]
        args = ["mousemove", x0, y0, "sleep", "0.03", "mousedown", "1", "sleep", "0.03"]
        for x, y in reste:
            args += ["mousemove", x, y, "sleep", pause]
        args += ["sleep", "0.03", "mouseup", "1", "sleep", "0.05"]
        self.xdotool(*args)

    def glisser(self, depart, arrivee, etapes=12):
        """Press at `depart`, drag to `arrivee` in small steps, release."""
        (x0, y0), (x1, y1) = depart, arrivee
        args = ["mousemove", x0, y0, "sleep", "0.1", "mousedown", "1", "sleep", "0.3"]
        for i in range(1, etapes + 1):
            args += ["mousemove", x0 + (x1 - x0) * i // etapes, y0 + (y1 - y0) * i // etapes,
                     "sleep", "0.04"]
        args += ["sleep", "0.2", "mouseup", "1", "sleep", "0.1"]
        self.xdotool(*args)

    def clic(self, x, y):
        self.xdotool("mousemove", x, y, "sleep", "0.05", "click", "1", "sleep", "0.05")

    def touches(self, *touches):
        self.xdotool("key", "--clearmodifiers", "--delay", "40", *touches)

    def presse_papiers(self, delai=3.0, temoin=None):
        """The clipboard's text once it differs from `temoin`; `temoin` when it never does."""
        def lire():
            r = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"],
                               env=self.env, capture_output=True, timeout=10)
            texte = r.stdout.decode("utf-8", errors="replace") if r.returncode == 0 else None
            return texte if texte is not None and texte != temoin else None

        try:
            return attendre(lambda: (lire(),) if lire() is not None else None, delai,
                            "le presse-papiers change")[0]
        except EchecE2E:
            return temoin

    def poser_presse_papiers(self, texte):
        # xclip stays in the background owning the selection until another client takes it.
        subprocess.run(["xclip", "-i", "-selection", "clipboard"], env=self.env,
                       input=texte.encode(), timeout=10, check=True,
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

    def _visible(self, objet):
        etats = objet.get_state_set()
        return etats.contains(self.Atspi.StateType.SHOWING)

    def dialogues(self, pid):
        """Shown dialogs of the program: list of dicts titre, textes, boutons, icone."""
        app = self._application(pid)
        if app is None:
            return []
        trouves = []
        for i in range(app.get_child_count()):
            fenetre = app.get_child_at_index(i)
            if fenetre is None or fenetre.get_role_name() not in ("alert", "dialog"):
                continue
            if not self._visible(fenetre):
                continue
            d = {"titre": fenetre.get_name(), "textes": [], "boutons": [], "icone": False}
            self._parcourir(fenetre, d)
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

    def __init__(self, ecran, programme, dossier, env=None):
        self.ecran = ecran
        self.dossier = Path(dossier)
        self.journal = open(ecran.temp / f"quilby-{time.monotonic_ns()}.log", "wb")
        self.proc = subprocess.Popen([str(programme)], cwd=self.dossier,
                                     env=env or ecran.env, stdin=subprocess.DEVNULL,
                                     stdout=self.journal, stderr=subprocess.STDOUT)
        self.pid = self.proc.pid
        self.fenetre = None
        self.taille = None

    def vivant(self):
        return self.proc.poll() is None

    def attendre_fenetre(self, largeur, hauteur, delai=15):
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

    def attendre_dialogue(self, delai=10):
        """Waits for one dialog; returns (window, what it says)."""
        fenetre = attendre(lambda: (self.dialogues_x() or [None])[0], delai, "un dialogue")
        contenu = attendre(lambda: (self.ecran.a11y.dialogues(self.pid) or [None])[0], delai,
                           "le contenu du dialogue par l'accessibilité")
        return fenetre, contenu

    def attendre_sans_dialogue(self, delai=10):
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
        """Draws a template stroke (pad pixels) on a pad (PAD_MAJ or PAD_MIN)."""
        fx, fy, _, _, _ = self.position()
        self.ecran.trace([(fx + pad[0] + x, fy + pad[1] + y) for x, y in points])

    def texte(self):
        """The whole text of the text area, read through the clipboard (select all, copy)."""
        self.ecran.activer(self.fenetre)
        temoin = f"<témoin {time.monotonic_ns()}>"
        self.ecran.poser_presse_papiers(temoin)
        self.ecran.touches("ctrl+a", "ctrl+c")
        texte = self.ecran.presse_papiers(temoin=temoin)
        # Leave nothing selected, the caret at the end, as strokes expect.
        self.ecran.touches("ctrl+End")
        return "" if texte == temoin else texte

    def attendre_fin(self, delai=10):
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
