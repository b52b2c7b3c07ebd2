# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The programs an end-to-end case starts: one class for each (Xvfb, the session bus, openbox,
weston, the stand-in portal; for a Wayland session pipewire, wireplumber, the compositor, the
desktop portal and its back-end), all on the same footing (`Programme`), as are Quilby
(quilby.py) and the receivers (recepteurs.py).

Each keeps what it writes in a log file of the case's folder, and joins the case's list of
programs: when the case fails, the runner prints every program's log, its process and its exit
status. A program that must announce itself (a display number, a bus address, a D-Bus name owned)
writes one line on a pipe; one that ends before it has, ends the case with its status and its log.
A program's start waits for something it does (that line, a socket, a window), never a time.
"""

import os
import re
import select
import signal
import subprocess
import sys
import time
from pathlib import Path

from commun import DELAI, EchecE2E, attendre

ICI = Path(__file__).resolve().parent
DOSSIER_X11 = Path("/tmp/.X11-unix")


def preparer_dossier_x11():
    """Makes the folder of the X servers' sockets as the system does at boot (systemd-tmpfiles:
    1777, root's when run as root) where it is missing, as on a machine where no X server ever
    ran. Left to the servers, mutter makes it with the process's umask (0755), then refuses it
    for Xwayland. A folder of someone else's is left as it is."""
    try:
        os.mkdir(DOSSIER_X11)
    except FileExistsError:
        if DOSSIER_X11.is_symlink() or DOSSIER_X11.stat().st_uid != os.getuid():
            return
    os.chmod(DOSSIER_X11, 0o1777)  # mkdir's mode goes through the umask, chmod's does not


def _fin_avec_le_cas():
    """In the started program, before it runs: it ends when the case's process does, even
    killed (a CTest timeout), instead of staying behind with its display or bus."""
    import ctypes

    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


class EchecDemarrage(EchecE2E):
    """A program ended, or never said it was ready, while it started."""

    def __init__(self, programme, message):
        super().__init__(message)
        self.programme = programme


class Programme:
    """A program started for the case. `nom` names it in reports; what it writes goes to
    `<case folder>/<nom>.log` (standard output too, unless `sortie` is False, or "tube" for a
    pipe the harness reads). Subclasses start it in `__init__` and wait there until it is
    ready."""

    nom = "programme"

    def __init__(self, contexte, commande, env, nom=None, sortie=True, **kw):
        self.contexte = contexte
        if nom is not None:
            self.nom = nom
        self.journal = contexte.fichier_journal(self.nom)
        self._flux = open(self.journal, "wb")
        sorties = {True: self._flux, False: subprocess.DEVNULL, "tube": subprocess.PIPE}
        self.proc = subprocess.Popen(
            [str(a) for a in commande], env=env, stdin=subprocess.DEVNULL,
            stdout=sorties[sortie], stderr=self._flux, preexec_fn=_fin_avec_le_cas, **kw)
        self.pid = self.proc.pid
        contexte.programmes.append(self)

    def vivant(self):
        return self.proc.poll() is None

    @property
    def statut(self):
        return self.proc.poll()

    def journal_texte(self):
        if not self._flux.closed:
            self._flux.flush()
        return Path(self.journal).read_text(errors="replace")

    def echec_demarrage(self, quoi):
        """Ends the start: the program ended (its status once it has), or never did `quoi`."""
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            pass
        journal = self.journal_texte().strip()
        etat = (f"s'est terminé (statut {self.statut})" if self.statut is not None
                else "tourne toujours")
        raise EchecDemarrage(self, f"{self.nom} {etat} sans {quoi}"
                                   + (f" ; il a écrit :\n{journal[-3000:]}" if journal else ""))

    def lire_annonce(self, lecture, quoi, delai=DELAI):
        """The line the program writes on the pipe `lecture` once ready (a display number, an
        address, a name owned); the pipe is closed afterwards."""
        ligne = b""
        fin = time.monotonic() + delai
        try:
            while not ligne.endswith(b"\n"):
                reste = fin - time.monotonic()
                if reste <= 0:
                    self.echec_demarrage(quoi)
                pret, _, _ = select.select([lecture], [], [], min(reste, 0.5))
                if pret:
                    morceau = os.read(lecture, 256)
                    if not morceau:  # the program closed the pipe: it ended, or is ending
                        self.echec_demarrage(quoi)
                    ligne += morceau
                elif not self.vivant():
                    self.echec_demarrage(quoi)
        finally:
            os.close(lecture)
        return ligne.decode().strip()

    def attendre_pret(self, condition, quoi, delai=DELAI):
        """Waits until `condition` holds: the program ending first ends the start, saying it
        never did `quoi`."""
        def pret():
            if not self.vivant():
                self.echec_demarrage(quoi)
            return condition()

        attendre(pret, delai, f"{self.nom} : {quoi}")

    def arreter(self):
        if self.vivant():
            # A program a case stopped (SIGSTOP) would not see the request to end.
            try:
                self.proc.send_signal(signal.SIGCONT)
            except ProcessLookupError:
                pass
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        if not self._flux.closed:
            self._flux.close()

    @staticmethod
    def tube():
        """A pipe whose write end a started program inherits: (read, write)."""
        return os.pipe()


