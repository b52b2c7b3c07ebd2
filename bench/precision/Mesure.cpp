// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Mesure.h"

#include "Messages.h"
#include "RechercheTrace.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace quilby::precision {

// Carries the measurement from a gesture file to a printed report. Parsed gestures come in through
// LireFichierGestes. Trained entries become a searchable list in VersListe, and ValeurReconnue
// asks that list about one chain at a time. Each answer goes to TBilanReconnaissance::Noter, whose
// tallies Imprimer later reads without changing them. ReglerPlage stands apart and alters training
// options from text.
int LireFichierGestes(const std::string& Chemin, std::vector<apprentissage::TGeste>& Gestes) {
    std::ifstream Flux(Chemin, std::ios::binary);
    if (!Flux) {
        std::fprintf(stderr, "impossible de lire %s\n", Chemin.c_str());
        return 2;
    }
    // Binary mode and a raw copy hand the parser the file's bytes unchanged, line ends included.
    const std::string Texte{std::istreambuf_iterator<char>(Flux), std::istreambuf_iterator<char>()};
    std::vector<TEchec> Erreurs;
    Gestes = apprentissage::LireGestes(Texte, Erreurs);
    for (const auto& E : Erreurs) {
        std::fprintf(stderr, "%s:%zu: %s\n", Chemin.c_str(), E.Ligne, MessageEchec(E).c_str());
    }
    // Gestes has been replaced by now even when the result is 1, so a caller must check the status
    // before using it.
    return Erreurs.empty() ? 0 : 1;
}

TListeDico VersListe(std::span<const apprentissage::TEntreeApprise> Entrees) {
    TListeDico Liste;
    for (const auto& e : Entrees)
        Liste.Ajouter(e.Valeur, e.Directions);
    return Liste;
}

std::optional<std::string> ValeurReconnue(const TListeDico& Dico, const std::string& Chaine) {
    const std::optional<std::size_t> Indice = Dico.Index().Chercher(Chaine);
    if (!Indice)
        return std::nullopt;
    // Builds a string of its own, so the result does not depend on Dico staying alive.
    return std::string(Dico.Valeur(*Indice));
}

std::string NomValeur(const std::string& Valeur) {
    return apprentissage::NomValeurLisible(Valeur);
}

void TBilanReconnaissance::Noter(const std::string& Attendue,
                                 const std::optional<std::string>& Obtenue,
                                 const std::string& Chaine) {
    ++FTotal;
    // The first sight of a value creates a 0, 0 pair and Total rises at once, so Imprimer never
    // divides by zero.
    auto& [Justes, Total] = FParValeur[Attendue];
    ++Total;
    if (Obtenue && *Obtenue == Attendue) {
        ++FJustes;
        ++Justes;
    } else {
        // "\x01" marks that nothing was recognised, which keeps that case apart from an empty
        // value. Imprimer tests for the same mark, so change both together.
        const std::pair<std::string, std::string> Paire{Attendue,
                                                        Obtenue ? *Obtenue : std::string("\x01")};
        ++FConfusions[Paire];
        // A confusion noted without a chain still counts, but leaves no example.
        if (!Chaine.empty())
            ++FExemples[Paire][Chaine];
    }
}

std::string Aligner(std::string Nom, std::size_t Largeur) {
    std::size_t Caracteres = 0;
    // Counts characters, not bytes: UTF-8 continuation bytes (10xxxxxx) are skipped. "é" is two
    // bytes but counts once, so a width of 9 adds 8 spaces.
    for (const char C : Nom)
        Caracteres += (static_cast<unsigned char>(C) & 0xC0) != 0x80;
    // Longer names stay whole, and the test keeps the unsigned subtraction from wrapping.
    if (Caracteres < Largeur)
        Nom.append(Largeur - Caracteres, ' ');
    return Nom;
}

