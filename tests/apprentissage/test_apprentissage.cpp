// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The trainer: how chains are shared out among values, and in what order.
#include "Apprentissage.h"
#include "OptionsEssai.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

namespace quilby::apprentissage {
namespace {

const std::vector<TPointPixel> Droite{{10, 50}, {90, 50}}; // chain "3"
const std::vector<TPointPixel> Bas{{50, 10}, {50, 90}};    // chain "5"
const std::vector<TPointPixel> Gauche{{90, 50}, {10, 50}}; // chain "7"
const std::vector<TPointPixel> Clic{{50, 50}, {55, 52}};   // the empty chain

std::vector<std::pair<std::string, std::string>> Paires(const TDicoAppris& Dico) {
    std::vector<std::pair<std::string, std::string>> Resultat;
    for (const TEntreeApprise& e : Dico.Entrees)
        Resultat.emplace_back(e.Valeur, e.Directions);
    return Resultat;
}

TEST(Apprendre, UneChaineDisputeeVaALaValeurQuiLaDonneLePlusSouventEnProportion) {
    // "a" gives "3" from 2 of its 3 samples: 6 of its 9 redrawings.
    // "b" gives "3" from its only sample: 5 of its 5 redrawings.
    // "a" has the larger count, "b" the larger share: "b" gets "3".
    const std::vector<TGeste> Gestes{
        {"a", Droite, 1}, {"a", Droite, 2}, {"a", Bas, 3}, {"b", Droite, 4}};
    const TDicoAppris Dico = Apprendre(Gestes, SansVariation(4));
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ(Paires(Dico), (std::vector<P>{{"b", "3"}, {"a", "5"}}));
    ASSERT_EQ(Dico.Bilan.size(), 2u);
    EXPECT_EQ(Dico.Bilan[0].Valeur, "a");
    EXPECT_EQ(Dico.Bilan[0].Echantillons, 3u);
    EXPECT_EQ(Dico.Bilan[0].Entrees, 1u);
    EXPECT_EQ(Dico.Bilan[0].Chaines, 2u);
    EXPECT_DOUBLE_EQ(Dico.Bilan[0].Conflits, 6.0 / 9.0);
    EXPECT_EQ(Dico.Bilan[1].Entrees, 1u);
    EXPECT_DOUBLE_EQ(Dico.Bilan[1].Conflits, 0.0);
    // Both samples of "a" drawn to the right would now be read as "b".
    ASSERT_EQ(Dico.Cedes.size(), 2u);
    EXPECT_EQ(Dico.Cedes[0].Indice, 0u);
    EXPECT_EQ(Dico.Cedes[1].Indice, 1u);
    EXPECT_EQ(Dico.Cedes[1].Chaine, "3");
    EXPECT_EQ(Dico.Cedes[1].Gagnante, "b");
}

TEST(Apprendre, AEgalitéLaPremiereValeurLueGagne) {
    const std::vector<TGeste> Gestes{{"b", Droite, 1}, {"a", Droite, 2}};
    const TDicoAppris Dico = Apprendre(Gestes, SansVariation(3));
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ(Paires(Dico), (std::vector<P>{{"b", "3"}}));
}

TEST(Apprendre, LesChainesLesPlusTypiquesViennentDAbord) {
    // "a": "7" in 3 of 4 redrawings, "5" in 1 of 4 (shares .75 and .25);
    // "b": "3" in all of its redrawings. Same share: value order, then chain.
    const std::vector<TGeste> Gestes{
        {"a", Gauche, 1}, {"a", Gauche, 2}, {"a", Gauche, 3}, {"a", Bas, 4}, {"b", Droite, 5}};
    const TDicoAppris Dico = Apprendre(Gestes, SansVariation(4));
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ(Paires(Dico), (std::vector<P>{{"b", "3"}, {"a", "7"}, {"a", "5"}}));
    EXPECT_DOUBLE_EQ(Dico.Entrees[1].Frequence, 0.75);
    EXPECT_EQ(Dico.Entrees[1].Apparitions, 6u);
}

TEST(Apprendre, UnClicNApprendRienEtAucuneEntreeNEstVide) {
    const std::vector<TGeste> Gestes{{"a", Clic, 1}, {"b", Bas, 2}};
    const TDicoAppris Dico = Apprendre(Gestes, TOptionsApprentissage{});
    for (const TEntreeApprise& e : Dico.Entrees) {
        EXPECT_FALSE(e.Directions.empty());
        EXPECT_EQ(e.Valeur, "b");
    }
    ASSERT_EQ(Dico.Bilan.size(), 2u);
    EXPECT_EQ(Dico.Bilan[0].Echantillons, 1u);
    EXPECT_EQ(Dico.Bilan[0].Entrees, 0u);
    EXPECT_EQ(Dico.Vides, std::vector<std::size_t>{0});
}

TEST(Apprendre, LaChainePropreDUnEchantillonResteMemeRare) {
    // With a threshold no redrawn chain reaches, only the samples' own chains
    // are kept.
    TOptionsApprentissage Options;
    Options.Variantes = 50;
    Options.ApparitionsMin = 1000;
    const std::vector<TGeste> Gestes{{"a", Droite, 1}, {"b", Bas, 2}};
    auto Vues = Paires(Apprendre(Gestes, Options));
    std::sort(Vues.begin(), Vues.end());
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ(Vues, (std::vector<P>{{"a", "3"}, {"b", "5"}}));
}

TEST(Apprendre, LesRedessinsDonnentDesVariantesEtLeResultatEstReproductible) {
    const std::vector<TGeste> Gestes{{"a", Droite, 1}, {"b", Bas, 2}};
    TOptionsApprentissage Options;
    Options.Variantes = 300;
    const TDicoAppris Premier = Apprendre(Gestes, Options);
    EXPECT_EQ(Paires(Premier), Paires(Apprendre(Gestes, Options)));
    EXPECT_GT(Premier.Entrees.size(), 2u); // more than the two own chains
    Options.Graine = 2;
    EXPECT_NE(Paires(Premier), Paires(Apprendre(Gestes, Options)));
}

// The user's samples against the templates, strokes redrawn without variation
// so that every chain is some stroke's own chain.
struct TCasPersonnel {
    const char* Nom;
    std::vector<TGeste> Modeles;
    std::vector<TGeste> Personnels;
    std::vector<std::pair<std::string, std::string>> Attendues; // chain, the value it reads as
    std::vector<std::tuple<std::string, std::string, bool>> Cessions; // gives way, to, shape lost
    std::vector<std::size_t> Cedes; // strokes whose own chain another value won
};

void PrintTo(const TCasPersonnel& Cas, std::ostream* Flux) {
    *Flux << Cas.Nom;
}

class ApprendrePersonnel : public ::testing::TestWithParam<TCasPersonnel> {};

TEST_P(ApprendrePersonnel, LeTraitDeLUtilisateurLEmporteEtLaValeurQuiCedeEstNommee) {
    const TCasPersonnel& Cas = GetParam();
    const TDicoAppris Dico = Apprendre(Cas.Modeles, Cas.Personnels, SansVariation(6));
    for (const auto& [Chaine, Valeur] : Cas.Attendues) {
        const auto It =
            std::find_if(Dico.Entrees.begin(), Dico.Entrees.end(),
                         [&](const TEntreeApprise& e) { return e.Directions == Chaine; });
        ASSERT_NE(It, Dico.Entrees.end()) << Chaine;
        EXPECT_EQ(It->Valeur, Valeur) << Chaine;
    }
    std::vector<std::tuple<std::string, std::string, bool>> Cessions;
    for (const TCession& c : Dico.Cessions)
        Cessions.emplace_back(c.Cedante, c.Gagnante, c.FormePerdue);
    EXPECT_EQ(Cessions, Cas.Cessions);
    std::vector<std::size_t> Cedes;
    for (const TEchantillonCede& c : Dico.Cedes)
        Cedes.push_back(c.Indice);
    EXPECT_EQ(Cedes, Cas.Cedes);
}

INSTANTIATE_TEST_SUITE_P(
    Collisions, ApprendrePersonnel,
    ::testing::Values(
        // "c" drawn like the template of "a": the chain is c's, "a" gives way.
        TCasPersonnel{"LeTraitDuModeleDUneAutreValeur",
                      {{"a", Droite, 1}, {"b", Bas, 2}},
                      {{"c", Droite, 1}},
                      {{"3", "c"}, {"5", "b"}},
                      {{"a", "c", true}},
                      {0}},
        // Even where the template gives the chain more often: "a" always,
        // "c" in two redrawings of three, which count twice.
        TCasPersonnel{"MemeQuandLeModeleLaDonnePlusSouvent",
                      {{"a", Droite, 1}},
                      {{"c", Droite, 1}, {"c", Droite, 2}, {"c", Bas, 3}},
                      {{"3", "c"}, {"5", "c"}},
                      {{"a", "c", true}},
                      {0}},
        // One sample of five drawn like the template of "a": "a" gives the chain
        // in all its redrawings, "c" in one of five, which counts twice.
        TCasPersonnel{
            "UnTraitEgareNePrendPasLaFormeDUnModele",
            {{"a", Droite, 1}},
            {{"c", Droite, 1}, {"c", Bas, 2}, {"c", Bas, 3}, {"c", Bas, 4}, {"c", Bas, 5}},
            {{"3", "a"}, {"5", "c"}},
            {},
            {1}},
        TCasPersonnel{"LaMemeValeurNeCedeRien",
                      {{"a", Droite, 1}, {"b", Bas, 2}},
                      {{"a", Droite, 1}, {"a", Gauche, 2}},
                      {{"3", "a"}, {"5", "b"}, {"7", "a"}},
                      {},
                      {}},
        TCasPersonnel{"UneFormeNouvelleNeTouchePasAuxModeles",
                      {{"a", Droite, 1}},
                      {{"c", Bas, 1}},
                      {{"3", "a"}, {"5", "c"}},
                      {},
                      {}},
        // Between two of the user's values, the larger share decides, as
        // between templates: the sample of "b" drawn to the right is told.
        TCasPersonnel{"EntreDeuxValeursDeLUtilisateurLaPartDecide",
                      {{"a", Gauche, 1}},
                      {{"b", Droite, 1}, {"b", Bas, 2}, {"c", Droite, 3}},
                      {{"3", "c"}, {"5", "b"}, {"7", "a"}},
                      {},
                      {1}},
        // A value the user taught keeps its templates; only the template
        // that meets another value's sample gives way.
        TCasPersonnel{"UnModeleDUneValeurEnseigneePeutCeder",
                      {{"a", Droite, 1}, {"a", Bas, 2}},
                      {{"a", Gauche, 1}, {"b", Bas, 2}},
                      {{"3", "a"}, {"5", "b"}, {"7", "a"}},
                      {{"a", "b", true}},
                      {1}}),
    [](const auto& Info) { return std::string(Info.param.Nom); });

// Off the strokes' own chains, a share from the user's samples counts
// PrioritePersonnelle times: the chains that move are told, with the share of
// the template's redrawings they carried, and the template keeps its shape.
TEST(ApprendrePersonnel, HorsDesFormesPropresLaPartDeLUtilisateurPesePlus) {
    const std::vector<TGeste> Modeles{{"a", Droite, 1}, {"b", Bas, 2}};
    const std::vector<TGeste> Personnels{{"c", {{10, 50}, {80, 10}}, 1}}; // 30 degrees up: "2"
    TOptionsApprentissage Options;
    Options.Variantes = 2000;
    Options.ApparitionsMin = 1;
    Options.SeuilCession = 0.0;
    Options.PartPrioritaire = 0.0; // every share of the samples weighed
    std::map<std::string, std::pair<std::string, std::uint32_t>> Seuls; // value, its redrawings
    for (const TEntreeApprise& e : Apprendre(Modeles, Options).Entrees)
        Seuls[e.Directions] = {e.Valeur, e.Apparitions};

    std::vector<std::uint32_t> Deplaces; // in all, for each priority
    for (const double Priorite : {1.0, 4.0}) {
        Options.PrioritePersonnelle = Priorite;
        const TDicoAppris Dico = Apprendre(Modeles, Personnels, Options);
        std::map<std::string, std::uint32_t> Perdus; // by template value
        for (const TEntreeApprise& e : Dico.Entrees) {
            const auto It = Seuls.find(e.Directions);
            if (It == Seuls.end() || It->second.first == e.Valeur)
                continue;
            EXPECT_EQ(e.Valeur, "c") << e.Directions << " " << Priorite; // only to the user's value
            EXPECT_TRUE(e.Directions != "3" && e.Directions != "5") << Priorite; // shapes stay
            Perdus[It->second.first] += It->second.second;
        }
        std::uint32_t Total = 0;
        ASSERT_EQ(Dico.Cessions.size(), Perdus.size()) << Priorite;
        for (const TCession& c : Dico.Cessions) {
            EXPECT_EQ(c.Gagnante, "c");
            EXPECT_FALSE(c.FormePerdue);
            // Its own chain, then 2000 redrawings.
            EXPECT_DOUBLE_EQ(c.Part, Perdus[c.Cedante] / 2001.0) << c.Cedante;
            Total += Perdus[c.Cedante];
        }
        Deplaces.push_back(Total);
    }
    EXPECT_GT(Deplaces[1], Deplaces[0]);
    // Below the threshold, a cession is not told.
    Options.SeuilCession = 1.0;
    EXPECT_TRUE(Apprendre(Modeles, Personnels, Options).Cessions.empty());
}

// A share the samples' redrawings hardly reach is the edge of how far they
// were redrawn: from PartPrioritaire down it counts as it is, and the chain
// stays with the likeliest author; from it up the user's weight holds.
TEST(ApprendrePersonnel, UnePartInfimeDesEchantillonsCompteTelleQuelle) {
    const std::vector<TGeste> Modeles{{"a", Droite, 1}, {"b", Bas, 2}};
    const std::vector<TGeste> Personnels{{"c", {{10, 50}, {80, 10}}, 1}};
    TOptionsApprentissage Options;
    Options.ApparitionsMin = 1;
    Options.PrioritePersonnelle = 4.0;
    // The chains that go to the user's value, with the user's share of each.
    auto AuxEchantillons = [&](double Priorite, double Part) {
        Options.PrioritePersonnelle = Priorite;
        Options.PartPrioritaire = Part;
        std::map<std::string, double> Chaines;
        for (const TEntreeApprise& e : Apprendre(Modeles, Personnels, Options).Entrees)
            if (e.Valeur == "c")
                Chaines[e.Directions] = e.Frequence;
        return Chaines;
    };
    const std::map<std::string, double> Egaux = AuxEchantillons(1.0, 0.0);
    const std::map<std::string, double> Tous = AuxEchantillons(4.0, 0.0);
    // Won only through the weight: their shares, to set a threshold among them.
    std::vector<double> Parts;
    for (const auto& [Chaine, Part] : Tous)
        if (!Egaux.count(Chaine))
            Parts.push_back(Part);
    ASSERT_GE(Parts.size(), 2u);
    std::sort(Parts.begin(), Parts.end());
    const double Seuil = Parts[Parts.size() / 2];
    ASSERT_GT(Seuil, Parts.front());

    std::map<std::string, double> Attendus = Egaux;
    for (const auto& [Chaine, Part] : Tous)
        if (Part >= Seuil)
            Attendus.insert({Chaine, Part});
    EXPECT_EQ(AuxEchantillons(4.0, Seuil), Attendus);
    EXPECT_EQ(AuxEchantillons(4.0, 1.0), Egaux);
}

TEST(ApprendrePersonnel, SansEchantillonLApprentissageEstCeluiDesModeles) {
    const std::vector<TGeste> Gestes{{"a", Droite, 1}, {"b", Bas, 2}, {"c", Gauche, 3}};
    TOptionsApprentissage Options;
    Options.Variantes = 300;
    EXPECT_EQ(Paires(Apprendre(Gestes, {}, Options)), Paires(Apprendre(Gestes, Options)));
}

TEST(TexteDico, UneLigneValeurEgalChaineParEntree) {
    const std::vector<TEntreeApprise> Entrees{{" ", "3", 1, 1.0}, {"08", "7", 1, 1.0}};
    EXPECT_EQ(TexteDico(Entrees), " =3\n08=7\n");
}

} // namespace
} // namespace quilby::apprentissage
