#!/usr/bin/env python3
"""End-to-end cases of `quilby --envoyer` against the stand-in portal, about the key calls
themselves: `envoi_portail.py CAS ...`. The program runs in weston (itself a window of an Xvfb, so
that strokes are drawn with real pointer events), the stand-in portal on the private session bus.

- desordre: the portal passes key calls on in any order, as the real one does on its threads; the
  keys still reach it in order, press then release, one call at a time.
- muet: the portal stops answering in the middle of a sentence: the key left unanswered is
  released all the same, one box says so, the default mode follows, and nothing drawn is lost.
- jeton: a portal that can remember the user's grant (version 2 of the interface) is asked to,
  the token it gives is kept in a file of the user's alone, and offered at the next start.
- absent: no portal on the session bus, on a machine where one is installed (the bus is told
  to start none).
- xwayland: a Wayland session where Qt runs on X11 (here an Xvfb with openbox standing for
  XWayland): the portal, not XTEST; the window named as the dialog's parent; what the layout
  lacks shown over the pad.

The servers and the program come from envoi.py and harnais.py.
"""

import argparse
import os
import stat
import subprocess
import sys
import time
from pathlib import Path
from unittest import mock

sys.path.insert(0, str(Path(__file__).resolve().parent))

import harnais  # noqa: E402
from cas import Contexte  # noqa: E402
from envoi import (  # noqa: E402
    TEXTE_FINAL, TRAITS, Portail, Weston, cas_portail_absent, comparer_zone, dessiner,
    dessiner_traits, dossier_envoi, etat_fenetre, geste, lancer_wayland, objets, programme_envoi,
    refus_puis_mode_ordinaire, session_de, symboles_attendus)
from harnais import PAD_MAJ, PAD_MIN, Ecran, attendre, verifier  # noqa: E402

RAISON_MUET = "Le portail du bureau ne répond plus."


def appels_touches(portail):
    return [a for a in portail.appels() if a["appel"] == "NotifyKeyboardKeysym"]


def demarrer(c, *options):
    portail = Portail(c.ecran, *options)
    weston = Weston(c.ecran, c.largeur, c.hauteur)
    app = lancer_wayland(c, weston)
    attendre(lambda: "Start" in portail.noms(), 10,
             lambda: f"la session est lancée ; appels au portail : {portail.noms()}")
    return portail, weston, app


def cas_desordre(c):
    """Strokes drawn back to back, the portal passing key calls on after delays of their own:
    every symbol arrives in the order drawn, its press then its release, and no call is sent
    while another awaits its answer."""
    portail, _, app = demarrer(c, "--desordre")
    dessiner_traits(c, app, TRAITS)
    attendu = symboles_attendus(TRAITS)
    attendre(lambda: len(appels_touches(portail)) >= 2 * len(attendu), 20,
             lambda: f"toutes les touches passées ({len(appels_touches(portail))} appels sur "
                     f"{2 * len(attendu)})")
    appels = appels_touches(portail)
    session = session_de(portail)
    recus = [(a["arguments"][2], a["arguments"][3]) for a in appels]
    verifier(recus == [(s, e) for s in attendu for e in (1, 0)],
             f"touches passées {[(hex(s), e) for s, e in recus]}, attendues "
             f"{[hex(s) for s in attendu]} (appui puis relâchement)")
    verifier(all(a["arguments"][0] == session for a in appels), "une touche hors de la session")
    en_vol = [a["en_vol"] for a in appels]
    verifier(max(en_vol) == 0, f"appels envoyés avant la réponse du précédent : {en_vol}")
    comparer_zone(c.ecran, app.pid, TEXTE_FINAL, "la zone de texte de quilby")


