// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "JeuReel.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace quilby::precision {

// Adds to whatever `Jeu` already holds, without clearing it, so a second call merges its samples
// into the same groups and sorts them again.
bool LireJeuReel(const std::string& Chemin, TJeuReel& Jeu,
                 const std::function<std::string(const std::string&)>& NomGeste) {
    std::ifstream Flux(Chemin);
    if (!Flux)
        return false;
    std::string Ligne;
    while (std::getline(Flux, Ligne)) {
        std::vector<std::string> Champs;
        std::istringstream Decoupe(Ligne);
        std::string Champ;
        // A tab that ends the line yields no empty last field, so a line with nothing after its
        // fourth tab counts four fields.
        while (std::getline(Decoupe, Champ, '\t'))
            Champs.push_back(Champ);
        if (Champs.size() != 5)
            continue;
        TEchantillonReel e{
            NomGeste ? NomGeste(Champs[0]) : Champs[0], std::atoi(Champs[3].c_str()), {}};
        std::istringstream Points(Champs[4]);
        std::string Mot;
        // For "12,34" the comma is at 2, giving X 12 and Y 34; a word without a comma is dropped
        // and the others kept.
        while (Points >> Mot)
            if (const std::size_t v = Mot.find(','); v != std::string::npos)
                e.Points.push_back(
                    {std::atoi(Mot.substr(0, v).c_str()), std::atoi(Mot.substr(v + 1).c_str())});
        if (!e.Points.empty())
            Jeu[Champs[1] + " " + Champs[2]].push_back(std::move(e));
    }
    // Stable, so samples with equal gesture and number keep their reading order.
    for (auto& [Groupe, Liste] : Jeu)
        std::stable_sort(Liste.begin(), Liste.end(),
                         [](const TEchantillonReel& a, const TEchantillonReel& b) {
                             return a.Geste != b.Geste ? a.Geste < b.Geste : a.Numero < b.Numero;
                         });
    return true;
}

} // namespace quilby::precision
