// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// quilby-dico chaine and distance.
#include "Execution.h"

#include <gtest/gtest.h>

namespace quilby::tests {
namespace {

// Checks the chaine and distance subcommands by running the built program and comparing its exit
// status and outputs. Pen positions go to chaine on standard input, one pair per line, and come
// back as a chain of direction codes; distance takes two chains as arguments and prints a number.
// Tables of cases feed parameterized tests, one for accepted positions, one for refused input and
// one for distances, and a last test loops over characters that do not convert.
struct TCasChaine {
    const char* Nom;
    std::string Entree;
    std::string Sortie;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const TCasChaine& Cas, std::ostream* Flux) {
    *Flux << Cas.Nom;
}

class Chaine : public ::testing::TestWithParam<TCasChaine> {};

TEST_P(Chaine, DonneLaChaineDesZonesDeDessin) {
    const TResultat R = Executer({"chaine"}, GetParam().Entree);
    EXPECT_EQ(R.Code, 0) << R.Erreur;
    EXPECT_EQ(R.Sortie, GetParam().Sortie);
    EXPECT_EQ(R.Erreur, "");
}

// A move counts once one axis differs by more than 10: (50, 50) to (61, 60) gives 4, while (60,
// 60) gives nothing. The square walk shows 1 for up, 7 for left, 5 for down and 3 for right. In
// RefusNAvancePasLePoint, moving the pen on the refused point would lose the 3, since (10, 0) to
// (20, 0) is only 10. In MemeCodeAvanceLePoint, a pen left at (11, 0) would see (22, 11) as a
// diagonal and end in 4 instead of 5. The extreme pair has differences of 4294967295, beyond 32
// bits.
INSTANTIATE_TEST_SUITE_P(
    Tables, Chaine,
    ::testing::Values(
        TCasChaine{"EntreeVide", "", "\n"}, TCasChaine{"AppuiSeul", "50 50\n", "\n"},
        TCasChaine{"DixPixelsRefuses", "50 50\n60 60\n", "\n"},
        TCasChaine{"OnzePixelsAcceptes", "50 50\n61 60\n", "4\n"},
        TCasChaine{"QuatreDirections", "50 50\n50 39\n39 39\n39 50\n50 50\n", "1753\n"},
        // A refused move leaves the pen where it was: (20, 0) is measured from (0, 0).
        TCasChaine{"RefusNAvancePasLePoint", "0 0\n10 0\n20 0\n20 -11\n", "31\n"},
        // An accepted move that repeats the code still moves the pen.
        TCasChaine{"MemeCodeAvanceLePoint", "0 0\n11 0\n22 0\n22 11\n", "35\n"},
        TCasChaine{"BlancsEtFinsCrLf", "\n 50\t50 \r\n\r\n  \n61 50\r\n61 61", "35\n"},
        TCasChaine{"Signes", "+5 +5\n-6 +5\n", "7\n"},
        TCasChaine{"Extremes32Bits", "-2147483648 -2147483648\n2147483647 2147483647\n", "4\n"}),
    [](const auto& Info) { return std::string(Info.param.Nom); });

struct TCasChaineInvalide {
    const char* Nom;
    std::string Entree;
    std::string Attendu; // part of the message
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const TCasChaineInvalide& Cas, std::ostream* Flux) {
    *Flux << Cas.Nom;
}

class ChaineInvalide : public ::testing::TestWithParam<TCasChaineInvalide> {};

// Nothing is printed on standard output even when valid lines come before the bad one.
TEST_P(ChaineInvalide, MessageAvecNumeroDeLigneEtCode2) {
    const TResultat R = Executer({"chaine"}, GetParam().Entree);
    EXPECT_EQ(R.Code, 2);
    EXPECT_EQ(R.Sortie, "");
    EXPECT_NE(R.Erreur.find(GetParam().Attendu), std::string::npos) << R.Erreur;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ChaineInvalide,
    ::testing::Values(
        TCasChaineInvalide{"Lettre", "50 50\n61 x\n", "ligne 2 : « 61 x » n'est pas une paire"},
        TCasChaineInvalide{"LignesVidesComptees", "\n\n7\n", "ligne 3 :"},
        TCasChaineInvalide{"TroisNombres", "1 2 3\n", "ligne 1 :"},
        TCasChaineInvalide{"Virgule", "1,2\n", "ligne 1 :"},
        TCasChaineInvalide{"Colles", "12-3\n", "ligne 1 :"},
        TCasChaineInvalide{"DoubleSigne", "+-5 3\n", "ligne 1 :"},
        TCasChaineInvalide{"Decimal", "1.5 3\n", "ligne 1 :"},
        TCasChaineInvalide{"OctetNul", std::string("1 2\n3\0 4\n", 9), "ligne 2 :"},
        TCasChaineInvalide{"Audela32Bits", "0 0\n2147483648 0\n",
                           "ligne 2 : « 2147483648 0 » : entier hors des limites de 32 bits"},
        TCasChaineInvalide{"Sous32Bits", "-2147483649 0\n", "hors des limites de 32 bits"},
        TCasChaineInvalide{"LigneTropLongue", "1 2\n" + std::string(100000, '1'),
                           "ligne 2 : ligne trop longue"}),
    [](const auto& Info) { return std::string(Info.param.Nom); });

struct TCasDistance {
    std::vector<std::string> Chaines;
    std::string Sortie;
};

// Shows the arguments in test output instead of dumping the case's bytes.
void PrintTo(const TCasDistance& Cas, std::ostream* Flux) {
    // The brackets keep an empty chain visible: an empty one and "3" print as [][3].
    for (const std::string& a : Cas.Chaines)
        *Flux << '[' << a << ']';
}

class Distance : public ::testing::TestWithParam<TCasDistance> {};

TEST_P(Distance, AfficheLaDistance) {
    std::vector<std::string> Arguments{"distance"};
    Arguments.insert(Arguments.end(), GetParam().Chaines.begin(), GetParam().Chaines.end());
    const TResultat R = Executer(Arguments);
    EXPECT_EQ(R.Code, 0) << R.Erreur;
    EXPECT_EQ(R.Sortie, GetParam().Sortie);
    EXPECT_EQ(R.Erreur, "");
}

// Codes lie on a circle of eight, so 1 and 8 differ by 7 but cost 8 - 7 = 1, and 9 falls on 1 at
// cost 0. A code may match several others: "12345678" against "1" adds 0+1+2+3+4+3+2+1 = 16.
// Against an empty chain the result is 100000, even for "a", because no pair is compared and
// nothing is converted.
INSTANTIATE_TEST_SUITE_P(
    Tables, Distance,
    ::testing::Values(TCasDistance{{"", ""}, "0\n"}, TCasDistance{{"", "3"}, "100000\n"},
                      TCasDistance{{"a", ""}, "100000\n"}, TCasDistance{{"3", "7"}, "4\n"},
                      TCasDistance{{"1", "8"}, "1\n"}, TCasDistance{{"343", "3"}, "1\n"},
                      TCasDistance{{"135", "15"}, "2\n"}, TCasDistance{{"1357", "7531"}, "8\n"},
                      TCasDistance{{"12345678", "1"}, "16\n"}, TCasDistance{{"9", "1"}, "0\n"},
                      TCasDistance{{"2", "9"}, "1\n"},
                      // After "--" a chain may begin with '-'; the empty one converts nothing.
                      TCasDistance{{"--", "-3", ""}, "100000\n"}));

TEST(DistanceEchec, MessageDeConversionEtCode1) {
    struct TCas {
        std::vector<std::string> Arguments;
        std::string Message;
    };
    // The message names the single character that failed, not the whole chain: "3a" gives 'a'. The
    // byte E9 must come back raw, although alone it is not valid UTF-8.
    for (const TCas& Cas :
         {TCas{{"distance", "3a", "3"}, "'a'"}, TCas{{"distance", "3", " 3"}, "' '"},
          TCas{{"distance", "--", "-3", "3"}, "'-'"}, TCas{{"distance", "3", "\xe9"}, "'\xe9'"}}) {
        const TResultat R = Executer(Cas.Arguments);
        EXPECT_EQ(R.Code, 1);
        EXPECT_EQ(R.Sortie, "");
        EXPECT_EQ(R.Erreur, Cas.Message + " n'est pas une valeur entière correcte\n");
    }
}

} // namespace
} // namespace quilby::tests
