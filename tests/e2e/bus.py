# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Our own connection to a session's D-Bus bus, through Gio: calls, properties, and who owns a
name."""


class ConnexionBus:
    """A connection to the bus at `adresse`, opened at the first call."""

    def __init__(self, adresse):
        self.adresse = adresse
        self._connexion = None

    def connexion(self):
        from gi.repository import Gio

        if self._connexion is None:
            self._connexion = Gio.DBusConnection.new_for_address_sync(
                self.adresse,
                Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
                Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        return self._connexion

    def fermer(self):
        if self._connexion is not None:
            self._connexion.close_sync(None)
            self._connexion = None

    def appeler(self, service, chemin, interface, methode, signature=None, arguments=None,
                retour=None, delai=10000):
        """Calls `methode` and waits for its answer, unpacked (None when it returns nothing)."""
        from gi.repository import GLib

        r = self.connexion().call_sync(service, chemin, interface, methode,
                                       GLib.Variant(signature, arguments) if signature else None,
                                       GLib.VariantType(retour) if retour else None, 0, delai,
                                       None)
        return r.unpack() if r is not None else None

    def envoyer(self, service, chemin, interface, methode, signature, arguments):
        """Calls `methode` without waiting for its answer; calls on one connection are handled
        in the order sent, so the next call waited for comes after it."""
        from gi.repository import GLib

        self.connexion().call(service, chemin, interface, methode,
                              GLib.Variant(signature, arguments), None, 0, -1, None, None)

    def propriete(self, service, chemin, interface, nom):
        return self.appeler(service, chemin, "org.freedesktop.DBus.Properties", "Get", "(ss)",
                            (interface, nom), "(v)")[0]

    def proprietaire(self, nom):
        """The process id of the bus name's owner, or None while it has none."""
        from gi.repository import GLib

        try:
            return self.appeler("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                "org.freedesktop.DBus", "GetConnectionUnixProcessID", "(s)",
                                (nom,), "(u)")[0]
        except GLib.Error:
            return None


def variant(signature, valeur):
    from gi.repository import GLib

    return GLib.Variant(signature, valeur)