def cas_muet(c):
    """The portal answers the keys of H, then never again: the press of e goes unanswered, its
    release follows it all the same, and after the wait one box says the portal no longer
    answers; no further key is sent. The text area holds everything drawn, during the wait too,
    and the default mode writes there afterwards."""
    portail, _, app = demarrer(c, "--muet-apres", "2")
    traits = [(PAD_MAJ, "h"), (PAD_MIN, "e"), (PAD_MIN, "l"), (PAD_MIN, "l")]
    debut = time.monotonic()
    dessiner_traits(c, app, traits)
    refus_puis_mode_ordinaire(c, app, RAISON_MUET, "Hell", portail=portail)
    attente = time.monotonic() - debut
    recus = [(a["arguments"][2], a["arguments"][3], bool(a.get("sans_reponse")))
             for a in appels_touches(portail)]
    verifier(recus == [(ord("H"), 1, False), (ord("H"), 0, False), (ord("e"), 1, True),
                       (ord("e"), 0, True)],
             f"touches reçues {recus} : il faut H, puis l'appui de e resté sans réponse suivi de "
             "son relâchement, puis rien")
    verifier(attente < 30, f"le message a mis {attente:.1f} s")
    verifier(portail.noms()[-1] == "Session.Close",
             f"la session n'est pas fermée : {portail.noms()[-3:]}")


def cas_jeton(c):
    """A portal of version 1, as Debian 12's, is not asked to remember the grant. One of
    version 2 is (persist_mode 2, until revoked): the restore token Start gives is written to
    $XDG_STATE_HOME/quilby, readable by the user alone, offered at the next start, and the new
    token that start gives replaces it."""
    ecran = c.ecran
    fichier = Path(ecran.env["XDG_STATE_HOME"]) / "quilby" / "jeton-portail"
    weston = Weston(ecran, c.largeur, c.hauteur)
    offerts = []
    for version, jeton in ((1, "jeton-v1"), (2, "jeton-1"), (2, "jeton-2")):
        portail = Portail(ecran, "--version", str(version), "--jeton", jeton)
        app = lancer_wayland(c, weston)
        attendre(lambda: "Start" in portail.noms(), 10,
                 lambda: f"la session est lancée ; appels au portail : {portail.noms()}")
        dessiner(app, PAD_MAJ, geste(c, "h"))
        attendre(lambda: len(appels_touches(portail)) == 2, 10, "la touche passe")
        choix = next(a for a in portail.appels() if a["appel"] == "SelectDevices")["arguments"][1]
        if version == 1:
            verifier(set(choix) == {"types", "handle_token"},
                     f"SelectDevices {choix} : rien à retenir pour un portail de version 1")
            verifier(not fichier.exists(), f"{fichier} écrit sans jeton")
        else:
            verifier(choix.get("persist_mode") == 2,
                     f"SelectDevices {choix} : persist_mode 2 attendu")
            offerts.append(choix.get("restore_token"))
            attendre(lambda: fichier.exists() and fichier.read_text() == jeton, 10,
                     lambda: f"le jeton {jeton} est gardé ; le fichier contient "
                             f"{fichier.read_text() if fichier.exists() else None!r}")
            mode = stat.S_IMODE(os.stat(fichier).st_mode)
            verifier(mode == 0o600, f"{fichier} a le mode {mode:o}, pas 600")
        app.arreter()
        portail.proc.terminate()
        portail.proc.wait(5)
    verifier(offerts == [None, "jeton-1"], f"jetons offerts au portail : {offerts}")


