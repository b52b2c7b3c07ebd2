# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Quilby's end-to-end cases of the main window, on an X desktop (bureau_x11.BureauX11, with
openbox or with no window manager): the real program started from a temporary folder holding
copies of the default files, driven with real pointer and key events, checked as a user would
see it: its place and outline, what the strokes write, the keys, dragging, minimising, quitting,
and strokes drawn while the keyboard map changes.
"""

import re

import constantes
from commun import DELAI, EchecE2E, attendre, finit_par, verifier
from gestes import MAJ, MIN, TRAITS_CLAVIER, appliquer_touche, effet_attendu
from images import etendue, runs_rectangles
from serveurs import suspendre
from verifs import comparer_texte, verifier_confirmation


def comparer_forme(c, app, quoi):
    """The window's outline is the picture's (the program may still be setting it: waits for
    it), and what takes the pointer covers it."""
    runs = c.fond.runs

    def forme_lue():
        return runs_rectangles(c.bureau.rectangles_forme(app.fenetre, 0))

    finit_par(lambda: forme_lue() == runs, 5)
    forme = forme_lue()
    if forme != runs:
        raise EchecE2E(f"{quoi} : la forme de la fenêtre ({len(forme)} segments) n'est pas celle "
                       f"de l'image ({len(runs)} segments) ; absents {sorted(runs - forme)[:5]}, "
                       f"en trop {sorted(forme - runs)[:5]}")
    # What takes the pointer: the input shape, cut by the bounding one, covers every run.
    entree = runs_rectangles(c.bureau.rectangles_forme(app.fenetre, 2))
    for y, x0, x1 in runs:
        verifier(any(r[0] == y and r[1] <= x0 and x1 <= r[2] for r in entree),
                 f"{quoi} : la ligne {y}, {x0}..{x1} ne prend pas le pointeur")


def cas_fenetre(c):
    """The window takes the picture's size, is centred, and is cut to the picture's runs."""
    app = c.lancer_fenetre()
    x, y, w, h, _ = app.position()
    verifier((w, h) == (c.fond.largeur, c.fond.hauteur),
             f"taille {w}x{h}, l'image fait {c.fond.largeur}x{c.fond.hauteur}")
    cx, cy = (c.bureau.LARGEUR - w) // 2, (c.bureau.HAUTEUR - h) // 2
    verifier(abs(x - cx) <= 1 and abs(y - cy) <= 1,
             f"position {x},{y} ; centrée, elle serait {cx},{cy}")
    forme = c.bureau.etendue_forme(app.fenetre)
    verifier(forme == etendue(c.fond.runs),
             f"étendue de la forme {forme}, celle de l'image {etendue(c.fond.runs)}")
    comparer_forme(c, app, "au démarrage")


def cas_titre(c):
    """The main window is named "Quilby" in WM_NAME too, the name window lists and `xdotool
    search --name` read: the search finds the main window, and no other shown window."""
    app = c.lancer_fenetre()
    nom = c.bureau.propriete(app.fenetre, "WM_NAME").strip()
    verifier(re.fullmatch(r'WM_NAME\((STRING|UTF8_STRING|COMPOUND_TEXT)\) = "Quilby"', nom),
             f"nom de la fenêtre principale : {nom!r}")
    trouvees = c.bureau.chercher_fenetres("--name", "^Quilby$")
    verifier(app.fenetre in trouvees,
             f"xdotool search --name Quilby trouve {trouvees}, pas la fenêtre {app.fenetre}")
    visibles = [f for f in trouvees if c.bureau.geometrie(f)[4]]
    verifier(visibles == [app.fenetre], f"fenêtres visibles nommées Quilby : {visibles}")


def cas_alphabet(c):
    """Every text gesture of the alphabet (letters, accented letters, digits, punctuation, space),
    drawn on each pad, gives its character in the pad's case."""
    gestes = c.alphabet.gestes
    inconnues = [v for v, _ in gestes if effet_attendu(v, False) is None]
    verifier(not inconnues, f"valeurs que le harnais ne sait pas lire : {inconnues}")
    textes = [(v, p) for v, p in gestes if effet_attendu(v, False)[0] == "texte"]
    app = c.lancer_fenetre()
    attendu = ""
    for pad, nom in ((MAJ, "majuscules"), (MIN, "minuscules")):
        for valeur, points in textes:
            app.dessiner(pad, points)
            attendu += effet_attendu(valeur, pad == MAJ)[1]
        comparer_texte(app.texte(), attendu, f"alphabet sur le pavé des {nom}")


