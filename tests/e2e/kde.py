#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The cases of gnome.py on KDE Plasma's compositor, headless (run by e2e.py on request only:
`e2e.py 'kde.*' ...`).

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

Ends with 77 (skipped, one line saying why) when a part of the session is not installed.
"""

import os
import shutil
import subprocess
from pathlib import Path

import gnome
from gnome import HAUTEUR, LARGEUR, Manque, SessionGnome
from harnais import Compositeur, PERIODE_POINTEUR, ServiceBus, deplacements_pointeur

PORTAIL_KDE = "/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde"


class PiloteX11:
    """Pointer events through XTEST on Xwayland (X11 windows only), screenshots from KWin."""

    def __init__(self, session):
        self.session = session

    def _xdotool(self, *args):
        self.session.sortie(["xdotool", *args])

    def deplacer(self, x, y):
        self._xdotool("mousemove", x, y)

    def bouton(self, enfonce):
        self._xdotool("mousedown" if enfonce else "mouseup", 1)

    def clic(self, x, y):
        self._xdotool("mousemove", x, y, "sleep", "0.05", "click", 1)

    def trace(self, points, pause=PERIODE_POINTEUR):
        (x0, y0), *reste = deplacements_pointeur(points)
        args = ["mousemove", x0, y0, "sleep", "0.03", "mousedown", 1, "sleep", "0.03"]
        for x, y in reste:
            args += ["mousemove", x, y, "sleep", pause]
        args += ["sleep", "0.03", "mouseup", 1, "sleep", "0.05"]
        self._xdotool(*args)

    def capture(self, chemin, curseur=True):
        """The screen through KWin's ScreenShot2 (raw pixels on a pipe) into `chemin`."""
        from gi.repository import Gio, GLib

        lecture, ecriture = os.pipe()
        descripteurs = Gio.UnixFDList.new()
        indice = descripteurs.append(ecriture)
        os.close(ecriture)
        try:
            reponse = self.session.bus().call_with_unix_fd_list_sync(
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
                    return False
                donnees += morceau
        except Exception:
            return False
        finally:
            os.close(lecture)
        pixels = bytearray()
        for y in range(hauteur):  # BGRA rows to RGB
            ligne = donnees[y * pas:y * pas + 4 * largeur]
            pixels += bytes(b for i in range(0, len(ligne), 4)
                            for b in (ligne[i + 2], ligne[i + 1], ligne[i]))
        brut = Path(chemin).with_suffix(".ppm")
        brut.write_bytes(b"P6 %d %d 255\n" % (largeur, hauteur) + bytes(pixels))
        subprocess.run(["convert", str(brut), str(chemin)], timeout=60)
        return Path(chemin).exists()


class SessionKde(SessionGnome):
    bureau = "KDE"

    @staticmethod
    def programmes_requis():
        for programme in ("kwin_wayland", "Xwayland", "pipewire", "wireplumber", "dbus-daemon",
                          "xdotool", "xwininfo", "xprop", "convert"):
            if shutil.which(programme) is None:
                raise Manque(f"{programme} n'est pas installé")
        for chemin in ("/usr/libexec/xdg-desktop-portal", PORTAIL_KDE):
            if not os.access(chemin, os.X_OK):
                raise Manque(f"{chemin} n'est pas installé")
        try:
            import gi

            gi.require_version("Gtk", "4.0")
            gi.require_version("Atspi", "2.0")
        except (ImportError, ValueError) as e:
            raise Manque(f"liaisons GObject : {e}")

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
                               self.proprietaire)
        return self.demarrer_portail()

    def creer_pilote(self):
        return PiloteX11(self)

    def focaliser(self, recepteur):
        pass  # KWin focuses a new window

    # KDE's portal back-end asks nothing of an application outside a sandbox (no application
    # id, as Quilby from a package): it grants the keyboard at once and shows a notification.

    def attendre_dialogue(self):
        return None

    def dialogue_ouvert(self):
        return False

    def autoriser(self, dialogue):
        pass

    def rectangle_dialogue(self, dialogue):
        return None


# By hand only (scripts/essai-kde.sh installs KDE's session first).
CAS_E2E = [
    *(c for c in gnome.cas_de_session("kde", {nom: gnome.CAS[nom] for nom in
                                               ("phrase", "absent", "arret", "lettres")},
                                      gnome.RECEPTEURS, SessionKde)),
]
for c in CAS_E2E:
    c.outil = True
