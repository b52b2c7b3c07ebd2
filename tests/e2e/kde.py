# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""KDE Plasma's compositor, headless, as a case's desktop: the session of the kde.* cases, the
GNOME cases run on it on request only (`e2e.py 'kde.*' ...`).

The session: KWin (`kwin_wayland --virtual --xwayland`), pipewire and wireplumber, the desktop
portal and KDE's back-end (xdg-desktop-portal-kde) on a private session bus,
XDG_CURRENT_DESKTOP=KDE. Those pull some 350 packages, KDE's dialogs included (Kirigami, Plasma's
workspace): they stay out of the test suite's packages, and scripts/essai-kde.sh installs them
and runs these cases.

KWin has no remote desktop of its own for a test to drive. Quilby's window is an X11 window
through Xwayland, so strokes are drawn on it with XTEST on Xwayland, which reaches X11 windows;
screenshots come from KWin's ScreenShot2 interface. KWin gives the focus to a new window: the
receiver has it from the start. Plasma 5.27's portal back-end shows no dialog to an application
outside a sandbox: it grants the keyboard at once, with a notification; there is no refusal to
test.

A case ends with 77 (skipped, one line saying why) when a part of the session is not installed.
"""

import os
import shutil
import subprocess
from pathlib import Path

from bureau_x11 import EntreeXtest
from gestes import PERIODE_POINTEUR
from serveurs import Compositeur, ServiceBus
from session_gnome import HAUTEUR, LARGEUR, SessionGnome, exiger

PORTAIL_KDE = "/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde"


class SessionKde(EntreeXtest, SessionGnome):
    """The session; pointer and keys through XTEST on Xwayland (X11 windows only)."""

    bureau = "KDE"
    PAUSE_APPUI = "0.03"

    @staticmethod
    def programmes_requis():
        exiger(("kwin_wayland", "Xwayland", "pipewire", "wireplumber", "dbus-daemon", "xdotool",
                "xwininfo", "xprop", "convert"), ("/usr/libexec/xdg-desktop-portal", PORTAIL_KDE))

    def demarrer_compositeur(self):
        # kwin_wayland carries a file capability (cap_sys_resource) that a container may forbid
        # to gain, and then it does not start at all: a copy carries none.
        kwin = self.temp / "kwin_wayland"
        shutil.copy(shutil.which("kwin_wayland"), kwin)
        env = dict(self.env, KWIN_SCREENSHOT_NO_PERMISSION_CHECKS="1",
                   KWIN_WAYLAND_NO_PERMISSION_CHECKS="1")
        env.pop("DISPLAY", None)
        return self.contexte.demarrer(Compositeur, [kwin, "--virtual", "--xwayland", "--socket",
                                                    self.socket, "--width", LARGEUR, "--height",
                                                    HAUTEUR], env)

    def demarrer_portails(self):
        self.contexte.demarrer(ServiceBus, [PORTAIL_KDE], dict(self.env, QT_QPA_PLATFORM="wayland"),
                               "xdp-kde", "org.freedesktop.impl.portal.desktop.kde",
                               self.bus.proprietaire)
        return self.demarrer_portail()

    def creer_pilote(self):
        return None  # XTEST, below

    def trace(self, points, pause=PERIODE_POINTEUR, attendre_gestionnaire=True):
        # No window manager holds the pointer: nothing to wait for after the press.
        super().trace(points, pause, attendre_gestionnaire=False)

    def focaliser(self, recepteur):
        pass  # KWin focuses a new window

    def capture(self, chemin, fenetre=None, curseur=True):
        """The screen through KWin's ScreenShot2 (raw pixels on a pipe) into `chemin`."""
        if fenetre is not None:
            self._absent("la capture d'une fenêtre")
        brut = self._capture_kwin(curseur)
        if brut is None:
            return False
        largeur, hauteur, pas, donnees = brut
        pixels = bytearray()
        for y in range(hauteur):  # BGRA rows to RGB
            ligne = donnees[y * pas:y * pas + 4 * largeur]
            pixels += bytes(b for i in range(0, len(ligne), 4)
                            for b in (ligne[i + 2], ligne[i + 1], ligne[i]))
        ppm = Path(chemin).with_suffix(".ppm")
        ppm.write_bytes(b"P6 %d %d 255\n" % (largeur, hauteur) + bytes(pixels))
        subprocess.run(["convert", str(ppm), str(chemin)], timeout=60)
        return Path(chemin).exists()

    def _capture_kwin(self, curseur):
        """(width, height, stride, BGRA bytes) of the active screen, or None."""
        from gi.repository import Gio, GLib

        lecture, ecriture = os.pipe()
        descripteurs = Gio.UnixFDList.new()
        indice = descripteurs.append(ecriture)
        os.close(ecriture)
        try:
            reponse = self.bus.connexion().call_with_unix_fd_list_sync(
                "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2",
                "CaptureActiveScreen",
                GLib.Variant("(a{sv}h)", ({"include-cursor": GLib.Variant("b", curseur)},
                                          indice)),
                GLib.VariantType("(a{sv})"), 0, 10000, descripteurs, None)
            meta = reponse[0].unpack()[0]
            largeur, hauteur, pas = meta["width"], meta["height"], meta["stride"]
            donnees = b""
            while len(donnees) < pas * hauteur:
                morceau = os.read(lecture, 1 << 20)
                if not morceau:
                    return None
                donnees += morceau
            return largeur, hauteur, pas, donnees
        except Exception:
            return None
        finally:
            os.close(lecture)

    # KDE's portal back-end asks nothing of an application outside a sandbox (no application
    # id, as Quilby from a package): it grants the keyboard at once and shows a notification.

    def dialogue(self):
        return None

    def attendre_dialogue(self):
        return None

    def autoriser(self, dialogue):
        pass

    def rectangle_dialogue(self, dialogue):
        return None
