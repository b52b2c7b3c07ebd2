# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The main window's layout and the program's messages, as the program holds them.

`lire` is the one place they come from, read once at their first use: listing the cases needs
none of them."""

import codecs
import json
import re

from commun import racine_projet, verifier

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
        if _fichier:
            with open(_fichier, encoding="utf-8") as f:
                _lues = json.load(f)
        else:
            _lues = _depuis_les_sources()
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


def centre(nom):
    """The middle of the component `nom`, in client pixels."""
    x, y, w, h = place(nom)
    return x + w // 2, y + h // 2


# --------------------------------------------------------------------------------------------
# Until the program lists its messages: the sources read as they stand.

_MOTS = {
    "MessageEnvoiImpossible": "Quilby ne peut pas écrire dans les autres applications",
    "RaisonXtestAbsente": "n'offre pas l'extension XTEST",
    "RaisonPortailAbsent": "(xdg-desktop-portal) est absent",
    "RaisonAutorisationRefusee": "a été refusée",
    "RaisonSessionFermee": "a mis fin à la session",
    "RaisonSansBureauDistant": "n'offre pas le contrôle à distance",
    "RaisonSansClavier": "ne permet pas de contrôler le clavier",
    "RaisonClavierRefuse": "Le clavier n'a pas été accordé",
    "RaisonPortailMuet": "ne répond plus",
    "AvisAbsentDuClavier": "n'est pas sur le clavier",
}
_CONSTANTES = ("MessageImageFond", "MessageDicoAbsent", "MessageQuitter", "TitreConfirmation",
               "MessageConversionAvant", "MessageConversionApres")


def _chaine_cpp(litteraux):
    morceaux = re.findall(r'"((?:[^"\\]|\\.)*)"', litteraux)
    return codecs.escape_decode("".join(morceaux).encode("utf-8"))[0].decode("utf-8")


def _depuis_les_sources():
    textes = {f: f.read_text(encoding="utf-8")
              for f in sorted((racine_projet() / "src").rglob("*.[ch]*"))}
    places = {}
    bande = None
    messages = {}
    chaines = set()
    for texte in textes.values():
        for nom, valeurs in re.findall(r"constexpr TPlace Place(\w+)\{([-\d, ]+)\};", texte):
            places[nom] = [int(v) for v in valeurs.split(",")]
        if m := re.search(r"constexpr int HauteurBandeTitre = (\d+);", texte):
            bande = int(m.group(1))
        for nom in _CONSTANTES:
            if m := re.search(rf"constexpr\s+(?:char\s+{nom}\s*\[\s*\]|std::string_view\s+{nom})"
                              r"\s*=\s*((?:\s*\"(?:[^\"\\]|\\.)*\")+)\s*;", texte):
                messages[nom] = _chaine_cpp(m.group(1))
        sans_brut = re.sub(r'R"(\w*)\((?:.|\n)*?\)\1"', "", texte)
        chaines |= {_chaine_cpp(m.group(0))
                    for m in re.finditer(r'(?:"(?:[^"\\]|\\.)*"\s*)+', sans_brut)}
    for nom, mot in _MOTS.items():
        trouves = [c for c in chaines if mot in c]
        verifier(len(trouves) == 1, f"{len(trouves)} textes des sources contiennent {mot!r}")
        messages[nom] = trouves[0]
    verifier(places and bande and len(messages) == len(_MOTS) + len(_CONSTANTES),
             "disposition ou messages introuvables dans src")
    return {"places": places, "bande_titre": bande, "messages": messages}
