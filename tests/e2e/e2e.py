#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Quilby's end-to-end runner, of the one table of cases (table.py).

    e2e.py --lister                      the cases, one a line: ident, CTest timeout, processors,
                                         CTest labels (comma-separated), seconds it takes
    e2e.py IDENT [IDENT...] [-j N] ...   runs the cases named (shell patterns allowed; none: all
                                         the tests), N at a time, each in its own process, with
                                         its own X display, bus and folder

A case run alone ends with 0 when it passes, 1 when it fails (its report on standard error: the
failure, screenshots, and every program's log, kept in the artefacts folder) and 77 when this
machine lacks something it needs (one line says what). Several: 1 when any failed.
"""

import argparse
import fnmatch
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ICI = Path(__file__).resolve().parent
sys.path.insert(0, str(ICI))

import constantes  # noqa: E402
from commun import Saut  # noqa: E402
from harnais import Contexte  # noqa: E402
from serveurs import preparer_dossier_x11  # noqa: E402
from table import par_ident  # noqa: E402

SAUTE = 77  # CTest's SKIP_RETURN_CODE
CHEMINS = ("quilby", "quilby_dico", "recepteur", "donnees", "artefacts", "construction",
           "greffons", "sortie", "constantes")


def executer(cas, args):
    """Runs one case in this process; returns its exit status."""
    constantes.utiliser(args.constantes)
    preparer_dossier_x11()
    debut = time.monotonic()
    c = Contexte(args, cas.ident)
    try:
        c.preparer(cas)
        cas.fonction(c)
    except Saut as e:
        print(f"IGNORÉ {cas.ident} : {e}", flush=True)
        return SAUTE
    except Exception as e:
        c.rapport(e)
        return 1
    finally:
        c.nettoyer()
    print(f"{cas.ident} : réussi en {time.monotonic() - debut:.1f} s", flush=True)
    return 0


def executer_en_parallele(choisis, args, largeur):
    """Runs the cases `largeur` at a time, each in a process of its own (the accessibility
    library holds one bus per process); prints each one's output as it ends."""
    options = []
    for nom in CHEMINS:
        if getattr(args, nom):
            options += [f"--{nom.replace('_', '-')}", getattr(args, nom)]

    def un(cas):
        debut = time.monotonic()
        r = subprocess.run([sys.executable, str(Path(__file__).resolve()), cas.ident, *options],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        duree = time.monotonic() - debut
        sortie = r.stdout.decode(errors="replace").rstrip()
        etat = {0: "réussi", SAUTE: "ignoré"}.get(r.returncode, f"ÉCHEC (statut {r.returncode})")
        print(f"=== {cas.ident} : {etat} en {duree:.1f} s\n{sortie}", flush=True)
        return r.returncode

    debut = time.monotonic()
    with ThreadPoolExecutor(max_workers=largeur) as pool:
        statuts = list(pool.map(un, choisis))
    echecs = [c.ident for c, s in zip(choisis, statuts) if s not in (0, SAUTE)]
    print(f"{len(choisis)} cas en {time.monotonic() - debut:.1f} s, {largeur} à la fois : "
          f"{statuts.count(0)} réussis, {statuts.count(SAUTE)} ignorés, {len(echecs)} échecs"
          + (f" ({', '.join(echecs)})" if echecs else ""))
    return 1 if echecs else 0


def main():
    p = argparse.ArgumentParser(description=__doc__,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("cas", nargs="*", help="idents or shell patterns; none: every test")
    p.add_argument("--lister", action="store_true", help="lists the cases and ends")
    p.add_argument("-j", "--parallele", type=int, default=1, help="cases at a time")
    p.add_argument("--quilby")
    p.add_argument("--quilby-dico")
    p.add_argument("--recepteur", help="the receiver of the sending cases (quilby_recepteur)")
    p.add_argument("--donnees", help="folder holding the default data files")
    p.add_argument("--artefacts", help="where failed cases leave screenshots and logs")
    p.add_argument("--construction", help="build folder, for the installed case")
    p.add_argument("--greffons", default="/usr/lib/x86_64-linux-gnu/qt6/plugins",
                   help="Qt's plugin folder")
    p.add_argument("--sortie", help="file a tool case writes")
    p.add_argument("--constantes", help="the window's layout and the program's messages, as "
                                        "quilby_constantes writes them (constantes.json)")
    args = p.parse_args()

    cas = par_ident()
    if args.lister:
        for c in cas.values():
            if not c.outil:
                print(c.ident, c.delai, c.processeurs, ",".join(("e2e", *c.etiquettes)), c.duree)
        return 0
    for nom in ("quilby", "donnees", "artefacts"):
        if not getattr(args, nom):
            p.error(f"--{nom} manquant")
    # The program starts in folders of its own: every path given here must hold from there.
    for nom in CHEMINS:
        if getattr(args, nom):
            setattr(args, nom, str(Path(getattr(args, nom)).resolve()))

    if args.cas:
        choisis = [c for c in cas.values()
                   if any(fnmatch.fnmatchcase(c.ident, m) for m in args.cas)]
        inconnus = [m for m in args.cas if not any(fnmatch.fnmatchcase(i, m) for i in cas)]
        if inconnus:
            p.error(f"cas inconnus : {', '.join(inconnus)} ; les cas : {', '.join(cas)}")
    else:
        choisis = [c for c in cas.values() if not c.outil]
    if len(choisis) == 1:
        return executer(choisis[0], args)
    return executer_en_parallele(choisis, args, max(1, args.parallele))


if __name__ == "__main__":
    sys.exit(main())
