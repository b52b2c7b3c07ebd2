// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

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
    EXPECT_EQ(Vues.EchantillonsBouts, 0u);
    EXPECT_EQ(Vues.AmorceX, 0.0);
    EXPECT_EQ(Vues.DepassementLong, 0.0);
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

// Templates whose ends a fit can tell: an affine map draws an L or a
// triangle a little longer or shorter at will, so an overshoot straight on
// would be no different from a longer last stroke; curves and strokes with
// parallel parts keep their proportions.
std::vector<TPointPixel> Arc(double Debut, double Fin) {
    std::vector<TPointPixel> Points;
    for (int i = 0; i <= 16; ++i) {
        const double t = (Debut + (Fin - Debut) * i / 16.0) * 3.14159265358979 / 180.0;
        Points.push_back({static_cast<std::int32_t>(std::lround(150 + 120 * std::cos(t))),
                          static_cast<std::int32_t>(std::lround(150 - 120 * std::sin(t)))});
    }
    return Points;
}

const std::vector<TGeste> Courbes{
    {"c", Arc(60.0, 300.0), 1},                                        // round, open right
    {"w", {{30, 30}, {90, 270}, {150, 90}, {210, 270}, {270, 30}}, 2}, // four strokes
    {"z", {{30, 30}, {270, 30}, {30, 270}, {270, 270}}, 3},            // parallel ends
    {"s", {{270, 30}, {30, 30}, {30, 150}, {270, 150}, {270, 270}, {30, 270}}, 4},
};

// `Points` moved by (Dx, Dy): where a sample lies on the pad tells nothing.
std::vector<TPointPixel> Deplace(std::vector<TPointPixel> Points, std::int32_t Dx,
                                 std::int32_t Dy) {
    for (TPointPixel& P : Points)
        P = {P.X + Dx, P.Y + Dy};
    return Points;
}

// The ends: a tick before the start, an overshoot past the end, with or
// without slant and height, on samples drawn forwards or backwards.
// Each of the curves drawn twice with `Habitudes`, in different places,
// from its end when `Inverses`: the samples of a hand for the estimates.
std::vector<TGeste> DeuxFoisChaqueCourbe(const THabitudes& Habitudes, bool Inverses) {
    std::vector<TGeste> Personnels;
    std::int32_t Decalage = -40;
    for (const TGeste& g : Courbes) {
        std::vector<TPointPixel> Points = g.Points;
        if (Inverses)
            std::reverse(Points.begin(), Points.end());
        for (int Fois = 0; Fois < 2; ++Fois, Decalage += 25)
            Personnels.push_back(
                {g.Valeur, Deplace(AppliquerHabitudes(Points, Habitudes), Decalage, -Decalage), 1});
    }
    return Personnels;
}

struct TCasBouts {
    const char* Nom;
    THabitudes Vraies;
    bool Inverses; // the user draws every symbol from its end (the habits come after)
};

class EstimerBoutsCas : public ::testing::TestWithParam<TCasBouts> {};

TEST_P(EstimerBoutsCas, LesEchantillonsDisentLAmorceEtLeDepassement) {
    const TCasBouts& Cas = GetParam();
    const std::vector<TGeste> Personnels = DeuxFoisChaqueCourbe(Cas.Vraies, Cas.Inverses);
    const THabitudes Vues = EstimerHabitudes(Courbes, Personnels);
    // Within 2.5 pixels: under the 4 pixels from which ends are drawn into
    // the untaught symbols, over what whole pixels leave.
    EXPECT_EQ(Vues.EchantillonsBouts, Personnels.size());
    EXPECT_NEAR(Vues.AmorceX, Cas.Vraies.AmorceX, 2.5);
    EXPECT_NEAR(Vues.AmorceY, Cas.Vraies.AmorceY, 2.5);
    EXPECT_NEAR(Vues.DepassementLong, Cas.Vraies.DepassementLong, 2.5);
    EXPECT_NEAR(Vues.DepassementTravers, Cas.Vraies.DepassementTravers, 2.5);
    // The ends weigh a little in the moments slant and height come from.
    EXPECT_NEAR(Vues.Pente, Cas.Vraies.Pente, 0.05);
    EXPECT_NEAR(Vues.Hauteur / Cas.Vraies.Hauteur, 1.0, 0.05);
}

