# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The X desktop: an X server (Xvfb) of the case's own, a private session bus carrying the
accessibility bus, and the openbox window manager or none. Pointer and key events are sent by
xdotool (buttons and keys through the XTEST extension, moves as pointer warps, which the server
queues as it queues a mouse's); windows are read from the server (xdotool, xprop, xwininfo, and
Xlib for what those do not tell); the clipboard by xclip.

The window queries (`FenetresX`) and XTEST's input (`EntreeXtest`) serve the Wayland sessions'
Xwayland too."""

import re
import shutil
import subprocess
import time
from pathlib import Path

from accessibilite import Accessibilite
from bureau import Bureau
from commun import DELAI, EchecE2E, attendre, env_de_session
from gestes import PERIODE_POINTEUR, deplacements_pointeur
from serveurs import BusSession, Openbox, Xvfb
from xlib import ConnexionX


class FenetresX:
    """The windows of an X display, read with xdotool, xprop and xwininfo as clients of it."""

    def fenetres(self, pid):
        texte = self.sortie(["xdotool", "search", "--onlyvisible", "--pid", pid], verif=False)
        return [int(w) for w in texte.split()]

    def chercher_fenetres(self, *criteres):
        """The windows `xdotool search` finds (--name, --class, --onlyvisible...)."""
        return [int(w) for w in self.sortie(["xdotool", "search", *criteres],
                                            verif=False).split()]

    def propriete(self, fenetre, nom):
        """What xprop says of the window's property `nom`; "" when it cannot."""
        return self.sortie(["xprop", "-id", fenetre, nom], verif=False)

    def type_fenetre(self, fenetre):
        texte = self.propriete(fenetre, "_NET_WM_WINDOW_TYPE")
        return "DIALOG" if "_NET_WM_WINDOW_TYPE_DIALOG" in texte else "NORMAL"

    def nom_fenetre(self, fenetre):
        return self.sortie(["xdotool", "getwindowname", fenetre], verif=False).rstrip("\n")

    def geometrie(self, fenetre):
        texte = self.sortie(["xwininfo", "-id", fenetre])

        def champ(nom):
            return int(re.search(rf"{nom}:\s+(-?\d+)", texte).group(1))

        return (champ("Absolute upper-left X"), champ("Absolute upper-left Y"),
                champ("Width"), champ("Height"), "IsViewable" in texte)


class EntreeXtest:
    """The pointer and the keyboard through XTEST, by xdotool. Nothing waits on the way of a
    stroke, as a hand does not: a window manager that holds the pointer from the press (openbox
    focuses the window clicked) has the server queue the moves meanwhile, and the program reads
    them as the server recorded them. `pointeur()` is where the server has the pointer."""

    PAUSE_APPUI = None  # a pause between a stroke's press and its first move, where one is due

    def xdotool(self, *args):
        return self.sortie(["xdotool", *args])

    def deplacer(self, x, y):
        self.xdotool("mousemove", x, y)

    def trace(self, points, pause=PERIODE_POINTEUR, attendre_gestionnaire=True):
        (x0, y0), *reste = deplacements_pointeur(points)
        args = ["mousemove", x0, y0, "sleep", "0.03", "mousedown", "1"]
        if self.PAUSE_APPUI:
            args += ["sleep", self.PAUSE_APPUI]
        if attendre_gestionnaire and reste:
            # Unless asked otherwise, the first move waits until the window manager lets it
            # through, as strokes drawn by the cases other than the keyboard ones always have.
            self.xdotool(*args)
            self.premier_deplacement(*reste[0])
            args, reste = [], reste[1:]
        for x, y in reste:
            args += ["mousemove", x, y, "sleep", pause]
        args += ["sleep", "0.03", "mouseup", "1", "sleep", "0.05"]
        self.xdotool(*args)

    def premier_deplacement(self, x, y):
        """The first move after a press, and a wait until the server lets it through: a window
        manager that focuses on click holds the pointer from the press until it lets the press
        through to the window. A drag of a window must start from where the window manager
        sees the pointer."""
        self.xdotool("mousemove", x, y)
        attendre(lambda: self.pointeur() == (x, y), DELAI, "le pointeur repart après l'appui",
                 pas=0.002)

    def glisser(self, depart, arrivee, etapes=12, fenetre=None):
        """See `Bureau.glisser`. A window manager that moves the window takes the pointer as the
        program asks it, later on a busy machine, and moves the window by what the pointer does
        from then on: the pointer waits, stirring by a pixel as a hand does, until the window
        follows it before it sets off, and until the window has arrived before the release."""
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

    def taper(self, texte):
        """Types `texte` on the keyboard, a key every 40 ms."""
        self.xdotool("type", "--delay", "40", texte)


