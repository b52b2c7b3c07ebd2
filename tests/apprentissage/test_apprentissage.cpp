// The trainer: how chains are shared out among values, and in what order.
#include "Apprentissage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quilby::apprentissage {
namespace {

const std::vector<TPointPixel> Droite{{10, 50}, {90, 50}}; // chain "3"
const std::vector<TPointPixel> Bas{{50, 10}, {50, 90}};    // chain "5"
const std::vector<TPointPixel> Gauche{{90, 50}, {10, 50}}; // chain "7"
const std::vector<TPointPixel> Clic{{50, 50}, {55, 52}};   // the empty chain

// Redrawings that all give their sample's own chain, so that the counts are
// known: each value's redrawings are shared evenly among its samples.
TOptionsApprentissage SansVariation(std::uint32_t Variantes) {
    TOptionsApprentissage Options;
    Options.Variantes = Variantes;
    TPlageVariation& Plage = Options.Plage;
    Plage.EchelleMin = Plage.EchelleMax = 1.0;
    Plage.Aspect = 1.0;
    Plage.RotationDegres = Plage.Cisaillement = Plage.Ondulation = Plage.Crochet = 0.0;
    Plage.PasMin = Plage.PasMax = 4.0;
    return Options;
}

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

TEST(TexteDico, UneLigneValeurEgalChaineParEntree) {
    const std::vector<TEntreeApprise> Entrees{{" ", "3", 1, 1.0}, {"08", "7", 1, 1.0}};
    EXPECT_EQ(TexteDico(Entrees), " =3\n08=7\n");
}

} // namespace
} // namespace quilby::apprentissage
