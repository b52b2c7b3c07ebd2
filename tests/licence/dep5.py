#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Prints the .reuse/dep5 that tells a reuse older than 3.1 (Debian 12 has 1.1.2, which knows no
REUSE.toml) what the REUSE.toml at the top of a tree says about the files under it.

    dep5.py RACINE > RACINE/.reuse/dep5

Each file gets the copyright and licence of the last annotation whose paths match it, as in
REUSE.toml. The files are written out by name: in a dep5 "*" also crosses "/", in REUSE.toml it
does not, so a pattern copied as it is would cover files REUSE.toml leaves out. Exits 1, saying
why, on what it cannot translate faithfully."""

import os
import re
import sys
from pathlib import Path

try:
    import tomllib
except ImportError:  # Python before 3.11
    import tomli as tomllib

FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
CLES = {"path", "precedence", "SPDX-FileCopyrightText", "SPDX-License-Identifier"}
# What reuse itself leaves out of a tree.
DOSSIERS_IGNORES = {".git", ".hg", ".sl", ".reuse", "LICENSES"}


class Intraduisible(Exception):
    pass


def motif_en_regex(motif):
    """REUSE.toml's path globs as reuse reads them: "**" matches anything, "*" anything but "/",
    a backslash makes the next character literal."""
    morceaux = []
    i = 0
    while i < len(motif):
        c = motif[i]
        if c == "\\" and i + 1 < len(motif):
            morceaux.append(re.escape(motif[i + 1]))
            i += 2
        elif motif.startswith("**", i):
            # As reuse reads it, "**/" may match nothing at all: "a/**/b" covers "a/b".
            morceaux.append(".*")
            i += 3 if motif.startswith("**/", i) else 2
        elif c == "*":
            morceaux.append("[^/]*")
            i += 1
        else:
            morceaux.append(re.escape(c))
            i += 1
    return re.compile("".join(morceaux))


def en_liste(valeur, cle):
    if isinstance(valeur, str):
        return [valeur]
    if isinstance(valeur, list) and valeur and all(isinstance(v, str) for v in valeur):
        return valeur
    raise Intraduisible(f"{cle} : une chaîne ou une liste de chaînes attendue")


def lire_annotations(toml):
    with open(toml, "rb") as f:
        donnees = tomllib.load(f)
    if donnees.get("version") != 1:
        raise Intraduisible(f"{toml} : version {donnees.get('version')!r}, seule la 1 est connue")
    annotations = []
    for n, a in enumerate(donnees.get("annotations", []), 1):
        inconnues = set(a) - CLES
        if inconnues:
            raise Intraduisible(f"annotation {n} : clés inconnues {sorted(inconnues)}")
        # A dep5 paragraph always adds to what the file says of itself; "override" would hide it.
        if a.get("precedence", "closest") not in ("closest", "aggregate"):
            raise Intraduisible(f"annotation {n} : précédence {a['precedence']!r} sans équivalent dep5")
        if "SPDX-FileCopyrightText" not in a or "SPDX-License-Identifier" not in a:
            raise Intraduisible(f"annotation {n} : copyright et licence sont tous deux requis")
        licences = en_liste(a["SPDX-License-Identifier"], "SPDX-License-Identifier")
        annotations.append((
            [motif_en_regex(m) for m in en_liste(a.get("path"), "path")],
            en_liste(a["SPDX-FileCopyrightText"], "SPDX-FileCopyrightText"),
            " AND ".join(f"({l})" if len(licences) > 1 else l for l in licences),
        ))
    return annotations


def fichiers(racine):
    for dossier, sous_dossiers, noms in os.walk(racine):
        sous_dossiers[:] = sorted(d for d in sous_dossiers if d not in DOSSIERS_IGNORES)
        for nom in sorted(noms):
            chemin = Path(dossier, nom).relative_to(racine).as_posix()
            if chemin != "REUSE.toml":
                yield chemin


def nom_dep5(chemin):
    if re.search(r"\s", chemin):
        raise Intraduisible(f"« {chemin} » : un blanc dans un nom ne s'écrit pas dans un dep5")
    return re.sub(r"([\\*?])", r"\\\1", chemin)


def dep5(racine):
    racine = Path(racine)
    for toml in racine.rglob("REUSE.toml"):
        if toml != racine / "REUSE.toml":
            raise Intraduisible(f"{toml} : seul le REUSE.toml du haut de l'arbre est traduit")
    annotations = lire_annotations(racine / "REUSE.toml")
    couverts = [[] for _ in annotations]
    for chemin in fichiers(racine):
        derniere = None
        for n, (motifs, _, _) in enumerate(annotations):
            if any(m.fullmatch(chemin) for m in motifs):
                derniere = n
        if derniere is not None:
            couverts[derniere].append(chemin)
    texte = [f"Format: {FORMAT}\n"]
    for (_, copyrights, licence), chemins in zip(annotations, couverts):
        if chemins:
            texte.append("\nFiles: " + "\n ".join(map(nom_dep5, chemins)) + "\n"
                         "Copyright: " + "\n ".join(copyrights) + "\n"
                         f"License: {licence}\n")
    return "".join(texte)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage : dep5.py RACINE")
    try:
        sys.stdout.write(dep5(sys.argv[1]))
    except (Intraduisible, OSError, tomllib.TOMLDecodeError) as e:
        sys.exit(f"dep5.py : {e}")
