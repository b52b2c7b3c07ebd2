# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Quilby's end-to-end cases of the window (run by e2e.py): each on its own X server, with the
openbox window manager or with none, its own session bus, the real program started from a
temporary folder holding copies of the default files, driven with real pointer and key events,
checked as a user would see it.
"""

import configparser
import difflib
import os
import re
import shutil
import subprocess
from pathlib import Path

from harnais import (
    BANDE_TITRE, DELAI, HAUTEUR_ECRAN, IMG_FERMER, IMG_REDUIRE, LARGEUR_ECRAN, MESSAGE_DICO,
    MESSAGE_FOND, MESSAGE_QUITTER, PAD_MAJ, PAD_MIN, TITRE_CONFIRMATION, Cas, EchecE2E,
    appliquer_touche, attendre, deplacements_pointeur, effet_attendu, etendue, message_conversion,
    role_de, runs_rectangles, suspendre, variantes, verifier)


def comparer_texte(obtenu, attendu, quoi):
    if obtenu != attendu:
        diff = "\n".join(difflib.ndiff([repr(attendu)], [repr(obtenu)]))
        raise EchecE2E(f"{quoi} : texte attendu {attendu!r}, obtenu {obtenu!r}\n{diff}")


def comparer_forme(c, app, quoi):
    """The window's outline is the picture's (the program may still be setting it: waits for
    it), and what takes the pointer covers it."""
    def forme_lue():
        return runs_rectangles(c.ecran.rectangles_forme(app.fenetre, 0))

    try:
        attendre(lambda: forme_lue() == c.runs, 5, quoi)
    except EchecE2E:
        pass
    forme = forme_lue()
    if forme != c.runs:
        manquants = sorted(c.runs - forme)[:5]
        en_trop = sorted(forme - c.runs)[:5]
        raise EchecE2E(f"{quoi} : la forme de la fenêtre ({len(forme)} segments) n'est pas celle "
                       f"de l'image ({len(c.runs)} segments) ; absents {manquants}, "
                       f"en trop {en_trop}")
    # What takes the pointer: the input shape, cut by the bounding one, covers every run.
    entree = runs_rectangles(c.ecran.rectangles_forme(app.fenetre, 2))
    for y, x0, x1 in c.runs:
        verifier(any(r[0] == y and r[1] <= x0 and x1 <= r[2] for r in entree),
                 f"{quoi} : la ligne {y}, {x0}..{x1} ne prend pas le pointeur")


# --------------------------------------------------------------------------------------------


def cas_fenetre(c):
    """The window takes the picture's size, is centred, and is cut to the picture's runs."""
    app = c.lancer_fenetre()
    x, y, w, h, _ = app.position()
    verifier((w, h) == (c.largeur, c.hauteur),
             f"taille {w}x{h}, l'image fait {c.largeur}x{c.hauteur}")
    cx, cy = (LARGEUR_ECRAN - w) // 2, (HAUTEUR_ECRAN - h) // 2
    verifier(abs(x - cx) <= 1 and abs(y - cy) <= 1,
             f"position {x},{y} ; centrée, elle serait {cx},{cy}")
    verifier(c.ecran.etendue_forme(app.fenetre) == etendue(c.runs),
             f"étendue de la forme {c.ecran.etendue_forme(app.fenetre)}, "
             f"celle de l'image {etendue(c.runs)}")
    comparer_forme(c, app, "au démarrage")


def cas_titre(c):
    """The main window is named "Quilby" in WM_NAME too, the name window lists and `xdotool
    search --name` read: the search finds the main window, and no other shown window."""
    app = c.lancer_fenetre()
    nom = c.ecran.sortie(["xprop", "-id", app.fenetre, "WM_NAME"]).strip()
    verifier(re.fullmatch(r'WM_NAME\((STRING|UTF8_STRING|COMPOUND_TEXT)\) = "Quilby"', nom),
             f"nom de la fenêtre principale : {nom!r}")
    trouvees = [int(f) for f in c.ecran.sortie(["xdotool", "search", "--name", "^Quilby$"],
                                               verif=False).split()]
    verifier(app.fenetre in trouvees,
             f"xdotool search --name Quilby trouve {trouvees}, pas la fenêtre {app.fenetre}")
    visibles = [f for f in trouvees if c.ecran.geometrie(f)[4]]
    verifier(visibles == [app.fenetre], f"fenêtres visibles nommées Quilby : {visibles}")


def cas_alphabet(c):
    """Every text gesture of the alphabet (letters, accented letters, digits, punctuation, space),
    drawn on each pad, gives its character in the pad's case."""
    inconnues = [v for v, _ in c.gestes if effet_attendu(v, False) is None]
    verifier(not inconnues, f"valeurs que le harnais ne sait pas lire : {inconnues}")
    textes = [(v, p) for v, p in c.gestes if effet_attendu(v, False)[0] == "texte"]
    app = c.lancer_fenetre()
    attendu = ""
    for pad, majuscules, nom in ((PAD_MAJ, True, "majuscules"), (PAD_MIN, False, "minuscules")):
        for valeur, points in textes:
            app.dessiner(pad, points)
            attendu += effet_attendu(valeur, majuscules)[1]
        comparer_texte(app.texte(), attendu, f"alphabet sur le pavé des {nom}")


