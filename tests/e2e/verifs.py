# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The checks the cases share: a text against the one expected, and the program's boxes (as
Accessibilite.dialogues reads them) against what they must say."""

import difflib

import constantes
from commun import EchecE2E, verifier


def comparer_texte(obtenu, attendu, quoi):
    if obtenu != attendu:
        diff = "\n".join(difflib.ndiff([repr(attendu)], [repr(obtenu)]))
        raise EchecE2E(f"{quoi} : texte attendu {attendu!r}, obtenu {obtenu!r}\n{diff}")


def boutons(contenu):
    """The box's buttons, without their mnemonics' &."""
    return [b.replace("&", "") for b in contenu["boutons"]]


def verifier_confirmation(contenu):
    """The box that asks whether to quit: its title, its question, Oui and Non."""
    verifier(contenu["titre"].startswith(constantes.message("TitreConfirmation")),
             f"titre {contenu['titre']!r}")
    verifier(constantes.message("MessageQuitter") in contenu["textes"],
             f"textes {contenu['textes']}")
    verifier(boutons(contenu) == ["Oui", "Non"], f"boutons {contenu['boutons']}")


def verifier_message(contenu, texte, icone=None):
    """A message box of the program's: titled Quilby, saying `texte` alone, with OK alone; with
    an icon or without, when `icone` says which."""
    verifier(contenu["titre"] == "Quilby", f"titre {contenu['titre']!r}")
    verifier(contenu["textes"] == [texte], f"textes {contenu['textes']}, attendu {texte!r}")
    verifier(boutons(contenu) == ["OK"], f"boutons {contenu['boutons']}")
    if icone is not None:
        verifier(contenu["icone"] == icone,
                 "la boîte n'a pas d'icône" if icone else "le message a une icône")


def message_conversion(valeur):
    """The error box's text for a dictionary value that is no integer."""
    return (constantes.message("MessageConversionAvant") + valeur
            + constantes.message("MessageConversionApres") + ".")


def message_envoi_impossible(raison):
    """The box that says sending is impossible, for the reason named `raison`."""
    return constantes.message("MessageEnvoiImpossible").replace(
        "%1", constantes.message(raison))


def avis_absent(caractere="%1"):
    """The notice over a pad for a character the layout lacks."""
    return constantes.message("AvisAbsentDuClavier").replace("%1", caractere)
