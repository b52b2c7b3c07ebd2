// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Dictionary training on real strokes nobody on the project drew: the
// unistroke-1 data set (16 gestures, 11 people, 3 speeds, 10 samples each).
// For each person and speed, trains on the first k samples of every gesture
// and recognises the others; prints the share recognised as intended, for
// plain templates (each training stroke's own chain) and for `apprendre`.
// Skips, with exit status 0, when the data set is not there.
//
//   precision_unistroke [--jeu FICHIER] [--k 1,3,5] [--graine N] [--variantes N]
//                       [--plage NOM=VALEUR]...
//                       [--detail]
#include "Apprentissage.h"
#include "JeuReel.h"
#include "Mesure.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace quilby;
using namespace quilby::apprentissage;

namespace {

using TEchantillon = precision::TEchantillonReel;
using TJeu = precision::TJeuReel;

// Splits at commas and converts each piece with atoi, so "1,3,5" gives {1, 3, 5}. A piece that
// doesn't start with a number becomes 0, as does the empty piece in "1,,3". An empty text gives an
// empty list, and main then measures nothing.
std::vector<int> LireListe(const char* Texte) {
    std::vector<int> Liste;
    std::istringstream Flux(Texte);
    std::string Mot;
    while (std::getline(Flux, Mot, ','))
        Liste.push_back(std::atoi(Mot.c_str()));
    return Liste;
}

} // namespace

int main(int argc, char** argv) {
    std::string Chemin = QUILBY_JEU_UNISTROKE;
    std::vector<int> ListeK{1, 3, 5};
    TOptionsApprentissage Options;
    bool Detail = false;
    for (int i = 1; i < argc; ++i) {
        const std::string Option = argv[i];
        // Tested before the check for a following argument because this is the one option that
        // takes no value, so it may stand last.
        if (Option == "--detail") {
            Detail = true;
            continue;
        }
        // From here on an option needs a value. An unknown option in last place is therefore
        // reported as incomplete, not as unknown.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "option incomplète : %s\n", argv[i]);
            return 2;
        }
        if (Option == "--jeu")
            Chemin = argv[++i];
        else if (Option == "--k")
            ListeK = LireListe(argv[++i]);
        else if (Option == "--plage") {
            // The increment happens even when the setting is refused, so the message below shows
            // the NOM=VALEUR text and not "--plage".
            if (!precision::ReglerPlage(Options, argv[++i])) {
                std::fprintf(stderr, "réglage inconnu : %s\n", argv[i]);
                return 2;
            }
        } else if (Option == "--graine")
            Options.Graine = std::strtoull(argv[++i], nullptr, 10);
        else if (Option == "--variantes")
            Options.Variantes = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else {
            std::fprintf(stderr, "option inconnue : %s\n", argv[i]);
            return 2;
        }
    }

    TJeu Jeu;
    if (!precision::LireJeuReel(Chemin, Jeu)) {
        std::printf("jeu de données absent (%s) : mesure omise\n", Chemin.c_str());
        return 0;
    }

    // Scores, entry counts and time restart for each k, so every printed block stands alone.
    for (const int k : ListeK) {
        precision::TBilanReconnaissance Simple, Appris;
        std::size_t EntreesSimples = 0, EntreesApprises = 0, Dicos = 0;
        double Secondes = 0.0;
        for (const auto& [Groupe, Echantillons] : Jeu) {
            std::vector<TGeste> Apprentissage;
            // Points into Jeu, which must stay unmodified while the trials are in use.
            std::vector<const TEchantillon*> Essais;
            std::map<std::string, int> Vus;
            for (const TEchantillon& e : Echantillons) {
                // A gesture's count starts at 0 and rises after the comparison, so its first k
                // samples in stored order train and the rest are trials. With k = 3 and 10
                // samples, 3 train and 7 are tried. With k = 0 everything is a trial.
                if (Vus[e.Geste]++ < k)
                    Apprentissage.push_back({e.Geste, e.Points, 0});
                else
                    Essais.push_back(&e);
            }
            std::vector<TEntreeApprise> Modeles;
            for (const TGeste& g : Apprentissage) {
                const std::string Chaine = CoderPoints(g.Points);
                // A stroke that codes to an empty chain gives no plain template, though Apprendre
                // still receives it in its training set.
                if (!Chaine.empty())
                    Modeles.push_back({g.Valeur, Chaine, 1, 1.0});
            }
            // Only the call to Apprendre is timed; building the plain templates and converting
            // both lists stay outside.
            const auto Debut = std::chrono::steady_clock::now();
            const TDicoAppris Dico = Apprendre(Apprentissage, Options);
            Secondes +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - Debut).count();
            // Both dictionaries take the same conversion and the same recogniser, so the two rates
            // differ only through their entries.
            const TListeDico ListeSimple = precision::VersListe(Modeles);
            const TListeDico ListeApprise = precision::VersListe(Dico.Entrees);
            EntreesSimples += ListeSimple.Nombre();
            EntreesApprises += ListeApprise.Nombre();
            ++Dicos;
            for (const TEchantillon* e : Essais) {
                // Coded once and given to both dictionaries, so they are scored on identical
                // trials.
                const std::string Chaine = CoderPoints(e->Points);
                Simple.Noter(e->Geste, precision::ValeurReconnue(ListeSimple, Chaine));
                Appris.Noter(e->Geste, precision::ValeurReconnue(ListeApprise, Chaine), Chaine);
            }
        }
        std::printf("k=%d : %zu essais sur %zu dictionnaires\n", k, Simple.Total(), Dicos);
        // The entries per dictionary are an integer division, which rounds down: 500 entries over
        // 33 dictionaries print as 15. The seconds below keep their fraction.
        std::printf("  modèles simples : %6.2f %%  (%zu entrées par dictionnaire)\n",
                    100.0 * Simple.Taux(), EntreesSimples / Dicos);
        std::printf("  apprendre       : %6.2f %%  (%zu entrées par dictionnaire, %.2f s "
                    "d'apprentissage chacun)\n",
                    100.0 * Appris.Taux(), EntreesApprises / Dicos, Secondes / Dicos);
        if (Detail)
            Appris.Imprimer(stdout, 10);
    }
    return 0;
}
