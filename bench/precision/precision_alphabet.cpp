// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Accuracy of the default alphabet: every template of the gesture file is
// redrawn many times by the measurement's own model of redrawing and
// recognised against the dictionary trained from the file (or a given one).
//
//   precision_alphabet [--gestes FICHIER] [--dico FICHIER | --plafond] [--redessins N]
//                      [--graine N] [--arrondi PIXELS] [--variantes N] [--plage NOM=VALEUR]...
#include "Apprentissage.h"
#include "Messages.h"
#include "Mesure.h"
#include "ModeleMesure.h"
#include "RechercheTrace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace quilby;
using namespace quilby::apprentissage;

// Runs in three stages that share one dictionary: the options are read, the dictionary is obtained
// by one of three routes (counted, trained or loaded), then redrawn strokes are read with it.
// Strokes are coded before any clock starts, so the recognition timings leave out drawing and
// coding. The search then runs a second time without the index on a sample, to compare both speed
// and choices. Bad options and a dictionary that fails to load exit with 2.
int main(int argc, char** argv) {
    std::string CheminGestes = QUILBY_GESTES;
    std::string CheminDico;
    bool Plafond = false;
    double Arrondi = 0.0;
    TOptionsApprentissage Options;
    unsigned long Redessins = 1000;
    unsigned long long Graine = 7;
    for (int i = 1; i < argc; i += 2) {
        const std::string Option = argv[i];
        if (Option == "--plafond") {
            Plafond = true;
            // The loop steps by two for option and value pairs, and this flag has no value. Found
            // at i = 3, it sets i to 2 and the loop's own step lands on 4, the next argument.
            --i;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "option incomplète : %s\n", argv[i]);
            return 2;
        }
        // May be repeated: each setting is applied to the same Options, which only the training
        // route below reads.
        if (Option == "--plage") {
            if (!precision::ReglerPlage(Options, argv[i + 1])) {
                std::fprintf(stderr, "réglage inconnu : %s\n", argv[i + 1]);
                return 2;
            }
        } else if (Option == "--variantes")
            Options.Variantes = static_cast<std::uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (Option == "--gestes")
            CheminGestes = argv[i + 1];
        else if (Option == "--dico")
            CheminDico = argv[i + 1];
        else if (Option == "--redessins")
            Redessins = std::strtoul(argv[i + 1], nullptr, 10);
        else if (Option == "--arrondi")
            Arrondi = std::strtod(argv[i + 1], nullptr);
        else if (Option == "--graine")
            Graine = std::strtoull(argv[i + 1], nullptr, 10);
        else {
            std::fprintf(stderr, "option inconnue : %s\n", argv[i]);
            return 2;
        }
    }

    std::vector<TGeste> Gestes;
    // A non-zero status from the reader becomes the exit code unchanged.
    if (const int Statut = precision::LireFichierGestes(CheminGestes, Gestes); Statut != 0) {
        return Statut;
    }

    TListeDico Dico;
    const auto Debut = std::chrono::steady_clock::now();
    // Tested first, so --plafond wins when --dico is given as well.
    if (Plafond) {
        // The best any training could do here: a dictionary counted on the
        // measurement's own model (other seed), each chain to its commonest value.
        std::map<std::string, std::map<std::string, std::size_t>> Comptes;
        // The offset keeps this generator's seed apart from the one that draws the test strokes,
        // 1007 against 7 by default, so the ceiling is not counted on the very strokes it is then
        // asked to read.
        TAlea AleaPlafond(Graine + 1000);
        // Four times the test's draws per template, 4000 by default. Templates of the same value
        // add to the same count.
        for (const TGeste& Geste : Gestes)
            for (unsigned long r = 0; r < 4 * Redessins; ++r)
                ++Comptes[CoderPoints(
                    precision::RedessinMesure(Geste.Points, AleaPlafond, Arrondi))][Geste.Valeur];
        std::vector<TEntreeApprise> Entrees;
        for (const auto& [Chaine, ParValeur] : Comptes) {
            auto Meilleure = ParValeur.begin();
            // The strict comparison leaves a tie with the value that sorts first: counts of a:5
            // and b:5 keep a.
            for (auto It = ParValeur.begin(); It != ParValeur.end(); ++It)
                if (It->second > Meilleure->second)
                    Meilleure = It;
            if (!Chaine.empty())
                Entrees.push_back(
                    {Meilleure->first, Chaine, static_cast<std::uint32_t>(Meilleure->second), 0.0});
        }
        // Most frequent chains first; equal counts stay in the chain order of the map.
        std::stable_sort(Entrees.begin(), Entrees.end(), [](const auto& a, const auto& b) {
            return a.Apparitions > b.Apparitions;
        });
        Dico = precision::VersListe(Entrees);
        std::printf("plafond : %zu entrées comptées sur le modèle de mesure\n", Dico.Nombre());
    } else if (CheminDico.empty()) {
        const TDicoAppris Appris = Apprendre(Gestes, Options);
        Dico = precision::VersListe(Appris.Entrees);
        // Debut was taken before the branch, so this covers the conversion to a list as well as
        // the training.
        const double Secondes =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - Debut).count();
        std::printf("apprentissage : %zu entrées en %.2f s\n", Dico.Nombre(), Secondes);
        std::printf("entrées par valeur :");
        for (const auto& b : Appris.Bilan)
            std::printf(" %s:%zu", precision::NomValeur(b.Valeur).c_str(), b.Entrees);
        std::printf("\n");
    } else {
        // The result tests false on failure; when it has no message, the exit code alone reports
        // it.
        if (const TEchec Chargement = ChargerFichierDico(CheminDico, Dico); !Chargement) {
            if (const std::string Message = MessageEchec(Chargement); !Message.empty())
                std::fprintf(stderr, "%s\n", Message.c_str());
            return 2;
        }
        std::printf("dictionnaire %s : %zu entrées\n", CheminDico.c_str(), Dico.Nombre());
    }

    // One generator runs through all templates in file order, so the same seed, file and options
    // give the same strokes.
    TAlea Alea(Graine);
    // The first member points into Gestes, which must not be resized or destroyed while Traits is
    // in use.
    std::vector<std::pair<const std::string*, std::string>> Traits; // value, chain
    for (const TGeste& Geste : Gestes)
        for (unsigned long r = 0; r < Redessins; ++r)
            Traits.emplace_back(
                &Geste.Valeur, CoderPoints(precision::RedessinMesure(Geste.Points, Alea, Arrondi)));

    // Recognition alone, as the window does it (the packed index), then entry by
    // entry as the plain definition of the search goes, on the first strokes.
    precision::TBilanReconnaissance Bilan;
    // Called ahead of the clock so that any work done by this first call stays out of the time per
    // stroke.
    Dico.Index();
    const auto DebutMesure = std::chrono::steady_clock::now();
    for (const auto& [Valeur, Chaine] : Traits)
        Bilan.Noter(*Valeur, precision::ValeurReconnue(Dico, Chaine), Chaine);
    const double Secondes =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - DebutMesure).count();
    // Capped because each stroke here is compared with every entry. Strokes lie in template order,
    // so at 1000 redrawings each the 2000 come from the first two templates.
    const std::size_t Simples = std::min<std::size_t>(Traits.size(), 2000);
    std::size_t Accord = 0;
    const auto DebutSimple = std::chrono::steady_clock::now();
    for (std::size_t t = 0; t < Simples; ++t) {
        std::int32_t Meilleure = DistanceInfinie;
        std::optional<std::size_t> Choix;
        for (std::size_t e = 0; e < Dico.Nombre(); ++e) {
            const std::int32_t d = DistanceTrace(Traits[t].second, Dico.Directions(e));
            // Strictly nearer, so the lowest entry number wins a tie; Choix stays empty if no
            // entry is below DistanceInfinie.
            if (d < Meilleure)
                Meilleure = d, Choix = e;
        }
        // Adds 1 when both searches pick the same entry. Entries are compared, not values, so two
        // entries of one value still count as a difference.
        Accord += Choix == Dico.Index().Chercher(Traits[t].second);
    }
    const double SecondesSimple =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - DebutSimple).count();
    std::printf("redessins : %zu (%lu par modèle, graine %llu)\n", Bilan.Total(), Redessins,
                Graine);
    // Seconds are scaled to microseconds per stroke, each over its own count: 0.5 s for 50,000
    // strokes prints 10.0.
    std::printf("reconnaissance : %.1f µs par trait (index), %.0f µs entrée par entrée "
                "(%zu traits, %s)\n",
                1e6 * Secondes / Bilan.Total(), 1e6 * SecondesSimple / Simples, Simples,
                Accord == Simples ? "mêmes choix" : "CHOIX DIFFÉRENTS");
    std::printf("reconnus comme voulu : %.2f %%\n", 100.0 * Bilan.Taux());
    Bilan.Imprimer(stdout, 15);
    return 0;
}