INSTANTIATE_TEST_SUITE_P(
    Mains, EstimerBoutsCas,
    ::testing::Values(
        TCasBouts{"SansBouts", {0.0, 1.0, 0, 0.0, 0.0, 0.0, 0.0, 0}, false},
        TCasBouts{"AmorceParLeBas", {0.0, 1.0, 0, -4.0, 11.0, 0.0, 0.0, 0}, false},
        TCasBouts{"AmorceParLaDroite", {0.0, 1.0, 0, 12.0, -3.0, 0.0, 0.0, 0}, false},
        TCasBouts{"DepasseToutDroit", {0.0, 1.0, 0, 0.0, 0.0, 11.0, 0.0, 0}, false},
        TCasBouts{"DepasseEnTournant", {0.0, 1.0, 0, 0.0, 0.0, 8.0, -6.0, 0}, false},
        TCasBouts{"AmorceEtDepassement", {0.0, 1.0, 0, 7.0, 7.0, 10.0, 3.0, 0}, false},
        TCasBouts{"PencheeEcraseeAvecAmorce", {-0.35, 0.7, 0, -9.0, -6.0, 0.0, 0.0, 0}, false},
        TCasBouts{"TraceeDepuisLaFin", {0.0, 1.0, 0, 8.0, 8.0, 10.0, 0.0, 0}, true}),
    [](const auto& Info) { return std::string(Info.param.Nom); });

// Rounded corners: told by the samples whose templates turn sharply (the
// arc "c" has no corner and tells nothing), whatever slant, height and
// direction the hand draws them with.
struct TCasArrondi {
    const char* Nom;
    THabitudes Vraies;
    bool Inverses;
};

class EstimerArrondiCas : public ::testing::TestWithParam<TCasArrondi> {};

TEST_P(EstimerArrondiCas, LesEchantillonsDisentLArrondiDesCoins) {
    const TCasArrondi& Cas = GetParam();
    const std::vector<TGeste> Personnels = DeuxFoisChaqueCourbe(Cas.Vraies, Cas.Inverses);
    const auto AvecCoins = static_cast<std::size_t>(std::count_if(
        Personnels.begin(), Personnels.end(), [](const TGeste& g) { return g.Valeur != "c"; }));
    const THabitudes Vues = EstimerHabitudes(Courbes, Personnels);
    EXPECT_EQ(Vues.EchantillonsArrondi, AvecCoins);
    EXPECT_NEAR(Vues.Arrondi, Cas.Vraies.Arrondi, 1.0);
    EXPECT_NEAR(Vues.Pente, Cas.Vraies.Pente, 0.05);
    EXPECT_NEAR(Vues.Hauteur / Cas.Vraies.Hauteur, 1.0, 0.05);
}

THabitudes Arrondie(double Rayon, double Pente = 0.0, double Hauteur = 1.0) {
    THabitudes h{Pente, Hauteur, 0};
    h.Arrondi = Rayon;
    return h;
}

INSTANTIATE_TEST_SUITE_P(
    Mains, EstimerArrondiCas,
    ::testing::Values(TCasArrondi{"CoinsVifs", Arrondie(0.0), false},
                      TCasArrondi{"ArrondiDeQuatre", Arrondie(4.0), false},
                      TCasArrondi{"ArrondiDeHuit", Arrondie(8.0), false},
                      TCasArrondi{"ArrondiEtEcrase", Arrondie(7.0, 0.0, 0.75), false},
                      TCasArrondi{"ArrondiTraceDepuisLaFin", Arrondie(6.0), true}),
    [](const auto& Info) { return std::string(Info.param.Nom); });

// A habit most samples do not show is not the hand's: kept when two thirds of
// the samples show it, left out below.
struct TCasAccord {
    const char* Nom;
    THabitudes Habitude;
    std::size_t Avec; // samples drawn with it
    std::size_t Sans; // samples drawn without
    bool Tenue;
};

class AccordDesEchantillons : public ::testing::TestWithParam<TCasAccord> {};

TEST_P(AccordDesEchantillons, UneHabitudeQueLesEchantillonsNePartagentPasNEstPasPrise) {
    const TCasAccord& Cas = GetParam();
    std::vector<TGeste> Personnels;
    for (std::size_t i = 0; i < Cas.Avec + Cas.Sans; ++i) {
        const TGeste& g = Courbes[i % Courbes.size()];
        Personnels.push_back(
            {g.Valeur, i < Cas.Avec ? AppliquerHabitudes(g.Points, Cas.Habitude) : g.Points, 1});
    }
    const THabitudes Vues = EstimerHabitudes(Courbes, Personnels);
    const THabitudes Attendues = Cas.Tenue ? Cas.Habitude : THabitudes{};
    EXPECT_NEAR(Vues.Pente, Attendues.Pente, 0.03);
    EXPECT_NEAR(Vues.Hauteur, Attendues.Hauteur, 0.03);
    EXPECT_NEAR(Vues.AmorceX, Attendues.AmorceX, 2.0);
    EXPECT_NEAR(Vues.AmorceY, Attendues.AmorceY, 2.0);
    EXPECT_NEAR(Vues.DepassementLong, Attendues.DepassementLong, 2.0);
}

