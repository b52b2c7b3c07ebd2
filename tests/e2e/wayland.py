#!/usr/bin/env python3
"""Quilby's outline as it is seen, and its pointer under Wayland: `wayland.py CAS ...`.

- contour-weston: the program on weston's headless backend (pixman renderer), read back with
  weston-screenshooter: no pixel of the key colour on screen, the picture's body pixel for pixel,
  the desktop wherever the picture has the key colour.
- pointeur-weston: weston's X11 backend inside an Xvfb turns xdotool's pointer and keys into real
  Wayland input events: a stroke on each pad, a drag by the top band, the quit box answered
  (Escape keeps the program, Return ends it with 0).
- contour-aucun: the same picture on an X server without a compositor, which ignores the
  window's alpha channel: there the mask alone cuts, and nothing cut may show black.

Under Wayland a window cannot place itself and nobody outside the compositor can ask where it is:
the window is found in a screenshot, by the picture's own pixels. The text area and the boxes are
read through the accessibility bus.

Ends with 77 (skipped, one line saying why) when weston, its screenshooter or Qt's Wayland
platform plugin is missing.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback
from collections import Counter
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harnais import (  # noqa: E402
    BANDE_TITRE, HAUTEUR_ECRAN, IMG_FERMER, IMG_REDUIRE, LARGEUR_ECRAN, MESSAGE_QUITTER, MM_TEXT,
    PAD_MAJ, PAD_MIN, EchecE2E, Ecran, Quilby, attendre, effet_attendu, lire_bmp, lire_gestes,
    verifier)

SAUT = 77
SH_SEPARATION = (160, 274, 1, 100)
# What paints over the background picture; everything else of the window is the picture itself.
COMPOSANTS = (MM_TEXT, IMG_FERMER, IMG_REDUIRE, PAD_MAJ, PAD_MIN, SH_SEPARATION)

# The desktop behind the window: neither the key colour nor black, so that a cut-away pixel
# shown in either is seen.
BUREAU = (0x20, 0x40, 0x60)
WESTON_INI = f"""[core]
idle-time=0

