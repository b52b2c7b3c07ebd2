// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// ConvertirEntier against the written-out conversion rules: same value, or the
// same failure naming the whole text. The tests' reference conversion is held
// to the same rules.
#include "Modeles.h"
#include "Verifier.h"
#include "support/ReferenceOCR.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace quilby;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Donnees, std::size_t Taille) {
    const std::string_view Texte(reinterpret_cast<const char*>(Donnees), Taille);
    const auto Obtenu = fuzz::Capturer([&] { return ConvertirEntier(Texte); });
    const auto Attendu = modele::Entier(Texte);
    const auto Reference = fuzz::Capturer([&] { return reference::ConvertirEntier(Texte); });
    fuzz::Exiger(Reference.Valeur == Attendu, "the reference conversion differs", Texte);
    fuzz::Exiger(Obtenu.Valeur.has_value() == Attendu.has_value(),
                 Attendu ? "refused a valid number" : "accepted an invalid number", Texte);
    if (Attendu) {
        fuzz::Exiger(*Obtenu.Valeur == *Attendu, "wrong value", Texte);
    } else {
        fuzz::Exiger(Obtenu.Erreur == Texte, "names another text", Obtenu.Erreur);
    }

    // A value of two bytes or more acts through the same conversion.
    if (Taille >= 2) {
        const auto Action = fuzz::Capturer([&] { return ActionDepuisValeur(Texte, true); });
        fuzz::Exiger(Action.Valeur.has_value() == Attendu.has_value(),
                     "action and conversion differ", Texte);
        if (Attendu) {
            const bool Quitter = *Attendu == 99;
            fuzz::Exiger(Action.Valeur->Genre == (Quitter ? arQuitter : arTouche), "wrong kind",
                         Texte);
            fuzz::Exiger(Action.Valeur->Touche ==
                             (Quitter ? 0 : (static_cast<std::uint32_t>(*Attendu) & 0xFFu)),
                         "wrong key", Texte);
            fuzz::Exiger(Action.Valeur->Texte.empty(), "key with text", Texte);
        }
    }
    return 0;
}
