// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The readings a stroke came near to, offered when the user corrects a misread.
#include "RechercheTrace.h"
#include "UGestionDico.h"
#include "UGestionOCR.h"
#include "ValeursProches.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace quilby {
namespace {

TListeDico Dico(std::initializer_list<std::pair<std::string, std::string>> Entrees) {
    TListeDico Liste;
    for (const auto& [Valeur, Directions] : Entrees)
        Liste.Ajouter(Valeur, Directions);
    return Liste;
}

std::vector<std::string> Valeurs(const std::vector<TValeurProche>& Proches) {
    std::vector<std::string> v;
    for (const auto& p : Proches)
        v.push_back(p.Valeur);
    return v;
}

// Each value once, at the distance of its closest entry: a value with a far
// first entry and a near later one ranks by the near one.
TEST(ValeursProches, EachValueOnceAtItsClosestEntry) {
    const TListeDico Liste = Dico({{"o", "1"}, {"a", "35"}, {"o", "357"}, {"e", "3"}, {"a", "5"}});
    const auto Proches = ValeursProches("357", Liste, 10);
    EXPECT_EQ(Proches, (std::vector<TValeurProche>{{"o", 0, 2},
                                                   {"a", DistanceTrace("357", "35"), 1},
                                                   {"e", DistanceTrace("357", "3"), 3}}));
    EXPECT_LT(Proches[1].Distance, Proches[2].Distance);
}

// On equal distances the value whose closest entry comes first wins, as the
// recogniser's tie rule does; so does the earlier of two equal entries.
TEST(ValeursProches, TiesGoToTheEarlierEntry) {
    const TListeDico Liste = Dico({{"b", "7"}, {"a", "1"}, {"a", "7"}, {"c", "3"}, {"c", "7"}});
    const auto Proches = ValeursProches("5", Liste, 10);
    // 7 and 3 are two steps from 5 both ways; 1 is four.
    EXPECT_EQ(Valeurs(Proches), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(Proches[1].Entree, 2u);
    EXPECT_EQ(Proches[2].Entree, 3u);
}

TEST(ValeursProches, NombreCutsTheList) {
    const TListeDico Liste = Dico({{"a", "3"}, {"b", "4"}, {"c", "5"}, {"d", "6"}});
    EXPECT_EQ(Valeurs(ValeursProches("3", Liste, 2)), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(ValeursProches("3", Liste, 0).empty());
}

// A click's empty chain reaches only empty entries; a faulty chain is passed
// over instead of hiding every other candidate.
TEST(ValeursProches, UnreachableAndFaultyEntriesLeftOut) {
    const TListeDico Liste = Dico({{"x", ""}, {"a", "3"}, {"b", "3z"}, {"c", "4"}});
    EXPECT_EQ(Valeurs(ValeursProches("", Liste, 10)), (std::vector<std::string>{"x"}));
    EXPECT_EQ(Valeurs(ValeursProches("3", Liste, 10)), (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(ValeursProches("3", TListeDico(), 10).empty());
}

// The first candidate is the recogniser's choice, on random dictionaries with
// repeated values and random chains.
TEST(ValeursProches, FirstIsWhatTheRecogniserReads) {
    std::mt19937 Alea(19);
    auto Chaine = [&](int LongueurMax) {
        std::string s;
        const int n = std::uniform_int_distribution<int>(1, LongueurMax)(Alea);
        for (int i = 0; i < n; ++i) {
            char c;
            do {
                c = static_cast<char>('1' + Alea() % 8);
            } while (!s.empty() && s.back() == c);
            s += c;
        }
        return s;
    };
    for (int Essai = 0; Essai < 200; ++Essai) {
        TListeDico Liste;
        const int Entrees = std::uniform_int_distribution<int>(1, 60)(Alea);
        for (int i = 0; i < Entrees; ++i)
            Liste.Ajouter(std::string(1, static_cast<char>('a' + Alea() % 12)), Chaine(9));
        const std::string Trace = Chaine(9);
        const auto Choisie = Liste.Index().Chercher(Trace);
        const auto Proches = ValeursProches(Trace, Liste, 3);
        ASSERT_TRUE(Choisie.has_value());
        ASSERT_FALSE(Proches.empty());
        EXPECT_EQ(Proches.front().Entree, *Choisie) << Trace;
        EXPECT_EQ(Proches.front().Valeur, Liste.Valeur(*Choisie));
        for (std::size_t i = 1; i < Proches.size(); ++i) {
            EXPECT_LE(Proches[i - 1].Distance, Proches[i].Distance);
            EXPECT_NE(Proches[i].Valeur, Proches[0].Valeur);
        }
    }
}

} // namespace
} // namespace quilby
