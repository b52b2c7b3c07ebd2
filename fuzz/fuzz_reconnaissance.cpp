// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// ReconnaitreTrace, and the search index on every path this CPU can run,
// against the straightforward recogniser: same action, or the same error.
// Dictionaries are grown from few bytes: fresh entries, runs of same-length
// variants that fill the index's 64-entry blocks, and chains longer than a
// block holds.
#include "Chaines.h"
#include "RechercheTrace.h"
#include "UGestionDico.h"
#include "Verifier.h"
#include "support/ReferenceOCR.h"

#include <cstdint>
#include <string>

using namespace quilby;

namespace {

// Cells the straightforward recogniser may fill per input, to keep it quick.
constexpr std::size_t CellulesMax = 400'000;

constexpr TVoieCalcul Voies[] = {TVoieCalcul::Scalaire, TVoieCalcul::Sse2, TVoieCalcul::Avx2,
                                 TVoieCalcul::Avx512};

void Remplir(FuzzedDataProvider& Source, std::size_t LongueurChaine, TListeDico& Liste) {
    std::size_t Cellules = 0;
    const auto Ajouter = [&](const std::string& Valeur, const std::string& Chaine) {
        Cellules += (LongueurChaine + 1) * (Chaine.size() + 1);
        if (Cellules <= CellulesMax)
            Liste.Ajouter(Valeur, Chaine);
    };
    std::string Derniere = "3";
    while (Source.remaining_bytes() > 0 && Cellules <= CellulesMax) {
        const auto Mode = Source.ConsumeIntegral<std::uint8_t>();
        if (Mode < 160) {
            const std::string Valeur = Source.ConsumeRandomLengthString(6);
            Derniere = fuzz::Chaine(Source, 40);
            Ajouter(Valeur, Derniere);
        } else if (Mode < 240) {
            // Variants of the last chain, one character changed in each.
            const std::size_t Nombre = 1 + Source.ConsumeIntegralInRange<std::size_t>(0, 150);
            const auto Graine = Source.ConsumeIntegral<std::uint32_t>();
            for (std::size_t k = 0; k < Nombre && !Derniere.empty(); ++k) {
                std::string Variante = Derniere;
                const std::uint32_t h = (Graine ^ static_cast<std::uint32_t>(k)) * 2654435761u;
                // Codes 1 to 8; with Mode's bit 1 also 0 and 9; with bit 0,
                // now and then any character.
                char& C = Variante[(h >> 8) % Variante.size()];
                if ((Mode & 1) && k % 37 == 5)
                    C = fuzz::CaractereDeChaine(static_cast<unsigned char>(h >> 24));
                else
                    C = (Mode & 2) ? static_cast<char>('0' + (h >> 24) % 10)
                                   : static_cast<char>('1' + (h >> 24) % 8);
                Ajouter(std::string(1, static_cast<char>('a' + k % 26)), Variante);
            }
        } else {
            // A long chain: the last one repeated.
            const std::size_t Longueur = Source.ConsumeIntegralInRange<std::size_t>(100, 400);
            std::string Longue;
            while (Longue.size() < Longueur)
                Longue += Derniere.empty() ? "1" : Derniere;
            Longue.resize(Longueur);
            Ajouter("L", Longue);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Donnees, std::size_t Taille) {
    FuzzedDataProvider Source(Donnees, Taille);
    const bool Majuscules = Source.ConsumeBool();
    const std::string ChaineTrait = fuzz::Chaine(Source, 30);
    TListeDico Liste;
    Remplir(Source, ChaineTrait.size(), Liste);

    const std::string Detail =
        "stroke " + ChaineTrait + ", entries " + std::to_string(Liste.Nombre());
    const auto Attendu =
        fuzz::Capturer([&] { return reference::ReconnaitreTrace(ChaineTrait, Liste, Majuscules); });
    const auto Obtenu =
        fuzz::Capturer([&] { return ReconnaitreTrace(ChaineTrait, Liste, Majuscules); });
    fuzz::Exiger(Obtenu.Erreur == Attendu.Erreur, "different failure",
                 Detail + ": " + Obtenu.Erreur + " / " + Attendu.Erreur);
    fuzz::Exiger(Obtenu.Valeur == Attendu.Valeur, "different action", Detail);

    // Each search path on its own, against the straightforward best entry.
    const auto Meilleure =
        fuzz::Capturer([&] { return reference::MeilleureEntree(ChaineTrait, Liste); });
    for (const TVoieCalcul Voie : Voies) {
        if (!VoieDisponible(Voie))
            continue;
        const auto Choix =
            fuzz::Capturer([&] { return Liste.Index().Chercher(ChaineTrait, Voie); });
        fuzz::Exiger(Choix.Erreur == Meilleure.Erreur, "different failure on a path",
                     std::string(NomVoie(Voie)) + " " + Detail);
        fuzz::Exiger(Choix.Valeur == Meilleure.Valeur, "different entry on a path",
                     std::string(NomVoie(Voie)) + " " + Detail);
    }
    return 0;
}
