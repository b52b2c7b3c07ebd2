# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Quilby's end-to-end cases of its files, on an X desktop (bureau_x11.BureauX11): a missing
picture or dictionary, a malformed dictionary, the program installed and started as its desktop
entry says, the user's own dictionary taught in the teaching window; and the tool that saves the
window as a picture.
"""

import configparser
import os
import shutil
import subprocess
from pathlib import Path

import constantes
from accessibilite import role_de
from commun import DELAI, attendre, verifier
from gestes import MAJ, MIN, deplacements_pointeur
from verifs import comparer_texte, message_conversion, verifier_confirmation, verifier_message


def un_seul_message(app, message):
    """The program shows exactly one plain message box with `message`, and ends once it is
    closed."""
    fenetre, contenu = app.attendre_dialogue()
    verifier_message(contenu, message, icone=False)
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
    un_seul_message(app, constantes.message("MessageImageFond"))


def cas_sans_dico(c):
    app = c.lancer(dossier=c.dossier(("Fond.bmp",)))
    un_seul_message(app, constantes.message("MessageDicoAbsent"))


def chaine_du_geste(c, points):
    """The chain the pads make of a template stroke as the harness draws it."""
    entree = "".join(f"{x} {y}\n" for x, y in deplacements_pointeur(points))
    r = subprocess.run([c.args.quilby_dico, "chaine"], input=entree.encode(), capture_output=True,
                       check=True, timeout=30)
    return r.stdout.decode().strip()


def erreur_puis_suite(app, points, message):
    """A stroke that brings the error box `message`, with its icon; answered, the program goes
    on."""
    app.dessiner(MIN, points)
    fenetre, contenu = app.attendre_dialogue()
    verifier_message(contenu, message, icone=True)
    app.repondre(fenetre, "Return")
    app.attendre_sans_dialogue()
    verifier(app.vivant(), "quilby s'est terminé après la boîte d'erreur")


def cas_dico_errone(c):
    """A malformed entry shows the error box; the program goes on, the text is kept and the next
    stroke is recognised afresh."""
    (l1, p1), (l2, p2) = c.alphabet.lettres(2)
    # A value of two characters that is not a number, on the first letter's own chain: that
    # stroke fails, the others do not.
    d = c.dossier(("Fond.bmp",))
    dico = (c.donnees / "Quilby.dico").read_bytes()
    (d / "Quilby.dico").write_bytes(b"1x=" + chaine_du_geste(c, p1).encode() + b"\n" + dico)
    app = c.lancer_fenetre(dossier=d)
    app.dessiner(MIN, p2)
    erreur_puis_suite(app, p1, message_conversion("1x"))
    comparer_texte(app.texte(), l2.lower(), "après la boîte d'erreur")
    app.dessiner(MIN, p2)
    comparer_texte(app.texte(), l2.lower() * 2, "le trait suivant")

    # A chain holding a letter: every stroke fails, and says so every time.
    d = c.dossier(("Fond.bmp",))
    (d / "Quilby.dico").write_bytes(dico + b"\nz=3a\n")
    app = c.lancer_fenetre(dossier=d)
    for _ in range(2):
        erreur_puis_suite(app, p2, message_conversion("a"))
    verifier(app.texte() == "", "un trait en erreur a écrit")


def lire_entree(chemin):
    """The [Desktop Entry] of a desktop entry file, and the command its Exec line runs (field
    codes, %f %U..., are the launcher's to expand: this entry takes no file)."""
    lecteur = configparser.ConfigParser(interpolation=None)
    lecteur.optionxform = str
    verifier(lecteur.read(chemin, encoding="utf-8"), f"{chemin} absent")
    section = lecteur["Desktop Entry"]
    return section, [m for m in section["Exec"].split() if not (len(m) == 2 and m[0] == "%")]


def ecrire_puis_quitter(c, app):
    """A letter on the capitals pad arrives; the close picture, confirmed, ends the program
    with 0. Returns the letter."""
    lettre, points = c.alphabet.lettres(1)[0]
    app.dessiner(MAJ, points)
    comparer_texte(app.texte(), lettre.upper(), "la lettre écrite")
    app.cliquer("ImgFermer")
    fenetre, contenu = app.attendre_dialogue()
    verifier_confirmation(contenu)
    app.repondre(fenetre, "Return")
    statut = app.attendre_fin()
    verifier(statut == 0, f"statut de fin {statut}")
    return lettre.upper()


def cas_installe(c):
    """Installed with cmake --install, started the way its desktop entry says."""
    verifier(c.args.construction, "--construction manquant")
    prefixe = c.temp / "prefixe"
    r = subprocess.run(["cmake", "--install", c.args.construction, "--prefix", prefixe],
                       capture_output=True, timeout=120)
    verifier(r.returncode == 0, f"cmake --install : statut {r.returncode}\n"
                                f"{r.stderr.decode(errors='replace').strip()[-2000:]}")
    section, commande = lire_entree(prefixe / "share/applications/io.github.quilby.Quilby.desktop")
    dossier = Path(section["Path"])
    verifier(dossier == prefixe / "share/quilby", f"Path={dossier}")
    env = dict(c.bureau.env, PATH=f"{prefixe / 'bin'}{os.pathsep}{os.environ.get('PATH', '')}")
    programme = shutil.which(commande[0], path=env["PATH"])
    verifier(programme and Path(programme) == prefixe / "bin/quilby",
             f"Exec={section['Exec']} mène à {programme}")
    app = c.lancer_fenetre(dossier=dossier, programme=programme, env=env,
                           arguments=commande[1:])
    ecrire_puis_quitter(c, app)


def cas_capture(c):
    """Not a test: writes a few words with the pads and saves the window, cut to its outline, as
    a PNG with transparency (for the software-centre metadata and the documentation)."""
    verifier(c.args.sortie, "--sortie manquant")
    app = c.lancer_fenetre()
    texte = "Bonjour Quilby"
    for lettre in texte:
        app.dessiner(MAJ if lettre.isupper() else MIN, c.alphabet.geste(lettre.lower()))
    comparer_texte(app.texte(), texte, "capture")
    # Leave the text unselected and the pointer off the window; the window drawn once it stays
    # the same from one screenshot to the next.
    c.bureau.deplacer(0, 0)
    brute = c.temp / "fenetre.png"
    attendre(lambda: c.bureau.pointeur() == (0, 0), DELAI, "le pointeur quitte la fenêtre")
    images = []

    def stable():
        verifier(c.bureau.capture(brute, app.fenetre), "import a échoué")
        images.append(brute.read_bytes())
        return len(images) >= 2 and images[-1] == images[-2]

    attendre(stable, DELAI, "la fenêtre ne change plus", pas=0.1)
    # The outline as a bitmap: white (0 in PBM) where the window is, black where it is cut.
    fond = c.fond
    masque = c.temp / "masque.pbm"
    lignes = []
    for y in range(fond.hauteur):
        bits = ["1"] * fond.largeur
        for r in fond.runs:
            if r[0] == y:
                bits[r[1]:r[2]] = ["0"] * (r[2] - r[1])
        lignes.append(" ".join(bits))
    masque.write_text(f"P1\n{fond.largeur} {fond.hauteur}\n" + "\n".join(lignes) + "\n")
    c.bureau.sortie(["convert", brute, masque, "-alpha", "off",
                     "-compose", "CopyOpacity", "-composite", "-strip", c.args.sortie])


def apprendre(c, dossier, trace, lu_avant):
    """Teaches `trace` as o in the teaching window (quilby --apprendre --valeurs=o): three
    samples, the first read as `lu_avant`, then "Apprendre"; the user's dictionary and samples
    are saved. The window is closed afterwards."""
    bureau, a11y = c.bureau, c.bureau.a11y
    ecole = c.lancer(dossier=dossier, arguments=["--apprendre", "--valeurs=o"])

    def nomme(nom, role=None):
        return lambda: a11y.premier(ecole.pid, lambda o: o.get_name() == nom
                                    and (role is None or role_de(o) == role))

    def libelle(debut):
        return lambda: next(iter(a11y.libelles(ecole.pid, debut)), None)

    def fenetre_ecole():
        return next((f for f in bureau.fenetres(ecole.pid)
                     if bureau.nom_fenetre(f).startswith("Apprendre mon écriture")), None)

    fenetre = attendre(fenetre_ecole, DELAI, "la fenêtre d'apprentissage")
    zone = attendre(nomme("Zone de dessin"), DELAI, "la zone de dessin par l'accessibilité")
    zx, zy, _, _ = a11y.etendue(zone)
    for n in range(1, 4):
        bureau.trace([(zx + x, zy + y) for x, y in trace])
        if n == 1:
            lu = attendre(libelle("Tracé 1 : lu"), DELAI, "la lecture du premier tracé")
            verifier(lu == f"Tracé 1 : lu « {lu_avant} » — mal lu", f"première lecture : {lu!r}")
    bx, by, bw, bh = a11y.etendue(attendre(nomme("Apprendre", "push-button"), DELAI,
                                           "le bouton Apprendre"))
    bureau.clic(bx + bw // 2, by + bh // 2)
    bilan = attendre(libelle("Votre dictionnaire personnel"), 120, "la fin de l'apprentissage")
    verifier("appris : « o »" in bilan, f"bilan : {bilan!r}")
    ecole.arreter()  # out of the way of the pad
    attendre(lambda: fenetre not in bureau.fenetres(ecole.pid) or not ecole.vivant(),
             DELAI, "la fenêtre d'apprentissage fermée")


def cas_apprendre(c):
    """The o drawn backwards reads as 0. Taught in the teaching window, it reads as o in the pad
    that was running meanwhile with --personnel, and in one started afterwards."""
    d = c.dossier(("Quilby.dico", "Fond.bmp", "gestes.txt"))
    personnel = Path(c.bureau.env["XDG_DATA_HOME"]) / "quilby"
    o_envers = list(reversed(c.alphabet.geste("o")))
    pad = c.lancer_fenetre(dossier=d, arguments=["--personnel"])
    pad.dessiner(MIN, o_envers)
    avant = pad.texte()
    verifier(len(avant) == 1 and avant != "o",
             f"le o à l'envers lu {avant!r} avec le dictionnaire livré : rien à apprendre")
    apprendre(c, d, o_envers, avant)
    echantillons = (personnel / "echantillons.txt").read_text(encoding="latin-1").splitlines()
    verifier(len(echantillons) == 3 and all(e.startswith("o\t") for e in echantillons),
             f"tracés enregistrés : {echantillons!r}")
    verifier((personnel / "Quilby.dico").is_file(), "pas de dictionnaire personnel")

    # The running pad took the new dictionary when it was saved: its reading in a thread of
    # its own may still be under way for the first stroke after the save.
    def lu_comme_o():
        pad.dessiner(MIN, o_envers)
        return pad.texte().endswith("o") or None

    attendre(lu_comme_o, DELAI, "le o à l'envers lu o dans le bloc déjà ouvert", pas=0)
    nouveau = c.lancer(dossier=d, arguments=["--personnel"])
    pad.arreter()
    nouveau.attendre_fenetre()
    nouveau.dessiner(MIN, o_envers)
    comparer_texte(nouveau.texte(), "o", "bloc démarré après l'apprentissage")