BUS_SANS_PORTAIL = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <servicedir>{services}</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class BureauX11(FenetresX, EntreeXtest, Bureau):
    """Xvfb (with `options_xvfb`), a private D-Bus session bus carrying the accessibility bus
    (with `bus_sans_portail`, one that starts no desktop portal installed on the machine), and
    the window manager `gestionnaire`: "openbox", or "aucun"."""

    LARGEUR, HAUTEUR = Xvfb.LARGEUR, Xvfb.HAUTEUR

    def __init__(self, contexte, gestionnaire="openbox", options_xvfb=(), bus_sans_portail=False):
        super().__init__(contexte)
        self.gestionnaire = gestionnaire
        self._xlib = None
        self.xvfb = contexte.demarrer(Xvfb, options_xvfb)
        self.display = self.xvfb.display
        runtime = self.temp / f"runtime-x{self.display[1:]}"
        runtime.mkdir(mode=0o700)
        self.env = env_de_session(self.temp, runtime, DISPLAY=self.display,
                                  QT_QPA_PLATFORM="xcb", XDG_SESSION_TYPE="x11")
        self.bus = contexte.demarrer(BusSession, self.env, self._configuration_bus()
                                     if bus_sans_portail else None)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.bus.adresse
        self.gestionnaire_fenetres = None
        if gestionnaire == "openbox":
            self.gestionnaire_fenetres = contexte.demarrer(Openbox, self.env)
        self.a11y = Accessibilite(self.env)

    def _configuration_bus(self):
        """A session bus configuration whose services are the accessibility bus alone."""
        services = self.temp / "services"
        services.mkdir()
        source = Path("/usr/share/dbus-1/services/org.a11y.Bus.service")
        if source.exists():
            shutil.copy(source, services / source.name)
        configuration = self.temp / "bus.conf"
        configuration.write_text(BUS_SANS_PORTAIL.format(services=services))
        return configuration

    def xlib(self):
        """Our own Xlib connection to the server, opened once."""
        if self._xlib is None:
            self._xlib = ConnexionX(self.display)
        return self._xlib

    def fermer(self):
        # Our own connection goes first: Xlib ends the process when its server disappears.
        if self._xlib is not None:
            self._xlib.fermer()
            self._xlib = None

    def vivant(self):
        return self.xvfb.vivant()

    def capture(self, chemin, fenetre=None, curseur=True):
        """Taken by ImageMagick's import, which draws no pointer; False without it (the
        package's own test does not bring it)."""
        if shutil.which("import") is None:
            return False
        r = subprocess.run(["import", "-display", self.display, "-window",
                            str(fenetre or "root"), str(chemin)],
                           env=self.env, capture_output=True, timeout=DELAI)
        return r.returncode == 0

    # -- windows, the pointer, the keyboard --

    def pointeur(self):
        return self.xlib().pointeur()

    def rectangles_forme(self, fenetre, genre=0):
        return self.xlib().rectangles_forme(fenetre, genre)

    def etendue_forme(self, fenetre):
        """The window shape's extents from `xwininfo -shape`: (x, y, w, h), or None unshaped."""
        texte = self.sortie(["xwininfo", "-shape", "-id", fenetre])
        m = re.search(r"Window shape extents:\s+(?:-geometry\s+)?(\d+)x(\d+)([+-]\d+)([+-]\d+)",
                      texte)
        if not m:
            return None
        w, h, x, y = (int(g) for g in m.groups())
        return x, y, w, h

    def focus(self):
        texte = self.sortie(["xdotool", "getwindowfocus"], verif=False).strip()
        return int(texte) if texte.isdigit() else None

    def activer(self, fenetre):
        """Through the window manager when there is one."""
        if self.gestionnaire == "openbox":
            self.xdotool("windowactivate", "--sync", fenetre)
        else:
            self.xdotool("windowfocus", "--sync", fenetre)

    def disposition(self, nom):
        """Switches the keyboard's layout (setxkbmap), as a user does."""
        self.sortie(["setxkbmap", "-display", self.display, nom])

    def carte_clavier(self):
        """The keyboard map twice: the core map (xmodmap -pke) and the whole XKB map (xkbcomp)."""
        sortie = self.temp / "carte.xkb"
        self.sortie(["xkbcomp", "-w", "0", "-xkb", self.display, sortie])
        return self.sortie(["xmodmap", "-pke"]), sortie.read_text()

    # -- the clipboard --

    def lire_presse_papiers(self):
        r = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"],
                           env=self.env, capture_output=True, timeout=DELAI)
        return r.stdout.decode("utf-8", errors="replace") if r.returncode == 0 else None

    def poser_presse_papiers(self, texte):
        """Makes `texte` the clipboard's, and waits until it is served. xclip forks to keep the
        selection and exits: its child takes the selection after that, when it runs, and taken
        later than a copy in another program it would undo the copy."""
        subprocess.run(["xclip", "-i", "-selection", "clipboard"], env=self.env,
                       input=texte.encode(), timeout=DELAI, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        attendre(lambda: self.lire_presse_papiers() == texte, DELAI,
                 "xclip sert le presse-papiers")