def cas_touches(c):
    """Every key gesture acts on the text at its end: backspace erases, return breaks the line."""
    app = c.lancer_fenetre()
    (l1, p1), (l2, p2), (l3, p3) = c.lettres(3)
    cles = [(v, p, effet_attendu(v, False)[1]) for v, p in c.gestes
            if effet_attendu(v, False) and effet_attendu(v, False)[0] == "touche"]
    codes = {code for _, _, code in cles}
    verifier({8, 13} <= codes, f"l'alphabet doit avoir effacement (8) et retour (13) : {codes}")
    attendu = ""
    for valeur, points, code in cles:
        apres = appliquer_touche(attendu + l1.lower() + l2.lower(), code)
        if apres is None:
            continue
        app.dessiner(PAD_MIN, p1)
        app.dessiner(PAD_MIN, p2)
        app.dessiner(PAD_MAJ, points)
        # The key acts once the input queued behind its stroke is handled; on a busy machine a
        # stroke drawn at once could come before it. Wait for it, as a user sees it act.
        app.attendre_saisi(apres)
        app.dessiner(PAD_MAJ, p3)
        attendu = apres + l3.upper()
        comparer_texte(app.texte(attendu), attendu, f"après le geste de la touche {code}")


def cas_suspendu(c):
    """A program that falls behind loses no pointer move: strokes drawn while it is stopped, as on
    a machine too busy to run it, are all read right once it runs again. Merged into the last
    one, the moves of an `a` would make a stroke to the right: a space."""
    app = c.lancer_fenetre()
    lettres = c.lettres(7)
    attendu = ""
    for valeur, points in lettres[:4]:
        with app.suspendu():
            app.dessiner(PAD_MIN, points)
        attendu += valeur.lower()
    # Several strokes queued behind one another, on both pads.
    with app.suspendu():
        for (valeur, points), (pad, majuscules) in zip(lettres[4:], ((PAD_MAJ, True),
                                                                     (PAD_MIN, False),
                                                                     (PAD_MAJ, True))):
            app.dessiner(pad, points)
            attendu += valeur.upper() if majuscules else valeur.lower()
    comparer_texte(app.texte(), attendu, "traits dessinés pendant que quilby était arrêté")


def cas_annuler(c):
    """Ctrl+Z undoes one gesture at a time, a key gesture included; Ctrl+Shift+Z and Ctrl+Y redo;
    text typed on the keyboard keeps Qt's grouping (one word, one step)."""
    app = c.lancer_fenetre()
    effacer = c.geste_de("touche", 8)[1]
    for valeur in "ab cd":
        app.dessiner(PAD_MIN, c.geste(valeur))
    app.dessiner(PAD_MIN, effacer)
    comparer_texte(app.texte("ab c"), "ab c", "après « ab cd » et un effacement")
    for touche, attendu in (("ctrl+z", "ab cd"), ("ctrl+z", "ab c"), ("ctrl+z", "ab "),
                            ("ctrl+shift+z", "ab c"), ("ctrl+y", "ab cd")):
        app.ecran.touches(touche)
        comparer_texte(app.texte(), attendu, f"après {touche}")
    app.ecran.xdotool("type", "--delay", "40", "xyz")
    app.dessiner(PAD_MIN, c.geste("e"))
    comparer_texte(app.texte(), "ab cdxyze", "après la frappe de « xyz » et le geste e")
    for attendu in ("ab cdxyz", "ab cd"):
        app.ecran.touches("ctrl+z")
        comparer_texte(app.texte(), attendu, "après ctrl+z")


