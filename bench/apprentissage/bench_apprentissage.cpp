// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How long retraining takes on this machine: the shipped templates
// (data/gestes.txt) and N samples of the user, three for each of N/3
// symbols, drawn as redrawings of the templates. BM_Apprendre is the trainer
// alone, BM_ApprendreMainPenchee the same for a hand whose slant and height
// training draws into the untaught symbols; BM_Reapprendre the personal
// folder's whole round (read the samples, train, write the dictionary and its
// backup, flushed to the disk), in a temporary folder.
//
//   bench_apprentissage [--benchmark_filter=...]
#include "Apprentissage.h"
#include "DicoPersonnel.h"
#include "Messages.h"
#include "Redessin.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace quilby::apprentissage;

const std::vector<TGeste>& Modeles() {
    static const std::vector<TGeste> Gestes = [] {
        std::ifstream Flux(QUILBY_GESTES, std::ios::binary);
        std::vector<quilby::TEchec> Erreurs;
        std::vector<TGeste> Lus = LireGestes(
            std::string(std::istreambuf_iterator<char>(Flux), std::istreambuf_iterator<char>()),
            Erreurs);
        if (!Flux || Lus.empty() || !Erreurs.empty()) {
            std::fprintf(stderr, "impossible de lire %s\n", QUILBY_GESTES);
            std::exit(2);
        }
        return Lus;
    }();
    return Gestes;
}

// Three samples of each of the first N/3 symbols, drawn with `Habitudes`.
std::vector<TGeste> Echantillons(std::size_t Nombre, const THabitudes& Habitudes = {}) {
    std::vector<TGeste> Resultat;
    TAlea Alea(42);
    const TPlageVariation Plage = PlageUnePersonne();
    for (std::size_t i = 0; Resultat.size() < Nombre; ++i)
        for (int k = 0; k < 3 && Resultat.size() < Nombre; ++k) {
            const TGeste& g = Modeles()[i % Modeles().size()];
            Resultat.push_back(
                {g.Valeur, Redessiner(AppliquerHabitudes(g.Points, Habitudes), Plage, Alea), 0});
        }
    return Resultat;
}

void BM_Apprendre(benchmark::State& Etat) {
    const std::vector<TGeste> Perso = Echantillons(static_cast<std::size_t>(Etat.range(0)));
    std::size_t Entrees = 0;
    for (auto _ : Etat) {
        const TDicoAppris Dico = Apprendre(Modeles(), Perso, TOptionsApprentissage{});
        Entrees = Dico.Entrees.size();
        benchmark::DoNotOptimize(Entrees);
    }
    Etat.counters["entrees"] = static_cast<double>(Entrees);
}

// A hand that slants and squashes every symbol: its habits are drawn into
// the templates of the symbols it did not teach.
void BM_ApprendreMainPenchee(benchmark::State& Etat) {
    const std::vector<TGeste> Perso =
        Echantillons(static_cast<std::size_t>(Etat.range(0)), {0.35, 0.75, 0});
    std::size_t Entrees = 0;
    for (auto _ : Etat) {
        const TDicoAppris Dico = Apprendre(Modeles(), Perso, TOptionsApprentissage{});
        if (Dico.Habitudes.Echantillons == 0)
            Etat.SkipWithError("habitudes non vues");
        Entrees = Dico.Entrees.size();
        benchmark::DoNotOptimize(Entrees);
    }
    Etat.counters["entrees"] = static_cast<double>(Entrees);
}

void BM_Reapprendre(benchmark::State& Etat) {
    std::string Modele = std::filesystem::temp_directory_path().string() + "/quilby-bench-XXXXXX";
    if (!::mkdtemp(Modele.data())) {
        Etat.SkipWithError("mkdtemp");
        return;
    }
    const TDicoPersonnel Perso(Modele + "/quilby");
    for (const TGeste& g : Echantillons(static_cast<std::size_t>(Etat.range(0))))
        if (!Perso.AjouterEchantillon(g)) {
            Etat.SkipWithError("AjouterEchantillon");
            return;
        }
    for (auto _ : Etat) {
        const TReapprentissage Resultat = Perso.Reapprendre(Modeles());
        if (!Resultat.Resultat)
            Etat.SkipWithError(quilby::MessageEchec(Resultat.Resultat).c_str());
    }
    std::filesystem::remove_all(Modele);
}

} // namespace

BENCHMARK(BM_Apprendre)
    ->Arg(0)
    ->Arg(3)
    ->Arg(30)
    ->Arg(168)
    ->ArgName("echantillons")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApprendreMainPenchee)
    ->Arg(30)
    ->Arg(168)
    ->ArgName("echantillons")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reapprendre)
    ->Arg(3)
    ->Arg(30)
    ->Arg(168)
    ->ArgName("echantillons")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