const THabitudes Pente04{0.4, 1.0, 0};
const THabitudes Ecrasee06{0.0, 0.6, 0};
const THabitudes Amorce{0.0, 1.0, 0, 0.0, 12.0};
const THabitudes Depasse{0.0, 1.0, 0, 0.0, 0.0, 12.0, 0.0};

INSTANTIATE_TEST_SUITE_P(
    Echantillons, AccordDesEchantillons,
    ::testing::Values(TCasAccord{"PenteQuatreSurSix", Pente04, 4, 2, true},
                      TCasAccord{"PenteTroisSurCinq", Pente04, 3, 2, false},
                      TCasAccord{"HauteurQuatreSurSix", Ecrasee06, 4, 2, true},
                      TCasAccord{"HauteurTroisSurCinq", Ecrasee06, 3, 2, false},
                      TCasAccord{"AmorceQuatreSurSix", Amorce, 4, 2, true},
                      TCasAccord{"AmorceTroisSurCinq", Amorce, 3, 2, false},
                      TCasAccord{"DepassementQuatreSurSix", Depasse, 4, 2, true},
                      TCasAccord{"DepassementTroisSurCinq", Depasse, 3, 2, false}),
    [](const auto& Info) { return std::string(Info.param.Nom); });

// The ends drawn: the press moved off the first point by the tick, the end
// carried on past the last point along its last direction and across it.
struct TCasDessinBouts {
    const char* Nom;
    std::vector<TPointPixel> Points;
    THabitudes Habitudes;
    std::vector<TPointPixel> Attendus;
};

class DessinDesBouts : public ::testing::TestWithParam<TCasDessinBouts> {};

TEST_P(DessinDesBouts, LesBoutsSAjoutentAuTrait) {
    EXPECT_EQ(AppliquerHabitudes(GetParam().Points, GetParam().Habitudes), GetParam().Attendus);
}

INSTANTIATE_TEST_SUITE_P(
    Bouts, DessinDesBouts,
    ::testing::Values(TCasDessinBouts{"AucunBout", {{0, 0}, {100, 0}}, {}, {{0, 0}, {100, 0}}},
                      TCasDessinBouts{"Amorce",
                                      {{0, 0}, {100, 0}},
                                      {0.0, 1.0, 0, -5.0, 8.0},
                                      {{-5, 8}, {0, 0}, {100, 0}}},
                      // Across is a quarter turn clockwise on the screen: down after a
                      // stroke to the right, left after a stroke down.
                      TCasDessinBouts{"DepasseVersLaDroite",
                                      {{0, 0}, {100, 0}},
                                      {0.0, 1.0, 0, 0.0, 0.0, 10.0, 3.0},
                                      {{0, 0}, {100, 0}, {110, 3}}},
                      TCasDessinBouts{"DepasseVersLeBas",
                                      {{0, 0}, {0, 100}},
                                      {0.0, 1.0, 0, 0.0, 0.0, 10.0, 3.0},
                                      {{0, 0}, {0, 100}, {-3, 110}}},
                      // The last direction is taken over the last 10 pixels of path, not
                      // the last short move.
                      TCasDessinBouts{"DerniereDirectionSurDixPixels",
                                      {{0, 0}, {100, 0}, {102, 2}},
                                      {0.0, 1.0, 0, 0.0, 0.0, 10.0, 0.0},
                                      {{0, 0}, {100, 0}, {102, 2}, {112, 2}}},
                      TCasDessinBouts{"PencheeAvantLesBouts",
                                      {{0, 0}, {0, 100}},
                                      {0.5, 1.0, 0, 6.0, 0.0, 10.0, 0.0},
                                      {{-19, 0}, {-25, 0}, {25, 100}, {29, 109}}}),
    [](const auto& Info) { return std::string(Info.param.Nom); });