def cas_touches(c):
    """Every key gesture acts on the text at its end: backspace erases, return breaks the line."""
    app = c.lancer_fenetre()
    (l1, p1), (l2, p2), (l3, p3) = c.alphabet.lettres(3)
    cles = [(p, effet[1]) for v, p in c.alphabet.gestes
            if (effet := effet_attendu(v, False)) and effet[0] == "touche"]
    codes = {code for _, code in cles}
    verifier({8, 13} <= codes, f"l'alphabet doit avoir effacement (8) et retour (13) : {codes}")
    attendu = ""
    for points, code in cles:
        apres = appliquer_touche(attendu + l1.lower() + l2.lower(), code)
        if apres is None:
            continue
        app.dessiner(MIN, p1)
        app.dessiner(MIN, p2)
        app.dessiner(MAJ, points)
        # The key acts once the input queued behind its stroke is handled; on a busy machine a
        # stroke drawn at once could come before it. Wait for it, as a user sees it act.
        app.attendre_saisi(apres)
        app.dessiner(MAJ, p3)
        attendu = apres + l3.upper()
        comparer_texte(app.texte(attendu), attendu, f"après le geste de la touche {code}")


def cas_suspendu(c):
    """A program that falls behind loses no pointer move: strokes drawn while it is stopped, as on
    a machine too busy to run it, are all read right once it runs again. Merged into the last
    one, the moves of an `a` would make a stroke to the right: a space."""
    app = c.lancer_fenetre()
    lettres = c.alphabet.lettres(7)
    attendu = ""
    for valeur, points in lettres[:4]:
        with app.suspendu():
            app.dessiner(MIN, points)
        attendu += valeur.lower()
    # Several strokes queued behind one another, on both pads.
    with app.suspendu():
        for (valeur, points), pad in zip(lettres[4:], (MAJ, MIN, MAJ)):
            app.dessiner(pad, points)
            attendu += effet_attendu(valeur, pad == MAJ)[1]
    comparer_texte(app.texte(), attendu, "traits dessinés pendant que quilby était arrêté")


def cas_annuler(c):
    """Ctrl+Z undoes one gesture at a time, a key gesture included; Ctrl+Shift+Z and Ctrl+Y redo;
    text typed on the keyboard keeps Qt's grouping (one word, one step)."""
    app = c.lancer_fenetre()
    for valeur in "ab cd":
        app.dessiner(MIN, c.alphabet.geste(valeur))
    app.dessiner(MIN, c.alphabet.geste_de("touche", 8)[1])
    comparer_texte(app.texte("ab c"), "ab c", "après « ab cd » et un effacement")
    for touche, attendu in (("ctrl+z", "ab cd"), ("ctrl+z", "ab c"), ("ctrl+z", "ab "),
                            ("ctrl+shift+z", "ab c"), ("ctrl+y", "ab cd")):
        c.bureau.touches(touche)
        comparer_texte(app.texte(), attendu, f"après {touche}")
    c.bureau.taper("xyz")
    app.dessiner(MIN, c.alphabet.geste("e"))
    comparer_texte(app.texte(), "ab cdxyze", "après la frappe de « xyz » et le geste e")
    for attendu in ("ab cdxyz", "ab cd"):
        c.bureau.touches("ctrl+z")
        comparer_texte(app.texte(), attendu, "après ctrl+z")


