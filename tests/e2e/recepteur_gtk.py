#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""A receiver of the sending tests on GNOME: a GTK 4 window with a text view, standing for the
user's application, native Wayland. It reports on standard output, one JSON line each, flushed at
once: {"t": steady clock in nanoseconds, "texte": the whole text, "actif": whether the window is
the active one (has the keyboard focus), "enfoncees": how many keys are held down, "repetes": how
many presses came for a key already held (the repeat of a key left down)}, at each change of any;
the first line says the window is shown. Its argument is the application id."""

import json
import sys
import time

import gi

gi.require_version("Gtk", "4.0")
from gi.repository import Gtk  # noqa: E402


def main():
    ident = sys.argv[1] if len(sys.argv) > 1 else "io.github.quilby.RecepteurGtk"
    app = Gtk.Application(application_id=ident)

    def activer(app):
        fenetre = Gtk.ApplicationWindow(application=app, title="Récepteur GTK")
        fenetre.set_default_size(300, 120)
        vue = Gtk.TextView()
        tampon = vue.get_buffer()
        fenetre.set_child(vue)
        dernier = [None]
        enfoncees = set()
        repetes = [0]

        def signaler(*_):
            texte = tampon.get_text(tampon.get_start_iter(), tampon.get_end_iter(), False)
            etat = (texte, fenetre.is_active(), len(enfoncees), repetes[0])
            if etat == dernier[0]:
                return
            dernier[0] = etat
            sys.stdout.write(json.dumps({"t": time.monotonic_ns(), "texte": texte,
                                         "actif": etat[1], "enfoncees": etat[2],
                                         "repetes": etat[3]}) + "\n")
            sys.stdout.flush()

        def appui(controleur, symbole, code, etat):
            if code in enfoncees:
                repetes[0] += 1
            enfoncees.add(code)
            signaler()
            return False

        def relachement(controleur, symbole, code, etat):
            enfoncees.discard(code)
            signaler()

        # Ahead of the text view: every key the window receives, repeats too.
        touches = Gtk.EventControllerKey()
        touches.set_propagation_phase(Gtk.PropagationPhase.CAPTURE)
        touches.connect("key-pressed", appui)
        touches.connect("key-released", relachement)
        fenetre.add_controller(touches)
        tampon.connect("changed", signaler)
        fenetre.connect("notify::is-active", signaler)
        fenetre.present()
        vue.grab_focus()
        signaler()

    app.connect("activate", activer)
    return app.run([])


if __name__ == "__main__":
    sys.exit(main())
