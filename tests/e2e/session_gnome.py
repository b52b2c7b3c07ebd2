# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""A headless GNOME session as a case's desktop: the one a GNOME user has, mutter
(`--headless --wayland` on a virtual monitor, with Xwayland), pipewire and wireplumber, the
desktop portal and GNOME's portal back-end, on a private session bus,
XDG_CURRENT_DESKTOP=GNOME, XDG_SESSION_TYPE=wayland.

The pointer, the keyboard and screenshots are mutter's own (mutter.Pilote). Quilby's windows are
X11 windows through Xwayland, read as on an X desktop. The portal's permission dialog is found
through the accessibility bus and answered with the pointer (its switch, then Share).

Every program of the session is one of serveurs.py's, in the case's list: a failed case prints
their logs. The case ends skipped (one line saying why) when a part of the session is not
installed."""

import os
import shutil
import stat
import subprocess
from pathlib import Path

from accessibilite import Accessibilite, role_de
from bureau import Bureau
from bureau_x11 import FenetresX
from bus import ConnexionBus
from commun import DELAI, EchecE2E, Saut, attendre, env_de_session, verifier
from gestes import PERIODE_POINTEUR
from mutter import Pilote
from recepteurs import RecepteurWayland
from serveurs import BusSession, Compositeur, Pipewire, ServiceBus, Wireplumber

LARGEUR, HAUTEUR = 1024, 768
PORTAIL = "org.freedesktop.portal.Desktop"
CHEMIN_PORTAIL = "/org/freedesktop/portal/desktop"
# The keys the cases press on a session, by their X names.
SYMBOLES = {"Escape": 0xFF1B, "Return": 0xFF0D, "Shift_L": 0xFFE1}
# The dialog's body, as GTK 4's default theme paints it: libadwaita 1.2 (GNOME 43), 1.7 (48).
FONDS_DIALOGUE = {(250, 250, 250), (250, 250, 251)}


def exiger(programmes, chemins):
    """Raises Saut naming the first missing part of the session, or of its GObject bindings."""
    for programme in programmes:
        if shutil.which(programme) is None:
            raise Saut(f"{programme} n'est pas installé")
    for chemin in chemins:
        if not os.access(chemin, os.X_OK):
            raise Saut(f"{chemin} n'est pas installé")
    try:
        import gi

        gi.require_version("Gtk", "4.0")
        gi.require_version("Atspi", "2.0")
    except (ImportError, ValueError) as e:
        raise Saut(f"liaisons GObject : {e}")


def repertoire_x11_utilisable():
    """mutter refuses to start Xwayland when /tmp/.X11-unix is not world-writable and sticky, as
    the X server of another test may have left it (1755)."""
    try:
        etat = os.lstat("/tmp/.X11-unix")
    except FileNotFoundError:
        return True
    return stat.S_IMODE(etat.st_mode) & 0o1022 == 0o1022


class SessionGnome(FenetresX, Bureau):
    """The session, each program started through the case so that it stops with the case and
    its log goes into the report. `bus` is our own connection to its bus, `portail` the desktop
    portal's program."""

    bureau = "GNOME"

    def __init__(self, contexte):
        super().__init__(contexte)
        self.pilote = None
        self.programmes_requis()
        self.socket = f"quilby-{os.getpid()}"
        self.env = self._environnement()
        self.env["DBUS_SESSION_BUS_ADDRESS"] = contexte.demarrer(BusSession, self.env).adresse
        self.bus = ConnexionBus(self.env["DBUS_SESSION_BUS_ADDRESS"])
        contexte.demarrer(Pipewire, self.env)
        contexte.demarrer(Wireplumber, self.env)
        self.compositeur = self.demarrer_compositeur()
        affichage, auth = attendre(self.compositeur.affichage_xwayland, DELAI,
                                   "Xwayland démarre")
        self.env["DISPLAY"] = affichage
        if auth:
            self.env["XAUTHORITY"] = auth
            os.environ["XAUTHORITY"] = auth  # for the accessibility library's own X calls
        self.bus.appeler("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "UpdateActivationEnvironment", "(a{ss})",
                         ({"DISPLAY": affichage, "WAYLAND_DISPLAY": self.socket},))
        self.a11y = Accessibilite(self.env)
        self.portail = self.demarrer_portails()
        self.pilote = self.creer_pilote()

    @staticmethod
    def programmes_requis():
        exiger(("mutter", "Xwayland", "pipewire", "wireplumber", "dbus-daemon", "gst-launch-1.0",
                "xwininfo", "xprop"),
               ("/usr/libexec/xdg-desktop-portal", "/usr/libexec/xdg-desktop-portal-gnome"))
        r = subprocess.run(["gst-inspect-1.0", "pipewiresrc"], capture_output=True)
        if r.returncode != 0:
            raise Saut("l'élément pipewiresrc de GStreamer (gstreamer1.0-pipewire) est absent")

    # The desktop repeats a key held 500 ms by default. The portal answers each key call before
    # the next one goes, and on a machine this busy an answer can take longer: the release then
    # comes after the repeat has begun. A key left down still repeats, two seconds on.
    REGLAGES = """[org/gnome/desktop/peripherals/keyboard]
delay=uint32 2000
"""

    def _environnement(self):
        """The session's clients' environment, its settings in one file all its programs read."""
        runtime = self.temp / "runtime-session"
        runtime.mkdir(mode=0o700)
        env = env_de_session(
            self.temp, runtime, XDG_CACHE_HOME=str(self.temp / "cache"),
            XDG_CURRENT_DESKTOP=self.bureau, XDG_SESSION_DESKTOP=self.bureau.lower(),
            XDG_SESSION_TYPE="wayland", WAYLAND_DISPLAY=self.socket, GSETTINGS_BACKEND="keyfile")
        for nom in [n for n in env if n.startswith(("GDK_", "GTK_")) or n == "SESSION_MANAGER"]:
            del env[nom]
        reglages = Path(env["XDG_CONFIG_HOME"]) / "glib-2.0" / "settings"
        reglages.mkdir(parents=True)
        (reglages / "keyfile").write_text(self.REGLAGES)
        return env

    def creer_pilote(self):
        return Pilote(self.bus, self.env)

    def demarrer_compositeur(self):
        commande = ["mutter", "--headless", "--wayland", f"--wayland-display={self.socket}",
                    f"--virtual-monitor={LARGEUR}x{HAUTEUR}"]
        if not repertoire_x11_utilisable():
            # A private /tmp/.X11-unix for mutter alone: clients reach Xwayland through its
            # abstract socket, which does not depend on that folder.
            if subprocess.run(["unshare", "-m", "true"], capture_output=True).returncode != 0:
                raise Saut("/tmp/.X11-unix n'est pas accessible en écriture à tous, ce que "
                           "mutter exige pour Xwayland, et unshare -m n'est pas permis ici")
            commande = ["unshare", "-m", "--propagation", "private", "sh", "-c",
                        'mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix && exec "$@"',
                        "mutter", *commande]
        return self.contexte.demarrer(Compositeur, commande, self.env)

    # Programs of the session ask the portal for its settings as they start (the back-end,
    # mutter 48's helper for X11 window frames), and the bus then starts the portal and its
    # back-end for them (D-Bus activation). A second one started then ends at once, as GNOME 48's
    # do. The rig's portal takes the name over (--replace), so that its log and process id (which
    # the cases stop and resume) are the ones serving; its back-end tries to, and where the bus's
    # keeps the name (GNOME 48's does not always give it up), that one serves.

    def demarrer_portails(self):
        """GNOME's portal back-end, then the portal, as the session starts them; returns the
        portal."""
        self.contexte.demarrer(ServiceBus, ["/usr/libexec/xdg-desktop-portal-gnome", "--replace"],
                               self.env, "xdp-gnome", "org.freedesktop.impl.portal.desktop.gnome",
                               self.bus.proprietaire, autre_permis=True)
        return self.demarrer_portail()

    def demarrer_portail(self):
        return self.contexte.demarrer(ServiceBus, ["/usr/libexec/xdg-desktop-portal", "--replace"],
                                      self.env, "xdp", PORTAIL, self.bus.proprietaire)

    def fermer(self):
        self.a11y = None
        self.bus.fermer()

    # -- the desktop --

    def vivant(self):
        return self.compositeur.vivant()

    def capture(self, chemin, fenetre=None, curseur=True):
        if fenetre is not None:
            self._absent("la capture d'une fenêtre")
        return self.pilote is not None and self.pilote.capture(chemin, curseur)

    def deplacer(self, x, y):
        self.pilote.deplacer(x, y)

    def trace(self, points, pause=PERIODE_POINTEUR, attendre_gestionnaire=True):
        self.pilote.trace(points, pause)

    def clic(self, x, y):
        self.pilote.clic(x, y)

    def touches(self, *touches):
        for touche in touches:
            self.pilote.touche(SYMBOLES[touche])

    # -- the user's application --

    def lancer_recepteur(self, genre):
        """The native Wayland receiver `genre` ("gtk", "qt"), shown and given the focus."""
        recepteur = self.contexte.demarrer(RecepteurWayland, genre, self.env)
        self.focaliser(recepteur)
        attendre(recepteur.actif, 10, f"le récepteur {genre} a le focus")
        return recepteur

    def focaliser(self, recepteur):
        """Clicks into the receiver's text, as the user does: mutter gives no focus to a new
        window that no user action asked for. Its place comes from a screenshot, the only white
        area on the desktop."""
        def blanc():
            image = self.image(curseur=False)
            centre = image and image.centre_de({(255, 255, 255)}, 4, 100)
            return centre and centre[:2]

        self.clic(*attendre(blanc, DELAI, f"le texte du récepteur {recepteur.genre} se voit"))

    # -- the portal's permission dialog, answered with the pointer. mutter centres it on the
    # monitor, or over its parent window; its parts' places come relative to it.

    def dialogue(self):
        """The shown permission dialog of GNOME's portal back-end, or None."""
        from gi.repository import GLib

        try:
            app = self.a11y.application(nom="xdg-desktop-portal-gnome")
            for j in range(app.get_child_count() if app else 0):
                fenetre = app.get_child_at_index(j)
                if (fenetre is not None and role_de(fenetre) == "frame"
                        and self.a11y.visible(fenetre)):
                    return fenetre
        except GLib.Error:
            return None
        return None

    def attendre_dialogue(self):
        return attendre(self.dialogue, DELAI, "le dialogue d'autorisation du portail")

    def attendre_fermeture(self, quoi):
        attendre(lambda: self.dialogue() is None, 10, f"le dialogue se ferme sur {quoi}")

    def partie(self, dialogue, role, nom):
        """The dialog's part of `role` whose name holds `nom`, whatever their case: GNOME 48
        writes its labels in title case ("Allow Remote Interaction"), GNOME 43 did not."""
        trouve = self.a11y.premier(None, lambda o: role_de(o) == role and nom.casefold() in (
            o.get_name() or "").casefold(), dialogue)
        verifier(trouve is not None, f"le dialogue du portail n'a pas de {role} « {nom} »")
        return trouve

    def coche(self, objet):
        return objet.get_state_set().contains(self.a11y.Atspi.StateType.CHECKED)

    def rectangle_dialogue(self, dialogue):
        """Where the dialog shows on the monitor: (x, y, width, height). Its size comes from the
        accessibility bus, its place from a screenshot, where its body is the one area of its
        colour: mutter tells no one where it puts it."""
        taille = [0, 0]

        def trouver():
            # GTK gives the size once the dialog is laid out, which may follow its showing:
            # read it again at each try.
            _, _, largeur, hauteur = self.a11y.etendue(dialogue, "WINDOW")
            taille[:] = [largeur, hauteur]
            image = largeur > 0 and hauteur > 0 and self.image(curseur=False)
            corps = image and image.centre_de(FONDS_DIALOGUE, 2, 1000)
            if not corps:
                return None
            x0, _, x1, y1 = corps[2]
            if abs(x1 - x0 - largeur) > 6:
                return None  # still being drawn, or hidden in part
            return x0, y1 + 2 - hauteur, largeur, hauteur

        try:
            return attendre(trouver, DELAI, "le dialogue se voit")
        except EchecE2E as e:
            raise EchecE2E(f"{e} (taille lue : {taille[0]}x{taille[1]})") from None

    def cliquer_partie(self, dialogue, objet, rectangle=None):
        """Clicks the middle of `objet`, a part of the dialog."""
        x, y, _, _ = rectangle or self.rectangle_dialogue(dialogue)
        ex, ey, el, eh = self.a11y.etendue(objet, "WINDOW")
        self.clic(x + ex + el // 2, y + ey + eh // 2)

    def autoriser(self, dialogue):
        """Turns "Allow remote interaction" on, then presses Share, with the pointer."""
        interrupteur = self.partie(dialogue, "check-box", "Allow remote interaction")
        partager = self.partie(dialogue, "push-button", "Share")
        rectangle = self.rectangle_dialogue(dialogue)
        self.cliquer_partie(dialogue, interrupteur, rectangle)
        attendre(lambda: self.coche(interrupteur), 10,
                 "l'interrupteur « Allow remote interaction » s'allume")
        self.cliquer_partie(dialogue, partager, rectangle)
        self.attendre_fermeture("Share")

    def refuser(self, dialogue):
        """Presses Cancel with the pointer."""
        self.cliquer_partie(dialogue, self.partie(dialogue, "push-button", "Cancel"))
        self.attendre_fermeture("Cancel")
