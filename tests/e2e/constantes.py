# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The main window's layout and the program's messages, as the program holds them: the JSON
file quilby_constantes (constantes.cpp) prints from the window's own headers, which CMake makes
at each build (constantes.json) and the runner is given (--constantes).

`lire` is the one place they come from, read once at their first use: listing the cases needs
none of them."""

import json

from commun import EchecE2E, verifier

_fichier = None
_lues = None


def utiliser(chemin):
    """Where the runner was told the constants are (--constantes)."""
    global _fichier, _lues
    _fichier, _lues = chemin, None


def lire():
    """{"places": {name: [x, y, width, height]}, "bande_titre": height, "messages": {name: text}},
    places in client pixels, texts with their %1 placeholders as written."""
    global _lues
    if _lues is None:
        if not _fichier:
            raise EchecE2E("disposition et messages non donnés (--constantes constantes.json)")
        try:
            with open(_fichier, encoding="utf-8") as f:
                _lues = json.load(f)
        except OSError as e:
            raise EchecE2E(f"{e} : la cible quilby_constantes_json le fait") from None
    return _lues


def place(nom):
    """(x, y, width, height) of the window's component `nom` (PbDessinMaj, ImgFermer...)."""
    places = lire()["places"]
    verifier(nom in places, f"pas de place {nom} dans la disposition : {sorted(places)}")
    return tuple(places[nom])


def bande_titre():
    """The height of the band at the top that drags the window."""
    return lire()["bande_titre"]


def message(nom):
    messages = lire()["messages"]
    verifier(nom in messages, f"pas de message {nom} : {sorted(messages)}")
    return messages[nom]

