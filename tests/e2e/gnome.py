#!/usr/bin/env python3
"""End-to-end cases of `quilby --envoyer` on a real GNOME compositor: `gnome.py CAS ...`.

The session is the one a GNOME user has, headless: mutter 43 (`--headless --wayland` on a virtual
monitor, with Xwayland), pipewire and wireplumber, the desktop portal and GNOME's portal back-end,
on a private session bus, XDG_CURRENT_DESKTOP=GNOME, XDG_SESSION_TYPE=wayland. The user's
application is a native Wayland receiver, GTK 4 (recepteur_gtk.py) or Qt 6 (quilby_recepteur
--actif), which reports its text and whether it has the keyboard focus.

The pointer and the keyboard are mutter's own remote desktop (org.gnome.Mutter.RemoteDesktop, tied
to a ScreenCast stream of the monitor for absolute positions): strokes are drawn on Quilby as a
mouse reports them, and the portal's permission dialog is answered with the pointer (its switch,
then Share), found through the accessibility bus. Screenshots are one-shot ScreenCast streams read
through pipewire.

Ends with 77 (skipped, one line saying why) when a part of the session is not installed.
"""

import argparse
import json
import os
import re
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import harnais  # noqa: E402
from cas import Contexte  # noqa: E402
from envoi import (  # noqa: E402
    RAISON_REFUS, boite_refus, comparer_zone, dessiner, dessiner_traits, objets,
    programme_envoi, texte_zone)
from envoi_portail import RAISON_MUET  # noqa: E402
from harnais import (  # noqa: E402
    DELAI, PAD_MAJ, PAD_MIN, PERIODE_POINTEUR, Accessibilite, EchecE2E, appliquer_touche,
    attendre, deplacements_pointeur, effet_attendu, lire_bmp, lire_ligne_annoncee, verifier)
from wayland import Image  # noqa: E402

ICI = Path(__file__).resolve().parent
SAUT = 77
LARGEUR, HAUTEUR = 1024, 768

PORTAIL = "org.freedesktop.portal.Desktop"
CHEMIN_PORTAIL = "/org/freedesktop/portal/desktop"
RD = "org.gnome.Mutter.RemoteDesktop"
SC = "org.gnome.Mutter.ScreenCast"


class Manque(Exception):
    """What this machine lacks to run the cases."""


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


def enfants(pid):
    """The processes whose parent is `pid`: list of (pid, command line)."""
    trouves = []
    for entree in Path("/proc").iterdir():
        if not entree.name.isdigit():
            continue
        try:
            champs = (entree / "stat").read_text().rsplit(")", 1)[1].split()
            if int(champs[1]) == pid:
                ligne = (entree / "cmdline").read_bytes().split(b"\0")
                trouves.append((int(entree.name), [a.decode(errors="replace") for a in ligne]))
        except (OSError, IndexError, ValueError):
            continue
    return trouves


def repertoire_x11_utilisable():
    """mutter refuses to start Xwayland when /tmp/.X11-unix is not world-writable and sticky, as
    the X server of another test may have left it (1755)."""
    try:
        etat = os.lstat("/tmp/.X11-unix")
    except FileNotFoundError:
        return True
    return stat.S_IMODE(etat.st_mode) & 0o1022 == 0o1022


