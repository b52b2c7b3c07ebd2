// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Counting what a dictionary recognises, and printing it.
#pragma once

#include "Apprentissage.h"
#include "Gestes.h"
#include "UGestionDico.h"

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quilby::precision {

/// Reads the gesture file `Chemin` into `Gestes`. Returns 0 when read, 2 when
/// the file cannot be read, 1 when lines are faulty (each printed on stderr as
/// "chemin:ligne: message"): the program's exit status.
int LireFichierGestes(const std::string& Chemin, std::vector<apprentissage::TGeste>& Gestes);

/// A dictionary list holding `Entrees` in order.
TListeDico VersListe(std::span<const apprentissage::TEntreeApprise> Entrees);

/// The value of the entry the recogniser picks for `Chaine`, nothing when none
/// lies below the acceptance limit.
std::optional<std::string> ValeurReconnue(const TListeDico& Dico, const std::string& Chaine);

/// A readable name for a value: "espace", "effacer", or the value (its
/// Latin-1 bytes in UTF-8).
std::string NomValeur(const std::string& Valeur);

/// `Nom` (UTF-8) padded with spaces to `Largeur` characters, for columns.
std::string Aligner(std::string Nom, std::size_t Largeur);

/// Sets one training setting from "nom=valeur" (echelle-min, echelle-max,
/// aspect, rotation, cisaillement, ondulation, periode-min, periode-max,
/// pas-min, pas-max, crochet, crochet-longueur, apparitions-min), to try
/// other settings. Returns false for an unknown name.
bool ReglerPlage(apprentissage::TOptionsApprentissage& Options, const std::string& Reglage);

/// Tallies of expected against recognised values.
class TBilanReconnaissance {
public:
    /// `Chaine`, when given, is kept to show which chains cause each confusion.
    void Noter(const std::string& Attendue, const std::optional<std::string>& Obtenue,
               const std::string& Chaine = {});
    std::size_t Total() const { return FTotal; }
    std::size_t Justes() const { return FJustes; }
    double Taux() const { return FTotal ? static_cast<double>(FJustes) / FTotal : 0.0; }
    /// Prints the rate per value (worst first) and the `Nombre` commonest confusions.
    void Imprimer(std::FILE* Sortie, std::size_t Nombre) const;

private:
    std::size_t FTotal = 0;
    std::size_t FJustes = 0;
    std::map<std::string, std::pair<std::size_t, std::size_t>> FParValeur; // justes, total
    std::map<std::pair<std::string, std::string>, std::size_t> FConfusions;
    std::map<std::pair<std::string, std::string>, std::map<std::string, std::size_t>> FExemples;
};

} // namespace quilby::precision
