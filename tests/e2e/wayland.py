# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Quilby's outline as it is seen, and its pointer under Wayland (run by e2e.py).

- contour.weston: the program on weston's headless backend (pixman renderer), read back with
  weston-screenshooter: no pixel of the key colour on screen, the picture's body pixel for pixel,
  the desktop wherever the picture has the key colour.
- pointeur.weston: weston's X11 backend inside an Xvfb turns xdotool's pointer and keys into real
  Wayland input events: a stroke on each pad, a drag by the top band, the quit box answered
  (Escape keeps the program, Return ends it with 0).
- contour.aucun: the same picture on an X server without a compositor, which ignores the
  window's alpha channel: there the mask alone cuts, and nothing cut may show black.

Under Wayland a window cannot place itself and nobody outside the compositor can ask where it is:
the window is found in a screenshot, by the picture's own pixels. The text area and the boxes are
read through the accessibility bus.

weston's cases end skipped (one line saying why) when weston, its screenshooter or Qt's Wayland
platform plugin is missing.
"""

import shutil
import subprocess
from pathlib import Path

from harnais import (  # noqa: F401  (Image is used by other modules through this one)
    BANDE_TITRE, DELAI, HAUTEUR_ECRAN, IMG_FERMER, LARGEUR_ECRAN, MESSAGE_QUITTER, PAD_MAJ,
    PAD_MIN, TITRE_CONFIRMATION, Cas, EchecE2E, Fond, Image, Quilby, Saut, Weston, attendre,
    effet_attendu, env_sans_session, verifier)

# The desktop behind the window: neither the key colour nor black, so that a cut-away pixel
# shown in either is seen.
BUREAU = (0x20, 0x40, 0x60)


def verifier_wayland(greffons):
    for programme in ("weston", "weston-screenshooter"):
        if not shutil.which(programme):
            raise Saut(f"{programme} absent (paquet weston)")
    if not list(Path(greffons, "platforms").glob("libqwayland-*.so")):
        raise Saut(f"pas de greffon Wayland de Qt dans {greffons}/platforms (paquet qt6-wayland)")


class EcranWeston:
    """weston on the desktop shell, read back with weston-screenshooter. Ready once the shell
    has drawn the desktop. A failed case keeps its last screenshot."""

    def __init__(self, c, env, dorsal, client=None):
        self.weston = c.demarrer(Weston, env, dorsal, LARGEUR_ECRAN, HAUTEUR_ECRAN,
                                 bureau=BUREAU)
        self.env_client = self.weston.env_client(client or env)
        self.env_client.update(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LANG="C.UTF-8",
                               LC_ALL="C.UTF-8")
        self.captures = c.temp / "captures"
        self.captures.mkdir(exist_ok=True)
        self.derniere = None
        c.rapports.append(self.garder_capture)

        def pret():
            verifier(self.weston.vivant(), f"weston s'est terminé (statut {self.weston.statut})")
            return self.capture(verif=False) and self.derniere.pixel(0, 0) == BUREAU

        attendre(pret, DELAI, "weston montre le bureau", pas=0.1)

    def capture(self, verif=True):
        """weston's output as the compositor drew it."""
        for f in self.captures.glob("*.png"):
            f.unlink()
        r = subprocess.run(["weston-screenshooter"], cwd=self.captures, env=self.env_client,
                           capture_output=True, timeout=DELAI)
        fichiers = list(self.captures.glob("*.png"))
        if r.returncode != 0 or len(fichiers) != 1:
            verifier(not verif, f"weston-screenshooter : statut {r.returncode} "
                                f"{r.stderr.decode(errors='replace').strip()}")
            return None
        self.derniere = Image.lire(fichiers[0])
        return self.derniere

    def garder_capture(self, dossier):
        fichiers = list(self.captures.glob("*.png"))
        if not fichiers:
            return []
        shutil.copy(fichiers[0], Path(dossier) / "weston.png")
        return [f"capture de weston : {Path(dossier) / 'weston.png'}"]


def lettre(c):
    for valeur, points in c.gestes:
        effet = effet_attendu(valeur, False)
        if effet and effet[0] == "texte" and valeur.isalpha():
            return valeur, points
    raise EchecE2E("l'alphabet n'a pas de lettre")


def attendre_fenetre(c, weston, fond, app):
    """The window's screen position once it shows, and shows the same from one screenshot to the
    next (its first frames drawn)."""
    vues = []

    def trouver():
        verifier(app.vivant(), f"quilby s'est terminé (statut {app.statut})")
        vues.append(fond.trouver(weston.capture()) and weston.derniere.octets)
        return len(vues) >= 2 and vues[-1] and vues[-1] == vues[-2]

    attendre(trouver, DELAI, "la fenêtre paraît à l'écran", pas=0.2)
    return fond.trouver(weston.derniere)


def cas_contour_weston(c):
    verifier_wayland(c.args.greffons)
    weston = EcranWeston(c, env_sans_session(), "headless")
    fond = Fond(c.donnees / "Fond.bmp")
    app = Quilby(c, None, c.args.quilby, c.dossier(), env=weston.env_client)
    ox, oy = attendre_fenetre(c, weston, fond, app)
    fond.verifier_contour(weston.derniere, ox, oy, BUREAU)
    verifier(app.vivant(), "quilby s'est terminé")