class SessionGnome:
    """A headless GNOME session of its own: private bus, pipewire, mutter with Xwayland, the
    portals. Use as a context manager; `env` is the environment of its clients."""

    def __init__(self, artefacts, nom):
        self.artefacts = Path(artefacts)
        self.nom = nom
        self.processus = []
        self.temp = Path(tempfile.mkdtemp(prefix=f"quilby-gnome-{nom}-"))
        self.env = None
        self.compositeur = None
        self.portail = None
        self.portail_gnome = None
        self.a11y = None
        self.pilote = None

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

    def journal(self, nom):
        return open(self.temp / f"{nom}.log", "ab")

    def lancer(self, commande, nom, env=None, **kw):
        proc = subprocess.Popen([str(c) for c in commande], env=env or self.env,
                                stdin=subprocess.DEVNULL, stdout=kw.pop("stdout", self.journal(nom)),
                                stderr=subprocess.STDOUT if "stdout" not in kw else self.journal(nom),
                                **kw)
        self.processus.append(proc)
        return proc

    bureau = "GNOME"

    def _demarrer(self):
        self.programmes_requis()
        runtime = self.temp / "runtime"
        runtime.mkdir(mode=0o700)
        self.socket = f"quilby-{os.getpid()}"
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "WAYLAND_", "DBUS_", "XDG_", "AT_SPI", "GDK_", "GTK_"))
               and k not in ("DISPLAY", "XAUTHORITY", "SESSION_MANAGER")}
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
            GSETTINGS_BACKEND="memory",
            LANG="C.UTF-8",
            LC_ALL="C.UTF-8",
            NO_AT_BRIDGE="0",
            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
        )
        self.env = env

        lecture, ecriture = os.pipe()
        bus = self.lancer(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                           f"--print-address={ecriture}"], "dbus", pass_fds=(ecriture,))
        os.close(ecriture)
        env["DBUS_SESSION_BUS_ADDRESS"] = lire_ligne_annoncee(lecture, bus, "dbus-daemon",
                                                              "son adresse")

        pipewire = self.lancer(["pipewire"], "pipewire")
        attendre(lambda: verifier(pipewire.poll() is None, "pipewire s'est terminé") or
                 (runtime / "pipewire-0").exists(), DELAI, "pipewire démarre")
        self.lancer(["wireplumber"], "wireplumber")
        self.demarrer_compositeur(runtime)
        env["DISPLAY"] = attendre(self._affichage_xwayland, DELAI, "Xwayland démarre")
        bus_env = self.bus()
        bus_env.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "UpdateActivationEnvironment",
                          self._variant("(a{ss})", ({"DISPLAY": env["DISPLAY"],
                                                      "WAYLAND_DISPLAY": self.socket},)),
                          None, 0, 5000, None)
        if "XAUTHORITY" in env:  # for the accessibility library's own X calls
            os.environ["XAUTHORITY"] = env["XAUTHORITY"]
        self.a11y = Accessibilite(env)
        self.demarrer_portails()
        self.pilote = self.creer_pilote()

    programmes_requis = staticmethod(programmes_requis)

    def creer_pilote(self):
        return Pilote(self)

    def demarrer_compositeur(self, runtime):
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
        self.compositeur = self.lancer(commande, "compositeur")
        attendre(lambda: verifier(self.compositeur.poll() is None, "mutter s'est terminé : " +
                                  self.journal_de("compositeur")[-1500:]) or
                 (runtime / self.socket).exists(), DELAI, "mutter démarre")

    def _affichage_xwayland(self):
        verifier(self.compositeur.poll() is None, "le compositeur s'est terminé : " +
                 self.journal_de("compositeur")[-1500:])

        def descendants(pid):
            for enfant, ligne in enfants(pid):
                yield enfant, ligne
                yield from descendants(enfant)

        for _, ligne in descendants(self.compositeur.pid):
            if Path(ligne[0]).name == "Xwayland":
                affichage = next((a for a in ligne[1:] if re.fullmatch(r":\d+", a)), None)
                if affichage is None:
                    return None
                if "-auth" in ligne:
                    self.env["XAUTHORITY"] = ligne[ligne.index("-auth") + 1]
                # Ready once it answers.
                r = subprocess.run(["xprop", "-display", affichage, "-root", "_XKB_RULES_NAMES"],
                                   capture_output=True, env=self.env, timeout=DELAI)
                return affichage if r.returncode == 0 else None
        return None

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
        recepteur.cliquer()

    def demarrer_portails(self):
        """GNOME's portal back-end, then the portal, as the session starts them."""
        self.portail_gnome = self.lancer(["/usr/libexec/xdg-desktop-portal-gnome"],
                                         "xdp-gnome")
        attendre(lambda: self.nom_possede("org.freedesktop.impl.portal.desktop.gnome"), DELAI,
                 "xdg-desktop-portal-gnome démarre")
        self.demarrer_portail()

    def demarrer_portail(self):
        self.portail = self.lancer(["/usr/libexec/xdg-desktop-portal"], "xdp")
        attendre(lambda: verifier(self.portail.poll() is None, "le portail s'est terminé") or
                 self.nom_possede(PORTAIL), DELAI, "xdg-desktop-portal démarre")

    def arreter(self):
        if self.a11y is not None:
            self.a11y = None
        for p in reversed(self.processus):
            if p.poll() is None:
                try:
                    p.send_signal(signal.SIGCONT)
                except ProcessLookupError:
                    pass
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        self.processus = []
        shutil.rmtree(self.temp, ignore_errors=True)

    def journal_de(self, nom):
        try:
            return (self.temp / f"{nom}.log").read_text(errors="replace")
        except OSError:
            return ""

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

    def nom_possede(self, nom):
        return self.appeler("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                            "NameHasOwner", "(s)", (nom,), "(b)")[0]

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

    def trace(self, points, pause=PERIODE_POINTEUR):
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

    def deplacer(self, x, y):
        self._rd("NotifyPointerMotionAbsolute", "(sdd)", (self.flux, float(x), float(y)))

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
            self.deplacer(x, y)
            time.sleep(pause)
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


class Recepteur:
    """A native Wayland receiver and its reports: (t, texte, actif, enfoncees, repetes)."""

    def __init__(self, session, genre, quilby_recepteur):
        self.session = session
        self.genre = genre
        self.rapports = []
        self._verrou = threading.Lock()
        env = dict(session.env)
        env.pop("DISPLAY", None)  # native Wayland, nothing to fall back on
        if genre == "gtk":
            commande = ["/usr/bin/python3", ICI / "recepteur_gtk.py"]
            env["GDK_BACKEND"] = "wayland"
        else:
            commande = [quilby_recepteur, "--actif"]
            env["QT_QPA_PLATFORM"] = "wayland"
        self.journal = session.journal(f"recepteur-{genre}")
        self.proc = subprocess.Popen([str(c) for c in commande], env=env,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     stderr=self.journal)
        session.processus.append(self.proc)
        threading.Thread(target=self._lire, daemon=True).start()
        attendre(lambda: verifier(self.proc.poll() is None, f"le récepteur {genre} s'est "
                                  "terminé") or self.rapports, DELAI,
                 f"le récepteur {genre} s'affiche")

    def prendre_focus(self):
        self.session.focaliser(self)
        attendre(self.actif, 10, f"le récepteur {self.genre} a le focus")

    def cliquer(self):
        """Clicks into the receiver's text, as the user does. Its place comes from a
        screenshot, the only white area on the desktop."""
        chemin = self.session.temp / "recepteur.png"

        def blanc():
            if not self.session.pilote.capture(chemin, curseur=False):
                return None
            image = Image.lire(chemin)
            points = [(x, y) for y in range(0, image.hauteur, 4) for x in range(0, image.largeur, 4)
                      if image.pixel(x, y) == (255, 255, 255)]
            if len(points) < 100:
                return None
            xs, ys = [x for x, _ in points], [y for _, y in points]
            return (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2

        self.session.pilote.clic(*attendre(blanc, DELAI, f"le texte du récepteur {self.genre} "
                                                          "se voit"))

    def _lire(self):
        for ligne in self.proc.stdout:
            r = json.loads(ligne)
            with self._verrou:
                self.rapports.append((int(r["t"]), r["texte"], r.get("actif"),
                                      r.get("enfoncees", 0), r.get("repetes", 0)))

    def dernier(self):
        with self._verrou:
            return self.rapports[-1] if self.rapports else (0, None, False, 0, 0)

    def texte(self):
        return self.dernier()[1]

    def actif(self):
        return self.dernier()[2]

    def repere(self):
        """Where the reports stand now, for `focus_garde`."""
        with self._verrou:
            return len(self.rapports)

    def focus_garde(self, depuis, quoi):
        """No report since `depuis` says the window lost the focus, nor that a key stayed held
        long enough to repeat."""
        with self._verrou:
            rapports = self.rapports[depuis:]
        for t, texte, actif, _, repetes in rapports:
            verifier(actif, f"{quoi} : le récepteur {self.genre} a perdu le focus (texte "
                            f"{texte!r})")
        if rapports:
            base = self.rapports[depuis - 1][4] if depuis else 0
            verifier(rapports[-1][4] == base, f"{quoi} : une touche restée enfoncée s'est "
                                              f"répétée chez le récepteur {self.genre} "
                                              f"({rapports[-1][4] - base} fois)")

    def attendre_texte(self, attendu, quoi, delai=10):
        try:
            attendre(lambda: self.texte() == attendu, delai, quoi)
        except EchecE2E:
            raise EchecE2E(f"{quoi} : le récepteur {self.genre} montre {self.texte()!r}, "
                           f"attendu {attendu!r}")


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
                if (fenetre is not None and fenetre.get_role_name() == "frame"
                        and fenetre.get_state_set().contains(Atspi.StateType.SHOWING)):
                    return fenetre
    except GLib.Error:
        return None
    return None


def partie(session, dialogue, role, nom):
    """The dialog's part of `role` whose name holds `nom`."""
    def chercher(objet):
        for i in range(objet.get_child_count()):
            enfant = objet.get_child_at_index(i)
            if enfant is None:
                continue
            if enfant.get_role_name() == role and nom in (enfant.get_name() or ""):
                return enfant
            trouve = chercher(enfant)
            if trouve is not None:
                return trouve
        return None

    trouve = chercher(dialogue)
    verifier(trouve is not None, f"le dialogue du portail n'a pas de {role} « {nom} »")
    return trouve


FOND_DIALOGUE = (250, 250, 250)  # the dialog's body, as GTK 4's default theme paints it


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
                  if image.pixel(x, y) == FOND_DIALOGUE]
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
    interrupteur = partie(session, dialogue, "check box", "Allow remote interaction")
    partager = partie(session, dialogue, "push button", "Share")
    rectangle = rectangle_dialogue(session, dialogue)
    session.pilote.clic(*centre_ecran(session, dialogue, interrupteur, rectangle))
    attendre(lambda: coche(session, interrupteur), 10,
             "l'interrupteur « Allow remote interaction » s'allume")
    session.pilote.clic(*centre_ecran(session, dialogue, partager, rectangle))
    attendre(lambda: dialogue_portail(session) is None, 10, "le dialogue se ferme sur Share")


def refuser(session, dialogue):
    """Presses Cancel with the pointer."""
    session.pilote.clic(*centre_ecran(session, dialogue, partie(session, dialogue, "push button",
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


class ContexteGnome(Contexte):
    def __init__(self, args, session):
        super().__init__(args, session)
        self.session = session
        self.recepteur = None

    def quilby(self):
        """`quilby --envoyer` started from a folder with the default files, as the desktop entry
        starts it; its window found through Xwayland."""
        return self.lancer_fenetre(programme=programme_envoi(self))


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
    c.session.artefacts.mkdir(parents=True, exist_ok=True)
    cible = c.session.artefacts / f"gnome-{c.session.nom}-{nom}-{time.strftime('%H%M%S')}.png"
    shutil.copy(chemin, cible)
    return cible


def demarrer_envoi(c):
    """The receiver has the focus, `quilby --envoyer` starts beside it without taking it; the
    portal asks, its dialog above the window; the user allows; the focus goes back to the
    receiver. Returns (app, the receiver's report count then)."""
    recepteur = c.recepteur
    app = c.quilby()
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
    verifier(c.recepteur.dernier()[3] == 0, "une touche reste enfoncée chez le récepteur")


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
        raise EchecE2E(f"{e} ; la zone de quilby montre {texte_zone(c.session, app.pid)!r}")
    recepteur.focus_garde(depuis, "pendant les 200 lettres")
    verifier(recepteur.dernier()[3] == 0, "une touche reste enfoncée chez le récepteur")


MESSAGE_ABSENT = "« {} » n'est pas sur le clavier : non envoyé"


def avis_absent(c, app):
    """The texts of the program's shown notices of a character not sent."""
    textes = []
    for label in objets(c.session.a11y, app.pid, "label"):
        try:
            if c.session.a11y._visible(label) and "n'est pas sur le clavier" in label.get_name():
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
    verifier(avis_absent(c, app) == [MESSAGE_ABSENT.format("é")], f"avis {avis_absent(c, app)}")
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
    app = c.quilby()
    c.session.refuser(c.session.attendre_dialogue())
    puis_mode_ordinaire(c, app, RAISON_REFUS)
    verifier(c.recepteur.texte() == "", f"le récepteur a reçu {c.recepteur.texte()!r}")


def cas_ferme(c):
    """The dialog closed with Escape instead of answered: the same as a refusal."""
    app = c.quilby()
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
    verifier(recepteur.dernier()[3] == 0, "une touche reste enfoncée chez le récepteur")
    verifier(recepteur.dernier()[4] == 0, "une touche s'est répétée chez le récepteur")


CAS = {"phrase": cas_phrase, "lettres": cas_lettres, "absent": cas_absent, "refus": cas_refus,
       "ferme": cas_ferme, "arret": cas_arret}


def main(classe=None, cas=None, description=__doc__):
    """Runs one case given on the command line in a session of `classe` (GNOME's unless told),
    among `cas` (those of this file unless told)."""
    classe = classe or SessionGnome
    cas = cas or CAS
    p = argparse.ArgumentParser(description=description,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("cas", choices=sorted(cas))
    p.add_argument("--recepteur", choices=("gtk", "qt"), default="gtk")
    p.add_argument("--quilby", required=True)
    p.add_argument("--quilby-recepteur", required=True, help="the Qt receiver")
    p.add_argument("--donnees", required=True, help="folder holding the default data files")
    p.add_argument("--artefacts", required=True, help="where failure screenshots go")
    args = p.parse_args()
    for nom in ("quilby", "quilby_recepteur", "donnees", "artefacts"):
        setattr(args, nom, str(Path(getattr(args, nom)).resolve()))
    args.gestionnaire = classe.bureau

    nom = f"{classe.bureau.lower()}.{args.cas}-{args.recepteur}"
    debut = time.monotonic()
    try:
        with classe(args.artefacts, nom) as session:
            return jouer(args, session, nom, debut, cas[args.cas])
    except Manque as e:
        print(f"IGNORÉ {nom} : {e}")
        return SAUT


def jouer(args, session, nom, debut, cas):
    c = ContexteGnome(args, session)
    try:
        c.recepteur = Recepteur(session, args.recepteur, args.quilby_recepteur)
        c.recepteur.prendre_focus()
        cas(c)
    except Exception as e:
        capture = session.temp / "echec.png"
        if session.pilote is None or not session.pilote.capture(capture):
            capture = None
        harnais.rapporter_echec(nom, e,
                                garder_capture(c, capture, "echec") if capture else None,
                                c.applications)
        for journal in ("compositeur", "xdp", "recepteur-gtk", "recepteur-qt"):
            texte = session.journal_de(journal).strip()
            if texte:
                print(f"--- {journal} (fin) ---\n{texte[-2500:]}", file=sys.stderr)
        c.nettoyer()
        return 1
    c.nettoyer()
    print(f"{nom} : réussi en {time.monotonic() - debut:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
