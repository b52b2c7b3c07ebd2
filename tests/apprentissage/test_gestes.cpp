// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Gesture files: reading, writing, and coding a stroke as the pads do.
#include "Gestes.h"

#include <gtest/gtest.h>

namespace quilby::apprentissage {
namespace {

using TPoints = std::vector<TPointPixel>;

TEST(LireGestes, LignesValeurPointsCommentairesEtLignesBlanches) {
    std::vector<TEchec> Erreurs;
    // The fourth line holds a tab, yet it counts as blank since nothing but white space surrounds
    // it. The fifth also starts with a space, but points follow, so that space is its value.
    // Double spaces, a tab between points, a CR before the LF and a last line without LF must all
    // read.
    const std::string Texte = "# une remarque\n"
                              "a\t1,2 3,-4\n"
                              "\n"
                              "   \t \n"
                              " \t10,10  20,10\r\n"
                              "08\t5,5\t6,6\n"
                              "a\t0,0";
    const std::vector<TGeste> Gestes = LireGestes(Texte, Erreurs);
    EXPECT_TRUE(Erreurs.empty());
    // Fatal on a mismatch, because the lines below index the vector.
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
    // Becomes the end of the generated test name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* Nom;
    const char* Ligne;
    TCause Cause;
    const char* Detail; // the point that does not read
};

class LigneFautive : public ::testing::TestWithParam<TCasFaute> {};

TEST_P(LigneFautive, NeDonneAucunTraitEtEstSignaleeAvecSonNumeroEtSaCause) {
    std::vector<TEchec> Erreurs;
    const std::string Texte = std::string("b\t0,0 20,0\n") + GetParam().Ligne + "\nc\t0,0 0,20\n";
    const std::vector<TGeste> Gestes = LireGestes(Texte, Erreurs);
    ASSERT_EQ(Gestes.size(), 2u);
    EXPECT_EQ(Gestes[1].Valeur, "c");
    ASSERT_EQ(Erreurs.size(), 1u);
    EXPECT_EQ(Erreurs[0].Genre, TGenreEchec::MalForme);
    EXPECT_EQ(Erreurs[0].Operation, TOperation::LectureGestes);
    EXPECT_EQ(Erreurs[0].Ligne, 2u);
    EXPECT_EQ(Erreurs[0].Cause, GetParam().Cause);
    EXPECT_EQ(Erreurs[0].Detail, GetParam().Detail);
}

// One bad point refuses the whole line, even when the points before it read, as in "1,2 3;4".
// "a=b" and the value with byte 26 are no integers either, yet they report the more precise cause,
// so those causes win over ValeurNonEntiere.
INSTANTIATE_TEST_SUITE_P(
    Gestes, LigneFautive,
    ::testing::Values(TCasFaute{"SansTabulation", "a 1,2 3,4", TCause::SansTabulation, ""},
                      TCasFaute{"PointVirgule", "a\t1,2 3;4", TCause::PointIllisible, "3;4"},
                      TCasFaute{"OrdonneeManquante", "a\t1,2 3,", TCause::PointIllisible, "3,"},
                      TCasFaute{"TroisNombres", "a\t1,2,3", TCause::PointIllisible, "1,2,3"},
                      TCasFaute{"Lettre", "a\tx,1", TCause::PointIllisible, "x,1"},
                      TCasFaute{"HorsDe32Bits", "a\t1,99999999999", TCause::PointIllisible,
                                "1,99999999999"},
                      TCasFaute{"AucunPoint", "a\t", TCause::AucunPoint, ""},
                      TCasFaute{"ValeurAvecEgal", "a=b\t1,1", TCause::ValeurAvecEgal, ""},
                      TCasFaute{"ValeurNonEntiere", "ab\t1,1", TCause::ValeurNonEntiere, ""},
                      TCasFaute{"EspaceApresLEntier", "8 \t1,1", TCause::ValeurNonEntiere, ""},
                      TCasFaute{"CtrlZ", "a\x1a\t1,1", TCause::ValeurAvecControle, ""},
                      TCasFaute{"CrSeul", "\r\t1,1", TCause::ValeurAvecControle, ""}),
    [](const auto& Info) { return std::string(Info.param.Nom); });

TEST(ProblemeValeur, AccepteCeQuUneLigneDuDictionnairePeutPorter) {
    // One byte needs not be a number; longer values must read as an integer, where a leading
    // space, zero, minus or "$" is allowed. A trailing space is not: "8 " is among the faulty
    // lines above.
    for (const char* Valeur : {"", "a", " ", "8", "?", "08", "13", "99", " 99", "$0D", "-1"})
        EXPECT_EQ(ProblemeValeur(Valeur), TCause::Aucune) << Valeur;
}

TEST(EcrireGeste, SeRelitALIdentique) {
    // The line number is not written, so the gesture read back gets its own and only value and
    // points are compared.
    const TGeste Geste{" ", {{0, 0}, {-3, 7}, {100, 2}}, 0};
    const std::string Ligne = EcrireGeste(Geste);
    EXPECT_EQ(Ligne, " \t0,0 -3,7 100,2\n");
    std::vector<TEchec> Erreurs;
    const std::vector<TGeste> Relus = LireGestes(Ligne, Erreurs);
    ASSERT_EQ(Relus.size(), 1u);
    EXPECT_EQ(Relus[0].Valeur, Geste.Valeur);
    EXPECT_EQ(Relus[0].Points, Geste.Points);
}

// Every value a dictionary line can hold, written by the writer, reads back
// as itself: the one-byte values (the '#' and the tab among them), the empty
// value and key values.
TEST(EcrireGeste, ToutesLesValeursSeRelisent) {
    std::vector<std::string> Valeurs{"", "08", "13", "99", " 99"};
    for (int Octet = 0; Octet < 256; ++Octet) {
        // Built by count, so byte 0 gives a string of length one and not an empty one.
        const std::string Valeur(1, static_cast<char>(Octet));
        if (ProblemeValeur(Valeur) == TCause::Aucune)
            Valeurs.push_back(Valeur);
    }
    // 257 values. The filter above is itself under test: without this count, a ProblemeValeur that
    // refused too much would just shorten the loop below.
    ASSERT_EQ(Valeurs.size(), 5u + 256u - 4u); // all but '=', CR, LF and byte 26
    for (const std::string& Valeur : Valeurs) {
        const TGeste Geste{Valeur, {{1, 2}, {30, 40}}, 0};
        std::vector<TEchec> Erreurs;
        const std::vector<TGeste> Relus = LireGestes(EcrireGeste(Geste), Erreurs);
        EXPECT_TRUE(Erreurs.empty()) << static_cast<int>(Valeur.empty() ? -1 : Valeur[0]);
        ASSERT_EQ(Relus.size(), 1u) << EcrireGeste(Geste);
        EXPECT_EQ(Relus[0].Valeur, Valeur) << EcrireGeste(Geste);
        EXPECT_EQ(Relus[0].Points, Geste.Points);
    }
    // In plain form "#" would open a remark and a tab would end the value at once, so both are
    // written as "=" and the byte in hexadecimal.
    EXPECT_EQ(EcrireValeur("#"), "=23");
    EXPECT_EQ(EcrireValeur("\t"), "=09");
    EXPECT_EQ(EcrireValeur("a"), "a"); // the plain form wherever it serves
}

struct TCasChamp {
    const char* Champ;
    bool Lisible;
    // Compared only when the field reads; refused cases leave it empty.
    const char* Valeur;
};

class LireValeurDuChamp : public ::testing::TestWithParam<TCasChamp> {};

TEST_P(LireValeurDuChamp, DonneLaValeurOuRefuse) {
    std::string Valeur;
    ASSERT_EQ(LireValeur(GetParam().Champ, Valeur), GetParam().Lisible);
    if (GetParam().Lisible) {
        EXPECT_EQ(Valeur, GetParam().Valeur);
    }
}

// After "=" come pairs of hexadecimal digits, in either case, one pair a byte: "=3038" gives 30
// and 38, the text "08". No pair at all is the empty value; an odd digit, a foreign character or a
// space between digits refuses the field.
INSTANTIATE_TEST_SUITE_P(Gestes, LireValeurDuChamp,
                         ::testing::Values(TCasChamp{"a", true, "a"}, TCasChamp{"08", true, "08"},
                                           TCasChamp{"=23", true, "#"}, TCasChamp{"=2c", true, ","},
                                           TCasChamp{"=3038", true, "08"}, TCasChamp{"=", true, ""},
                                           TCasChamp{"=2", false, ""}, TCasChamp{"=2G", false, ""},
                                           TCasChamp{"==", false, ""},
                                           TCasChamp{"=2 3", false, ""}));

TEST(LireGestes, ValeurHexadecimaleFautiveOuInterdite) {
    std::vector<TEchec> Erreurs;
    const std::vector<TGeste> Gestes =
        LireGestes("=2\t0,0 20,0\n=0D\t0,0 20,0\n=3D\t0,0 20,0\n#\t0,0\n=23\t5,5\n", Erreurs);
    ASSERT_EQ(Gestes.size(), 1u); // only "=23"; "#\t..." stays a comment
    EXPECT_EQ(Gestes[0].Valeur, "#");
    ASSERT_EQ(Erreurs.size(), 3u);
    EXPECT_EQ(Erreurs[0].Cause, TCause::ValeurIllisible);
    EXPECT_EQ(Erreurs[1].Cause, TCause::ValeurAvecControle); // a CR, decoded
    EXPECT_EQ(Erreurs[2].Cause, TCause::ValeurAvecEgal);
}

struct TCasCodage {
    TPoints Points;
    // One digit for each change of direction among the accepted moves.
    const char* Chaine;
};

class CoderPointsCommeLesPaves : public ::testing::TestWithParam<TCasCodage> {};

TEST_P(CoderPointsCommeLesPaves, DonneLaChaine) {
    EXPECT_EQ(CoderPoints(GetParam().Points), GetParam().Chaine);
}

// The threshold is per axis and strict: (50,50) to (60,60) is about 14 pixels long but only 10 on
// each axis, so it codes nothing, while 11 on one axis is enough. In the first "34", the moves
// (11,0), (11,0) and (11,11) code 3, 3 and 4, and the second 3 is dropped. In the next case (5,10)
// is refused, then (11,11) from (61,50) codes 4; measured from (66,60) it would be (6,1) and the
// chain would stop at "3".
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
