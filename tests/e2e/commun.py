# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""What every part of the end-to-end harness shares: the failure of a check, the wait for an
observable event, and the watch on the system's packages."""

import fcntl
import os
import re
import struct
import time
from pathlib import Path

# The deadline of a wait: it only bounds a broken run, it is never what a case checks. It is
# meant for a loaded machine, where a program, the X server or the window manager may each fall a
# second or more behind.
DELAI = 30


class EchecE2E(AssertionError):
    """A check of an end-to-end case failed."""


class Saut(Exception):
    """What this machine lacks to run the case: the case ends skipped, saying why."""


def verifier(condition, message):
    if not condition:
        raise EchecE2E(message)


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


def finit_par(condition, delai, pas=0.05):
    """Polls `condition` until it holds or `delai` has passed; whether it held. For a wait whose
    failure a check made afterwards tells better than a deadline would."""
    try:
        attendre(condition, delai, "", pas)
        return True
    except EchecE2E:
        return False


# --------------------------------------------------------------------------------------------
# Debian packages installed while a case runs (apt, its triggers, an unattended upgrade): a
# program started then may be half replaced (a new dbus-daemon beside the old libdbus ends at once
# with "symbol lookup error").

JOURNAL_DPKG = Path("/var/log/dpkg.log")
VERROU_DPKG = Path("/var/lib/dpkg/lock")
ETAT_DPKG = Path("/var/lib/dpkg/status")


def dpkg_occupe():
    """True while dpkg works: its lock held, or, when it cannot be read, its journal of pending
    updates not empty."""
    try:
        with open(VERROU_DPKG, "rb") as f:
            # struct flock: type, whence, start, length (whole file), pid. F_GETLK answers with
            # the lock that stands in the way, or F_UNLCK.
            demande = struct.pack("hhqqi4x", fcntl.F_RDLCK, os.SEEK_SET, 0, 0, 0)
            return struct.unpack("hhqqi4x", fcntl.fcntl(f, fcntl.F_GETLK, demande))[0] != fcntl.F_UNLCK
    except OSError:
        try:
            return any(Path("/var/lib/dpkg/updates").iterdir())
        except OSError:
            return False


class Paquets:
    """What dpkg has done since the watch began."""

    def __init__(self):
        self.taille = self._taille()
        self.etat = self._etat()

    @staticmethod
    def _taille():
        try:
            return JOURNAL_DPKG.stat().st_size
        except OSError:
            return 0

    @staticmethod
    def _etat():
        try:
            return ETAT_DPKG.stat().st_mtime_ns
        except OSError:
            return 0

    def changes(self):
        """The packages dpkg installed, upgraded or removed since: lines of its journal (or one
        line saying its database changed, when the journal cannot be read)."""
        lignes = []
        try:
            with open(JOURNAL_DPKG, "rb") as f:
                f.seek(self.taille)
                for ligne in f.read().decode(errors="replace").splitlines():
                    if re.search(r" (install|upgrade|remove|purge) ", ligne):
                        lignes.append(ligne)
        except OSError:
            pass
        if not lignes and self._etat() != self.etat:
            lignes.append(f"{ETAT_DPKG} a changé")
        return lignes

    def systeme_change(self):
        return dpkg_occupe() or bool(self.changes())

    def attendre_fin(self, delai=600):
        """Waits until dpkg has finished."""
        attendre(lambda: not dpkg_occupe(), delai, "dpkg a fini d'installer", pas=0.5)


def nom_de_fichier(texte):
    return re.sub(r"[^\w.-]+", "_", texte)


def racine_projet():
    return Path(__file__).resolve().parents[2]


def env_sans_session():
    """This process's environment without anything that would lead a program to the user's own
    session (display, bus, runtime folder, Qt's settings)."""
    return {k: v for k, v in os.environ.items()
            if not k.startswith(("QT_", "WAYLAND_", "DBUS_", "XDG_", "AT_SPI", "DISPLAY",
                                 "XAUTHORITY"))}


def env_de_session(temp, runtime, **autres):
    """A desktop session's clients' environment (with `autres`): nothing of the user's own
    session, folders of the case's own under `temp` and the runtime folder `runtime`, C.UTF-8,
    the accessibility bus on."""
    return dict(
        env_sans_session(),
        XDG_RUNTIME_DIR=str(runtime),
        XDG_CONFIG_HOME=str(temp / "config"),
        # What the program keeps of a portal's grant stays in the case's folder.
        XDG_STATE_HOME=str(temp / "etat"),
        # quilby --personnel reads the user's dictionary there, never the machine's user's.
        XDG_DATA_HOME=str(temp / "donnees"),
        LANG="C.UTF-8",
        LC_ALL="C.UTF-8",
        NO_AT_BRIDGE="0",
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
        **autres)