def cas_xwayland(c):
    """A Wayland session where Qt runs on X11 (XWayland): the keys go through the portal, not
    XTEST, which would reach X11 applications alone. The portal's dialog has the window for
    parent ("x11:" and its id); while it asks, the window does not stay above the others, then
    does; it never takes the focus. A character the X server's layout (US) lacks is not sent:
    a notice over its pad says so, and the text area keeps it."""
    ecran = c.ecran
    accord = ecran.temp / "accord"
    portail = Portail(ecran, "--attendre", accord)
    env = dict(ecran.env, XDG_SESSION_TYPE="wayland")
    app = c.lancer_fenetre(dossier=dossier_envoi(c), programme=programme_envoi(c), env=env)
    attendre(lambda: "Start" in portail.noms(), 10,
             lambda: f"la session est lancée ; appels au portail : {portail.noms()}")
    debut = next(a for a in portail.appels() if a["appel"] == "Start")["arguments"]
    verifier(debut[1] == f"x11:{app.fenetre:x}",
             f"Start {debut} : parent x11:{app.fenetre:x} attendu")
    attendre(lambda: etat_fenetre(ecran, app.fenetre) == (False, False), 10,
             lambda: "pendant la question, (prend le focus, au-dessus) = "
                     f"{etat_fenetre(ecran, app.fenetre)}")
    accord.touch()
    attendre(lambda: etat_fenetre(ecran, app.fenetre) == (False, True), 10,
             lambda: "après l'accord, (prend le focus, au-dessus) = "
                     f"{etat_fenetre(ecran, app.fenetre)}")
    traits = [(PAD_MAJ, "h"), (PAD_MIN, "é"), (PAD_MIN, "l")]
    dessiner_traits(c, app, traits)
    attendre(lambda: len(appels_touches(portail)) >= 4, 10, "les touches passent")
    recus = [(a["arguments"][2], a["arguments"][3]) for a in appels_touches(portail)]
    verifier(recus == [(ord("H"), 1), (ord("H"), 0), (ord("l"), 1), (ord("l"), 0)],
             f"touches passées {recus} : H et l, pas é")
    comparer_zone(ecran, app.pid, "Hél", "la zone de texte de quilby")
    dessiner(app, PAD_MIN, geste(c, "é"))
    avis = attendre(lambda: [o.get_name() for o in objets(ecran.a11y, app.pid, "label")
                             if "clavier" in (o.get_name() or "")], 10, "l'avis sur le pavé")
    verifier(avis == ["« é » n'est pas sur le clavier : non envoyé"], f"avis {avis}")


BUS_SANS_PORTAIL = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <servicedir>{services}</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class EcranSansPortail(Ecran):
    """The same X server, with a session bus that starts the accessibility bus alone: no desktop
    portal installed on the machine is started on demand."""

    def _demarrer(self):
        services = self.temp / "services"
        services.mkdir()
        for nom in ("org.a11y.Bus.service",):
            source = Path("/usr/share/dbus-1/services") / nom
            if source.exists():
                (services / nom).write_bytes(source.read_bytes())
        configuration = self.temp / "bus.conf"
        configuration.write_text(BUS_SANS_PORTAIL.format(services=services))
        lancer = subprocess.Popen

        def sans_portail(commande, *args, **kw):
            if commande and commande[0] == "dbus-daemon":
                commande = [f"--config-file={configuration}" if a == "--session" else a
                            for a in commande]
            return lancer(commande, *args, **kw)

        with mock.patch.object(harnais.subprocess, "Popen", sans_portail):
            super()._demarrer()


def cas_absent(c):
    """No portal on the session bus, even where one is installed: one box says so, then the
    default mode."""
    cas_portail_absent(c)


CAS = {"desordre": cas_desordre, "muet": cas_muet, "jeton": cas_jeton,
       "xwayland": cas_xwayland, "absent": cas_absent}


def main():
    p = argparse.ArgumentParser(description=__doc__,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("cas", choices=sorted(CAS))
    p.add_argument("--quilby", required=True)
    p.add_argument("--donnees", required=True, help="folder holding the default data files")
    p.add_argument("--artefacts", required=True, help="where failure screenshots go")
    args = p.parse_args()
    for nom in ("quilby", "donnees", "artefacts"):
        setattr(args, nom, str(Path(getattr(args, nom)).resolve()))

    nom = f"portail-{args.cas}"
    debut = time.monotonic()
    args.gestionnaire = gestionnaire = "openbox" if args.cas == "xwayland" else "aucun"
    classe = EcranSansPortail if args.cas == "absent" else Ecran
    with classe(args.artefacts, nom, gestionnaire) as ecran:
        # What the program keeps of a grant stays in the case's folder.
        ecran.env["XDG_STATE_HOME"] = str(ecran.temp / "etat")
        c = Contexte(args, ecran)
        try:
            CAS[args.cas](c)
        except Exception as e:
            harnais.rapporter_echec(nom, e, ecran.capture(nom), c.applications)
            c.nettoyer()
            return 1
        c.nettoyer()
    print(f"{nom} : réussi en {time.monotonic() - debut:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
