// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ValeursProches.h"

#include "UGestionDico.h"
#include "UGestionOCR.h"

#include <algorithm>
#include <unordered_map>

namespace quilby {

namespace {

// Ranks dictionary values by how near their closest entry lies to a stroke's chain. One pass over
// the entries skips chains holding a non-digit, measures the others and keeps one row per distinct
// value, found again through a map of indices. The rows are then sorted and cut to the requested
// number.
bool QueDesChiffres(std::string_view Chaine) {
    return std::all_of(Chaine.begin(), Chaine.end(), [](char C) { return C >= '0' && C <= '9'; });
}

} // namespace

std::vector<TValeurProche> ValeursProches(std::string_view Chaine, const TListeDico& Dico,
                                          std::size_t Nombre) {
    std::vector<TValeurProche> Meilleures;
    std::unordered_map<std::string_view, std::size_t> Position; // value -> its place in Meilleures
    for (std::size_t I = 0; I < Dico.Nombre(); ++I) {
        const std::string_view Directions = Dico.Directions(I);
        // Must precede DistanceTrace, which throws on a non-digit. An empty chain passes here.
        if (!QueDesChiffres(Directions)) {
            continue;
        }
        const std::int32_t Distance = DistanceTrace(Chaine, Directions);
        if (Distance >= DistanceInfinie) {
            continue;
        }
        const std::string_view Valeur = Dico.Valeur(I);
        // The size before the push is the new row's index; it stays right because rows are only
        // appended until the sort.
        const auto [Place, Nouvelle] = Position.try_emplace(Valeur, Meilleures.size());
        if (Nouvelle) {
            Meilleures.push_back({std::string(Valeur), Distance, I});
        } else if (Distance < Meilleures[Place->second].Distance) {
            // Strictly closer only: the earlier entry keeps a tie.
            Meilleures[Place->second].Distance = Distance;
            Meilleures[Place->second].Entree = I;
        }
    }
    // Entry indices differ between rows, so no two compare equal and the order is fully
    // determined.
    std::sort(Meilleures.begin(), Meilleures.end(), [](const auto& A, const auto& B) {
        return A.Distance != B.Distance ? A.Distance < B.Distance : A.Entree < B.Entree;
    });
    if (Meilleures.size() > Nombre) {
        Meilleures.resize(Nombre);
    }
    return Meilleures;
}

} // namespace quilby
