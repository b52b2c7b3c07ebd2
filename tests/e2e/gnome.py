# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""End-to-end cases of `quilby --envoyer` on a real GNOME compositor (run by e2e.py: gnome.*).

The session is the one a GNOME user has, headless: mutter (`--headless --wayland` on a virtual
monitor, with Xwayland), pipewire and wireplumber, the desktop portal and GNOME's portal back-end,
on a private session bus, XDG_CURRENT_DESKTOP=GNOME, XDG_SESSION_TYPE=wayland. The user's
application is a native Wayland receiver, GTK 4 (recepteur_gtk.py) or Qt 6 (quilby_recepteur
--actif), which reports its text and whether it has the keyboard focus.

The pointer and the keyboard are mutter's own remote desktop (org.gnome.Mutter.RemoteDesktop, tied
to a ScreenCast stream of the monitor for absolute positions): strokes are drawn on Quilby as a
mouse reports them, and the portal's permission dialog is answered with the pointer (its switch,
then Share), found through the accessibility bus. Screenshots are one-shot ScreenCast streams read
through pipewire.

Every program of the session is one of serveurs.py's, in the case's list: a failed case prints
their logs. A case ends skipped (one line saying why) when a part of the session is not installed.
"""

import os
import re
import shutil
import signal
import stat
import subprocess
import time
import uuid
from functools import partial
from pathlib import Path

from envoi import (
    AVIS_ABSENT, RAISON_MUET, RAISON_REFUS, boite_refus, comparer_zone, dessiner, dessiner_traits, lancer_envoi, texte_zone)
from harnais import (
    DELAI, PAD_MAJ, PAD_MIN, PERIODE_POINTEUR, Accessibilite, BusSession, Cas, Compositeur,
    EchecE2E, Pipewire, RecepteurWayland, Saut, ServiceBus, Wireplumber, appliquer_touche,
    attendre, deplacements_pointeur, effet_attendu, env_sans_session, lire_bmp, role_de, verifier)
from wayland import Image

LARGEUR, HAUTEUR = 1024, 768

PORTAIL = "org.freedesktop.portal.Desktop"
CHEMIN_PORTAIL = "/org/freedesktop/portal/desktop"
RD = "org.gnome.Mutter.RemoteDesktop"
SC = "org.gnome.Mutter.ScreenCast"

# What this machine lacks: the case ends skipped, saying why.
Manque = Saut


def programmes_requis():
    """Raises Manque naming the first missing part of the session."""
    for programme in ("mutter", "Xwayland", "pipewire", "wireplumber", "dbus-daemon",
                      "gst-launch-1.0", "xwininfo", "xprop"):
        if shutil.which(programme) is None:
            raise Manque(f"{programme} n'est pas installé")
    for chemin in ("/usr/libexec/xdg-desktop-portal", "/usr/libexec/xdg-desktop-portal-gnome"):
        if not os.access(chemin, os.X_OK):
            raise Manque(f"{chemin} n'est pas installé")
    r = subprocess.run(["gst-inspect-1.0", "pipewiresrc"], capture_output=True)
    if r.returncode != 0:
        raise Manque("l'élément pipewiresrc de GStreamer (gstreamer1.0-pipewire) est absent")
    try:
        import gi

        gi.require_version("Gtk", "4.0")
        gi.require_version("Atspi", "2.0")
    except (ImportError, ValueError) as e:
        raise Manque(f"liaisons GObject : {e}")


def repertoire_x11_utilisable():
    """mutter refuses to start Xwayland when /tmp/.X11-unix is not world-writable and sticky, as
    the X server of another test may have left it (1755)."""
    try:
        etat = os.lstat("/tmp/.X11-unix")
    except FileNotFoundError:
        return True
    return stat.S_IMODE(etat.st_mode) & 0o1022 == 0o1022


class SessionGnome:
    """A headless GNOME session of the case's own: private bus, pipewire, mutter with Xwayland,
    the portals, each program started through the case (`c.demarrer`), so that it stops with
    the case and its log goes into the report. `env` is the environment of its clients; the
    session stands for the case's screen (`c.ecran`)."""

    bureau = "GNOME"

    def __init__(self, c):
        self.contexte = c
        self.temp = c.temp
        self.a11y = None
        self.pilote = None
        self._bus = None
        self.programmes_requis()
        runtime = self.temp / "runtime-session"
        runtime.mkdir(mode=0o700)
        self.socket = f"quilby-{os.getpid()}"
        env = {k: v for k, v in env_sans_session().items()
               if not k.startswith(("GDK_", "GTK_")) and k != "SESSION_MANAGER"}
        env.update(
            XDG_RUNTIME_DIR=str(runtime),
            XDG_CONFIG_HOME=str(self.temp / "config"),
            XDG_STATE_HOME=str(self.temp / "state"),
            XDG_DATA_HOME=str(self.temp / "data"),
            XDG_CACHE_HOME=str(self.temp / "cache"),
            XDG_CURRENT_DESKTOP=self.bureau,
            XDG_SESSION_DESKTOP=self.bureau.lower(),
            XDG_SESSION_TYPE="wayland",
            WAYLAND_DISPLAY=self.socket,
            GSETTINGS_BACKEND="keyfile",
            LANG="C.UTF-8",
            LC_ALL="C.UTF-8",
            NO_AT_BRIDGE="0",
            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
        )
        self.env = env
        self.reglages(Path(env["XDG_CONFIG_HOME"]))
        env["DBUS_SESSION_BUS_ADDRESS"] = c.demarrer(BusSession, env).adresse
        c.demarrer(Pipewire, env)
        c.demarrer(Wireplumber, env)
        self.compositeur = self.demarrer_compositeur()
        affichage, auth = attendre(self.compositeur.affichage_xwayland, DELAI,
                                   "Xwayland démarre")
        env["DISPLAY"] = affichage
        if auth:
            env["XAUTHORITY"] = auth
            os.environ["XAUTHORITY"] = auth  # for the accessibility library's own X calls
        self.appeler("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                     "UpdateActivationEnvironment", "(a{ss})",
                     ({"DISPLAY": affichage, "WAYLAND_DISPLAY": self.socket},))
        self.a11y = Accessibilite(env)
        self.portail = self.demarrer_portails()
        self.pilote = self.creer_pilote()
        c.rapports.append(self.garder_capture)

    programmes_requis = staticmethod(programmes_requis)

    # The desktop repeats a key held 500 ms by default. The portal answers each key call before
    # the next one goes, and on a machine this busy an answer can take longer: the release then
    # comes after the repeat has begun. A key left down still repeats, two seconds on.
    REGLAGES = """[org/gnome/desktop/peripherals/keyboard]
delay=uint32 2000
"""

    def reglages(self, config):
        """The session's settings, read by every program of it from one file."""
        dossier = config / "glib-2.0" / "settings"
        dossier.mkdir(parents=True)
        (dossier / "keyfile").write_text(self.REGLAGES)

    def creer_pilote(self):
        return Pilote(self)

    def demarrer_compositeur(self):
        commande = ["mutter", "--headless", "--wayland", f"--wayland-display={self.socket}",
                    f"--virtual-monitor={LARGEUR}x{HAUTEUR}"]
        if not repertoire_x11_utilisable():
            # A private /tmp/.X11-unix for mutter alone: clients reach Xwayland through its
            # abstract socket, which does not depend on that folder.
            if subprocess.run(["unshare", "-m", "true"], capture_output=True).returncode != 0:
                raise Manque("/tmp/.X11-unix n'est pas accessible en écriture à tous, ce que "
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
                               self.proprietaire, autre_permis=True)
        return self.demarrer_portail()

    def demarrer_portail(self):
        return self.contexte.demarrer(ServiceBus, ["/usr/libexec/xdg-desktop-portal", "--replace"],
                                      self.env, "xdp", PORTAIL, self.proprietaire)

    def fermer(self):
        self.a11y = None
        if self._bus is not None:
            self._bus.close_sync(None)
            self._bus = None

    def capture(self, chemin, fenetre=None):
        return self.pilote is not None and self.pilote.capture(chemin)

    def garder_capture(self, dossier):
        """For a failure's report: the screen as it was."""
        chemin = Path(dossier) / "ecran.png"
        if self.compositeur.vivant() and self.capture(chemin):
            return [f"capture d'écran : {chemin}"]
        return []

    # The permission dialog of the desktop's portal back-end, and the receiver's focus.

    def attendre_dialogue(self):
        return attendre_dialogue(self)

    def autoriser(self, dialogue):
        autoriser(self, dialogue)

    def refuser(self, dialogue):
        refuser(self, dialogue)

    def rectangle_dialogue(self, dialogue):
        return rectangle_dialogue(self, dialogue)

    def dialogue_ouvert(self):
        return dialogue_portail(self) is not None

    def focaliser(self, recepteur):
        """Gives the receiver the focus: mutter gives none to a new window that no user
        action asked for."""
        cliquer_recepteur(self, recepteur)

    # -- D-Bus --

    @staticmethod
    def _variant(signature, valeur):
        from gi.repository import GLib

        return GLib.Variant(signature, valeur)

    def bus(self):
        """Our own connection to the session bus, opened once."""
        from gi.repository import Gio

        if getattr(self, "_bus", None) is None:
            self._bus = Gio.DBusConnection.new_for_address_sync(
                self.env["DBUS_SESSION_BUS_ADDRESS"],
                Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
                Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        return self._bus

    def appeler(self, service, chemin, interface, methode, signature=None, arguments=None,
                retour=None, delai=10000):
        from gi.repository import GLib

        r = self.bus().call_sync(service, chemin, interface, methode,
                                 GLib.Variant(signature, arguments) if signature else None,
                                 GLib.VariantType(retour) if retour else None, 0, delai, None)
        return r.unpack() if r is not None else None

    def proprietaire(self, nom):
        """The process id of the bus name's owner, or None while it has none."""
        from gi.repository import GLib

        try:
            return self.appeler("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                "org.freedesktop.DBus", "GetConnectionUnixProcessID", "(s)",
                                (nom,), "(u)")[0]
        except GLib.Error:
            return None

    def propriete(self, service, chemin, interface, nom):
        return self.appeler(service, chemin, "org.freedesktop.DBus.Properties", "Get", "(ss)",
                            (interface, nom), "(v)")[0]

    # -- X windows, through Xwayland --

    def sortie(self, commande, verif=True):
        r = subprocess.run([str(c) for c in commande], env=self.env, capture_output=True,
                           timeout=DELAI)
        if verif and r.returncode != 0:
            raise EchecE2E(f"{' '.join(map(str, commande))} : statut {r.returncode} "
                           f"{r.stderr.decode(errors='replace').strip()}")
        return r.stdout.decode("utf-8", errors="replace") if r.returncode == 0 else ""

    def geometrie(self, fenetre):
        """(x, y, width, height, viewable) of an X window, on the screen."""
        texte = self.sortie(["xwininfo", "-id", fenetre])

        def champ(nom):
            return int(re.search(rf"{nom}:\s+(-?\d+)", texte).group(1))

        return (champ("Absolute upper-left X"), champ("Absolute upper-left Y"),
                champ("Width"), champ("Height"), "IsViewable" in texte)

    # What harnais.Quilby and envoi.dessiner ask of their screen.

    def trace(self, points, pause=PERIODE_POINTEUR, attendre_gestionnaire=True):
        # No window manager holds mutter's pointer: nothing to wait for after the press.
        self.pilote.trace(points, pause)

    def fenetres_visibles(self, pid):
        texte = self.sortie(["xdotool", "search", "--onlyvisible", "--pid", pid], verif=False)
        return [int(w) for w in texte.split()]

    def type_fenetre(self, fenetre):
        texte = self.sortie(["xprop", "-id", fenetre, "_NET_WM_WINDOW_TYPE"], verif=False)
        return "DIALOG" if "_NET_WM_WINDOW_TYPE_DIALOG" in texte else "NORMAL"


class Pilote:
    """The pointer and keyboard of the session: a remote desktop session of mutter's own, tied to
    a ScreenCast stream of the monitor so that pointer positions are absolute."""

    def __init__(self, session):
        from gi.repository import GLib

        self.session = session
        self.contexte = GLib.MainContext.default()
        etat = session.appeler("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                               "org.gnome.Mutter.DisplayConfig", "GetCurrentState")
        self.connecteur = etat[1][0][0][0]
        self.rd = session.appeler(RD, "/org/gnome/Mutter/RemoteDesktop", RD, "CreateSession",
                                  retour="(o)")[0]
        ident = session.propriete(RD, self.rd, RD + ".Session", "SessionId")
        self.sc = session.appeler(SC, "/org/gnome/Mutter/ScreenCast", SC, "CreateSession",
                                  "(a{sv})", ({"remote-desktop-session-id":
                                               SessionGnome._variant("s", ident)},), "(o)")[0]
        self.flux = session.appeler(SC, self.sc, SC + ".Session", "RecordMonitor", "(sa{sv})",
                                    (self.connecteur, {}), "(o)")[0]
        session.appeler(RD, self.rd, RD + ".Session", "Start")
        # mutter adds a session's keyboard at its first key; until a keyboard exists the seat
        # has none and no window gets the keyboard focus. A user's keyboard is there from the
        # start: a Shift, which types nothing, plugs it in.
        self.touche(0xFFE1)

    def _rd(self, methode, signature, arguments):
        self.session.appeler(RD, self.rd, RD + ".Session", methode, signature, arguments)

    def deplacer(self, x, y, sans_reponse=False):
        """Moves the pointer. `sans_reponse`: the call goes without waiting for mutter's
        answer, as a mouse reports without waiting; calls on one connection are handled in the
        order sent, so the next call waited for comes after it."""
        if not sans_reponse:
            self._rd("NotifyPointerMotionAbsolute", "(sdd)", (self.flux, float(x), float(y)))
            return
        from gi.repository import GLib

        self.session.bus().call(RD, self.rd, RD + ".Session", "NotifyPointerMotionAbsolute",
                                GLib.Variant("(sdd)", (self.flux, float(x), float(y))), None, 0,
                                -1, None, None)

    def bouton(self, enfonce):
        self._rd("NotifyPointerButton", "(ib)", (272, enfonce))  # BTN_LEFT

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
        """One stroke with the left button along the polyline `points` (screen pixels), a report
        every few pixels, as `harnais.Ecran.trace` draws it on X11."""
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
        s = self.session
        sc = s.appeler(SC, "/org/gnome/Mutter/ScreenCast", SC, "CreateSession", "(a{sv})",
                       ({},), "(o)")[0]
        flux = s.appeler(SC, sc, SC + ".Session", "RecordMonitor", "(sa{sv})",
                         (self.connecteur,
                          {"cursor-mode": SessionGnome._variant("u", 1 if curseur else 0)}),
                         "(o)")[0]
        noeud = []
        abonnement = s.bus().signal_subscribe(
            SC, SC + ".Stream", "PipeWireStreamAdded", flux, None, 0,
            lambda *a: noeud.append(a[5].unpack()[0]))
        try:
            s.appeler(SC, sc, SC + ".Session", "Start")
            fin = time.monotonic() + 10
            while not noeud and time.monotonic() < fin:
                self.contexte.iteration(False)
                time.sleep(0.01)
            if noeud:
                subprocess.run(["gst-launch-1.0", "-q", "pipewiresrc", f"path={noeud[0]}",
                                "num-buffers=1", "!", "videoconvert", "!", "pngenc", "!",
                                "filesink", f"location={chemin}"], env=s.env, timeout=30,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except (subprocess.TimeoutExpired, Exception):
            pass
        finally:
            s.bus().signal_unsubscribe(abonnement)
            try:
                s.appeler(SC, sc, SC + ".Session", "Stop")
            except Exception:
                pass
        return Path(chemin).exists()


# --------------------------------------------------------------------------------------------
# The user's application.


def prendre_focus(session, recepteur):
    session.focaliser(recepteur)
    attendre(recepteur.actif, 10, f"le récepteur {recepteur.genre} a le focus")


def cliquer_recepteur(session, recepteur):
    """Clicks into the receiver's text, as the user does. Its place comes from a screenshot, the
    only white area on the desktop."""
    chemin = session.temp / "recepteur.png"

    def blanc():
        if not session.pilote.capture(chemin, curseur=False):
            return None
        image = Image.lire(chemin)
        points = [(x, y) for y in range(0, image.hauteur, 4) for x in range(0, image.largeur, 4)
                  if image.pixel(x, y) == (255, 255, 255)]
        if len(points) < 100:
            return None
        xs, ys = [x for x, _ in points], [y for _, y in points]
        return (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2

    session.pilote.clic(*attendre(blanc, DELAI, f"le texte du récepteur {recepteur.genre} se "
                                                "voit"))


# --------------------------------------------------------------------------------------------
# The portal's permission dialog, found through the accessibility bus and answered with the
# pointer. mutter centres it on the monitor; its parts' places come relative to it.


def dialogue_portail(session):
    """The shown permission dialog of GNOME's portal, or None."""
    Atspi = session.a11y.Atspi
    from gi.repository import GLib

    try:
        bureau = Atspi.get_desktop(0)
        bureau.clear_cache()
        for i in range(bureau.get_child_count()):
            app = bureau.get_child_at_index(i)
            if app is None or app.get_name() != "xdg-desktop-portal-gnome":
                continue
            app.set_cache_mask(Atspi.Cache.NONE)
            for j in range(app.get_child_count()):
                fenetre = app.get_child_at_index(j)
                if (fenetre is not None and role_de(fenetre) == "frame"
                        and fenetre.get_state_set().contains(Atspi.StateType.SHOWING)):
                    return fenetre
    except GLib.Error:
        return None
    return None


def partie(session, dialogue, role, nom):
    """The dialog's part of `role` whose name holds `nom`, whatever their case: GNOME 48 writes
    its labels in title case ("Allow Remote Interaction"), GNOME 43 did not."""
    def chercher(objet):
        for i in range(objet.get_child_count()):
            enfant = objet.get_child_at_index(i)
            if enfant is None:
                continue
            if role_de(enfant) == role and nom.casefold() in (enfant.get_name() or "").casefold():
                return enfant
            trouve = chercher(enfant)
            if trouve is not None:
                return trouve
        return None

    trouve = chercher(dialogue)
    verifier(trouve is not None, f"le dialogue du portail n'a pas de {role} « {nom} »")
    return trouve


# The dialog's body, as GTK 4's default theme paints it: libadwaita 1.2 (GNOME 43), 1.7 (48).
FONDS_DIALOGUE = {(250, 250, 250), (250, 250, 251)}


def rectangle_dialogue(session, dialogue):
    """Where the dialog shows on the monitor: (x, y, width, height). Its size comes from the
    accessibility bus, its place from a screenshot, where its body is the one area of its colour:
    mutter centres it on the monitor, or over its parent window when the portal could name one,
    and tells no one."""
    chemin = session.temp / "dialogue.png"
    taille = [0, 0]

    def trouver():
        # GTK gives the size once the dialog is laid out, which may follow its showing: read
        # it again at each try.
        cadre = dialogue.get_extents(session.a11y.Atspi.CoordType.WINDOW)
        taille[:] = [cadre.width, cadre.height]
        if cadre.width <= 0 or cadre.height <= 0:
            return None
        if not session.pilote.capture(chemin, curseur=False):
            return None
        image = Image.lire(chemin)
        points = [(x, y) for y in range(0, image.hauteur, 2) for x in range(0, image.largeur, 2)
                  if image.pixel(x, y) in FONDS_DIALOGUE]
        if len(points) < 1000:
            return None
        x0 = min(x for x, _ in points)
        x1 = max(x for x, _ in points)
        y1 = max(y for _, y in points)
        if abs(x1 - x0 - cadre.width) > 6:
            return None  # still being drawn, or hidden in part
        return x0, y1 + 2 - cadre.height, cadre.width, cadre.height

    try:
        return attendre(trouver, DELAI, "le dialogue se voit")
    except EchecE2E as e:
        raise EchecE2E(f"{e} (taille lue : {taille[0]}x{taille[1]})") from None


def centre_ecran(session, dialogue, objet, rectangle=None):
    """Where `objet` of the dialog shows on the monitor."""
    x, y, _, _ = rectangle or rectangle_dialogue(session, dialogue)
    e = objet.get_extents(session.a11y.Atspi.CoordType.WINDOW)
    return x + e.x + e.width // 2, y + e.y + e.height // 2


def attendre_dialogue(session, quoi="le dialogue d'autorisation du portail"):
    return attendre(lambda: dialogue_portail(session), DELAI, quoi)


def coche(session, objet):
    return objet.get_state_set().contains(session.a11y.Atspi.StateType.CHECKED)


def autoriser(session, dialogue):
    """Turns "Allow remote interaction" on, then presses Share, with the pointer."""
    interrupteur = partie(session, dialogue, "check-box", "Allow remote interaction")
    partager = partie(session, dialogue, "push-button", "Share")
    rectangle = rectangle_dialogue(session, dialogue)
    session.pilote.clic(*centre_ecran(session, dialogue, interrupteur, rectangle))
    attendre(lambda: coche(session, interrupteur), 10,
             "l'interrupteur « Allow remote interaction » s'allume")
    session.pilote.clic(*centre_ecran(session, dialogue, partager, rectangle))
    attendre(lambda: dialogue_portail(session) is None, 10, "le dialogue se ferme sur Share")


def refuser(session, dialogue):
    """Presses Cancel with the pointer."""
    session.pilote.clic(*centre_ecran(session, dialogue, partie(session, dialogue, "push-button",
                                                                 "Cancel")))
    attendre(lambda: dialogue_portail(session) is None, 10, "le dialogue se ferme sur Cancel")


# --------------------------------------------------------------------------------------------
# The cases.

# A sentence on both pads: capitals, digits, signs, spaces, a backspace and a return on each.
PHRASE = [(PAD_MAJ, "b"), (PAD_MIN, "o"), (PAD_MIN, "n"), (PAD_MIN, "x"), (PAD_MIN, "08"),
          (PAD_MIN, " "), (PAD_MAJ, "p"), (PAD_MIN, "a"), (PAD_MIN, "u"), (PAD_MIN, "l"),
          (PAD_MAJ, ","), (PAD_MIN, "13"), (PAD_MIN, "4"), (PAD_MAJ, "2"), (PAD_MIN, "@"),
          (PAD_MAJ, "x"), (PAD_MAJ, "08"), (PAD_MIN, "("), (PAD_MIN, "o"), (PAD_MAJ, "k"),
          (PAD_MIN, ")"), (PAD_MAJ, "13"), (PAD_MIN, "?"), (PAD_MAJ, "!"), (PAD_MIN, "-"),
          (PAD_MIN, "/"), (PAD_MIN, ".")]
TEXTE_PHRASE = "Bon Paul,\n42@(oK)\n?!-/."


def textes_successifs(traits, texte=""):
    """The text after each stroke of `traits`."""
    textes = []
    for pad, valeur in traits:
        genre, quoi = effet_attendu(valeur, pad is PAD_MAJ)
        texte = texte + quoi if genre == "texte" else appliquer_touche(texte, quoi)
        textes.append(texte)
    return textes


def lancer_quilby(c):
    """`quilby --envoyer` started from a folder with the default files, as the desktop entry
    starts it; its window found through Xwayland."""
    app = lancer_envoi(c, dossier=c.dossier())
    app.attendre_fenetre(c.largeur, c.hauteur)
    return app


def dialogue_au_dessus(c, app, dialogue):
    """The permission dialog shows above the program's window where they overlap: on a
    screenshot, the overlap does not show the window's picture."""
    rectangle = c.session.rectangle_dialogue(dialogue)
    if rectangle is None:
        return  # a desktop whose dialog the rig cannot find on screen
    dx, dy, dl, dh = rectangle
    fx, fy, fl, fh, _ = app.position()
    x0, y0, x1, y1 = max(dx, fx), max(dy, fy), min(dx + dl, fx + fl), min(dy + dh, fy + fh)
    if x0 >= x1 or y0 >= y1:
        return
    chemin = c.session.temp / "dialogue.png"
    verifier(c.session.pilote.capture(chemin, curseur=False), "pas de capture d'écran")
    image = Image.lire(chemin)
    _, _, lignes = lire_bmp(c.donnees / "Fond.bmp")
    cle = lignes[0][0]
    points = [(x, y) for x in range(x0 + 4, x1 - 4, 7) for y in range(y0 + 4, y1 - 4, 7)
              if lignes[y - fy][x - fx] != cle]
    caches = sum(1 for x, y in points if image.pixel(x, y) == lignes[y - fy][x - fx])
    if caches > len(points) // 2:
        garder_capture(c, chemin, "dialogue-cache")
        raise EchecE2E(f"la fenêtre de quilby cache le dialogue d'autorisation ({caches} points "
                       f"sur {len(points)} montrent son image)")


def garder_capture(c, chemin, nom):
    """Keeps a screenshot in the folder the case leaves behind when it fails."""
    cible = c.temp / f"{nom}.png"
    shutil.copy(chemin, cible)
    c.rapports.append(lambda dossier: [f"capture {nom} : {shutil.copy(cible, dossier)}"])
    return cible


def demarrer_envoi(c):
    """The receiver has the focus, `quilby --envoyer` starts beside it without taking it; the
    portal asks, its dialog above the window; the user allows; the focus goes back to the
    receiver. Returns (app, the receiver's report count then)."""
    recepteur = c.recepteur
    app = lancer_quilby(c)
    dialogue = c.session.attendre_dialogue()
    dialogue_au_dessus(c, app, dialogue)
    c.session.autoriser(dialogue)
    attendre(recepteur.actif, 10, lambda: f"le focus revient au récepteur {recepteur.genre} "
                                          "après le dialogue")
    return app, recepteur.repere()


def ecrire(c, app, traits, depuis, texte=""):
    """Draws `traits`, each stroke's text arriving at the receiver before the next is drawn, the
    receiver keeping the focus throughout."""
    recepteur = c.recepteur
    for (pad, valeur), attendu in zip(traits, textes_successifs(traits, texte)):
        quoi = f"après {valeur!r} sur le pavé des {'majuscules' if pad is PAD_MAJ else 'minuscules'}"
        dessiner(app, pad, c.geste(valeur))
        recepteur.attendre_texte(attendu, quoi)
        recepteur.focus_garde(depuis, quoi)


def cas_phrase(c):
    """A sentence on both pads, capitals, digits, signs, spaces, backspaces and returns: the
    receiver's text is exactly it, and the receiver keeps the focus from the grant on while
    every stroke is drawn on Quilby; Quilby's own text area shows the same text."""
    app, depuis = demarrer_envoi(c)
    ecrire(c, app, PHRASE, depuis)
    comparer_zone(c.session, app.pid, TEXTE_PHRASE, "la zone de texte de quilby")
    c.recepteur.attendre_relachees("après la phrase")


def cas_lettres(c):
    """200 letters in a row, drawn without waiting for them: the receiver gets exactly them, in
    order, none repeated, missing or held down, the focus never leaving it."""
    app, depuis = demarrer_envoi(c)
    alphabet = "abcdefghijklmnopqrstuvwxyz"
    traits = [(PAD_MAJ if i % 7 == 3 else PAD_MIN, alphabet[i % 26]) for i in range(200)]
    attendu = textes_successifs(traits)[-1]
    for pad, valeur in traits:
        dessiner(app, pad, c.geste(valeur))
    recepteur = c.recepteur
    try:
        recepteur.attendre_texte(attendu, "les 200 lettres", delai=60)
    except EchecE2E as e:
        zone = texte_zone(c.session, app.pid)
        # One letter a stroke: the first one wrong names the stroke to look at.
        premier = next((i for i, (a, b) in enumerate(zip(zone or "", attendu)) if a != b), None)
        lus = app.journal_traits()
        trait = "" if premier is None or premier >= len(lus) else (
            f"\nle trait {premier} ({attendu[premier]!r}), tel que les pavés l'ont lu : "
            f"{lus[premier]}")
        raise EchecE2E(f"{e} ; la zone de quilby montre {zone!r} ; touches répétées chez le "
                       f"récepteur : {recepteur.dernier()[4]}{trait}")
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




def avis_absent(c, app):
    """The texts of the program's shown notices of a character not sent."""
    textes = []
    debut, fin = AVIS_ABSENT.split("%1")
    for label in c.session.a11y.objets(app.pid, "label"):
        try:
            nom = label.get_name() or ""
            if c.session.a11y._visible(label) and nom.startswith(debut) and nom.endswith(fin):
                textes.append(label.get_name())
        except Exception:
            continue
    return textes


def cas_absent(c):
    """A character the layout lacks (é on the US layout): it is not sent, a notice over its pad
    says so, it stays in Quilby's text area, and what follows arrives as usual."""
    disposition = c.session.sortie(["setxkbmap", "-query"])
    verifier(re.search(r"^layout:\s+us$", disposition, re.M), f"disposition {disposition!r}")
    app, depuis = demarrer_envoi(c)
    ecrire(c, app, [(PAD_MAJ, "h")], depuis)
    dessiner(app, PAD_MIN, c.geste("é"))
    attendre(lambda: avis_absent(c, app), 10, "l'avis du caractère absent")
    verifier(avis_absent(c, app) == [AVIS_ABSENT.replace("%1", "é")], f"avis {avis_absent(c, app)}")
    comparer_zone(c.session, app.pid, "Hé", "la zone de texte de quilby")
    ecrire(c, app, [(PAD_MIN, "l")], depuis, "H")
    verifier(not avis_absent(c, app), "l'avis reste après le trait suivant")
    comparer_zone(c.session, app.pid, "Hél", "la zone de texte de quilby")


def boite_sur_fenetre(c, app):
    """The program's box opens over its window: transient for it, its middle inside it."""
    boite = attendre(lambda: (app.dialogues_x() or [None])[0], 15, "la boîte de quilby")
    parent = c.session.sortie(["xprop", "-id", boite, "WM_TRANSIENT_FOR"], verif=False)
    verifier(f"0x{app.fenetre:x}" in parent, f"boîte non liée à la fenêtre : {parent.strip()!r}")
    bx, by, bl, bh, _ = c.session.geometrie(boite)
    fx, fy, fl, fh, _ = app.position()
    verifier(fx <= bx + bl // 2 < fx + fl and fy <= by + bh // 2 < fy + fh,
             f"boîte en {(bx, by, bl, bh)}, hors de la fenêtre {(fx, fy, fl, fh)}")


def puis_mode_ordinaire(c, app, raison, deja=""):
    """The one box, over the window, then the default mode: the window, made anew as an
    ordinary one, writes into its own text area after what it kept."""
    boite_sur_fenetre(c, app)
    ancienne = app.fenetre
    boite_refus(app, raison)
    attendre(lambda: ancienne not in c.session.fenetres_visibles(app.pid), 10,
             "la fenêtre du mode d'envoi s'en va")
    app.attendre_fenetre(c.largeur, c.hauteur)
    lettre = c.lettres(1)[0][0]
    dessiner(app, PAD_MIN, c.geste(lettre))
    dessiner(app, PAD_MAJ, c.geste(lettre))
    comparer_zone(c.session, app.pid, deja + lettre.lower() + lettre.upper(),
                  "la zone de texte après le message")
    verifier(not app.dialogues_x(), "une autre boîte s'est ouverte")


def cas_refus(c):
    """Cancel in the permission dialog: one box, over the window, says the permission was
    refused; nothing reached the receiver; the default mode writes into Quilby's text area. The
    dialog, whose parent is Quilby's window, lies over the pads while it asks: no stroke is
    drawn before the answer."""
    app = lancer_quilby(c)
    c.session.refuser(c.session.attendre_dialogue())
    puis_mode_ordinaire(c, app, RAISON_REFUS)
    verifier(c.recepteur.texte() == "", f"le récepteur a reçu {c.recepteur.texte()!r}")


def cas_ferme(c):
    """The dialog closed with Escape instead of answered: the same as a refusal."""
    app = lancer_quilby(c)
    dialogue = attendre_dialogue(c.session)
    titre = partie(c.session, dialogue, "label", "Remote desktop")
    c.session.pilote.clic(*centre_ecran(c.session, dialogue, titre))  # the dialog takes the keys
    c.session.pilote.touche(0xFF1B)
    attendre(lambda: dialogue_portail(c.session) is None, 10, "le dialogue se ferme sur Échap")
    puis_mode_ordinaire(c, app, RAISON_REFUS)
    verifier(c.recepteur.texte() == "", f"le récepteur a reçu {c.recepteur.texte()!r}")


def sessions_du_portail(session):
    """The remote desktop sessions the portal holds (its session objects)."""
    try:
        xml = session.appeler(PORTAIL, CHEMIN_PORTAIL + "/session",
                              "org.freedesktop.DBus.Introspectable", "Introspect", retour="(s)")[0]
    except Exception:
        return []
    return re.findall(r'<node name="([^"]+)"', xml)


def cas_arret(c):
    """The portal stops in the middle of a sentence (SIGSTOP): after the wait, one box says it no
    longer answers, the default mode follows with every stroke in the text area. Once the portal
    runs again and has closed the session, no key is held at the receiver and what it got is
    the start of the sentence."""
    app, depuis = demarrer_envoi(c)
    ecrire(c, app, [(PAD_MAJ, "h"), (PAD_MIN, "e")], depuis)
    # Between two strokes: the text comes with the press, and a portal stopped before it has
    # passed the release on holds the key down at the desktop until it runs again.
    c.recepteur.attendre_relachees("avant l'arrêt du portail")
    portail = c.session.portail
    os.kill(portail.pid, signal.SIGSTOP)
    try:
        dessiner_traits(c, app, [(PAD_MIN, "l"), (PAD_MIN, "l"), (PAD_MIN, "o")])
        comparer_zone(c.session, app.pid, "Hello", "la zone de texte de quilby")
        recu = c.recepteur.texte()
        puis_mode_ordinaire(c, app, RAISON_MUET, "Hello")
    finally:
        os.kill(portail.pid, signal.SIGCONT)
    attendre(lambda: not sessions_du_portail(c.session), 20,
             lambda: f"le portail ferme la session ({sessions_du_portail(c.session)})")
    recepteur = c.recepteur
    texte = recepteur.texte()
    verifier(texte in ("He", "Hel") and recu == "He",
             f"le récepteur montre {texte!r} (avant la reprise du portail : {recu!r})")
    recepteur.attendre_relachees("après la reprise du portail")
    verifier(recepteur.dernier()[4] == 0, "une touche s'est répétée chez le récepteur")


def cas_memoire(c):
    """A portal that remembers (version 2 of its remote desktop interface, from Debian 13 on):
    its dialog offers to remember the grant, ticked; once allowed, the next starts type with no
    dialog, each keeping the token the portal gives back as it starts (GNOME's gives the same
    one again for a grant kept until revoked). A token that no longer works brings the dialog
    back, and nothing drawn is lost."""
    session, recepteur = c.session, c.recepteur
    version = session.propriete(PORTAIL, CHEMIN_PORTAIL, "org.freedesktop.portal.RemoteDesktop",
                                "version")
    if version < 2:
        raise Saut(f"le portail de cette machine a la version {version} du bureau à distance : "
                   "il ne retient pas l'accord")
    fichier = Path(session.env["XDG_STATE_HOME"]) / "quilby" / "jeton-portail"

    def ecrit():
        """The token file as written last: (its inode, its text); written anew, it is a new
        file renamed over the old one."""
        try:
            return os.stat(fichier).st_ino, fichier.read_text()
        except FileNotFoundError:
            return None

    def demarrer(avant, dialogue):
        """Starts Quilby; the portal asks again only if `dialogue`. Returns the program once it
        has written the token of that start over `avant`."""
        app = lancer_quilby(c)
        if dialogue:
            session.autoriser(session.attendre_dialogue())
            attendre(recepteur.actif, 10, "le focus revient au récepteur après le dialogue")

        def fini():
            verifier(dialogue or dialogue_portail(session) is None,
                     "le dialogue du portail revient malgré le jeton")
            return ecrit() not in (None, avant)
        attendre(fini, DELAI, lambda: f"le jeton de ce démarrage est gardé ; le fichier : "
                                      f"{ecrit()}")
        return app

    app = lancer_quilby(c)
    dialogue = session.attendre_dialogue()
    retenir = partie(session, dialogue, "check-box", "Remember this selection")
    verifier(coche(session, retenir), "« Remember This Selection » n'est pas coché")
    session.autoriser(dialogue)
    attendre(recepteur.actif, 10, "le focus revient au récepteur après le dialogue")
    depuis = recepteur.repere()
    ecrire(c, app, [(PAD_MAJ, "h")], depuis)
    attendre(ecrit, 10, "le jeton est gardé")
    app.arreter()

    # Twice with no dialog, the focus never leaving the receiver.
    for lettre, texte in (("i", "H"), ("t", "Hi")):
        app = demarrer(ecrit(), dialogue=False)
        ecrire(c, app, [(PAD_MIN, lettre)], depuis, texte)
        app.arreter()

    # Tokens that do not work: one the portal never gave, one not of its form (which it refuses
    # with an error). The dialog asks again, then Quilby writes as usual.
    texte = "Hit"
    for lettre, garde in (("s", str(uuid.uuid4())), ("e", "jeton-abime")):
        fichier.write_text(garde)
        app = demarrer(ecrit(), dialogue=True)
        verifier(ecrit()[1] != garde, f"le jeton refusé {garde!r} est gardé")
        ecrire(c, app, [(PAD_MIN, lettre)], recepteur.repere(), texte)
        comparer_zone(session, app.pid, lettre, "la zone de texte de quilby")
        texte += lettre
        app.arreter()
    recepteur.attendre_relachees("après les cinq démarrages")


def dans_la_session(cas, genre, c, classe=None):
    """Runs `cas` in a session of `classe` (GNOME's unless told), the receiver `genre` ("gtk"
    or "qt") shown beside and given the focus."""
    session = (classe or SessionGnome)(c)
    c.ecran = c.session = session
    c.recepteur = c.demarrer(RecepteurWayland, genre, session.env, c.args.recepteur)
    prendre_focus(session, c.recepteur)
    cas(c)


def cas_de_session(prefixe, cas, recepteurs, classe=None):
    """The table's cases `prefixe`.<name>.<receiver>. A session keeps about a core busy
    (gnome.phrase.gtk: 21 s of CPU in 39 s): two of CTest's jobs, which run two to a core."""
    return [Cas(f"{prefixe}.{nom}.{r}", partial(dans_la_session, fonction, r, classe=classe),
                ecran=None, delai=600, processeurs=2, duree=DUREES.get(nom, 60))
            for nom, fonction in cas.items() for r in recepteurs[nom]]


# Two hundred strokes at a pointer's pace.
DUREES = {"lettres": 250}


CAS = {"phrase": cas_phrase, "lettres": cas_lettres, "absent": cas_absent, "refus": cas_refus,
       "ferme": cas_ferme, "arret": cas_arret, "memoire": cas_memoire}
RECEPTEURS = {"phrase": ("gtk", "qt"), "lettres": ("gtk",), "absent": ("gtk", "qt"),
              "refus": ("gtk",), "ferme": ("gtk",), "arret": ("gtk", "qt"), "memoire": ("gtk",)}

CAS_E2E = cas_de_session("gnome", CAS, RECEPTEURS)