class Xvfb(Programme):
    """The virtual X server, on a display number it picks itself (-displayfd)."""

    nom = "xvfb"
    LARGEUR, HAUTEUR = 1024, 768

    def __init__(self, contexte, options=()):
        lecture, ecriture = self.tube()
        super().__init__(
            contexte,
            ["Xvfb", "-displayfd", str(ecriture), "-screen", "0",
             f"{self.LARGEUR}x{self.HAUTEUR}x24", "-dpi", "96", "-nolisten", "tcp", "-noreset",
             *options],
            env=os.environ, pass_fds=(ecriture,), sortie=False)
        os.close(ecriture)
        self.display = ":" + self.lire_annonce(lecture, "donner de numéro d'affichage")


class BusSession(Programme):
    """A private D-Bus session bus (of the given `configuration` file, else the system's session
    one); what it starts (the accessibility bus) ends with it."""

    nom = "dbus-daemon"

    def __init__(self, contexte, env, configuration=None):
        lecture, ecriture = self.tube()
        super().__init__(
            contexte,
            ["dbus-daemon", f"--config-file={configuration}" if configuration else "--session",
             "--nofork", "--nopidfile", f"--print-address={ecriture}"],
            env=env, pass_fds=(ecriture,), sortie=False)
        os.close(ecriture)
        self.adresse = self.lire_annonce(lecture, "donner son adresse")


def propriete_racine(env, nom):
    r = subprocess.run(["xprop", "-root", nom], env=env, capture_output=True, timeout=DELAI)
    return r.stdout.decode(errors="replace") if r.returncode == 0 else ""


class Openbox(Programme):
    """The openbox window manager. Ready once it has said on the root window that it manages
    the screen (it then gets every window's map request) and has loaded its theme, late in its
    start."""

    nom = "openbox"

    def __init__(self, contexte, env):
        super().__init__(contexte, ["openbox", "--sm-disable"], env=env)
        self.attendre_pret(
            lambda: ("window id" in propriete_racine(env, "_NET_SUPPORTING_WM_CHECK")
                     and "=" in propriete_racine(env, "_OB_THEME")), "gérer l'écran")