[shell]
panel-position=none
background-color=0xff{BUREAU[0]:02x}{BUREAU[1]:02x}{BUREAU[2]:02x}
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
"""


class Saut(Exception):
    """What this machine lacks to run the case."""


# --------------------------------------------------------------------------------------------
# Pictures.


class Image:
    """A screenshot: width, height, and its pixels as RGB bytes, row after row."""

    def __init__(self, largeur, hauteur, octets):
        self.largeur, self.hauteur, self.octets = largeur, hauteur, octets

    @staticmethod
    def lire(chemin):
        """Any picture file, decoded by ImageMagick."""
        r = subprocess.run(["convert", str(chemin), "-depth", "8", "ppm:-"], capture_output=True,
                           timeout=30)
        verifier(r.returncode == 0, f"convert {chemin} : {r.stderr.decode(errors='replace')}")
        donnees = r.stdout
        # P6 <largeur> <hauteur> 255, each followed by one blank.
        champs, debut = [], 2
        while len(champs) < 3:
            while donnees[debut:debut + 1].isspace():
                debut += 1
            fin = debut
            while not donnees[fin:fin + 1].isspace():
                fin += 1
            champs.append(int(donnees[debut:fin]))
            debut = fin
        largeur, hauteur, _ = champs
        return Image(largeur, hauteur, donnees[debut + 1:debut + 1 + 3 * largeur * hauteur])

    def pixel(self, x, y):
        i = 3 * (y * self.largeur + x)
        return tuple(self.octets[i:i + 3])

    def compter(self, couleur):
        """How many pixels have exactly `couleur`."""
        motif, n, i = bytes(couleur), 0, self.octets.find(bytes(couleur))
        while i >= 0:
            if i % 3 == 0:
                n += 1
                i = self.octets.find(motif, i + 3)
            else:
                i = self.octets.find(motif, i + 1)
        return n


class Fond:
    """Fond.bmp seen the harness's own way: its key colour, the pixels it cuts away, and those of
    its body that no component paints over."""

    def __init__(self, chemin):
        self.largeur, self.hauteur, self.lignes = lire_bmp(chemin)
        self.cle = self.lignes[0][0]
        self.coupes = [(x, y) for y, ligne in enumerate(self.lignes)
                       for x, couleur in enumerate(ligne) if couleur == self.cle]
        self.corps = [(x, y, couleur) for y, ligne in enumerate(self.lignes)
                      for x, couleur in enumerate(ligne)
                      if couleur != self.cle and not sous_composant(x, y)]
        verifier(self.coupes and self.corps, f"{chemin} : rien de découpé ou rien de visible")
        # The rarest colour of the body anchors the search for the window on screen.
        frequences = Counter(couleur for _, _, couleur in self.corps)
        self.ancre = min(self.corps, key=lambda p: frequences[p[2]])
        self.temoins = self.corps[::37]

    def trouver(self, image, tolerance=0.02):
        """The screen position of the window's top-left corner: the one place where the body's
        pixels show (a pointer may hide a few of them), or None."""
        ax, ay, couleur = self.ancre
        motif = bytes(couleur)
        trouves = []
        i = image.octets.find(motif)
        while i >= 0:
            if i % 3 == 0:
                ox, oy = (i // 3) % image.largeur - ax, (i // 3) // image.largeur - ay
                if (0 <= ox <= image.largeur - self.largeur
                        and 0 <= oy <= image.hauteur - self.hauteur):
                    faux = sum(1 for x, y, c in self.temoins if image.pixel(ox + x, oy + y) != c)
                    if faux <= tolerance * len(self.temoins):
                        trouves.append((ox, oy))
            i = image.octets.find(motif, i + 1)
        verifier(len(trouves) <= 1, f"la fenêtre se voit à plusieurs places : {trouves[:5]}")
        return trouves[0] if trouves else None

    def verifier_contour(self, image, ox, oy, fond_ecran):
        """No key-colour pixel anywhere on screen, every cut-away pixel showing the desktop, every
        body pixel that no component covers as in the picture."""
        cles = image.compter(self.cle)
        verifier(cles == 0, f"{cles} pixels de la couleur clé {self.cle} à l'écran")
        faux = [(x, y, image.pixel(ox + x, oy + y)) for x, y in self.coupes
                if image.pixel(ox + x, oy + y) != fond_ecran]
        verifier(not faux, f"{len(faux)} pixels découpés ne montrent pas le bureau {fond_ecran} "
                           f"(premiers, x y couleur : {faux[:5]})")
        faux = [(x, y, c, image.pixel(ox + x, oy + y)) for x, y, c in self.corps
                if image.pixel(ox + x, oy + y) != c]
        verifier(not faux, f"{len(faux)} pixels du corps diffèrent de l'image "
                           f"(premiers, x y attendu vu : {faux[:5]})")


def sous_composant(x, y):
    return any(zx <= x < zx + zw and zy <= y < zy + zh for zx, zy, zw, zh in COMPOSANTS)


# --------------------------------------------------------------------------------------------
# weston.


def verifier_wayland(greffons):
    for programme in ("weston", "weston-screenshooter"):
        if not shutil.which(programme):
            raise Saut(f"{programme} absent (paquet weston)")
    if not list(Path(greffons, "platforms").glob("libqwayland-*.so")):
        raise Saut(f"pas de greffon Wayland de Qt dans {greffons}/platforms (paquet qt6-wayland)")


class Weston:
    """weston on a private runtime folder and socket, with the debug protocol that lets
    weston-screenshooter read the output back. `env` is the environment it starts from (an X
    display for the X11 backend); `env_client` is what a Wayland client of it gets."""

    PRISE = "wayland-quilby"

    def __init__(self, dossier, env, dorsal):
        self.temp = Path(dossier)
        self.dorsal = dorsal
        self.runtime = self.temp / "runtime-weston"
        self.runtime.mkdir(mode=0o700)
        self.captures = self.temp / "captures"
        self.captures.mkdir()
        (self.temp / "weston.ini").write_text(WESTON_INI)
        self.env = dict(env, XDG_RUNTIME_DIR=str(self.runtime))
        client = {k: v for k, v in env.items()
                  if not k.startswith(("QT_", "WAYLAND_", "XDG_", "DISPLAY", "DBUS_", "AT_SPI"))}
        client.update(XDG_RUNTIME_DIR=str(self.runtime), WAYLAND_DISPLAY=self.PRISE,
                      QT_QPA_PLATFORM="wayland", XDG_SESSION_TYPE="wayland",
                      QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.env_client = client
        self.processus = None
        self.derniere = None

    def __enter__(self):
        self.journal = open(self.temp / "weston.log", "wb")
        self.processus = subprocess.Popen(
            ["weston", f"--backend={self.dorsal}-backend.so", "--use-pixman", "--debug",
             f"--socket={self.PRISE}", f"--config={self.temp / 'weston.ini'}",
             f"--width={LARGEUR_ECRAN}", f"--height={HAUTEUR_ECRAN}"],
            env=self.env, stdin=subprocess.DEVNULL, stdout=self.journal,
            stderr=subprocess.STDOUT)
        try:
            # Ready once the shell has drawn the desktop.
            attendre(lambda: self._pret(), 20, "weston prêt", pas=0.1)
        except BaseException:
            self.arreter()
            raise
        return self

    def _pret(self):
        verifier(self.processus.poll() is None,
                 f"weston s'est terminé (statut {self.processus.returncode}) :\n"
                 + self.journal_texte()[-2000:])
        if not (self.runtime / self.PRISE).exists():
            return False
        return self.capture(verif=False) and self.derniere.pixel(0, 0) == BUREAU

    def __exit__(self, *exc):
        self.arreter()
        return False

    def arreter(self):
        if self.processus is not None and self.processus.poll() is None:
            self.processus.terminate()
            try:
                self.processus.wait(5)
            except subprocess.TimeoutExpired:
                self.processus.kill()
                self.processus.wait()
        self.journal.close()

    def journal_texte(self):
        if not self.journal.closed:
            self.journal.flush()
        return (self.temp / "weston.log").read_text(errors="replace")

    def capture(self, verif=True):
        """weston's output as the compositor drew it."""
        for f in self.captures.glob("*.png"):
            f.unlink()
        r = subprocess.run(["weston-screenshooter"], cwd=self.captures, env=self.env_client,
                           capture_output=True, timeout=20)
        fichiers = list(self.captures.glob("*.png"))
        if r.returncode != 0 or len(fichiers) != 1:
            verifier(not verif, f"weston-screenshooter : statut {r.returncode} "
                                f"{r.stderr.decode(errors='replace').strip()}")
            return None
        self.derniere = Image.lire(fichiers[0])
        return self.derniere

    def garder_capture(self, artefacts, nom):
        """Keeps the last screenshot in the artefacts folder; returns its path."""
        fichiers = list(self.captures.glob("*.png"))
        if not fichiers:
            return None
        Path(artefacts).mkdir(parents=True, exist_ok=True)
        chemin = Path(artefacts) / f"{nom}-{time.strftime('%Y%m%d-%H%M%S')}.png"
        shutil.copy(fichiers[0], chemin)
        return chemin


