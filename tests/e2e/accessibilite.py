# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The accessibility bus (AT-SPI): what a program's text area holds, what its boxes say and
which buttons they have, where its parts lie; the only way to read a Qt message box from
outside."""

import os

from commun import EchecE2E

# The roles the harness looks for, by their value in AT-SPI's enumeration. Their names change
# between releases: Debian 13's AT-SPI calls Debian 12's "push button" "button", and its
# PUSH_BUTTON is another name of BUTTON, of the same value.
ROLES = ("PUSH_BUTTON", "CHECK_BOX", "TOGGLE_BUTTON", "SWITCH", "LABEL", "TEXT", "FRAME",
         "DIALOG", "ALERT", "IMAGE", "ICON")


def role_de(objet):
    """The accessible object's role among ROLES, written "push-button", "check-box"...; None
    for any other."""
    from gi.repository import Atspi

    role = objet.get_role()
    for nom in ROLES:
        if hasattr(Atspi.Role, nom) and role == getattr(Atspi.Role, nom):
            return nom.lower().replace("_", "-")
    return None


def descendants(objet):
    """Every accessible object below `objet`, depth first."""
    for i in range(objet.get_child_count()):
        enfant = objet.get_child_at_index(i)
        if enfant is not None:
            yield enfant
            yield from descendants(enfant)


class Accessibilite:
    """The accessibility bus of the session bus in `env`, which this process joins (the library
    holds one bus a process)."""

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

    def application(self, pid=None, nom=None):
        """The program of process `pid` (or named `nom`) on the bus, read afresh; or None."""
        bureau = self.Atspi.get_desktop(0)
        bureau.clear_cache()
        for i in range(bureau.get_child_count()):
            app = bureau.get_child_at_index(i)
            if app is not None and (app.get_process_id() == pid if nom is None
                                    else app.get_name() == nom):
                app.set_cache_mask(self.Atspi.Cache.NONE)
                return app
        return None

    def chercher(self, pid, condition, racine=None):
        """The program's accessible objects (below `racine`, when given) for which `condition`
        holds; none while its tree is being rebuilt (a window shown again) or an object vanishes
        mid-walk, so that callers polling simply try again."""
        from gi.repository import GLib

        try:
            racine = racine or self.application(pid)
            return [] if racine is None else [o for o in descendants(racine) if condition(o)]
        except GLib.Error:
            return []

    def objets(self, pid, role):
        return self.chercher(pid, lambda o: role_de(o) == role)

    def premier(self, pid, condition, racine=None):
        """The first object `chercher` finds, or None."""
        return next(iter(self.chercher(pid, condition, racine)), None)

    def visible(self, objet):
        return objet.get_state_set().contains(self.Atspi.StateType.SHOWING)

    def libelles(self, pid, debut="", fin=""):
        """The names of the program's shown labels that begin with `debut` and end with `fin`."""
        def voulu(o):
            nom = o.get_name() or ""
            return (role_de(o) == "label" and nom.startswith(debut) and nom.endswith(fin)
                    and self.visible(o))

        return [o.get_name() for o in self.chercher(pid, voulu)]

    def etendue(self, objet, repere="SCREEN"):
        """(x, y, width, height) of an object, on the screen or in its window ("WINDOW")."""
        r = self.Atspi.Component.get_extents(objet, getattr(self.Atspi.CoordType, repere))
        return r.x, r.y, r.width, r.height

    def texte_saisi(self, pid):
        """The text of the program's text area, lines ending in \\n; None while it cannot be
        read. Read at once over the bus, it can be ahead of input the program has not handled
        yet."""
        zones = self.objets(pid, "text")
        if len(zones) != 1:
            return None
        try:
            return self.Atspi.Text.get_text(zones[0], 0, -1).replace("\u2029", "\n")
        except Exception:
            return None

    def zone_a_le_focus(self, pid):
        zones = self.objets(pid, "text")
        return len(zones) == 1 and zones[0].get_state_set().contains(
            self.Atspi.StateType.FOCUSED)

    def presser(self, pid, nom):
        """Presses the shown button called `nom`."""
        for bouton in self.objets(pid, "push-button"):
            if bouton.get_name().replace("&", "") == nom and self.visible(bouton):
                self.Atspi.Action.do_action(bouton, 0)
                return
        raise EchecE2E(f"pas de bouton {nom!r} affiché")

    def dialogues(self, pid):
        """Shown dialogs of the program: list of dicts titre, textes, boutons, icone."""
        from gi.repository import GLib

        app = self.application(pid)
        if app is None:
            return []
        trouves = []
        for i in range(app.get_child_count()):
            # A box that closes while it is read vanishes from the bus mid-walk: it is gone.
            try:
                fenetre = app.get_child_at_index(i)
                if (fenetre is None or role_de(fenetre) not in ("alert", "dialog")
                        or not self.visible(fenetre)):
                    continue
                d = {"titre": fenetre.get_name(), "textes": [], "boutons": [], "icone": False}
                self._lire_dialogue(fenetre, d)
            except GLib.Error:
                continue
            trouves.append(d)
        return trouves

    def _lire_dialogue(self, objet, d):
        for i in range(objet.get_child_count()):
            enfant = objet.get_child_at_index(i)
            if enfant is None or not self.visible(enfant):
                continue
            role = role_de(enfant)
            if role == "label" and enfant.get_name():
                d["textes"].append(enfant.get_name())
            elif role == "push-button":
                d["boutons"].append(enfant.get_name())
            elif role in ("image", "icon") or (role == "label" and not enfant.get_name()):
                d["icone"] = True
            self._lire_dialogue(enfant, d)
