// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The path of a stroke mended from the pointer's record: when the events
// received tell it, when the record does, and the two reads of the record
// joined.
#include "CheminEnregistre.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

namespace quilby {
namespace {

// A stroke down then right: the pointer reaches Trace(k) at Temps(k) = 100 +
// 8k, is pressed at Trace(0) and released at 188; it came from (300, 300),
// left at 60. The X server files each position under the time of the move
// that leaves it, and keeps a bounded number of them; a busy one handles what
// came together under one time.
TPointPixel Trace(int k) {
    return k <= 5    ? TPointPixel{10, 20 + 10 * k}
           : k <= 10 ? TPointPixel{10 + 10 * (k - 5), 70}
                     : TPointPixel{300, 300};
}

std::uint64_t Temps(int j) {
    return static_cast<std::uint64_t>(100 + 8 * j);
}

constexpr std::uint64_t InstantRelachement = 188;

struct CasChemin {
    const char* Nom;
    const char* Recus = ""; // "k:j ...": at Trace(k), with the time of j
    int Garde = -1;         // the record keeps the positions left from Temps(Garde); -1: all
    // When the pointer left the release point for (300, 300), and left that too (0: it stayed):
    // 196, after the release, or 188, a busy server handling it with the release.
    std::uint64_t RepartA = 0;
    std::vector<int> Perdues{}; // the j whose position the record lost
    bool SuitePerdue = false;   // those after the release lost, the next kept from a later stroke
    std::optional<std::vector<int>> Attendu{}; // the k of the path; none: read as received
};

// A failed row names itself.
void PrintTo(const CasChemin& Cas, std::ostream* Flux) {
    *Flux << Cas.Nom;
}

const char* const Reel = "0:0 1:1 2:2 3:3 4:4 5:5 6:6 7:7 8:8 9:9 10:10";
const char* const Tenus = "0:0 6:1 6:2 6:3 6:4 6:5 6:6 7:7 8:8 9:9 10:10";
const char* const TenusJusquAuRelachement =
    "0:0 10:1 10:2 10:3 10:4 10:5 10:6 10:7 10:8 10:9 10:10";
const std::vector<int> Tout{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

std::vector<TPositionDatee> Enregistrement(const CasChemin& Cas) {
    std::vector<TPositionDatee> Enregistrees{{60, {300, 300}}};
    for (int k = 1; k <= 10; ++k) {
        Enregistrees.push_back({Temps(k), Trace(k - 1)});
    }
    if (Cas.RepartA != 0) {
        Enregistrees.push_back({Cas.RepartA, Trace(10)});
        Enregistrees.push_back({Cas.RepartA, {300, 300}});
    }
    std::erase_if(Enregistrees, [&](const TPositionDatee& P) {
        return Cas.Garde >= 0 && P.Instant < Temps(Cas.Garde);
    });
    for (const int j : Cas.Perdues) {
        std::erase_if(Enregistrees, [&](const TPositionDatee& P) { return P.Instant == Temps(j); });
    }
    if (Cas.SuitePerdue) {
        Enregistrees.push_back({400, {200, 40}});
    }
    return Enregistrees;
}

class CheminsEnregistres : public ::testing::TestWithParam<CasChemin> {};

TEST_P(CheminsEnregistres, FollowTheRecordWhereTheEventsReceivedDoNotTellThePath) {
    const CasChemin& Cas = GetParam();
    std::vector<TPositionDatee> Evenements;
    std::istringstream Recus(Cas.Recus);
    int Ou = 0, Quand = 0;
    char DeuxPoints = 0;
    while (Recus >> Ou >> DeuxPoints >> Quand) {
        Evenements.push_back({Temps(Quand), Trace(Ou)});
    }
    ASSERT_FALSE(Evenements.empty());
    // The release is received where the last event was: it came with them.
    const std::optional<std::vector<TPointPixel>> Chemin = CheminEnregistre(
        Evenements, {InstantRelachement, Evenements.back().Point}, Enregistrement(Cas));
    if (!Cas.Attendu) {
        EXPECT_FALSE(Chemin.has_value());
        return;
    }
    std::vector<TPointPixel> Points;
    for (const int k : *Cas.Attendu) {
        Points.push_back(Trace(k));
    }
    ASSERT_TRUE(Chemin.has_value());
    EXPECT_EQ(*Chemin, Points);
}

INSTANTIATE_TEST_SUITE_P(
    Traits, CheminsEnregistres,
    ::testing::Values(
        CasChemin{.Nom = "tousALHeure_telsQuels", .Recus = Reel},
        CasChemin{.Nom = "aLHeureEnregistrementSansLAppui_telsQuels", .Recus = Reel, .Garde = 4},
        // Merged moves: the record files a position for each, so more than one between two
        // events received. Across the corner, the merged stretch cuts it.
        CasChemin{.Nom = "unServeurOccupeEnFusionneCoinCompris_cheminEnregistre",
                  .Recus = "0:0 3:3 7:7 10:10",
                  .Attendu = Tout},
        CasChemin{.Nom = "fusionnesSurUnCoinCoupeA5Pixels_cheminEnregistre",
                  .Recus = "0:0 1:1 2:2 3:3 4:4 6:6 7:7 8:8 9:9 10:10",
                  .Attendu = Tout},
        CasChemin{.Nom = "fusionnesSurUneDroite_telsQuels",
                  .Recus = "0:0 1:1 4:4 5:5 6:6 9:9 10:10"},
        CasChemin{.Nom = "tenusParLeGestionnaireDeFenetres_cheminEnregistre",
                  .Recus = Tenus,
                  .Attendu = Tout},
        CasChemin{.Nom = "tenusEnregistrementSansEux_telsQuels", .Recus = Tenus, .Garde = 4},
        CasChemin{.Nom = "appuiTenuLuiAussi_laOuLEnregistrementLeMet",
                  .Recus = "6:0 6:1 6:2 6:3 6:4 6:5 6:6 7:7 8:8 9:9 10:10",
                  .Attendu = Tout},
        CasChemin{.Nom = "tenusJusquAuRelachement_cheminJusquALui",
                  .Recus = TenusJusquAuRelachement,
                  .Attendu = Tout},
        CasChemin{.Nom = "tenusJusquAuRelachementSuiteTraiteeAvecLui_cheminJusquALui",
                  .Recus = TenusJusquAuRelachement,
                  .RepartA = InstantRelachement,
                  .Attendu = Tout},
        CasChemin{.Nom = "aLHeureSuiteTraiteeAvecLeRelachement_telsQuels",
                  .Recus = Reel,
                  .RepartA = InstantRelachement},
        CasChemin{.Nom = "tenusJusquAuRelachementPointeurReparti_ouIlEtaitAlors",
                  .Recus = "0:0 11:1 11:2 11:3 11:4 11:5 11:6 11:7 11:8 11:9 11:10",
                  .RepartA = 196,
                  .Attendu = Tout},
        // Xwayland files only some moves: the received ones, on time, read against a record
        // with holes would move the press to the next position filed.
        CasChemin{.Nom = "aLHeureEnregistrementEnAPerdu_telsQuels",
                  .Recus = Reel,
                  .Perdues = {1, 2, 3, 4, 5}},
        // Read late, the record may hold a stroke and the strokes after it, but not the moves
        // in between: the next position it kept is from another stroke.
        CasChemin{.Nom = "aLHeureEnregistrementAPerduLaSuite_telsQuels",
                  .Recus = Reel,
                  .SuitePerdue = true},
        CasChemin{.Nom = "tenusSous10PixelsDeLeurPlace_telsQuels",
                  .Recus = "0:0 1:2 2:3 3:4 4:5 5:6 6:7 7:8 8:9 9:10 10:10"}),
    [](const auto& Info) { return std::string(Info.param.Nom); });

TEST(CheminEnregistre, IsNoneWithoutEventsOrRecord) {
    const std::vector<TPositionDatee> Enregistrees{{60, {300, 300}}, {108, {10, 20}}};
    EXPECT_FALSE(CheminEnregistre({}, {188, {10, 70}}, Enregistrees).has_value());
    EXPECT_FALSE(CheminEnregistre({{100, {10, 20}}}, {188, {10, 70}}, {}).has_value());
}

// {t, n}: position (n, n) filed at time t.
using TLecture = std::vector<std::pair<std::uint64_t, int>>;

struct CasJointure {
    const char* Nom;
    TLecture AuAppui;
    TLecture AuRelachement;
    TLecture Attendu;
};

void PrintTo(const CasJointure& Cas, std::ostream* Flux) {
    *Flux << Cas.Nom;
}

std::vector<TPositionDatee> Positions(const TLecture& Lecture) {
    std::vector<TPositionDatee> Resultat;
    for (const auto& [t, n] : Lecture) {
        Resultat.push_back({t, {n, n}});
    }
    return Resultat;
}

class Jointures : public ::testing::TestWithParam<CasJointure> {};

TEST_P(Jointures, KeepEachPositionOnceOldestFirst) {
    const CasJointure& Cas = GetParam();
    EXPECT_EQ(JoindreEnregistrements(Positions(Cas.AuAppui), Positions(Cas.AuRelachement)),
              Positions(Cas.Attendu));
}

INSTANTIATE_TEST_SUITE_P(
    Lectures, Jointures,
    ::testing::Values(
        CasJointure{"seRecouvrentDeuxPositionsSousUneHeure_uneFoisChacune",
                    {{1, 1}, {2, 2}, {2, 3}},
                    {{1, 1}, {2, 2}, {2, 3}, {3, 4}, {3, 5}},
                    {{1, 1}, {2, 2}, {2, 3}, {3, 4}, {3, 5}}},
        CasJointure{"debutPerduAuRelachement_reprisDeLAppui",
                    {{1, 1}, {2, 2}, {3, 3}},
                    {{2, 2}, {3, 3}, {4, 4}},
                    {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        CasJointure{"rienLuAuRelachement_lAppui", {{1, 1}, {2, 2}}, {}, {{1, 1}, {2, 2}}},
        CasJointure{"rienLuALAppui_leRelachement", {}, {{1, 1}, {2, 2}}, {{1, 1}, {2, 2}}}),
    [](const auto& Info) { return std::string(Info.param.Nom); });

} // namespace
} // namespace quilby
