// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Chain distance and the integer conversion.
#include "UGestionOCR.h"

#include <gtest/gtest.h>

namespace quilby {
namespace {

// Checks the distance between two chains and the conversion of text to integers. DistanceTrace
// aligns the chains, letting one code match several in the other, and adds up the cost that
// DistanceDirection gives for each pair. Digits are converted as pairs are reached, so the first
// bad character met decides what EConvertError names. ConvertirEntier is then tested by itself on
// the wider forms it accepts.
struct CasDistance {
    const char* S1;
    const char* S2;
    int Distance;
};

class Distance : public ::testing::TestWithParam<CasDistance> {};

TEST_P(Distance, IsTheWarpingDistanceInBothOrders) {
    const CasDistance& Cas = GetParam();
    EXPECT_EQ(DistanceTrace(Cas.S1, Cas.S2), Cas.Distance);
    EXPECT_EQ(DistanceTrace(Cas.S2, Cas.S1), Cas.Distance);
}

// A pair costs the smaller of d and 8 - d, where d is the gap between the digits: 1 and 8 give 1,
// and 12345678 against 1 adds 0+1+2+3+4+3+2+1 = 16. With 0 and 9 the gap is 9, so the cost is 8 -
// 9 = -1, and the four crossed pairs of 0909 and 9090 total -4.
INSTANTIATE_TEST_SUITE_P(
    Exemples, Distance,
    ::testing::Values(CasDistance{"", "", 0}, CasDistance{"", "3", 100000},
                      CasDistance{"a", "", 100000}, CasDistance{"3", "3", 0},
                      CasDistance{"3", "7", 4}, CasDistance{"1", "8", 1}, CasDistance{"34", "3", 1},
                      CasDistance{"343", "3", 1}, CasDistance{"135", "15", 2},
                      CasDistance{"1357", "7531", 8}, CasDistance{"12345678", "1", 16},
                      CasDistance{"9", "1", 0}, CasDistance{"0", "8", 0}, CasDistance{"2", "9", 1},
                      CasDistance{"09", "9", -1}, CasDistance{"0909", "9090", -4},
                      CasDistance{"12345678", "12345678", 0}));

TEST(DistanceDirection, CountsStepsTheShorterWayRound) {
    EXPECT_EQ(DistanceDirection("18", "18", 1, 2), 1);
    EXPECT_EQ(DistanceDirection("37", "37", 1, 2), 4);
    EXPECT_EQ(DistanceDirection("27", "27", 1, 2), 3);
    // Positions count from 1, and just the two digits pointed at are converted, so the x raises no
    // error.
    EXPECT_EQ(DistanceDirection("x2", "5", 2, 1), 3);
}

struct CasEchec {
    const char* Nom;
    std::string S1;
    std::string S2;
    std::string Nomme;
};

class EchecDistance : public ::testing::TestWithParam<CasEchec> {};

TEST_P(EchecDistance, NamesTheFirstNonDigitInConversionOrder) {
    const CasEchec& Cas = GetParam();
    try {
        DistanceTrace(Cas.S1, Cas.S2);
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Texte(), Cas.Nomme);
        EXPECT_EQ(e.Echec().Genre, TGenreEchec::NonEntier);
        EXPECT_EQ(e.Echec().Operation, TOperation::Conversion);
        EXPECT_EQ(e.Echec().Detail, Cas.Nomme);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ordre, EchecDistance,
    ::testing::Values(CasEchec{"lettreDansS1", "3a", "3", "a"},
                      CasEchec{"espaceDansS2", "3", " 3", " "},
                      // Row 1 converts all of S2 before S1[2].
                      CasEchec{"s2AvantLaSuiteDeS1", "3a", "3b", "b"},
                      CasEchec{"premierDeS1AvantTout", "z3", "b", "z"},
                      CasEchec{"premierNonChiffreDeS2", "12", "4x-", "x"},
                      CasEchec{"nul", "1", std::string("2\0", 2), std::string("\0", 1)},
                      CasEchec{"octetHaut", "1", "\xe9", "\xe9"}, CasEchec{"signe", "+", "1", "+"}),
    [](const auto& Info) { return std::string(Info.param.Nom); });

TEST(DistanceTrace, NeverFailsWhenAChainIsEmpty) {
    // With an empty chain there is no pair to cost, so the letters are not converted and can't
    // fail.
    EXPECT_EQ(DistanceTrace("", "abc"), 100000);
    EXPECT_EQ(DistanceTrace("x y", ""), 100000);
}

TEST(DistanceTrace, LetsTheUnreachableBorderCapLongPaths) {
    // The border cells take part in every minimum, so once a path costs more
    // than 100000 the border wins: the result is 100000 plus the last cost.
    const std::string Longue(50000, '3');
    EXPECT_EQ(DistanceTrace("3", Longue), 0);
    // At 4 for each code the plain sum would be 200000, but once the running cost passes the
    // border the next step starts from the border again: 100000 + 4. With 24999 codes, 4 * 24999 =
    // 99996 stays below it.
    EXPECT_EQ(DistanceTrace("7", Longue), 100004);
    EXPECT_EQ(DistanceTrace(Longue, "7"), 100004);
    EXPECT_EQ(DistanceTrace("7", std::string(24999, '3')), 99996);
}

struct CasEntier {
    const char* Texte;
    std::int32_t Valeur;
};

TEST(ConvertirEntier, AcceptsDecimalAndHexadecimalForms) {
    // Hexadecimal digits fill 32 bits, so $FFFFFFFF is -1, and a minus sign in front then makes it
    // 1. Leading zeros don't count towards that width, and 08 is decimal, not octal.
    const CasEntier Cas[] = {
        {"99", 99},
        {"099", 99},
        {"+99", 99},
        {" 99", 99},
        {"$63", 99},
        {"x63", 99},
        {"X63", 99},
        {"0x63", 99},
        {"0X63", 99},
        {"08", 8},
        {" 8", 8},
        {"13", 13},
        {"+13", 13},
        {"$0D", 13},
        {"0xd", 13},
        {"-1", -1},
        {"$FFFFFFFF", -1},
        {"264", 264},
        {"355", 355},
        {"-99", -99},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"-$1", -1},
        {"-$FFFFFFFF", 1},
        {"$80000000", INT32_MIN},
        {"$000000063", 99},
        {"   -7", -7},
        {"0000000000000000013", 13},
    };
    for (const auto& [Texte, Valeur] : Cas)
        EXPECT_EQ(ConvertirEntier(Texte), Valeur) << "'" << Texte << "'";
}

TEST(ConvertirEntier, RejectsEverythingElseNamingTheWholeText) {
    // Spaces are allowed only in front: one at the end or after a sign or prefix is refused, and
    // so is a leading tab. 2147483648 is out of range without a minus sign, and $123456789 needs
    // more than 32 bits.
    const char* Cas[] = {"99 ", "ab",   "1.5", "2147483648",  "0x",  "+ 5",        "",
                         " ",   "-",    "+-1", "\t5",         "$",   "$123456789", "--1",
                         "5x",  "0x1g", "x-1", "-2147483649", "1e3", "$ 1"};
    for (const char* Texte : Cas) {
        try {
            ConvertirEntier(Texte);
            // ADD_FAILURE doesn't leave the function, so the remaining texts are still tried.
            ADD_FAILURE() << "accepted '" << Texte << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Texte(), Texte);
        }
    }
}

} // namespace
} // namespace quilby