void TBilanReconnaissance::Imprimer(std::FILE* Sortie, std::size_t Nombre) const {
    std::vector<std::pair<double, std::string>> Taux;
    for (const auto& [Valeur, Compte] : FParValeur)
        Taux.emplace_back(static_cast<double>(Compte.first) / Compte.second, Valeur);
    // Stable, so equal rates keep the map's order and reports can be compared.
    std::stable_sort(Taux.begin(), Taux.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::fprintf(Sortie, "par valeur (les moins bien reconnues d'abord) :\n");
    std::size_t Colonne = 0;
    for (const auto& [t, Valeur] : Taux) {
        std::fprintf(Sortie, "  %s %6.2f %%", Aligner(NomValeur(Valeur), 9).c_str(), 100.0 * t);
        if (++Colonne % 4 == 0)
            std::fprintf(Sortie, "\n");
    }
    // Ends a last row holding fewer than four values.
    if (Colonne % 4 != 0)
        std::fprintf(Sortie, "\n");

    std::vector<std::pair<std::size_t, std::pair<std::string, std::string>>> Liste;
    for (const auto& [Paire, n] : FConfusions)
        Liste.emplace_back(n, Paire);
    std::stable_sort(Liste.begin(), Liste.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::fprintf(Sortie, "confusions les plus fréquentes (attendu -> reconnu) :\n");
    for (std::size_t i = 0; i < std::min(Nombre, Liste.size()); ++i) {
        const auto& [n, Paire] = Liste[i];
        const std::string Obtenu = Paire.second == "\x01" ? "(rien)" : NomValeur(Paire.second);
        // Noter enters the expected value in FParValeur before any confusion, so at() finds it.
        // The percentage is of that value's own trials: 3 out of 40 prints 7.50 %.
        const std::size_t Total = FParValeur.at(Paire.first).second;
        std::fprintf(Sortie, "  %s -> %s %6zu  (%.2f %% des %s)",
                     Aligner(NomValeur(Paire.first), 9).c_str(), Aligner(Obtenu, 9).c_str(), n,
                     100.0 * n / Total, NomValeur(Paire.first).c_str());
        // Up to four chains are shown, the most frequent first.
        if (const auto It = FExemples.find(Paire); It != FExemples.end()) {
            std::vector<std::pair<std::size_t, std::string>> Chaines;
            for (const auto& [c, m] : It->second)
                Chaines.emplace_back(m, c);
            std::stable_sort(Chaines.begin(), Chaines.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
            std::fprintf(Sortie, "  chaînes :");
            for (std::size_t j = 0; j < std::min<std::size_t>(4, Chaines.size()); ++j)
                std::fprintf(Sortie, " %s(%zu)", Chaines[j].second.c_str(), Chaines[j].first);
        }
        std::fprintf(Sortie, "\n");
    }
}

// "nom=valeur" for one field of the redrawing ranges, to try other settings.
bool ReglerPlage(apprentissage::TOptionsApprentissage& Options, const std::string& Reglage) {
    const std::size_t Egal = Reglage.find('=');
    if (Egal == std::string::npos)
        return false;
    // For "rotation=8", Egal is 8: the name is the first 8 characters and the number is read from
    // position 9.
    const std::string Nom = Reglage.substr(0, Egal);
    const double Valeur = std::atof(Reglage.c_str() + Egal + 1);
    apprentissage::TPlageVariation& p = Options.Plage;
    // The pointers lead into the caller's Options, so writing through one changes the setting
    // itself.
    const std::pair<const char*, double*> Champs[] = {
        {"echelle-min", &p.EchelleMin},
        {"echelle-max", &p.EchelleMax},
        {"aspect", &p.Aspect},
        {"rotation", &p.RotationDegres},
        {"cisaillement", &p.Cisaillement},
        {"ondulation", &p.Ondulation},
        {"periode-min", &p.OndulationPeriodeMin},
        {"periode-max", &p.OndulationPeriodeMax},
        {"pas-min", &p.PasMin},
        {"pas-max", &p.PasMax},
        {"crochet", &p.Crochet},
        {"crochet-longueur", &p.CrochetLongueur},
    };
    for (const auto& [Cle, Champ] : Champs) {
        if (Nom == Cle) {
            *Champ = Valeur;
            return true;
        }
    }
    // Kept out of the table because it is a whole number outside Plage; the cast drops any
    // fraction, so 3.7 gives 3.
    if (Nom == "apparitions-min") {
        Options.ApparitionsMin = static_cast<std::uint32_t>(Valeur);
        return true;
    }
    return false;
}

} // namespace quilby::precision
