// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Faults the fuzzers found, as fixtures, and a replay of every input kept in
// fuzz/corpus/ through the same checks, so that the plain test run keeps them
// fixed without clang or libFuzzer.
#include "RechercheTrace.h"
#include "UGestionDico.h"
#include "UGestionOCR.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

// The fuzz targets' entry points, renamed for the replay (see CMakeLists.txt).
extern "C" int Rejouer_fuzz_conversion(const std::uint8_t*, std::size_t);
extern "C" int Rejouer_fuzz_distance(const std::uint8_t*, std::size_t);
extern "C" int Rejouer_fuzz_reconnaissance(const std::uint8_t*, std::size_t);
extern "C" int Rejouer_fuzz_lecture_dico(const std::uint8_t*, std::size_t);
extern "C" int Rejouer_fuzz_skin(const std::uint8_t*, std::size_t);

namespace quilby {
namespace {

namespace fs = std::filesystem;

// A half-done change of the search once chose "a" here on every path: the
// earlier, farther entry of a different length.
TEST(RegressionFuzz, EverySearchPathPicksTheCloserLongerEntry) {
    TListeDico Liste;
    Liste.Ajouter("a", "3");
    Liste.Ajouter("b", "37");
    for (const TVoieCalcul Voie : {TVoieCalcul::Scalaire, TVoieCalcul::Sse2, TVoieCalcul::Avx2,
                                   TVoieCalcul::Avx512, TVoieCalcul::Automatique}) {
        if (!VoieDisponible(Voie))
            continue;
        SCOPED_TRACE(NomVoie(Voie));
        EXPECT_EQ(Liste.Index().Chercher("37", Voie), std::optional<std::size_t>(1));
    }
    EXPECT_EQ(ReconnaitreTrace("37", Liste, true), (TActionReconnue{arTexte, "B", 0}));
}

using TCible = int (*)(const std::uint8_t*, std::size_t);

struct CasCorpus {
    const char* Nom;
    TCible Cible;
};

class Corpus : public ::testing::TestWithParam<CasCorpus> {};

TEST_P(Corpus, EveryKeptInputPassesItsChecks) {
    const fs::path Dossier = fs::path(QUILBY_CORPUS) / GetParam().Nom;
    ASSERT_TRUE(fs::is_directory(Dossier)) << Dossier;
    std::vector<fs::path> Fichiers;
    for (const auto& Entree : fs::directory_iterator(Dossier))
        if (Entree.is_regular_file())
            Fichiers.push_back(Entree.path());
    std::sort(Fichiers.begin(), Fichiers.end());
    ASSERT_FALSE(Fichiers.empty());
    for (const fs::path& Fichier : Fichiers) {
        std::ifstream Flux(Fichier, std::ios::binary);
        const std::vector<char> Octets((std::istreambuf_iterator<char>(Flux)), {});
        try {
            GetParam().Cible(reinterpret_cast<const std::uint8_t*>(Octets.data()), Octets.size());
        } catch (const std::logic_error& e) {
            ADD_FAILURE() << Fichier.filename() << ": " << e.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fuzz, Corpus,
    ::testing::Values(CasCorpus{"fuzz_conversion", Rejouer_fuzz_conversion},
                      CasCorpus{"fuzz_distance", Rejouer_fuzz_distance},
                      CasCorpus{"fuzz_reconnaissance", Rejouer_fuzz_reconnaissance},
                      CasCorpus{"fuzz_lecture_dico", Rejouer_fuzz_lecture_dico},
                      CasCorpus{"fuzz_skin", Rejouer_fuzz_skin}),
    [](const auto& Info) { return std::string(Info.param.Nom); });

} // namespace
} // namespace quilby
