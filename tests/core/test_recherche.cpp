// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The dictionary search: the fast index against the straightforward recogniser.
#include "RechercheTrace.h"
#include "UGestionDico.h"
#include "UGestionOCR.h"
#include "support/ReferenceOCR.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace quilby {
namespace {

// What a search gives: an entry, nothing, or the character a failure names.
struct TIssue {
    std::optional<std::size_t> Entree;
    std::optional<std::string> Erreur;
    friend bool operator==(const TIssue&, const TIssue&) = default;
    friend std::ostream& operator<<(std::ostream& o, const TIssue& i) {
        if (i.Erreur)
            return o << "erreur '" << *i.Erreur << "'";
        if (i.Entree)
            return o << "entree " << *i.Entree;
        return o << "aucune";
    }
};

template <class F> TIssue Issue(F&& Chercher) {
    try {
        return {Chercher(), std::nullopt};
    } catch (const EConvertError& e) {
        return {std::nullopt, e.Texte()};
    }
}

TIssue Reference(std::string_view Chaine, const TListeDico& Dico) {
    return Issue([&] { return reference::MeilleureEntree(Chaine, Dico); });
}

TIssue Rapide(std::string_view Chaine, const TListeDico& Dico, TVoieCalcul Voie) {
    return Issue([&] { return Dico.Index().Chercher(Chaine, Voie); });
}

TListeDico Dico(std::initializer_list<std::pair<std::string, std::string>> Entrees) {
    TListeDico Liste;
    for (const auto& [Valeur, Directions] : Entrees)
        Liste.Ajouter(Valeur, Directions);
    return Liste;
}

// Printable form of a chain for failure messages: long runs are cut.
std::string Apercu(std::string_view Chaine) {
    std::string s;
    for (const char c : Chaine.substr(0, 60))
        s += (c >= 32 && c < 127) ? c : '?';
    if (Chaine.size() > 60)
        s += "...(" + std::to_string(Chaine.size()) + ")";
    return s;
}

// Every path this CPU can run, the portable one first.
std::vector<TVoieCalcul> VoiesDisponibles() {
    std::vector<TVoieCalcul> Voies;
    for (const TVoieCalcul v :
         {TVoieCalcul::Scalaire, TVoieCalcul::Sse2, TVoieCalcul::Avx2, TVoieCalcul::Avx512})
        if (VoieDisponible(v))
            Voies.push_back(v);
    return Voies;
}

// The reference once, then every path against it, and the default search
// against the path it stands for.
void Comparer(std::string_view Chaine, const TListeDico& Liste, const char* Contexte) {
    const TIssue Attendue = Reference(Chaine, Liste);
    for (const TVoieCalcul v : VoiesDisponibles())
        EXPECT_EQ(Rapide(Chaine, Liste, v), Attendue)
            << NomVoie(v) << ", " << Contexte << ", trace '" << Apercu(Chaine) << "', "
            << Liste.Nombre() << " entrees";
    EXPECT_EQ(Issue([&] { return Liste.Index().Chercher(Chaine); }),
              Rapide(Chaine, Liste, VoieAutomatique()));
}

// The same answer from every path, checked against a known one.
void Attendre(std::string_view Chaine, const TListeDico& Liste, const TIssue& Attendue,
              const char* Contexte) {
    EXPECT_EQ(Reference(Chaine, Liste), Attendue) << Contexte;
    for (const TVoieCalcul v : VoiesDisponibles())
        EXPECT_EQ(Rapide(Chaine, Liste, v), Attendue) << NomVoie(v) << ", " << Contexte;
}

TIssue Choisie(std::size_t Entree) {
    return {Entree, std::nullopt};
}

// Random material. Chains drawn like the pads make them, or any digits, or
// with a stray byte somewhere.
class Hasard {
public:
    explicit Hasard(std::uint32_t Graine) : FGen(Graine) {}

    int Entre(int a, int b) { return std::uniform_int_distribution<int>(a, b)(FGen); }
    bool Sur(int Pourcent) { return Entre(1, 100) <= Pourcent; }

