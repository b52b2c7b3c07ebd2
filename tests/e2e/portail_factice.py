#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""A stand-in for the desktop portal's remote desktop interface, for the sending tests.

It takes the name org.freedesktop.portal.Desktop on the session bus it is given (a private one),
serves org.freedesktop.portal.RemoteDesktop on /org/freedesktop/portal/desktop as the portal does
(each request answered by the Response signal of its request object, after the method's reply;
a session object with Close and the Closed signal) and writes every call it receives to a journal,
one JSON object per line: {"appel": method, "arguments": [...]}. Once it owns the name it writes
one line on the descriptor given by --annonce.

How it answers is set on its command line: whether it has the remote desktop interface at all,
its version (1, as Debian 12's portal, unless told), which device types it offers, what Start
answers, with the restore token it gives when asked to remember the grant (a restore token
offered that is not a UUID is refused with an error, as GNOME's portal refuses it),
(0 granted, 1 refused by the user, 2 ended), Start's answer held back until a file exists (the
user taking time over the permission prompt), the session closed after some keys, key calls left
unanswered from some point on (a desktop that stops answering).

With --desordre it handles key calls as the real portal does, on threads of its own: each call
held is passed on after a delay of its own, so calls that arrive close together are passed on, and
answered, in any order. A key call is written to the journal when it is passed on, with "en_vol":
how many key calls were already held when it arrived.
"""

import argparse
import uuid
import json
import os
import random
import sys
from pathlib import Path

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

NOM = "org.freedesktop.portal.Desktop"
CHEMIN = "/org/freedesktop/portal/desktop"

INTERFACES = """
<node>
  <interface name="org.freedesktop.portal.RemoteDesktop">
    <method name="CreateSession">
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <method name="SelectDevices">
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <method name="Start">
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <method name="NotifyKeyboardKeysym">
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="i" name="keysym" direction="in"/>
      <arg type="u" name="state" direction="in"/>
    </method>
    <property name="AvailableDeviceTypes" type="u" access="read"/>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.portal.Session">
    <method name="Close"/>
    <signal name="Closed">
      <arg type="a{sv}" name="details"/>
    </signal>
  </interface>
  <interface name="org.freedesktop.portal.Request">
    <signal name="Response">
      <arg type="u" name="response"/>
      <arg type="a{sv}" name="results"/>
    </signal>
  </interface>
</node>
"""


class Portail:
    def __init__(self, args, bus):
        self.args = args
        self.bus = bus
        self.journal = open(args.journal, "a", encoding="utf-8")
        self.infos = Gio.DBusNodeInfo.new_for_xml(INTERFACES)
        self.session = None
        self.persistance = 0
        self.touches = 0
        self.en_vol = 0  # key calls held, not yet passed on
        self.muettes = []
        self.hasard = random.Random(args.graine)
        if not args.sans_bureau:
            bus.register_object(CHEMIN,
                                self.infos.lookup_interface("org.freedesktop.portal.RemoteDesktop"),
                                self.appel, self.propriete, None)

    def noter(self, appel, arguments, **autres):
        self.journal.write(json.dumps({"appel": appel, "arguments": arguments, **autres}) + "\n")
        self.journal.flush()

    def propriete(self, bus, emetteur, chemin, interface, nom):
        self.noter("Get", [interface, nom])
        if nom == "AvailableDeviceTypes":
            return GLib.Variant("u", self.args.types)
        if nom == "version":
            return GLib.Variant("u", self.args.version)
        return None

    def demande(self, emetteur, options):
        jeton = options.get("handle_token", "t")
        return f"{CHEMIN}/request/{emetteur[1:].replace('.', '_')}/{jeton}"

    def repondre(self, chemin, code, resultats, emetteur):
        """Response, after the method's reply, as the portal sends it."""
        def envoyer():
            self.bus.emit_signal(emetteur, chemin, "org.freedesktop.portal.Request", "Response",
                                 GLib.Variant("(ua{sv})", (code, resultats)))
            return False

        GLib.idle_add(envoyer)

    def appel(self, bus, emetteur, chemin, interface, methode, parametres, invocation):
        arguments = parametres.unpack()
        if interface == "org.freedesktop.portal.Session":
            self.noter("Session.Close", [chemin])
            invocation.return_value(None)
            return
        if methode == "NotifyKeyboardKeysym":
            self.touche(emetteur, list(arguments), invocation)
            return
        self.noter(methode, list(arguments))
        if methode == "CreateSession":
            options = arguments[0]
            demande = self.demande(emetteur, options)
            jeton = options.get("session_handle_token", "s")
            self.session = f"{CHEMIN}/session/{emetteur[1:].replace('.', '_')}/{jeton}"
            bus.register_object(self.session,
                                self.infos.lookup_interface("org.freedesktop.portal.Session"),
                                self.appel, None, None)
            invocation.return_value(GLib.Variant("(o)", (demande,)))
            self.repondre(demande, 0, {"session_handle": GLib.Variant("s", self.session)},
                          emetteur)
        elif methode == "SelectDevices":
            jeton = arguments[1].get("restore_token")
            if jeton is not None and self.args.version >= 2 and not est_uuid(jeton):
                invocation.return_dbus_error("org.freedesktop.DBus.Error.InvalidArgs",
                                             "Restore token is not a valid UUID string")
                return
            self.persistance = arguments[1].get("persist_mode", 0)
            demande = self.demande(emetteur, arguments[1])
            invocation.return_value(GLib.Variant("(o)", (demande,)))
            self.repondre(demande, 0, {}, emetteur)
        elif methode == "Start":
            demande = self.demande(emetteur, arguments[2])
            invocation.return_value(GLib.Variant("(o)", (demande,)))
            resultats = {"devices": GLib.Variant("u", self.args.accordes)} if self.args.start == 0 else {}
            if resultats and self.args.jeton and self.persistance and self.args.version >= 2:
                resultats["restore_token"] = GLib.Variant("s", self.args.jeton)

            def decider():
                if self.args.attendre and not Path(self.args.attendre).exists():
                    return True
                self.repondre(demande, self.args.start, resultats, emetteur)
                return False

            GLib.timeout_add(20, decider)
        else:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", methode)

    def touche(self, emetteur, arguments, invocation):
        self.touches += 1
        if self.args.muet_apres and self.touches > self.args.muet_apres:
            self.noter("NotifyKeyboardKeysym", arguments, sans_reponse=True)
            self.muettes.append(invocation)  # never answered, never freed
            return
        en_vol = self.en_vol
        self.en_vol += 1
        numero = self.touches

        def passer():
            self.en_vol -= 1
            self.noter("NotifyKeyboardKeysym", arguments, en_vol=en_vol)
            if arguments[0] != self.session:
                invocation.return_dbus_error("org.freedesktop.DBus.Error.AccessDenied",
                                             "session inconnue")
                return False
            invocation.return_value(None)
            if self.args.fermer_apres and numero == self.args.fermer_apres:
                self.bus.emit_signal(emetteur, self.session, "org.freedesktop.portal.Session",
                                     "Closed", GLib.Variant("(a{sv})", ({},)))
            return False

        if self.args.desordre:
            GLib.timeout_add(self.hasard.randint(0, 40), passer)
        else:
            passer()


def est_uuid(texte):
    try:
        uuid.UUID(texte)
        return True
    except ValueError:
        return False


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--adresse", required=True, help="the session bus to serve on")
    p.add_argument("--journal", required=True)
    p.add_argument("--annonce", type=int, required=True, help="descriptor told when ready")
    p.add_argument("--types", type=int, default=3, help="AvailableDeviceTypes")
    p.add_argument("--start", type=int, default=0, help="Start's response code")
    p.add_argument("--accordes", type=int, default=1, help="devices granted by Start")
    p.add_argument("--attendre", help="Start answers once this file exists")
    p.add_argument("--version", type=int, default=1,
                   help="the interface's version: 2 remembers grants (persist_mode)")
    p.add_argument("--jeton", help="the restore token Start gives when asked to remember")
    p.add_argument("--sans-bureau", action="store_true",
                   help="a portal without the remote desktop interface")
    p.add_argument("--fermer-apres", type=int, default=0,
                   help="closes the session after this many key notifications")
    p.add_argument("--muet-apres", type=int, default=0,
                   help="leaves every key call after this many unanswered")
    p.add_argument("--desordre", action="store_true",
                   help="passes key calls on after a delay of their own, in any order")
    p.add_argument("--graine", type=int, default=17, help="seed of those delays")
    args = p.parse_args()

    bus = Gio.DBusConnection.new_for_address_sync(
        args.adresse,
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)
    portail = Portail(args, bus)
    boucle = GLib.MainLoop()

    def nom_pris(*_):
        os.write(args.annonce, b"pret\n")
        os.close(args.annonce)

    Gio.bus_own_name_on_connection(bus, NOM, Gio.BusNameOwnerFlags.NONE, nom_pris,
                                   lambda *_: boucle.quit())
    bus.connect("closed", lambda *_: boucle.quit())
    boucle.run()
    portail.journal.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