class Weston(Programme):
    """The weston compositor. `dorsal` "x11": its output is a window of the case's X server, so
    that the pointer events drawn there reach its clients; "headless": no output at all. With
    `kiosque`, the kiosk shell gives the one client window the whole output (`largeur` x
    `hauteur`); otherwise the desktop shell, without panel or animations, on a desktop of colour
    `bureau`, with the debug protocol that weston-screenshooter reads the output through."""

    nom = "weston"
    _numero = 0

    def __init__(self, contexte, env, dorsal="x11", largeur=1024, hauteur=768, kiosque=False,
                 bureau=(0x20, 0x40, 0x60)):
        Weston._numero += 1
        self.prise = f"quilby-{os.getpid()}-{Weston._numero}"
        self.runtime = Path(contexte.temp) / f"runtime-{self.prise}"
        self.runtime.mkdir(mode=0o700)
        self.env = dict(env, XDG_RUNTIME_DIR=str(self.runtime))
        commande = ["weston", f"--backend={dorsal}-backend.so", f"--socket={self.prise}",
                    f"--width={largeur}", f"--height={hauteur}", "--use-pixman", "--idle-time=0"]
        if kiosque:
            # With the protocol dump in its log: a failed case then shows whether the pointer
            # events drawn on the X server reached the client.
            commande += ["--shell=kiosk-shell.so", "--no-config", "--logger-scopes=log,proto"]
        else:
            ini = Path(contexte.temp) / f"{self.prise}.ini"
            ini.write_text(f"""[core]
idle-time=0

[shell]
panel-position=none
background-color=0xff{bureau[0]:02x}{bureau[1]:02x}{bureau[2]:02x}
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
""")
            commande += ["--debug", f"--config={ini}"]
        super().__init__(contexte, commande, env=self.env)
        self.dorsal = dorsal
        self.attendre_pret((self.runtime / self.prise).exists, "ouvrir sa prise Wayland")

    def journal_texte(self):
        """The log without the protocol dump (kept whole in the log's file), summed up by the
        pointer events sent to the clients, the last ones given."""
        texte = super().journal_texte()
        lignes = texte.splitlines()
        proto = [ligne for ligne in lignes if "][proto] " in ligne]
        if not proto:
            return texte
        pointeur = [ligne for ligne in proto if " ev wl_pointer@" in ligne]
        boutons = sum(".button(" in ligne for ligne in pointeur)
        return "\n".join([ligne for ligne in lignes if "][proto] " not in ligne] + [
            f"(protocole : {len(proto)} lignes dans le fichier ; {len(pointeur)} événements du "
            f"pointeur envoyés aux clients, dont {boutons} appuis ou relâchements ; les derniers :)"
        ] + pointeur[-6:])

    def pointeur_client(self):
        """Where weston last told its clients the pointer was, from the protocol dump (the
        kiosk's): (x, y on the surface under the pointer, that surface), or None before any
        pointer event. The kiosk puts the program's window at the output's corner: there, the
        surface's place is the output's."""
        surface, place = None, None
        for ligne in Programme.journal_texte(self).splitlines():
            if "][proto] " not in ligne or " ev wl_pointer@" not in ligne:
                continue
            if m := re.search(r"\.enter\(\d+, (wl_surface@\d+), (-?[\d.]+), (-?[\d.]+)\)", ligne):
                surface, place = m.group(1), (float(m.group(2)), float(m.group(3)))
            elif m := re.search(r"\.motion\(\d+, (-?[\d.]+), (-?[\d.]+)\)", ligne):
                place = (float(m.group(1)), float(m.group(2)))
            elif ".leave(" in ligne:
                surface = None
        return None if place is None else (*place, surface)

    def env_client(self, base):
        """The environment of a Wayland client of this weston: no X display to fall back on."""
        env = {k: v for k, v in base.items() if k != "DISPLAY"}
        env.update(XDG_RUNTIME_DIR=str(self.runtime), WAYLAND_DISPLAY=self.prise,
                   QT_QPA_PLATFORM="wayland", XDG_SESSION_TYPE="wayland")
        return env


class PortailFactice(Programme):
    """The stand-in desktop portal (portail_factice.py) on the case's session bus; ready once
    it owns its D-Bus name. What it is asked goes to a journal of its own, one JSON a line."""

    nom = "portail"

    def __init__(self, contexte, env, *options):
        self.chemin_appels = Path(contexte.temp) / f"portail-{time.monotonic_ns()}.jsonl"
        self.chemin_appels.touch()
        lecture, ecriture = self.tube()
        super().__init__(
            contexte,
            [sys.executable, ICI / "portail_factice.py", "--adresse",
             env["DBUS_SESSION_BUS_ADDRESS"], "--journal", self.chemin_appels, "--annonce",
             str(ecriture), *options],
            env=env, pass_fds=(ecriture,), sortie=False)
        os.close(ecriture)
        self.lire_annonce(lecture, "prendre son nom sur le bus")

    def appels(self):
        import json

        lignes = self.chemin_appels.read_text(encoding="utf-8").splitlines()
        return [json.loads(l) for l in lignes if l.strip()]

    def noms(self):
        return [a["appel"] for a in self.appels()]

    def appels_de(self, nom):
        """The calls of method `nom` (NotifyKeyboardKeysym, SelectDevices...)."""
        return [a for a in self.appels() if a["appel"] == nom]

    def touches(self):
        """The keys passed on, in order: (keysym, pressed) of each NotifyKeyboardKeysym."""
        return [tuple(a["arguments"][2:4]) for a in self.appels_de("NotifyKeyboardKeysym")]

    def session(self):
        """The session the program asked devices for, or None yet."""
        choix = self.appels_de("SelectDevices")
        return choix[0]["arguments"][0] if choix else None

    def attendre_session(self, delai=DELAI):
        """Waits until the program has started its session (Start)."""
        attendre(lambda: "Start" in self.noms(), delai,
                 lambda: f"la session est lancée ; appels au portail : {self.noms()}")


