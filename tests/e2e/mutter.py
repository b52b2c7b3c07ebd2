# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The pointer, the keyboard and the screen of a GNOME session, through mutter's own remote
desktop (org.gnome.Mutter.RemoteDesktop, tied to a ScreenCast stream of the monitor so that
pointer positions are absolute) and one-shot ScreenCast streams read through pipewire."""

import subprocess
import time
from pathlib import Path

from bus import variant
from gestes import PERIODE_POINTEUR, deplacements_pointeur

RD = "org.gnome.Mutter.RemoteDesktop"
SC = "org.gnome.Mutter.ScreenCast"
BTN_LEFT = 272


class Pilote:
    """A remote desktop session of mutter's on the session's bus (bus.ConnexionBus), `env` the
    session's clients' environment."""

    def __init__(self, bus, env):
        from gi.repository import GLib

        self.bus = bus
        self.env = env
        self.contexte = GLib.MainContext.default()
        etat = bus.appeler("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                           "org.gnome.Mutter.DisplayConfig", "GetCurrentState")
        self.connecteur = etat[1][0][0][0]
        self.rd = bus.appeler(RD, "/org/gnome/Mutter/RemoteDesktop", RD, "CreateSession",
                              retour="(o)")[0]
        ident = bus.propriete(RD, self.rd, RD + ".Session", "SessionId")
        self.sc = bus.appeler(SC, "/org/gnome/Mutter/ScreenCast", SC, "CreateSession", "(a{sv})",
                              ({"remote-desktop-session-id": variant("s", ident)},), "(o)")[0]
        self.flux = bus.appeler(SC, self.sc, SC + ".Session", "RecordMonitor", "(sa{sv})",
                                (self.connecteur, {}), "(o)")[0]
        bus.appeler(RD, self.rd, RD + ".Session", "Start")
        # mutter adds a session's keyboard at its first key; until a keyboard exists the seat
        # has none and no window gets the keyboard focus. A user's keyboard is there from the
        # start: a Shift, which types nothing, plugs it in.
        self.touche(0xFFE1)

    def _rd(self, methode, signature, arguments):
        self.bus.appeler(RD, self.rd, RD + ".Session", methode, signature, arguments)

    def deplacer(self, x, y, sans_reponse=False):
        """Moves the pointer. `sans_reponse`: the call goes without waiting for mutter's
        answer, as a mouse reports without waiting."""
        arguments = (self.flux, float(x), float(y))
        if sans_reponse:
            self.bus.envoyer(RD, self.rd, RD + ".Session", "NotifyPointerMotionAbsolute",
                             "(sdd)", arguments)
        else:
            self._rd("NotifyPointerMotionAbsolute", "(sdd)", arguments)

    def bouton(self, enfonce):
        self._rd("NotifyPointerButton", "(ib)", (BTN_LEFT, enfonce))

    def touche(self, symbole):
        self._rd("NotifyKeyboardKeysym", "(ub)", (symbole, True))
        self._rd("NotifyKeyboardKeysym", "(ub)", (symbole, False))

    def clic(self, x, y):
        self.deplacer(x, y)
        time.sleep(0.05)
        self.bouton(True)
        time.sleep(0.05)
        self.bouton(False)

    def trace(self, points, pause=PERIODE_POINTEUR):
        """One stroke with the left button along the polyline `points`, a report every few
        pixels, as on X11; no window manager holds mutter's pointer, nothing waits after the
        press."""
        (x0, y0), *reste = deplacements_pointeur(points)
        self.deplacer(x0, y0)
        time.sleep(0.03)
        self.bouton(True)
        time.sleep(0.03)
        for x, y in reste:
            self.deplacer(x, y, sans_reponse=True)
            time.sleep(pause)  # the pointer's pace
        time.sleep(0.03)
        self.bouton(False)
        time.sleep(0.05)

    def capture(self, chemin, curseur=True):
        """A screenshot of the monitor in `chemin` (PNG), through a one-shot ScreenCast stream,
        the pointer drawn in it or not; False when none came."""
        bus = self.bus
        sc = bus.appeler(SC, "/org/gnome/Mutter/ScreenCast", SC, "CreateSession", "(a{sv})",
                         ({},), "(o)")[0]
        flux = bus.appeler(SC, sc, SC + ".Session", "RecordMonitor", "(sa{sv})",
                           (self.connecteur, {"cursor-mode": variant("u", 1 if curseur else 0)}),
                           "(o)")[0]
        noeud = []
        abonnement = bus.connexion().signal_subscribe(
            SC, SC + ".Stream", "PipeWireStreamAdded", flux, None, 0,
            lambda *a: noeud.append(a[5].unpack()[0]))
        try:
            bus.appeler(SC, sc, SC + ".Session", "Start")
            fin = time.monotonic() + 10
            while not noeud and time.monotonic() < fin:
                self.contexte.iteration(False)
                time.sleep(0.01)
            if noeud:
                subprocess.run(["gst-launch-1.0", "-q", "pipewiresrc", f"path={noeud[0]}",
                                "num-buffers=1", "!", "videoconvert", "!", "pngenc", "!",
                                "filesink", f"location={chemin}"], env=self.env, timeout=30,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except Exception:
            pass
        finally:
            bus.connexion().signal_unsubscribe(abonnement)
            try:
                bus.appeler(SC, sc, SC + ".Session", "Stop")
            except Exception:
                pass
        return Path(chemin).exists()