    std::string Codes(int Longueur) {
        std::string s;
        while (static_cast<int>(s.size()) < Longueur) {
            const char c = static_cast<char>('0' + Entre(1, 8));
            if (s.empty() || s.back() != c)
                s += c;
        }
        return s;
    }
    std::string Chiffres(int Longueur) {
        std::string s;
        for (int i = 0; i < Longueur; ++i)
            s += static_cast<char>('0' + Entre(0, 9));
        return s;
    }
    // One non-digit at a random place (the first, the last or inside).
    std::string Intrus(std::string s) {
        static constexpr char Etrangers[] = {' ', 'a', 'x', '+', '-', '/', ':', '$', '\0', '\xff'};
        const char c = Etrangers[Entre(0, sizeof Etrangers - 1)];
        const auto Place = static_cast<std::size_t>(Entre(0, static_cast<int>(s.size())));
        s.insert(Place, 1, c);
        return s;
    }

private:
    std::mt19937 FGen;
};

struct TProfil {
    const char* Nom;
    int EntreesMax;       // dictionary size drawn up to this
    int LongueurMax;      // entry chains drawn up to this
    int PourcentChiffres; // entries of any digits (0 and 9 included)
    int PourcentVides;    // empty chains
    int PourcentIntrus;   // chains with a non-digit
    int PourcentDoublons; // copies of an earlier chain
};

TListeDico DicoAuHasard(Hasard& h, const TProfil& p) {
    TListeDico Liste;
    std::vector<std::string> Chaines;
    const int N = h.Entre(0, p.EntreesMax);
    for (int i = 0; i < N; ++i) {
        std::string c;
        if (h.Sur(p.PourcentVides))
            c.clear();
        else if (!Chaines.empty() && h.Sur(p.PourcentDoublons))
            c = Chaines[static_cast<std::size_t>(h.Entre(0, static_cast<int>(Chaines.size()) - 1))];
        else {
            // Mostly short chains, so that lengths share blocks and ties happen.
            const int L = h.Sur(85) ? h.Entre(1, 12) : h.Entre(1, p.LongueurMax);
            c = h.Sur(p.PourcentChiffres) ? h.Chiffres(L) : h.Codes(L);
        }
        if (h.Sur(p.PourcentIntrus))
            c = h.Intrus(c);
        Chaines.push_back(c);
        Liste.Ajouter(std::string(1, static_cast<char>('a' + i % 26)), c);
    }
    return Liste;
}

std::vector<std::string> TracesAuHasard(Hasard& h) {
    std::vector<std::string> Traces = {"",
                                       h.Codes(1),
                                       h.Codes(h.Entre(2, 25)),
                                       h.Codes(h.Entre(2, 25)),
                                       h.Chiffres(h.Entre(1, 20)),
                                       h.Intrus(h.Codes(h.Entre(0, 10)))};
    // Long enough that 8-bit distances reach their ceiling.
    Traces.push_back(h.Codes(h.Entre(60, 140)));
    return Traces;
}

TEST(Recherche, AgreesWithTheReferenceOnRandomDictionaries) {
    const TProfil Profils[] = {
        {"codes 1 a 8", 300, 30, 0, 3, 0, 20},      {"chiffres 0 a 9", 200, 20, 60, 5, 0, 10},
        {"vides et intrus", 60, 15, 30, 20, 4, 10}, {"chaines longues", 80, 200, 20, 2, 0, 5},
        {"blocs pleins", 1000, 8, 5, 1, 0, 30},
    };
    Hasard h(20240611);
    for (const TProfil& p : Profils)
        for (int Tirage = 0; Tirage < 12; ++Tirage) {
            const TListeDico Liste = DicoAuHasard(h, p);
            for (const std::string& Trace : TracesAuHasard(h))
                Comparer(Trace, Liste, p.Nom);
        }
}

TEST(Recherche, AgreesAroundTheByteCeiling) {
    // Entries of 2, 3 and 4 lie 3 or 4 steps from 7: a stroke of k sevens lands
    // between 3k and 4k, so these strokes straddle 255.
    Hasard h(7);
    TListeDico Liste;
    for (int i = 0; i < 150; ++i) {
        std::string c;
        const int L = h.Entre(1, 40);
        for (int k = 0; k < L; ++k)
            c += static_cast<char>('2' + h.Entre(0, 2));
        Liste.Ajouter("v", c);
    }
    for (int k = 60; k <= 90; k += 3)
        Comparer(std::string(static_cast<std::size_t>(k), '7'), Liste, "plafond");
    // Distances from 248 to 262 exactly: 4 per seven against a three, then one
    // last code costing 0 to 3.
    const TListeDico Trois = Dico({{"a", "33"}, {"b", "3"}, {"c", "3"}});
    for (int d = 248; d <= 262; ++d) {
        std::string t(static_cast<std::size_t>(d / 4), '7');
        t += static_cast<char>('3' + d % 4);
        Comparer(t, Trois, "juste au plafond");
    }
    // Only far entries (360, 270, 270, 360): nothing under the ceiling, and
    // the best, the earlier of a tie, is still found.
    const TListeDico Loin = Dico({{"a", "3"}, {"b", "4"}, {"c", "2"}, {"d", "33"}});
    Attendre(std::string(90, '7'), Loin, Choisie(1), "tout au plafond");
}

TEST(Recherche, AgreesWhenZeroMeetsNine) {
    // 0 against 9 costs -1: distances go negative and blocks may hold both.
    Hasard h(99);
    for (int Tirage = 0; Tirage < 20; ++Tirage) {
        TListeDico Liste;
        const int N = h.Entre(1, 150);
        for (int i = 0; i < N; ++i) {
            std::string c;
            const int L = h.Entre(1, 10);
            for (int k = 0; k < L; ++k)
                c += "0938"[h.Entre(0, 3)];
            Liste.Ajouter("v", c);
        }
        for (const char* t : {"0", "9", "09", "9090", "3", "0000000000", "38", "909"})
            Comparer(t, Liste, "zero et neuf");
    }
    Attendre("0909", Dico({{"a", "3"}, {"b", "9090"}, {"c", "9090"}}), Choisie(1), "-4");
}

TEST(Recherche, KeepsTheUnreachableLimitAndItsBorderPaths) {
    // 4 x 25001 is past the limit: nothing is chosen.
    Comparer("3", Dico({{"a", std::string(25001, '7')}}), "limite");
    // Against a stroke of zeros, the path from the corner costs 3 x 34000 - 2,
    // past the limit, but one entering from the 100000 border ends at 99998:
    // the recurrence, border included, decides. Long entry, then long stroke.
    const std::string Long = std::string(34000, '5') + "99";
    const TListeDico DicoLong = Dico({{"a", Long}});
    Attendre("00", Dico({{"a", Long}}), Choisie(0), "bord, entree longue");
    Attendre(Long, Dico({{"a", "11"}, {"b", "00"}}), Choisie(1), "bord, trace longue");
}

struct CasEchec {
    const char* Nom;
    std::vector<std::pair<std::string, std::string>> Entrees;
    std::string Trace;
    TIssue Attendu;
};

TEST(Recherche, FailsLikeMeasuringEveryEntryInOrder) {
    const auto Erreur = [](std::string c) { return TIssue{std::nullopt, std::move(c)}; };
    const CasEchec Cas[] = {
        {"intrus apres une entree exacte", {{"a", "3"}, {"b", "3x"}}, "3", Erreur("x")},
        {"la trace vide ne convertit rien", {{"a", "3x"}, {"v", ""}}, "", Choisie(1)},
        {"la premiere entree malformee", {{"v", ""}, {"b", "5 "}, {"c", "y3"}}, "3", Erreur(" ")},
        {"trace malformee au debut", {{"v", ""}, {"e", "35"}}, "a3", Erreur("a")},
        {"trace malformee plus loin", {{"v", ""}, {"e", "35"}, {"f", "z"}}, "3a", Erreur("a")},
        {"l'entree avant la trace", {{"e", "3b"}}, "3a", Erreur("b")},
        {"le premier caractere de la trace d'abord", {{"e", "3b"}}, "a3", Erreur("a")},
        {"trace malformee, entrees vides", {{"v", ""}, {"w", ""}}, "3a", TIssue{}},
        {"octet nul", {{"a", std::string("3\0", 2)}}, "3", Erreur(std::string(1, '\0'))},
    };
    for (const CasEchec& c : Cas) {
        TListeDico Liste;
        for (const auto& [v, d] : c.Entrees)
            Liste.Ajouter(v, d);
        Attendre(c.Trace, Liste, c.Attendu, c.Nom);
    }
}

TEST(VoieCalcul, AnUnavailablePathIsRefused) {
    const TListeDico Liste = Dico({{"a", "3"}});
    for (const TVoieCalcul v : {TVoieCalcul::Sse2, TVoieCalcul::Avx2, TVoieCalcul::Avx512}) {
        if (!VoieDisponible(v)) {
            EXPECT_THROW(Liste.Index().Chercher("3", v), std::invalid_argument);
        }
    }
    EXPECT_TRUE(VoieDisponible(VoieAutomatique()));
    EXPECT_NE(VoieAutomatique(), TVoieCalcul::Automatique);
}

TEST(ListeDico, KeepsLongValuesAndChainsApart) {
    // Value lengths of one, two and three bytes' worth of length prefix.
    TListeDico Liste;
    const std::string V1(127, 'a'), V2(128, 'b'), V3(20000, 'c');
    Liste.Ajouter(V1, "12");
    Liste.Ajouter(V2, "");
    Liste.Ajouter(V3, std::string(300, '4'));
    Liste.Ajouter("", "5");
    EXPECT_EQ(Liste.Entree(0), (TDico{V1, "12"}));
    EXPECT_EQ(Liste.Entree(1), (TDico{V2, ""}));
    EXPECT_EQ(Liste.Entree(2), (TDico{V3, std::string(300, '4')}));
    EXPECT_EQ(Liste.Entree(3), (TDico{"", "5"}));
}

TEST(ListeDico, SearchesFollowChangesAndMoves) {
    TListeDico Liste = Dico({{"a", "3"}});
    EXPECT_EQ(Liste.Index().Chercher("5"), 0u);
    Liste.Ajouter("b", "5"); // the index built above no longer holds
    EXPECT_EQ(Liste.Index().Chercher("5"), 1u);

    TListeDico Autre = std::move(Liste);
    EXPECT_EQ(Autre.Index().Chercher("5"), 1u);
    EXPECT_TRUE(Liste.EstVide()); // NOLINT: a moved-from list is empty and usable
    EXPECT_EQ(Liste.Index().Chercher("5"), std::nullopt);
    Liste.Ajouter("c", "5");
    EXPECT_EQ(Liste.Index().Chercher("5"), 0u);

    Autre = std::move(Liste);
    EXPECT_EQ(Autre.Nombre(), 1u);
    EXPECT_EQ(Autre.Index().Chercher("5"), 0u);
    Autre.Vider();
    EXPECT_EQ(Autre.Index().Chercher(""), std::nullopt);
}

} // namespace
} // namespace quilby