class Pipewire(Programme):
    """The pipewire media server of a desktop session; ready once its socket is in the
    session's runtime folder."""

    nom = "pipewire"

    def __init__(self, contexte, env):
        super().__init__(contexte, ["pipewire"], env=env)
        self.attendre_pret((Path(env["XDG_RUNTIME_DIR"]) / "pipewire-0").exists,
                           "ouvrir sa prise")


class Wireplumber(Programme):
    """pipewire's session manager. Nothing waits for it: only the screen-cast streams need it,
    and a screenshot is waited for itself."""

    nom = "wireplumber"

    def __init__(self, contexte, env):
        super().__init__(contexte, ["wireplumber"], env=env)


class Compositeur(Programme):
    """A Wayland compositor started with `commande`, with Xwayland; ready once its Wayland socket
    exists. `affichage_xwayland()` is the X display of its Xwayland once it answers, or None."""

    nom = "compositeur"

    def __init__(self, contexte, commande, env):
        super().__init__(contexte, commande, env=env)
        self.env = env
        self.attendre_pret((Path(env["XDG_RUNTIME_DIR"]) / env["WAYLAND_DISPLAY"]).exists,
                           "ouvrir sa prise Wayland")

    def affichage_xwayland(self):
        """(display, X authority file or None) of the Xwayland it started, once it answers."""
        if not self.vivant():
            self.echec_demarrage("démarrer Xwayland")
        for _, ligne in descendants(self.pid):
            if Path(ligne[0]).name != "Xwayland":
                continue
            affichage = next((a for a in ligne[1:] if re.fullmatch(r":\d+", a)), None)
            if affichage is None:
                return None
            auth = ligne[ligne.index("-auth") + 1] if "-auth" in ligne else None
            env = dict(self.env, **({"XAUTHORITY": auth} if auth else {}))
            r = subprocess.run(["xprop", "-display", affichage, "-root", "_XKB_RULES_NAMES"],
                               capture_output=True, env=env, timeout=DELAI)
            return (affichage, auth) if r.returncode == 0 else None
        return None


class ServiceBus(Programme):
    """A program of the session that owns a D-Bus name (the desktop portal, its back-end); ready
    once it owns the name: another process the bus started for it does not count, unless
    `autre_permis` (a service whose process the cases never touch: one the bus started serves
    as well, and this one may then end). `proprietaire(nom)` asks the bus for the process id of
    the name's owner."""

    def __init__(self, contexte, commande, env, nom, nom_bus, proprietaire, autre_permis=False):
        self.nom = nom
        self.nom_bus = nom_bus
        super().__init__(contexte, commande, env=env)

        def pret():
            pid = proprietaire(nom_bus)
            if autre_permis:
                # This one may end as the bus's is starting: the wait is for the name.
                return pid is not None
            if not self.vivant():
                self.echec_demarrage(f"prendre le nom {nom_bus}")
            return pid == self.pid

        attendre(pret, DELAI, f"{nom} prend le nom {nom_bus}")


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


def descendants(pid):
    for enfant, ligne in enfants(pid):
        yield enfant, ligne
        yield from descendants(enfant)


def suspendre(programme):
    """Stops a program for the time of a `with` block, as a machine too busy to run it would."""
    import contextlib

    @contextlib.contextmanager
    def bloc():
        os.kill(programme.pid, signal.SIGSTOP)
        try:
            yield
        finally:
            os.kill(programme.pid, signal.SIGCONT)

    return bloc()