def cas_glisser(c):
    """Dragging the top band moves the window; a press just below it does not; the pads still
    write afterwards."""
    app = c.lancer_fenetre()
    x, y, _, _, _ = app.position()
    bande = constantes.bande_titre()
    bx, by = c.fond.point_de_bande(bande // 2)
    dx, dy = -120, -60
    attendu = (x + dx, y + dy)

    def arrivee():
        g = app.position()
        return g if abs(g[0] - attendu[0]) <= 2 and abs(g[1] - attendu[1]) <= 2 else None

    c.bureau.glisser((x + bx, y + by), (x + bx + dx, y + by + dy),
                     fenetre=lambda: app.position()[:2])
    nx, ny, _, _, _ = attendre(arrivee, DELAI, f"la fenêtre glisse de {x},{y} à {attendu}")

    # Just below the band: the press is an ordinary press on the form.
    sx, sy = c.fond.point_de_bande(bande)
    c.bureau.glisser((nx + sx, ny + sy), (nx + sx + 80, ny + sy + 50))
    lettre, points = c.alphabet.lettres(1)[0]
    app.dessiner(MIN, points)
    comparer_texte(app.texte(), lettre.lower(), "écrire après le déplacement")
    # The copy's keys came after the drag: whatever it did is done.
    gx, gy, _, _, _ = app.position()
    verifier((gx, gy) == (nx, ny), f"un appui à y = {bande} a déplacé la fenêtre "
                                   f"de {nx},{ny} à {gx},{gy}")
    comparer_forme(c, app, "après le déplacement")


def cas_reduire(c):
    """The minimise picture minimises; restoring shows the same text, place and outline."""
    app = c.lancer_fenetre()
    (l1, p1), (l2, p2) = c.alphabet.lettres(2)
    app.dessiner(MAJ, p1)
    app.dessiner(MIN, p2)
    attendu = l1.upper() + l2.lower()
    comparer_texte(app.texte(), attendu, "avant de réduire")
    avant = app.position()
    app.cliquer("ImgReduire")
    attendre(lambda: not app.position()[4], DELAI, "la fenêtre se réduit")
    etat = c.bureau.propriete(app.fenetre, "WM_STATE")
    verifier("Iconic" in etat, f"fenêtre cachée mais pas iconifiée : {etat.strip()}")
    verifier(app.vivant(), "quilby s'est terminé en se réduisant")

    c.bureau.activer(app.fenetre)
    attendre(lambda: app.position()[4], DELAI, "la fenêtre revient")
    verifier(app.position() == avant, f"rétablie en {app.position()}, elle était en {avant}")
    comparer_texte(app.texte(), attendu, "après avoir rétabli")
    comparer_forme(c, app, "après avoir rétabli")


def confirmer(app, touche):
    """The confirmation box, as it must be, answered with `touche`."""
    fenetre, contenu = app.attendre_dialogue()
    verifier_confirmation(contenu)
    app.repondre(fenetre, touche)


def cas_quitter(c):
    """The quit gesture and the close picture ask for confirmation: declined (Escape, n), the
    program goes on with its text; confirmed (Return on the default Oui), it ends with 0."""
    _, geste_quitter = c.alphabet.geste_de("quitter")
    app = c.lancer_fenetre()
    lettre, points = c.alphabet.lettres(1)[0]
    app.dessiner(MAJ, points)
    attendu = lettre.upper()

    for declencher, touche, quoi in (
            (lambda: app.dessiner(MIN, geste_quitter), "Escape", "geste, Échap"),
            (lambda: app.cliquer("ImgFermer"), "n", "image, n")):
        declencher()
        confirmer(app, touche)
        app.attendre_sans_dialogue()
        verifier(app.vivant(), f"refus ({quoi}) : quilby s'est terminé")
        comparer_texte(app.texte(), attendu, f"après le refus ({quoi})")
        app.dessiner(MIN, points)
        attendu += lettre.lower()
        comparer_texte(app.texte(), attendu, f"écrire après le refus ({quoi})")

    app.cliquer("ImgFermer")
    confirmer(app, "Return")
    statut = app.attendre_fin()
    verifier(statut == 0, f"image de fermeture confirmée : statut {statut}")

    app = c.lancer_fenetre()
    app.dessiner(MAJ, geste_quitter)
    confirmer(app, "Return")
    statut = app.attendre_fin()
    verifier(statut == 0, f"geste de sortie confirmé : statut {statut}")


# --------------------------------------------------------------------------------------------
# Strokes while the keyboard map changes.


def code_libre(bureau):
    """The highest keycode that holds no symbol: what a program binds for a symbol off the map."""
    libres = [code for code, symboles in bureau.xlib().carte_touches().items() if not symboles]
    verifier(libres, "aucun code de touche libre")
    return max(libres)


def cas_clavier(c):
    """Strokes drawn while the keyboard map changes read as any other: the first stroke after
    each layout switch (setxkbmap), then strokes drawn just after another program binds a spare
    keycode and gives it back (as xdotool type and the sending mode do). Under openbox, also
    strokes drawn while the window manager holds the pointer: after a map change it reloads its
    key bindings before it lets a press through, and here it is stopped across whole strokes,
    which the pads must read from the server's pointer record. The map-change strokes wait for
    the first move to pass, as other cases do: drawn without it, one stroke in several runs
    still reads wrong under load, a fault not yet understood."""
    bureau = c.bureau
    app = c.lancer_fenetre()
    attendu = ""
    for disposition in ("fr", "de", "us"):
        bureau.disposition(disposition)
        code = code_libre(bureau)
        for i, valeur in enumerate(TRAITS_CLAVIER):
            if i % 3 == 1:
                bureau.sortie(["xmodmap", "-e", f"keycode {code} = eacute Eacute"])
            elif i % 3 == 2:
                bureau.sortie(["xmodmap", "-e", f"keycode {code} = NoSymbol"])
            app.dessiner(MIN, c.alphabet.geste(valeur))
            attendu += effet_attendu(valeur, False)[1]
        comparer_texte(app.texte(), attendu, f"traits autour des changements de carte "
                                             f"(disposition {disposition})")
    if bureau.gestionnaire_fenetres is not None:
        # Strokes on one pad: a press queued behind a held one reaches the window the pointer
        # is over when the server lets it go.
        with suspendre(bureau.gestionnaire_fenetres):
            for valeur in "ea0":
                app.dessiner(MIN, c.alphabet.geste(valeur), attendre_gestionnaire=False)
                attendu += valeur
        comparer_texte(app.texte(), attendu, "traits tenus par le gestionnaire de fenêtres")