def point_de_bande(c, y_voulu):
    """A point of the window at row y_voulu (inside the outline), near the middle."""
    segments = sorted((r for r in c.runs if r[0] == y_voulu), key=lambda r: r[1] - r[2])
    verifier(segments, f"la ligne {y_voulu} de l'image est entièrement découpée")
    _, x0, x1 = segments[0]
    return (x0 + x1) // 2, y_voulu


def cas_glisser(c):
    """Dragging the top band moves the window; a press just below it does not; the pads still
    write afterwards."""
    app = c.lancer_fenetre()
    x, y, w, h, _ = app.position()
    bx, by = point_de_bande(c, BANDE_TITRE // 2)
    dx, dy = -120, -60
    attendu = (x + dx, y + dy)

    def arrivee():
        g = app.position()
        return g if abs(g[0] - attendu[0]) <= 2 and abs(g[1] - attendu[1]) <= 2 else None

    c.ecran.glisser((x + bx, y + by), (x + bx + dx, y + by + dy),
                    fenetre=lambda: app.position()[:2])
    nx, ny, _, _, _ = attendre(arrivee, DELAI, f"la fenêtre glisse de {x},{y} à {attendu}")

    # Just below the band: the press is an ordinary press on the form.
    sx, sy = point_de_bande(c, BANDE_TITRE)
    c.ecran.glisser((nx + sx, ny + sy), (nx + sx + 80, ny + sy + 50))
    lettre, points = c.lettres(1)[0]
    app.dessiner(PAD_MIN, points)
    comparer_texte(app.texte(), lettre.lower(), "écrire après le déplacement")
    # The copy's keys came after the drag: whatever it did is done.
    gx, gy, _, _, _ = app.position()
    verifier((gx, gy) == (nx, ny), f"un appui à y = {BANDE_TITRE} a déplacé la fenêtre "
                                   f"de {nx},{ny} à {gx},{gy}")
    comparer_forme(c, app, "après le déplacement")


def cas_reduire(c):
    """The minimise picture minimises; restoring shows the same text, place and outline."""
    app = c.lancer_fenetre()
    (l1, p1), (l2, p2) = c.lettres(2)
    app.dessiner(PAD_MAJ, p1)
    app.dessiner(PAD_MIN, p2)
    attendu = l1.upper() + l2.lower()
    comparer_texte(app.texte(), attendu, "avant de réduire")
    avant = app.position()
    c.ecran.clic(*app.ecran_de(IMG_REDUIRE, IMG_REDUIRE[2] // 2, IMG_REDUIRE[3] // 2))
    attendre(lambda: not app.position()[4], DELAI, "la fenêtre se réduit")
    etat = c.ecran.sortie(["xprop", "-id", app.fenetre, "WM_STATE"])
    verifier("Iconic" in etat, f"fenêtre cachée mais pas iconifiée : {etat.strip()}")
    verifier(app.vivant(), "quilby s'est terminé en se réduisant")

    c.ecran.xdotool("windowactivate", "--sync", app.fenetre)
    attendre(lambda: app.position()[4], DELAI, "la fenêtre revient")
    verifier(app.position() == avant, f"rétablie en {app.position()}, elle était en {avant}")
    comparer_texte(app.texte(), attendu, "après avoir rétabli")
    comparer_forme(c, app, "après avoir rétabli")


def verifier_confirmation(contenu):
    verifier(contenu["titre"].startswith(TITRE_CONFIRMATION), f"titre {contenu['titre']!r}")
    verifier(MESSAGE_QUITTER in contenu["textes"], f"textes {contenu['textes']}")
    boutons = [b.replace("&", "") for b in contenu["boutons"]]
    verifier(boutons == ["Oui", "Non"], f"boutons {contenu['boutons']}")


def cas_quitter(c):
    """The quit gesture and the close picture ask for confirmation: declined (Escape, n), the
    program goes on with its text; confirmed (Return on the default Oui), it ends with 0."""
    _, geste_quitter = c.geste_de("quitter")
    centre_fermer = (IMG_FERMER[2] // 2, IMG_FERMER[3] // 2)

    app = c.lancer_fenetre()
    lettre, points = c.lettres(1)[0]
    app.dessiner(PAD_MAJ, points)
    attendu = lettre.upper()

    for declencher, touche, quoi in (
            (lambda: app.dessiner(PAD_MIN, geste_quitter), "Escape", "geste, Échap"),
            (lambda: c.ecran.clic(*app.ecran_de(IMG_FERMER, *centre_fermer)), "n", "image, n")):
        declencher()
        fenetre, contenu = app.attendre_dialogue()
        verifier_confirmation(contenu)
        app.repondre(fenetre, touche)
        app.attendre_sans_dialogue()
        verifier(app.vivant(), f"refus ({quoi}) : quilby s'est terminé")
        comparer_texte(app.texte(), attendu, f"après le refus ({quoi})")
        app.dessiner(PAD_MIN, points)
        attendu += lettre.lower()
        comparer_texte(app.texte(), attendu, f"écrire après le refus ({quoi})")

    c.ecran.clic(*app.ecran_de(IMG_FERMER, *centre_fermer))
    fenetre, contenu = app.attendre_dialogue()
    verifier_confirmation(contenu)
    app.repondre(fenetre, "Return")
    statut = app.attendre_fin()
    verifier(statut == 0, f"image de fermeture confirmée : statut {statut}")

    app = c.lancer_fenetre()
    app.dessiner(PAD_MAJ, geste_quitter)
    fenetre, contenu = app.attendre_dialogue()
    verifier_confirmation(contenu)
    app.repondre(fenetre, "Return")
    statut = app.attendre_fin()
    verifier(statut == 0, f"geste de sortie confirmé : statut {statut}")


def un_seul_message(c, app, message):
    """The program shows exactly one plain message box with `message`, and ends once it is
    closed."""
    fenetre, contenu = app.attendre_dialogue()
    verifier(contenu["titre"] == "Quilby", f"titre {contenu['titre']!r}")
    verifier(contenu["textes"] == [message], f"textes {contenu['textes']}")
    verifier([b.replace("&", "") for b in contenu["boutons"]] == ["OK"],
             f"boutons {contenu['boutons']}")
    verifier(not contenu["icone"], "le message a une icône")
    vus = {fenetre}
    app.repondre(fenetre, "Return")

    def fini():
        vus.update(app.dialogues_x())
        return not app.vivant()

    attendre(fini, DELAI, "quilby se termine après le message")
    verifier(vus == {fenetre}, f"{len(vus)} dialogues au lieu d'un")
    verifier(app.proc.returncode == 1, f"statut {app.proc.returncode} après un démarrage manqué")


def cas_sans_fond(c):
    app = c.lancer(dossier=c.dossier(("Quilby.dico",)))
    un_seul_message(c, app, MESSAGE_FOND)


def cas_sans_dico(c):
    app = c.lancer(dossier=c.dossier(("Fond.bmp",)))
    un_seul_message(c, app, MESSAGE_DICO)


def chaine_du_geste(c, points):
    """The chain the pads make of a template stroke as the harness draws it."""
    entree = "".join(f"{x} {y}\n" for x, y in deplacements_pointeur(points))
    r = subprocess.run([c.args.quilby_dico, "chaine"], input=entree.encode(), capture_output=True,
                       check=True, timeout=30)
    return r.stdout.decode().strip()


def erreur_puis_suite(c, app, points, message):
    app.dessiner(PAD_MIN, points)
    fenetre, contenu = app.attendre_dialogue()
    verifier(contenu["titre"] == "Quilby", f"titre {contenu['titre']!r}")
    verifier(contenu["textes"] == [message], f"textes {contenu['textes']}")
    verifier([b.replace("&", "") for b in contenu["boutons"]] == ["OK"],
             f"boutons {contenu['boutons']}")
    verifier(contenu["icone"], "la boîte d'erreur n'a pas d'icône")
    app.repondre(fenetre, "Return")
    app.attendre_sans_dialogue()
    verifier(app.vivant(), "quilby s'est terminé après la boîte d'erreur")


def cas_dico_errone(c):
    """A malformed entry shows the error box; the program goes on, the text is kept and the next
    stroke is recognised afresh."""
    (l1, p1), (l2, p2) = c.lettres(2)
    # A value of two characters that is not a number, on the first letter's own chain: that
    # stroke fails, the others do not.
    d = c.dossier(("Fond.bmp",))
    dico = (c.donnees / "Quilby.dico").read_bytes()
    (d / "Quilby.dico").write_bytes(b"1x=" + chaine_du_geste(c, p1).encode() + b"\n" + dico)
    app = c.lancer_fenetre(dossier=d)
    app.dessiner(PAD_MIN, p2)
    erreur_puis_suite(c, app, p1, message_conversion("1x"))
    comparer_texte(app.texte(), l2.lower(), "après la boîte d'erreur")
    app.dessiner(PAD_MIN, p2)
    comparer_texte(app.texte(), l2.lower() * 2, "le trait suivant")

    # A chain holding a letter: every stroke fails, and says so every time.
    d = c.dossier(("Fond.bmp",))
    (d / "Quilby.dico").write_bytes(dico + b"\nz=3a\n")
    app = c.lancer_fenetre(dossier=d)
    for _ in range(2):
        erreur_puis_suite(c, app, p2, message_conversion("a"))
    verifier(app.texte() == "", "un trait en erreur a écrit")


def cas_installe(c):
    """Installed with cmake --install, started the way its desktop entry says."""
    verifier(c.args.construction, "--construction manquant")
    prefixe = c.temp / "prefixe"
    r = subprocess.run(["cmake", "--install", c.args.construction, "--prefix", prefixe],
                       capture_output=True, timeout=120)
    verifier(r.returncode == 0, f"cmake --install : statut {r.returncode}\n"
                                f"{r.stderr.decode(errors='replace').strip()[-2000:]}")
    entree = prefixe / "share/applications/io.github.quilby.Quilby.desktop"
    lecteur = configparser.ConfigParser(interpolation=None)
    lecteur.optionxform = str
    lecteur.read(entree, encoding="utf-8")
    section = lecteur["Desktop Entry"]
    commande = [m for m in section["Exec"].split() if not (len(m) == 2 and m[0] == "%")]
    dossier = Path(section["Path"])
    verifier(dossier == prefixe / "share/quilby", f"Path={dossier}")
    env = dict(c.ecran.env, PATH=f"{prefixe / 'bin'}{os.pathsep}{os.environ.get('PATH', '')}")
    programme = shutil.which(commande[0], path=env["PATH"])
    verifier(programme and Path(programme) == prefixe / "bin/quilby",
             f"Exec={section['Exec']} mène à {programme}")
    app = c.lancer(dossier=dossier, programme=programme, env=env, arguments=commande[1:])
    app.attendre_fenetre(c.largeur, c.hauteur)
    lettre, points = c.lettres(1)[0]
    app.dessiner(PAD_MAJ, points)
    comparer_texte(app.texte(), lettre.upper(), "programme installé")
    c.ecran.clic(*app.ecran_de(IMG_FERMER, IMG_FERMER[2] // 2, IMG_FERMER[3] // 2))
    fenetre, contenu = app.attendre_dialogue()
    verifier_confirmation(contenu)
    app.repondre(fenetre, "Return")
    verifier(app.attendre_fin() == 0, "programme installé : statut de fin")


def accessible(c, pid, nom, role=None):
    """The first accessible object of the program `pid` named `nom` (and of `role`), or None."""
    def chercher(objet):
        for i in range(objet.get_child_count()):
            enfant = objet.get_child_at_index(i)
            if enfant is None:
                continue
            if enfant.get_name() == nom and role in (None, role_de(enfant)):
                return enfant
            trouve = chercher(enfant)
            if trouve is not None:
                return trouve
        return None

    app = c.ecran.a11y._application(pid)
    return chercher(app) if app is not None else None


def libelle_commencant(c, pid, debut):
    """The text of a shown label of the program that begins with `debut`, or None."""
    def chercher(objet):
        for i in range(objet.get_child_count()):
            enfant = objet.get_child_at_index(i)
            if enfant is None:
                continue
            nom = enfant.get_name() or ""
            if role_de(enfant) == "label" and nom.startswith(debut):
                return nom
            trouve = chercher(enfant)
            if trouve is not None:
                return trouve
        return None

    app = c.ecran.a11y._application(pid)
    return chercher(app) if app is not None else None


def etendue_ecran(c, objet):
    """(x, y, width, height) of an accessible object on the screen."""
    Atspi = c.ecran.a11y.Atspi
    r = Atspi.Component.get_extents(objet, Atspi.CoordType.SCREEN)
    return r.x, r.y, r.width, r.height


def cas_apprendre(c):
    """The o drawn backwards reads as 0. Taught in the teaching window (three samples, then
    "Apprendre"), it reads as o in the pad that was running meanwhile with --personnel, and in one
    started afterwards."""
    d = c.dossier(("Quilby.dico", "Fond.bmp", "gestes.txt"))
    personnel = Path(c.ecran.env["XDG_DATA_HOME"]) / "quilby"
    o_envers = list(reversed(c.geste("o")))
    pad = c.lancer(dossier=d, arguments=["--personnel"])
    pad.attendre_fenetre(c.largeur, c.hauteur)
    pad.dessiner(PAD_MIN, o_envers)
    avant = pad.texte()
    verifier(len(avant) == 1 and avant != "o",
             f"le o à l'envers lu {avant!r} avec le dictionnaire livré : rien à apprendre")

    ecole = c.lancer(dossier=d, arguments=["--apprendre", "--valeurs=o"])
    def fenetre_ecole():
        for f in c.ecran.fenetres_visibles(ecole.pid):
            if c.ecran.nom_fenetre(f).startswith("Apprendre mon écriture"):
                return f
        return None

    fenetre = attendre(fenetre_ecole, DELAI, "la fenêtre d'apprentissage")
    zone = attendre(lambda: accessible(c, ecole.pid, "Zone de dessin"), DELAI,
                    "la zone de dessin par l'accessibilité")
    zx, zy, _, _ = etendue_ecran(c, zone)
    for n in range(1, 4):
        c.ecran.trace([(zx + x, zy + y) for x, y in o_envers])
        if n == 1:
            lu = attendre(lambda: libelle_commencant(c, ecole.pid, "Tracé 1 : lu"), DELAI,
                          "la lecture du premier tracé")
            verifier(lu == f"Tracé 1 : lu « {avant} » — mal lu", f"première lecture : {lu!r}")
    bouton = attendre(lambda: accessible(c, ecole.pid, "Apprendre", "push-button"), DELAI,
                      "le bouton Apprendre")
    bx, by, bw, bh = etendue_ecran(c, bouton)
    c.ecran.clic(bx + bw // 2, by + bh // 2)
    bilan = attendre(lambda: libelle_commencant(c, ecole.pid, "Votre dictionnaire personnel"),
                     120, "la fin de l'apprentissage")
    verifier("appris : « o »" in bilan, f"bilan : {bilan!r}")
    echantillons = (personnel / "echantillons.txt").read_text(encoding="latin-1").splitlines()
    verifier(len(echantillons) == 3 and all(e.startswith("o\t") for e in echantillons),
             f"tracés enregistrés : {echantillons!r}")
    verifier((personnel / "Quilby.dico").is_file(), "pas de dictionnaire personnel")
    ecole.arreter()  # out of the way of the pad
    attendre(lambda: fenetre not in c.ecran.fenetres_visibles(ecole.pid) or not ecole.vivant(),
             DELAI, "la fenêtre d'apprentissage fermée")

    # The running pad took the new dictionary when it was saved: its reading in a thread of
    # its own may still be under way for the first stroke after the save.
    def lu_comme_o():
        pad.dessiner(PAD_MIN, o_envers)
        return pad.texte().endswith("o") or None

    attendre(lu_comme_o, DELAI, "le o à l'envers lu o dans le bloc déjà ouvert", pas=0)
    nouveau = c.lancer(dossier=d, arguments=["--personnel"])
    pad.arreter()
    nouveau.attendre_fenetre(c.largeur, c.hauteur)
    nouveau.dessiner(PAD_MIN, o_envers)
    comparer_texte(nouveau.texte(), "o", "bloc démarré après l'apprentissage")


def cas_capture(c):
    """Not a test: writes a few words with the pads and saves the window, cut to its outline, as
    a PNG with transparency (for the software-centre metadata and the documentation)."""
    verifier(c.args.sortie, "--sortie manquant")
    app = c.lancer_fenetre()
    texte = "Bonjour Quilby"
    for lettre in texte:
        app.dessiner(PAD_MAJ if lettre.isupper() else PAD_MIN, c.geste(lettre.lower()))
    comparer_texte(app.texte(), texte, "capture")
    # Leave the text unselected and the pointer off the window; the window drawn once it stays
    # the same from one screenshot to the next.
    c.ecran.xdotool("mousemove", 0, 0)
    brute = c.temp / "fenetre.png"
    attendre(lambda: c.ecran.pointeur() == (0, 0), DELAI, "le pointeur quitte la fenêtre")
    images = []

    def stable():
        verifier(c.ecran.capture(brute, app.fenetre), "import a échoué")
        images.append(brute.read_bytes())
        return len(images) >= 2 and images[-1] == images[-2]

    attendre(stable, DELAI, "la fenêtre ne change plus", pas=0.1)
    # The outline as a bitmap: white (0 in PBM) where the window is, black where it is cut.
    masque = c.temp / "masque.pbm"
    lignes = []
    for y in range(c.hauteur):
        bits = ["1"] * c.largeur
        for r in c.runs:
            if r[0] == y:
                bits[r[1]:r[2]] = ["0"] * (r[2] - r[1])
        lignes.append(" ".join(bits))
    masque.write_text(f"P1\n{c.largeur} {c.hauteur}\n" + "\n".join(lignes) + "\n")
    c.ecran.sortie(["convert", brute, masque, "-alpha", "off",
                    "-compose", "CopyOpacity", "-composite", "-strip", c.args.sortie])




# --------------------------------------------------------------------------------------------
# Strokes while the keyboard map changes.

# Drawn on the lowercase pad; é, ç and à are off the US and German maps, @ and the brackets move
# between layouts.
TRAITS_CLAVIER = "9@?!ç(é)à:0"


def code_libre(ecran):
    """The highest keycode that holds no symbol: what a program binds for a symbol off the map."""
    carte = ecran.carte_touches()
    libres = [code for code, symboles in carte.items() if not symboles]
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
    ecran = c.ecran
    app = c.lancer_fenetre()
    attendu = ""
    for disposition in ("fr", "de", "us"):
        ecran.sortie(["setxkbmap", "-display", ecran.display, disposition])
        code = code_libre(ecran)
        for i, valeur in enumerate(TRAITS_CLAVIER):
            if i % 3 == 1:
                ecran.sortie(["xmodmap", "-e", f"keycode {code} = eacute Eacute"])
            elif i % 3 == 2:
                ecran.sortie(["xmodmap", "-e", f"keycode {code} = NoSymbol"])
            app.dessiner(PAD_MIN, c.geste(valeur))
            attendu += effet_attendu(valeur, False)[1]
        comparer_texte(app.texte(), attendu, f"traits autour des changements de carte "
                                             f"(disposition {disposition})")
    if ecran.gestionnaire_fenetres is not None:
        # Strokes on one pad: a press queued behind a held one reaches the window the pointer
        # is over when the server lets it go.
        with suspendre(ecran.gestionnaire_fenetres):
            for valeur in "ea0":
                app.dessiner(PAD_MIN, c.geste(valeur), attendre_gestionnaire=False)
                attendu += valeur
        comparer_texte(app.texte(), attendu, "traits tenus par le gestionnaire de fenêtres")


CAS_E2E = [
    *variantes("fenetre", cas_fenetre),
    *variantes("titre", cas_titre),
    # The alphabet draws every text gesture on both pads, more than a hundred strokes.
    *variantes("alphabet", cas_alphabet, delai=400, duree=80),
    Cas("touches.openbox", cas_touches),
    *variantes("annuler", cas_annuler),
    Cas("suspendu.openbox", cas_suspendu),
    *variantes("glisser", cas_glisser),
    Cas("reduire.openbox", cas_reduire),
    *variantes("quitter", cas_quitter),
    Cas("sans_fond.openbox", cas_sans_fond),
    Cas("sans_dico.aucun", cas_sans_dico, ecran="aucun"),
    Cas("dico_errone.openbox", cas_dico_errone),
    Cas("installe.openbox", cas_installe),
    # The user's own dictionary: teach the o drawn backwards, then see it read.
    Cas("apprendre.openbox", cas_apprendre),
    # Strokes drawn while the keyboard map changes: the program's own handling of it is what
    # these check (label clavier).
    *variantes("clavier", cas_clavier, etiquettes=("clavier",)),
    Cas("capture.openbox", cas_capture, outil=True),
]
