// The user's habits: what the samples show against the templates, and how the
// trainer draws them into the values the user did not teach.
#include "Apprentissage.h"
#include "Habitudes.h"
#include "OptionsEssai.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace quilby::apprentissage {
namespace {

// Templates of four values, drawn large so that whole pixels hardly move
// their moments.
const std::vector<TGeste> Modeles{
    {"a", {{60, 30}, {60, 270}, {270, 270}}, 1},             // down, then right
    {"b", {{30, 60}, {270, 60}, {270, 270}}, 2},             // right, then down
    {"o", {{150, 30}, {270, 270}, {30, 270}, {150, 30}}, 3}, // a closed triangle
    {"z", {{30, 30}, {270, 30}, {30, 270}, {270, 270}}, 4},
};

// `Points` scaled by `Echelle` about the origin: habits do not depend on size.
std::vector<TPointPixel> Agrandi(std::vector<TPointPixel> Points, double Echelle) {
    for (TPointPixel& P : Points)
        P = {static_cast<std::int32_t>(std::lround(P.X * Echelle)),
             static_cast<std::int32_t>(std::lround(P.Y * Echelle))};
    return Points;
}

struct TCasHabitudes {
    const char* Nom;
    double Pente;
    double Hauteur;
    bool Inverses; // the samples drawn from their end
};

class EstimerHabitudesCas : public ::testing::TestWithParam<TCasHabitudes> {};

TEST_P(EstimerHabitudesCas, LesEchantillonsDisentLaPenteEtLaHauteurDeLaMain) {
    const TCasHabitudes& Cas = GetParam();
    const THabitudes Vraies{Cas.Pente, Cas.Hauteur, 0};
    std::vector<TGeste> Personnels;
    double Echelle = 0.8;
    for (const TGeste& g : Modeles) {
        std::vector<TPointPixel> Points = Agrandi(AppliquerHabitudes(g.Points, Vraies), Echelle);
        Echelle += 0.15;
        if (Cas.Inverses)
            std::reverse(Points.begin(), Points.end());
        Personnels.push_back({g.Valeur, Points, 1});
    }
    const THabitudes Vues = EstimerHabitudes(Modeles, Personnels);
    EXPECT_EQ(Vues.Echantillons, Modeles.size());
    EXPECT_NEAR(Vues.Pente, Cas.Pente, 0.03);
    EXPECT_NEAR(Vues.Hauteur / Cas.Hauteur, 1.0, 0.03);
}

INSTANTIATE_TEST_SUITE_P(Mains, EstimerHabitudesCas,
                         ::testing::Values(TCasHabitudes{"SansHabitude", 0.0, 1.0, false},
                                           TCasHabitudes{"PencheeDUnCote", 0.35, 1.0, false},
                                           TCasHabitudes{"PencheeDeLAutre", -0.4, 1.0, false},
                                           TCasHabitudes{"Ecrasee", 0.0, 0.65, false},
                                           TCasHabitudes{"PencheeEtEcrasee", -0.3, 0.7, false},
                                           TCasHabitudes{"EtireeEtPenchee", 0.2, 1.4, false},
                                           TCasHabitudes{"TraceeDepuisLaFin", 0.3, 0.75, true}),
                         [](const auto& Info) { return std::string(Info.param.Nom); });

// One sample drawn as another shape altogether does not move the median.
TEST(EstimerHabitudes, UnTraitDUneAutreFormeNeFaussePasLEstimation) {
    const THabitudes Vraies{0.3, 0.7, 0};
    std::vector<TGeste> Personnels;
    for (const TGeste& g : Modeles)
        Personnels.push_back({g.Valeur, AppliquerHabitudes(g.Points, Vraies), 1});
    Personnels.push_back({"a", {{150, 30}, {150, 270}}, 1}); // a plain stroke down
    const THabitudes Vues = EstimerHabitudes(Modeles, Personnels);
    EXPECT_EQ(Vues.Echantillons, 5u);
    EXPECT_NEAR(Vues.Pente, 0.3, 0.03);
    EXPECT_NEAR(Vues.Hauteur, 0.7, 0.03);
}

struct TCasSansEstimation {
    const char* Nom;
    std::vector<TGeste> Personnels;
};

class SansEstimation : public ::testing::TestWithParam<TCasSansEstimation> {};

TEST_P(SansEstimation, TropPeuDeTemoinsNeDisentAucuneHabitude) {
    const THabitudes Vues = EstimerHabitudes(Modeles, GetParam().Personnels);
    EXPECT_EQ(Vues.Echantillons, 0u);
    EXPECT_EQ(Vues.Pente, 0.0);
    EXPECT_EQ(Vues.Hauteur, 1.0);
}

const THabitudes Penchee{0.4, 1.0, 0};

INSTANTIATE_TEST_SUITE_P(
    Temoins, SansEstimation,
    ::testing::Values(
        TCasSansEstimation{"DeuxEchantillons",
                           {{"a", AppliquerHabitudes(Modeles[0].Points, Penchee), 1},
                            {"b", AppliquerHabitudes(Modeles[1].Points, Penchee), 1}}},
        TCasSansEstimation{"UneSeuleValeur",
                           {{"a", AppliquerHabitudes(Modeles[0].Points, Penchee), 1},
                            {"a", AppliquerHabitudes(Modeles[0].Points, Penchee), 1},
                            {"a", AppliquerHabitudes(Modeles[0].Points, Penchee), 1}}},
        // A flat stroke tells no slant: two values, but only through flat strokes.
        TCasSansEstimation{"DesTraitsPlats",
                           {{"a", {{10, 50}, {290, 52}}, 1},
                            {"b", {{10, 50}, {290, 50}}, 1},
                            {"o", {{290, 50}, {10, 54}}, 1}}},
        TCasSansEstimation{"DesValeursSansModele",
                           {{"x", AppliquerHabitudes(Modeles[0].Points, Penchee), 1},
                            {"y", AppliquerHabitudes(Modeles[1].Points, Penchee), 1},
                            {"w", AppliquerHabitudes(Modeles[2].Points, Penchee), 1}}}),
    [](const auto& Info) { return std::string(Info.param.Nom); });

// The trainer: the user teaches "a", "b" and "o" slanted; "i", a stroke
// straight down that the user never taught, is drawn slanted as well, and
// its slanted chain must go to "i", not to the nearest sample of the user.
struct TCasApprendre {
    const char* Nom;
    double Pente;
    bool Habitudes; // the option
    bool Jumeau;    // "i" gets a twin with the habits
};

class HabitudesApprises : public ::testing::TestWithParam<TCasApprendre> {};

TEST_P(HabitudesApprises, LesValeursNonEnseigneesSontTraceesAvecLesHabitudes) {
    const TCasApprendre& Cas = GetParam();
    std::vector<TGeste> Gabarits(Modeles.begin(), Modeles.end() - 1);
    const TGeste I{"i", {{150, 30}, {150, 270}}, 5};
    Gabarits.push_back(I);
    const THabitudes Main{Cas.Pente, 1.0, 0};
    std::vector<TGeste> Personnels;
    for (std::size_t k = 0; k < 3; ++k)
        Personnels.push_back({Modeles[k].Valeur, AppliquerHabitudes(Modeles[k].Points, Main), 1});
    TOptionsApprentissage Options = SansVariation(4);
    Options.Habitudes = Cas.Habitudes;
    const TDicoAppris Dico = Apprendre(Gabarits, Personnels, Options);

    const std::string Penche = CoderPoints(AppliquerHabitudes(I.Points, Main));
    if (Cas.Jumeau) {
        ASSERT_NE(Penche, CoderPoints(I.Points)); // the slant changes its chain
    }
    const auto It = std::find_if(Dico.Entrees.begin(), Dico.Entrees.end(),
                                 [&](const TEntreeApprise& e) { return e.Directions == Penche; });
    if (Cas.Jumeau || Penche != CoderPoints(I.Points)) {
        EXPECT_EQ(It != Dico.Entrees.end() && It->Valeur == "i", Cas.Jumeau);
    }
    EXPECT_EQ(Dico.Habitudes.Echantillons > 0, Cas.Jumeau);
    if (Cas.Jumeau) {
        EXPECT_NEAR(Dico.Habitudes.Pente, Cas.Pente, 0.03);
    }
    // The twin is no sample: the result counts the caller's strokes only.
    std::size_t Echantillons = 0;
    for (const TBilanValeur& b : Dico.Bilan)
        Echantillons += b.Echantillons;
    EXPECT_EQ(Echantillons, Gabarits.size() + Personnels.size());
    // Without habits, or with habits the templates cover, training is as it was.
    if (!Cas.Jumeau) {
        Options.Habitudes = false;
        const TDicoAppris Sans = Apprendre(Gabarits, Personnels, Options);
        ASSERT_EQ(Dico.Entrees.size(), Sans.Entrees.size());
        for (std::size_t e = 0; e < Sans.Entrees.size(); ++e)
            EXPECT_EQ(Dico.Entrees[e].Directions, Sans.Entrees[e].Directions);
    }
}

INSTANTIATE_TEST_SUITE_P(Apprendre, HabitudesApprises,
                         ::testing::Values(TCasApprendre{"PencheeMarquee", 0.5, true, true},
                                           TCasApprendre{"PencheeDeLAutreCote", -0.5, true, true},
                                           TCasApprendre{"OptionRetiree", 0.5, false, false},
                                           // A slant the templates' redrawings cover.
                                           TCasApprendre{"PencheeDansLaPlage", 0.12, true, false}),
                         [](const auto& Info) { return std::string(Info.param.Nom); });

} // namespace
} // namespace quilby::apprentissage