# --------------------------------------------------------------------------------------------
# The text area and the boxes, through the accessibility bus.


def application_a11y(a11y, pid):
    bureau = a11y.Atspi.get_desktop(0)
    bureau.clear_cache()
    for i in range(bureau.get_child_count()):
        app = bureau.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            app.set_cache_mask(a11y.Atspi.Cache.NONE)
            return app
    return None


def texte_a11y(a11y, pid):
    """The whole text of the text area, or None while it cannot be read."""
    def chercher(objet, profondeur=0):
        if objet is None or profondeur > 8:
            return None
        if objet.get_role_name() == "text" and "Text" in objet.get_interfaces():
            return objet
        for i in range(objet.get_child_count()):
            trouve = chercher(objet.get_child_at_index(i), profondeur + 1)
            if trouve is not None:
                return trouve
        return None

    zone = chercher(application_a11y(a11y, pid))
    if zone is None:
        return None
    return a11y.Atspi.Text.get_text(zone, 0, a11y.Atspi.Text.get_character_count(zone))


# --------------------------------------------------------------------------------------------


class Porteur:
    """The screen the harness's Quilby is started on (an X screen, or none for a Wayland client
    found by screenshots), its output kept in `temp` past the end of the servers, for the failure
    report."""

    def __init__(self, temp, env, ecran=None):
        self.temp, self.env, self._ecran = temp, env, ecran

    def __getattr__(self, nom):
        return getattr(self._ecran, nom)


class Contexte:
    def __init__(self, args):
        self.args = args
        self.donnees = Path(args.donnees)
        self.fond = Fond(self.donnees / "Fond.bmp")
        self.gestes = lire_gestes(self.donnees / "gestes.txt")
        self.temp = Path(tempfile.mkdtemp(prefix=f"quilby-e2e-{args.cas}-"))
        self.applications = []
        self.weston = None
        self.capture = None  # the X screen's last screenshot

    def dossier(self):
        d = Path(tempfile.mkdtemp(prefix="dossier-", dir=self.temp))
        for f in ("Quilby.dico", "Fond.bmp"):
            shutil.copy(self.donnees / f, d / f)
        return d

    def lancer(self, env, ecran=None):
        app = Quilby(Porteur(self.temp, env, ecran), self.args.quilby, self.dossier())
        self.applications.append(app)
        return app

    def lettre(self):
        for valeur, points in self.gestes:
            effet = effet_attendu(valeur, False)
            if effet and effet[0] == "texte" and valeur.isalpha():
                return valeur, points
        raise EchecE2E("l'alphabet n'a pas de lettre")

    def nettoyer(self):
        for app in self.applications:
            app.arreter()
        shutil.rmtree(self.temp, ignore_errors=True)


