// Gesture files: reading, writing, and coding a stroke as the pads do.
#include "Gestes.h"

#include <gtest/gtest.h>

namespace quilby::apprentissage {
namespace {

using TPoints = std::vector<TPointPixel>;

TEST(LireGestes, LignesValeurPointsCommentairesEtLignesBlanches) {
    std::vector<TErreurGestes> Erreurs;
    const std::string Texte = "# une remarque\n"
                              "a\t1,2 3,-4\n"
                              "\n"
                              "   \t \n"
                              " \t10,10  20,10\r\n"
                              "08\t5,5\t6,6\n"
                              "a\t0,0";
    const std::vector<TGeste> Gestes = LireGestes(Texte, Erreurs);
    EXPECT_TRUE(Erreurs.empty());
    ASSERT_EQ(Gestes.size(), 4u);
    EXPECT_EQ(Gestes[0].Valeur, "a");
    EXPECT_EQ(Gestes[0].Points, (TPoints{{1, 2}, {3, -4}}));
    EXPECT_EQ(Gestes[0].Ligne, 2u);
    EXPECT_EQ(Gestes[1].Valeur, " "); // the space, nothing trimmed
    EXPECT_EQ(Gestes[1].Points, (TPoints{{10, 10}, {20, 10}}));
    EXPECT_EQ(Gestes[1].Ligne, 5u);
    EXPECT_EQ(Gestes[2].Valeur, "08");
    EXPECT_EQ(Gestes[2].Points, (TPoints{{5, 5}, {6, 6}}));
    EXPECT_EQ(Gestes[3].Ligne, 7u);
}

struct TCasFaute {
    const char* Ligne;
    const char* Mot; // part of the message
};

class LigneFautive : public ::testing::TestWithParam<TCasFaute> {};

TEST_P(LigneFautive, NeDonneAucunTraitEtEstSignaleeAvecSonNumero) {
    std::vector<TErreurGestes> Erreurs;
    const std::string Texte = std::string("b\t0,0 20,0\n") + GetParam().Ligne + "\nc\t0,0 0,20\n";
    const std::vector<TGeste> Gestes = LireGestes(Texte, Erreurs);
    ASSERT_EQ(Gestes.size(), 2u);
    EXPECT_EQ(Gestes[1].Valeur, "c");
    ASSERT_EQ(Erreurs.size(), 1u);
    EXPECT_EQ(Erreurs[0].Ligne, 2u);
    EXPECT_NE(Erreurs[0].Message.find(GetParam().Mot), std::string::npos) << Erreurs[0].Message;
}

INSTANTIATE_TEST_SUITE_P(
    Gestes, LigneFautive,
    ::testing::Values(TCasFaute{"a 1,2 3,4", "tabulation"}, TCasFaute{"a\t1,2 3;4", "3;4"},
                      TCasFaute{"a\t1,2 3,", "3,"}, TCasFaute{"a\t1,2,3", "1,2,3"},
                      TCasFaute{"a\tx,1", "x,1"}, TCasFaute{"a\t1,99999999999", "99999999999"},
                      TCasFaute{"a\t", "aucun point"}, TCasFaute{"a=b\t1,1", "'='"},
                      TCasFaute{"ab\t1,1", "entier"}, TCasFaute{"8 \t1,1", "entier"},
                      TCasFaute{"a\x1a\t1,1", "contrôle"}, TCasFaute{"\r\t1,1", "contrôle"}));

TEST(ProblemeValeur, AccepteCeQuUneLigneDuDictionnairePeutPorter) {
    for (const char* Valeur : {"", "a", " ", "8", "?", "08", "13", "99", " 99", "$0D", "-1"})
        EXPECT_EQ(ProblemeValeur(Valeur), "") << Valeur;
}

TEST(EcrireGeste, SeRelitALIdentique) {
    const TGeste Geste{" ", {{0, 0}, {-3, 7}, {100, 2}}, 0};
    const std::string Ligne = EcrireGeste(Geste);
    EXPECT_EQ(Ligne, " \t0,0 -3,7 100,2\n");
    std::vector<TErreurGestes> Erreurs;
    const std::vector<TGeste> Relus = LireGestes(Ligne, Erreurs);
    ASSERT_EQ(Relus.size(), 1u);
    EXPECT_EQ(Relus[0].Valeur, Geste.Valeur);
    EXPECT_EQ(Relus[0].Points, Geste.Points);
}

struct TCasCodage {
    TPoints Points;
    const char* Chaine;
};

class CoderPointsCommeLesPaves : public ::testing::TestWithParam<TCasCodage> {};

TEST_P(CoderPointsCommeLesPaves, DonneLaChaine) {
    EXPECT_EQ(CoderPoints(GetParam().Points), GetParam().Chaine);
}

INSTANTIATE_TEST_SUITE_P(Gestes, CoderPointsCommeLesPaves,
                         ::testing::Values(
                             // Nothing past 10 pixels: the empty chain.
                             TCasCodage{{}, ""}, TCasCodage{{{50, 50}}, ""},
                             TCasCodage{{{50, 50}, {60, 60}}, ""},
                             // The press is the first point; equal codes are not repeated.
                             TCasCodage{{{50, 50}, {61, 50}, {72, 50}, {83, 61}}, "34"},
                             // A move that is not accepted does not move the last point: (72,61) is
                             // measured from (61,50), not from (66,60).
                             TCasCodage{{{50, 50}, {61, 50}, {66, 60}, {72, 61}}, "34"},
                             // A slight downward drift to the right codes 4, upward codes 3.
                             TCasCodage{{{50, 50}, {61, 52}}, "4"},
                             TCasCodage{{{50, 50}, {61, 48}}, "3"}));

} // namespace
} // namespace quilby::apprentissage