def cas_pointeur_weston(c):
    verifier_wayland(c.args.greffons)
    ecran = c.ecran
    weston = EcranWeston(c, ecran.env, "x11")
    fond = Fond(c.donnees / "Fond.bmp")
    # weston's own X window takes the whole X screen: X and Wayland coordinates are one.
    fenetres = ecran.sortie(["xdotool", "search", "--class", "^Weston Compositor$"]).split()
    verifier(len(fenetres) == 1, f"fenêtres de weston dans X : {fenetres}")
    x, y, w, h, _ = ecran.geometrie(fenetres[0])
    verifier((x, y, w, h) == (0, 0, LARGEUR_ECRAN, HAUTEUR_ECRAN),
             f"weston occupe {w}x{h}+{x}+{y}")
    ecran.xdotool("windowfocus", "--sync", fenetres[0])
    ecran.xdotool("mousemove", LARGEUR_ECRAN - 1, HAUTEUR_ECRAN - 1)

    # On the X screen's session bus, where the accessibility bus is.
    app = Quilby(c, ecran, c.args.quilby, c.dossier(),
                 env=dict(weston.env_client,
                          DBUS_SESSION_BUS_ADDRESS=ecran.env["DBUS_SESSION_BUS_ADDRESS"]))
    ox, oy = attendre_fenetre(c, weston, fond, app)

    def texte_attendu(attendu, quoi):
        vu = []
        try:
            attendre(lambda: vu.append(ecran.a11y.texte_saisi(app.pid)) or vu[-1] == attendu,
                     DELAI, quoi)
        except EchecE2E:
            raise EchecE2E(f"{quoi} : texte attendu {attendu!r}, obtenu {vu[-1]!r}")

    def dessiner(pad, points):
        ecran.trace([(ox + pad[0] + x, oy + pad[1] + y) for x, y in points])

    valeur, points = lettre(c)
    dessiner(PAD_MAJ, points)
    dessiner(PAD_MIN, points)
    attendu = valeur.upper() + valeur.lower()
    texte_attendu(attendu, "un trait sur chaque pavé")

    # The top band drags the window: the compositor moves it with the pointer.
    dx = -150 if ox >= 150 else 150
    dy = 70 if oy + 70 + fond.hauteur <= HAUTEUR_ECRAN else -70
    depart = (ox + fond.largeur // 2, oy + BANDE_TITRE // 2)
    ecran.glisser(depart, (depart[0] + dx, depart[1] + dy))
    ecran.xdotool("mousemove", LARGEUR_ECRAN - 1, HAUTEUR_ECRAN - 1)
    voulu = (ox + dx, oy + dy)
    try:
        attendre(lambda: fond.trouver(weston.capture()) == voulu, DELAI, "glissement")
    except EchecE2E:
        raise EchecE2E(f"glisser la bande de titre de {dx},{dy} : la fenêtre est en "
                       f"{fond.trouver(weston.derniere)}, elle était en {ox},{oy}")
    ox, oy = voulu
    dessiner(PAD_MIN, points)
    attendu += valeur.lower()
    texte_attendu(attendu, "un trait après le glissement")

    # The quit box, declined then accepted.
    fermer = (ox + IMG_FERMER[0] + IMG_FERMER[2] // 2, oy + IMG_FERMER[1] + IMG_FERMER[3] // 2)
    for touche in ("Escape", "Return"):
        ecran.clic(*fermer)
        boite = attendre(lambda: (ecran.a11y.dialogues(app.pid) or [None])[0], DELAI,
                         "la boîte de confirmation")
        verifier(boite["titre"].startswith(TITRE_CONFIRMATION)
                 and MESSAGE_QUITTER in boite["textes"]
                 and [b.replace("&", "") for b in boite["boutons"]] == ["Oui", "Non"],
                 f"boîte de confirmation : {boite}")
        ecran.touches(touche)
        if touche == "Escape":
            attendre(lambda: not ecran.a11y.dialogues(app.pid), DELAI, "la boîte se ferme")
            verifier(app.vivant(), "Échap : quilby s'est terminé")
            texte_attendu(attendu, "le texte après Échap")
    statut = app.attendre_fin()
    verifier(statut == 0, f"Entrée sur la boîte : statut {statut}")


def cas_contour_aucun(c):
    ecran = c.ecran
    fond = Fond(c.donnees / "Fond.bmp")
    # The X server's own background is black: a desktop of another colour shows what a
    # cut-away pixel would show black.
    motif = c.temp / "bureau.ppm"
    motif.write_bytes(b"P6\n1 1\n255\n" + bytes(BUREAU))
    # (display sets it, then ends with 1 whatever happened: the screenshot says.)
    ecran.sortie(["display", "-window", "root", motif], verif=False)
    app = c.lancer()
    app.attendre_fenetre(fond.largeur, fond.hauteur)
    ox, oy, _, _, _ = app.position()
    capture = c.temp / "ecran.png"
    vues = []

    def stable():
        verifier(ecran.capture(capture), "import a échoué")
        vues.append(capture.read_bytes())
        return len(vues) >= 2 and vues[-1] == vues[-2]

    attendre(stable, DELAI, "l'écran ne change plus", pas=0.1)
    image = Image.lire(capture)
    verifier(image.pixel(0, 0) == BUREAU, f"le bureau est {image.pixel(0, 0)}, pas {BUREAU}")
    fond.verifier_contour(image, ox, oy, BUREAU)


CAS_E2E = [
    Cas("contour.weston", cas_contour_weston, ecran=None, delai=150),
    Cas("pointeur.weston", cas_pointeur_weston, ecran="aucun", delai=150),
    Cas("contour.aucun", cas_contour_aucun, ecran="aucun", delai=150),
]