// The trainer: the user teaches "a", "b" and "o" slanted; "i", a stroke
// straight down that the user never taught, is drawn slanted as well, and
// its slanted chain must go to "i", not to the nearest sample of the user.
// The set-up both training tables share: the templates with "i", never
// taught, in place of the last one, and the first three drawn by the hand.
const TGeste GesteI{"i", {{150, 30}, {150, 270}}, 5};

struct TEntrainement {
    std::vector<TGeste> Gabarits;
    std::vector<TGeste> Personnels;
};

TEntrainement AvecIGabaritNonEnseigne(const std::vector<TGeste>& Source, const THabitudes& Main) {
    TEntrainement E{{Source.begin(), Source.end() - 1}, {}};
    E.Gabarits.push_back(GesteI);
    for (std::size_t k = 0; k < 3; ++k)
        E.Personnels.push_back({Source[k].Valeur, AppliquerHabitudes(Source[k].Points, Main), 1});
    return E;
}

struct TCasApprendre {
    const char* Nom;
    double Pente;
    bool Habitudes; // the option
    bool Jumeau;    // "i" gets a twin with the habits
};

class HabitudesApprises : public ::testing::TestWithParam<TCasApprendre> {};

TEST_P(HabitudesApprises, LesValeursNonEnseigneesSontTraceesAvecLesHabitudes) {
    const TCasApprendre& Cas = GetParam();
    const THabitudes Main{Cas.Pente, 1.0, 0};
    const auto [Gabarits, Personnels] = AvecIGabaritNonEnseigne(Modeles, Main);
    const TGeste& I = GesteI;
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

// The trainer with the ends: the user teaches "a", "b" and "o" with a tick or
// an overshoot; "i", never taught, gets a twin drawn with them when they are
// longer than the redrawings' own hooks, and its chain goes to "i".
struct TCasBoutsAppris {
    const char* Nom;
    THabitudes Main;
    bool Jumeau;
};

class BoutsAppris : public ::testing::TestWithParam<TCasBoutsAppris> {};

TEST_P(BoutsAppris, LesValeursNonEnseigneesPrennentLesBoutsDeLaMain) {
    const TCasBoutsAppris& Cas = GetParam();
    const auto [Gabarits, Personnels] = AvecIGabaritNonEnseigne(Courbes, Cas.Main);
    const TGeste& I = GesteI;
    const TOptionsApprentissage Options = SansVariation(4);
    const TDicoAppris Dico = Apprendre(Gabarits, Personnels, Options);

    const std::string Chaine = CoderPoints(AppliquerHabitudes(I.Points, Cas.Main));
    const auto It = std::find_if(Dico.Entrees.begin(), Dico.Entrees.end(),
                                 [&](const TEntreeApprise& e) { return e.Directions == Chaine; });
    if (Cas.Jumeau) {
        ASSERT_NE(Chaine, CoderPoints(I.Points)); // the ends change its chain
        ASSERT_NE(It, Dico.Entrees.end());
        EXPECT_EQ(It->Valeur, "i");
        EXPECT_NEAR(Dico.Habitudes.AmorceX, Cas.Main.AmorceX, 1.5);
        EXPECT_NEAR(Dico.Habitudes.AmorceY, Cas.Main.AmorceY, 1.5);
        EXPECT_NEAR(Dico.Habitudes.DepassementLong, Cas.Main.DepassementLong, 1.5);
        EXPECT_NEAR(Dico.Habitudes.DepassementTravers, Cas.Main.DepassementTravers, 1.5);
    } else {
        // Ends the redrawings cover: training is as it is without habits.
        TOptionsApprentissage Sans = Options;
        Sans.Habitudes = false;
        const TDicoAppris Attendu = Apprendre(Gabarits, Personnels, Sans);
        EXPECT_EQ(TexteDico(Dico.Entrees), TexteDico(Attendu.Entrees));
        EXPECT_EQ(Dico.Habitudes.EchantillonsBouts, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Apprendre, BoutsAppris,
    ::testing::Values(TCasBoutsAppris{"AmorceMarquee", {0.0, 1.0, 0, -13.0, 13.0}, true},
                      TCasBoutsAppris{
                          "DepassementMarque", {0.0, 1.0, 0, 0.0, 0.0, 2.0, 18.0}, true},
                      TCasBoutsAppris{"BoutsCourts", {0.0, 1.0, 0, -3.0, 0.0, 2.0, 0.0}, false}),
    [](const auto& Info) { return std::string(Info.param.Nom); });

// The trainer with rounded corners: the user teaches "b", "o" and "z" with
// their corners rounded; "a", never taught, turns a right angle that a
// marked rounding codes with one more direction, and that chain must go to
// "a". A rounding the redrawings' waves cover changes nothing.
struct TCasArrondiAppris {
    const char* Nom;
    double Rayon;
    bool Jumeau;
};

class ArrondiAppris : public ::testing::TestWithParam<TCasArrondiAppris> {};

TEST_P(ArrondiAppris, LesValeursNonEnseigneesPrennentLesCoinsDeLaMain) {
    const TCasArrondiAppris& Cas = GetParam();
    const THabitudes Main = Arrondie(Cas.Rayon);
    std::vector<TGeste> Personnels;
    for (std::size_t k = 1; k < Modeles.size(); ++k)
        Personnels.push_back({Modeles[k].Valeur, AppliquerHabitudes(Modeles[k].Points, Main), 1});
    const TOptionsApprentissage Options = SansVariation(4);
    const TDicoAppris Dico = Apprendre(Modeles, Personnels, Options);

    const std::string Chaine = CoderPoints(AppliquerHabitudes(Modeles[0].Points, Main));
    if (Cas.Jumeau) {
        ASSERT_NE(Chaine, CoderPoints(Modeles[0].Points)); // the rounding changes its chain
        const auto It =
            std::find_if(Dico.Entrees.begin(), Dico.Entrees.end(),
                         [&](const TEntreeApprise& e) { return e.Directions == Chaine; });
        ASSERT_NE(It, Dico.Entrees.end());
        EXPECT_EQ(It->Valeur, "a");
        EXPECT_NEAR(Dico.Habitudes.Arrondi, Cas.Rayon, 1.5);
        // Without the habits, the rounded "a" is no entry of its own.
        TOptionsApprentissage Sans = Options;
        Sans.Habitudes = false;
        const TDicoAppris SansHabitudes = Apprendre(Modeles, Personnels, Sans);
        for (const TEntreeApprise& e : SansHabitudes.Entrees)
            EXPECT_FALSE(e.Valeur == "a" && e.Directions == Chaine);
    } else {
        TOptionsApprentissage Sans = Options;
        Sans.Habitudes = false;
        const TDicoAppris Attendu = Apprendre(Modeles, Personnels, Sans);
        EXPECT_EQ(TexteDico(Dico.Entrees), TexteDico(Attendu.Entrees));
        EXPECT_LE(Dico.Habitudes.Arrondi, Options.ArrondiMarque);
    }
}

INSTANTIATE_TEST_SUITE_P(Apprendre, ArrondiAppris,
                         ::testing::Values(TCasArrondiAppris{"CoinsTresArrondis", 12.0, true},
                                           TCasArrondiAppris{"CoinsArrondis", 8.0, true},
                                           TCasArrondiAppris{"CoinsAPeineArrondis", 2.0, false}),
                         [](const auto& Info) { return std::string(Info.param.Nom); });

// A twin is the user's hand, not a choice: when the slanted "i" the user
// never taught draws just like the chart's "/", that stroke reads as the
// user's "i", and no message tells the user that "i" took "/"'s shape.
TEST(JumeauxPersonnels, UnJumeauPrendLaFormeDUnModeleSansCessionNommee) {
    const THabitudes Main{0.5, 1.0, 0};
    const TGeste I{"i", {{150, 30}, {150, 270}}, 5};
    std::vector<TGeste> Gabarits(Modeles.begin(), Modeles.end() - 1);
    Gabarits.push_back(I);
    Gabarits.push_back({"/", AppliquerHabitudes(I.Points, Main), 6});
    std::vector<TGeste> Personnels;
    for (std::size_t k = 0; k < 3; ++k)
        Personnels.push_back({Modeles[k].Valeur, AppliquerHabitudes(Modeles[k].Points, Main), 1});
    const TDicoAppris Dico = Apprendre(Gabarits, Personnels, SansVariation(4));
    ASSERT_GT(Dico.Habitudes.Echantillons, 0u);

    const std::string Chaine = CoderPoints(AppliquerHabitudes(I.Points, Main));
    const auto It = std::find_if(Dico.Entrees.begin(), Dico.Entrees.end(),
                                 [&](const TEntreeApprise& e) { return e.Directions == Chaine; });
    ASSERT_NE(It, Dico.Entrees.end());
    EXPECT_EQ(It->Valeur, "i");
    for (const TCession& c : Dico.Cessions)
        EXPECT_NE(c.Gagnante, "i") << c.Cedante;
}

} // namespace
} // namespace quilby::apprentissage
