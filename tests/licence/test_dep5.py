#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""dep5.py: the dep5 it writes, read by python-debian as reuse 1.x reads it, gives each file the
licence that REUSE.toml gives it, and no file that REUSE.toml leaves out."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from debian.copyright import Copyright

DEP5 = Path(__file__).resolve().parent / "dep5.py"


def annotation(chemins, licence, precedence=None):
    lignes = ["[[annotations]]", f"path = {chemins!r}".replace("'", '"'),
              'SPDX-FileCopyrightText = "2026 Essai"', f'SPDX-License-Identifier = "{licence}"']
    if precedence:
        lignes.append(f'precedence = "{precedence}"')
    return "\n".join(lignes) + "\n"


class Dep5(unittest.TestCase):
    def setUp(self):
        self._temp = tempfile.TemporaryDirectory()
        self.racine = Path(self._temp.name)

    def tearDown(self):
        self._temp.cleanup()

    def arbre(self, fichiers, *annotations, version=1):
        for nom in fichiers:
            (self.racine / nom).parent.mkdir(parents=True, exist_ok=True)
            (self.racine / nom).write_text("x\n")
        (self.racine / "REUSE.toml").write_text(f"version = {version}\n" + "".join(annotations))
        return subprocess.run([sys.executable, DEP5, self.racine], capture_output=True, text=True)

    def licences(self, fichiers, *annotations):
        """{file: the licence the dep5 gives it, or None}, as python-debian finds it."""
        r = self.arbre(fichiers, *annotations)
        self.assertEqual(r.returncode, 0, r.stderr)
        dep5 = Copyright(r.stdout.splitlines(keepends=True), strict=True)
        trouves = {}
        for nom in fichiers:
            paragraphe = dep5.find_files_paragraph(nom)
            trouves[nom] = paragraphe.license.synopsis if paragraphe else None
        return trouves

    def test_une_etoile_reste_dans_son_dossier_deux_le_traversent(self):
        fichiers = ["d/b.bin", "d/e/c.bin", "d/b.txt", "f/g/h.bin", "b.bin"]
        self.assertEqual(
            self.licences(fichiers, annotation(["d/*.bin"], "MIT"), annotation("f/**", "CC0-1.0")),
            {"d/b.bin": "MIT", "d/e/c.bin": None, "d/b.txt": None, "f/g/h.bin": "CC0-1.0",
             "b.bin": None})

    def test_la_derniere_annotation_qui_correspond_l_emporte(self):
        fichiers = ["d/a.png", "d/b.svg"]
        self.assertEqual(
            self.licences(fichiers, annotation("d/**", "MIT"), annotation("d/*.png", "CC0-1.0")),
            {"d/a.png": "CC0-1.0", "d/b.svg": "MIT"})

    def test_un_nom_qui_contient_un_joker_ne_couvre_que_lui(self):
        fichiers = ["x*y", "xzy", "q?", "qa"]
        self.assertEqual(
            self.licences(fichiers, annotation(["x\\*y", "q?"], "MIT")),
            {"x*y": "MIT", "xzy": None, "q?": "MIT", "qa": None})

    def test_ce_que_reuse_ignore_reste_hors_du_dep5(self):
        r = self.arbre(["a.txt", "LICENSES/MIT.txt", ".reuse/x"], annotation("**", "MIT"))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("Files: a.txt\n", r.stdout)
        for absent in ("LICENSES", ".reuse", "REUSE.toml"):
            self.assertNotIn(absent, r.stdout)

    def test_ce_qu_un_dep5_ne_peut_pas_dire_est_refuse(self):
        for annotations, version, motif in (
                ([annotation("a", "MIT", precedence="override")], 1, "override"),
                ([annotation("a", "MIT")], 2, "version 2"),
                (['[[annotations]]\npath = "a"\nSPDX-License-Identifier = "MIT"\n'], 1, "copyright")):
            with self.subTest(motif=motif):
                r = self.arbre(["a"], *annotations, version=version)
                self.assertEqual(r.returncode, 1)
                self.assertIn(motif, r.stderr)
                self.assertEqual(r.stdout, "")


if __name__ == "__main__":
    unittest.main()