def attendre_fenetre(c, app, delai=15):
    """The window's screen position once it shows, from weston's screenshots."""
    def trouver():
        verifier(app.vivant(), f"quilby s'est terminé (statut {app.proc.returncode})")
        return c.fond.trouver(c.weston.capture())

    return attendre(trouver, delai, "la fenêtre paraît à l'écran", pas=0.2)


def cas_contour_weston(c):
    verifier_wayland(c.args.greffons)
    with Weston(c.temp, os.environ, "headless") as weston:
        c.weston = weston
        app = c.lancer(weston.env_client)
        ox, oy = attendre_fenetre(c, app)
        # One frame more, so that nothing is caught half drawn.
        time.sleep(0.3)
        image = weston.capture()
        verifier(c.fond.trouver(image) == (ox, oy), "la fenêtre a bougé")
        c.fond.verifier_contour(image, ox, oy, BUREAU)
        verifier(app.vivant(), "quilby s'est terminé")


def cas_pointeur_weston(c):
    verifier_wayland(c.args.greffons)
    with Ecran(c.args.artefacts, "pointeur-weston", "aucun") as ecran, \
            Weston(c.temp, ecran.env, "x11") as weston:
        c.weston = weston
        # weston's own X window takes the whole X screen: X and Wayland coordinates are one.
        fenetres = ecran.sortie(["xdotool", "search", "--class", "^Weston Compositor$"]).split()
        verifier(len(fenetres) == 1, f"fenêtres de weston dans X : {fenetres}")
        x, y, w, h, _ = ecran.geometrie(fenetres[0])
        verifier((x, y, w, h) == (0, 0, LARGEUR_ECRAN, HAUTEUR_ECRAN),
                 f"weston occupe {w}x{h}+{x}+{y}")
        ecran.xdotool("windowfocus", "--sync", fenetres[0])
        ecran.xdotool("mousemove", LARGEUR_ECRAN - 1, HAUTEUR_ECRAN - 1)

        # On the X screen's session bus, where the accessibility bus is.
        app = c.lancer(dict(weston.env_client,
                            DBUS_SESSION_BUS_ADDRESS=ecran.env["DBUS_SESSION_BUS_ADDRESS"]))
        ox, oy = attendre_fenetre(c, app)

        def texte_attendu(attendu, quoi):
            vu = []
            try:
                attendre(lambda: vu.append(texte_a11y(ecran.a11y, app.pid)) or vu[-1] == attendu,
                         5, quoi)
            except EchecE2E:
                raise EchecE2E(f"{quoi} : texte attendu {attendu!r}, obtenu {vu[-1]!r}")

        def dessiner(pad, points):
            ecran.trace([(ox + pad[0] + x, oy + pad[1] + y) for x, y in points])

        lettre, points = c.lettre()
        dessiner(PAD_MAJ, points)
        dessiner(PAD_MIN, points)
        attendu = lettre.upper() + lettre.lower()
        texte_attendu(attendu, "un trait sur chaque pavé")

        # The top band drags the window: the compositor moves it with the pointer.
        dx = -150 if ox >= 150 else 150
        dy = 70 if oy + 70 + c.fond.hauteur <= HAUTEUR_ECRAN else -70
        depart = (ox + c.fond.largeur // 2, oy + BANDE_TITRE // 2)
        ecran.glisser(depart, (depart[0] + dx, depart[1] + dy))
        ecran.xdotool("mousemove", LARGEUR_ECRAN - 1, HAUTEUR_ECRAN - 1)
        voulu = (ox + dx, oy + dy)
        try:
            attendre(lambda: c.fond.trouver(weston.capture()) == voulu, 5, "glissement")
        except EchecE2E:
            raise EchecE2E(f"glisser la bande de titre de {dx},{dy} : la fenêtre est en "
                           f"{c.fond.trouver(weston.derniere)}, elle était en {ox},{oy}")
        ox, oy = voulu
        dessiner(PAD_MIN, points)
        attendu += lettre.lower()
        texte_attendu(attendu, "un trait après le glissement")

        # The quit box, declined then accepted.
        fermer = (ox + IMG_FERMER[0] + IMG_FERMER[2] // 2, oy + IMG_FERMER[1] + IMG_FERMER[3] // 2)
        for touche in ("Escape", "Return"):
            ecran.clic(*fermer)
            boite = attendre(lambda: (ecran.a11y.dialogues(app.pid) or [None])[0], 10,
                             "la boîte de confirmation")
            verifier(boite["titre"].startswith("Confirmation") and MESSAGE_QUITTER in boite["textes"]
                     and [b.replace("&", "") for b in boite["boutons"]] == ["Oui", "Non"],
                     f"boîte de confirmation : {boite}")
            ecran.touches(touche)
            if touche == "Escape":
                attendre(lambda: not ecran.a11y.dialogues(app.pid), 10, "la boîte se ferme")
                verifier(app.vivant(), "Échap : quilby s'est terminé")
                texte_attendu(attendu, "le texte après Échap")
        statut = app.attendre_fin()
        verifier(statut == 0, f"Entrée sur la boîte : statut {statut}")


def cas_contour_aucun(c):
    with Ecran(c.args.artefacts, "contour-aucun", "aucun") as ecran:
        # The X server's own background is black: a desktop of another colour shows what a
        # cut-away pixel would show black.
        motif = c.temp / "bureau.ppm"
        motif.write_bytes(b"P6\n1 1\n255\n" + bytes(BUREAU))
        # (display sets it, then ends with 1 whatever happened: the screenshot says.)
        ecran.sortie(["display", "-window", "root", motif], verif=False)
        app = c.lancer(ecran.env, ecran)
        app.attendre_fenetre(c.fond.largeur, c.fond.hauteur)
        ox, oy, _, _, _ = app.position()
        c.capture = c.temp / "ecran.png"
        ecran.sortie(["import", "-display", ecran.display, "-window", "root", c.capture])
        image = Image.lire(c.capture)
        verifier(image.pixel(0, 0) == BUREAU, f"le bureau est {image.pixel(0, 0)}, pas {BUREAU}")
        c.fond.verifier_contour(image, ox, oy, BUREAU)


CAS = {
    "contour-weston": cas_contour_weston,
    "pointeur-weston": cas_pointeur_weston,
    "contour-aucun": cas_contour_aucun,
}


def main():
    p = argparse.ArgumentParser(description=__doc__,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("cas", choices=sorted(CAS))
    p.add_argument("--quilby", required=True)
    p.add_argument("--donnees", required=True, help="folder holding the default data files")
    p.add_argument("--artefacts", required=True, help="where failure screenshots go")
    p.add_argument("--greffons", default="/usr/lib/x86_64-linux-gnu/qt6/plugins",
                   help="Qt's plugin folder")
    args = p.parse_args()
    for nom in ("quilby", "donnees", "artefacts", "greffons"):
        setattr(args, nom, str(Path(getattr(args, nom)).resolve()))

    debut = time.monotonic()
    c = Contexte(args)
    try:
        CAS[args.cas](c)
    except Saut as e:
        print(f"IGNORÉ {args.cas} : {e}")
        c.nettoyer()
        return SAUT
    except Exception as e:
        print(f"ÉCHEC {args.cas} : {e}", file=sys.stderr)
        if not isinstance(e, EchecE2E):
            traceback.print_exc()
        if c.weston is not None:
            chemin = c.weston.garder_capture(args.artefacts, args.cas)
            print(f"capture de weston : {chemin}", file=sys.stderr)
            journal = c.weston.journal_texte().strip()
            if journal:
                print(f"--- journal de weston ---\n{journal[-3000:]}", file=sys.stderr)
        elif c.capture is not None and c.capture.exists():
            Path(args.artefacts).mkdir(parents=True, exist_ok=True)
            chemin = Path(args.artefacts) / f"{args.cas}-{time.strftime('%Y%m%d-%H%M%S')}.png"
            shutil.copy(c.capture, chemin)
            print(f"capture d'écran : {chemin}", file=sys.stderr)
        for app in c.applications:
            journal = app.journal_texte().strip()
            if journal:
                print(f"--- sortie de quilby (pid {app.pid}) ---\n{journal}", file=sys.stderr)
        c.nettoyer()
        return 1
    c.nettoyer()
    print(f"{args.cas} : réussi en {time.monotonic() - debut:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
