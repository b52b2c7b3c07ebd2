# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Quilby's outline as it is seen, and its pointer under Wayland.

- contour.weston: the program on weston's headless backend (pixman renderer), read back with
  weston-screenshooter: no pixel of the key colour on screen, the picture's body pixel for pixel,
  the desktop wherever the picture has the key colour.
- pointeur.weston: weston's X11 backend inside an Xvfb turns xdotool's pointer and keys into real
  Wayland input events: a stroke on each pad, a drag by the top band, the quit box answered
  (Escape keeps the program, Return ends it with 0).
- contour.aucun: the same picture on an X server without a compositor, which ignores the
  window's alpha channel: there the mask alone cuts, and nothing cut may show black.

The text area and the boxes are read through the accessibility bus.
"""

import constantes
from bureau_weston import COULEUR_BUREAU
from commun import DELAI, attendre, finit_par, verifier
from gestes import MAJ, MIN
from images import Image
from verifs import verifier_confirmation


def cas_contour(c):
    """The window as the screen shows it: its outline and its body, the desktop around."""
    app = c.lancer_fenetre()
    image = c.bureau.image()
    verifier(image is not None, "pas de capture d'écran")
    ox, oy, _, _, _ = app.position()
    c.fond.verifier_contour(image, ox, oy, COULEUR_BUREAU)
    verifier(app.vivant(), "quilby s'est terminé")


def cas_contour_aucun(c):
    """An X server's own background is black: a desktop of another colour shows what a cut-away
    pixel would show black."""
    motif = c.temp / "bureau.ppm"
    motif.write_bytes(b"P6\n1 1\n255\n" + bytes(COULEUR_BUREAU))
    # (display sets it, then ends with 1 whatever happened: the screenshot says.)
    c.bureau.sortie(["display", "-window", "root", motif], verif=False)
    app = c.lancer_fenetre()
    capture = c.temp / "ecran.png"
    vues = []

    def stable():
        verifier(c.bureau.capture(capture), "import a échoué")
        vues.append(capture.read_bytes())
        return len(vues) >= 2 and vues[-1] == vues[-2]

    attendre(stable, DELAI, "l'écran ne change plus", pas=0.1)
    image = Image.lire(capture)
    verifier(image.pixel(0, 0) == COULEUR_BUREAU,
             f"le bureau est {image.pixel(0, 0)}, pas {COULEUR_BUREAU}")
    ox, oy, _, _, _ = app.position()
    c.fond.verifier_contour(image, ox, oy, COULEUR_BUREAU)


def cas_pointeur(c):
    """A stroke on each pad, a drag by the top band, a stroke again, then the quit box declined
    with Escape and accepted with Return."""
    bureau = c.bureau
    app = c.lancer_fenetre()
    valeur, points = c.alphabet.lettres(1)[0]
    app.dessiner(MAJ, points)
    app.dessiner(MIN, points)
    attendu = valeur.upper() + valeur.lower()
    app.verifier_zone(attendu, "un trait sur chaque pavé", DELAI)

    # The top band drags the window: the compositor moves it with the pointer.
    ox, oy, largeur, hauteur, _ = app.position()
    dx = -150 if ox >= 150 else 150
    dy = 70 if oy + 70 + hauteur <= bureau.x.HAUTEUR else -70
    depart = (ox + largeur // 2, oy + constantes.bande_titre() // 2)
    bureau.glisser(depart, (depart[0] + dx, depart[1] + dy))
    bureau.deplacer(bureau.x.LARGEUR - 1, bureau.x.HAUTEUR - 1)
    voulu = (ox + dx, oy + dy)
    verifier(finit_par(lambda: app.position()[:2] == voulu, DELAI),
             f"glisser la bande de titre de {dx},{dy} : la fenêtre est en "
             f"{app.position()[:2]}, elle était en {ox},{oy}")
    app.dessiner(MIN, points)
    attendu += valeur.lower()
    app.verifier_zone(attendu, "un trait après le glissement", DELAI)

    # The quit box, declined then accepted.
    fermer = app.ecran_de("ImgFermer")
    for touche in ("Escape", "Return"):
        bureau.clic(*fermer)
        verifier_confirmation(app.boite(DELAI, "la boîte de confirmation"))
        bureau.touches(touche)
        if touche == "Escape":
            attendre(lambda: not bureau.a11y.dialogues(app.pid), DELAI, "la boîte se ferme")
            verifier(app.vivant(), "Échap : quilby s'est terminé")
            app.verifier_zone(attendu, "le texte après Échap", DELAI)
    statut = app.attendre_fin()
    verifier(statut == 0, f"Entrée sur la boîte : statut {statut}")
