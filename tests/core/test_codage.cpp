// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Direction coding: angles, codes and the coding step.
#include "UGestionOCR.h"

#include <gtest/gtest.h>

namespace quilby {
namespace {

// Checks how a pointer move becomes a digit of the stroke's chain. AngleSegment turns two pixel
// points into degrees, CodeDirection picks the code from 1 to 8 with the nearest reference angle,
// and AjouterSegment joins the two, ignoring short moves and adding no digit equal to the last
// one. TTrait keeps the state between moves: the last accepted point, the press point and the
// chain. Y grows downwards, so a move to a smaller Y is an upward one.
TEST(Angles, HoldTheReferenceDirections) {
    TAngles Angles{};
    RemplirAngles(Angles);
    // The index is the code: 1 is up at 90 degrees, 3 is right at 0, and codes rise clockwise.
    // Slot 0 also holds 0 degrees, yet an angle of 0 must give 3, because code 0 means that no
    // direction was found.
    const TAngles Attendu = {0, 90, 45, 0, 315, 270, 225, 180, 135};
    EXPECT_EQ(Angles, Attendu);
}

struct CasCodage {
    const char* Nom;
    int X;
    int Y;
    double Angle;
    char Code;
};

// Last accepted point (50, 50), pointer at (X, Y).
class Codage : public ::testing::TestWithParam<CasCodage> {};

TEST_P(Codage, GivesTheAngleAndCodeOfTheSegment) {
    const CasCodage& Cas = GetParam();
    EXPECT_NEAR(AngleSegment(50, 50, Cas.X, Cas.Y), Cas.Angle, 0.005);
    std::string Trace;
    ASSERT_TRUE(AjouterSegment({50, 50}, {Cas.X, Cas.Y}, Trace, AnglesReference));
    EXPECT_EQ(Trace, std::string(1, Cas.Code));
}

// Each move passes ten pixels on at least one axis, or it would be refused. With (61, 52) the
// angle is 349.70, which is 34.70 from code 4 at 315 but 349.70 from code 3 at 0, so a slight drop
// gives 4 while the mirrored rise to (61, 48) gives 3.
INSTANTIATE_TEST_SUITE_P(Directions, Codage,
                         ::testing::Values(CasCodage{"droite", 61, 50, 0, '3'},
                                           CasCodage{"haut", 50, 39, 90, '1'},
                                           CasCodage{"gauche", 39, 50, 180, '7'},
                                           CasCodage{"bas", 50, 61, 270, '5'},
                                           CasCodage{"hautDroite", 61, 39, 45, '2'},
                                           CasCodage{"hautGauche", 39, 39, 135, '8'},
                                           CasCodage{"basGauche", 39, 61, 225, '6'},
                                           CasCodage{"basDroite", 61, 61, 315, '4'},
                                           CasCodage{"onzeSurXDixSurY", 61, 60, 317.73, '4'},
                                           CasCodage{"droiteUnPeuHaut", 61, 48, 10.30, '3'},
                                           CasCodage{"droiteUnPeuBasDonne4", 61, 52, 349.70, '4'},
                                           CasCodage{"justeAuDessusDe22_5", 62, 45, 22.62, '2'},
                                           CasCodage{"justeSous22_5", 62, 46, 18.43, '3'},
                                           CasCodage{"justeSous67_5", 55, 38, 67.38, '2'},
                                           CasCodage{"justeAuDessusDe67_5", 55, 37, 68.96, '1'}),
                         [](const auto& Info) { return std::string(Info.param.Nom); });

TEST(AngleSegment, IsZeroForEqualPointsAndExactOnAxesAndDiagonals) {
    EXPECT_EQ(AngleSegment(7, 7, 7, 7), 0.0);
    EXPECT_EQ(AngleSegment(0, 0, 5, -5), 45.0);
    EXPECT_EQ(AngleSegment(0, 0, -5, -5), 135.0);
    EXPECT_EQ(AngleSegment(0, 0, -5, 5), 225.0);
    EXPECT_EQ(AngleSegment(0, 0, 5, 5), 315.0);
}

TEST(AngleSegment, NeedsDoublePrecisionNearABoundary) {
    // 292.49998 degrees: single precision lands on 292.5 and would give code 4.
    const double Angle = AngleSegment(50, 50, 458, 1035);
    EXPECT_LT(Angle, 292.5);
    EXPECT_GT(Angle, 292.4999);
    std::string Trace;
    AjouterSegment({50, 50}, {458, 1035}, Trace, AnglesReference);
    EXPECT_EQ(Trace, "5");
}

TEST(CodeDirection, BoundariesGoToTheSmallerCodeAndAreNotFoldedAbout360) {
    // Where two references are equally near, as 45 (code 2) and 0 (code 3) are to 22.5, the
    // smaller code wins. 337.5 is no tie, since 0 counts as 337.5 away from it.
    const std::pair<double, int> Cas[] = {{22.5, 2},  {67.5, 1},   {112.5, 1}, {157.5, 7},
                                          {202.5, 6}, {247.5, 5},  {292.5, 4}, {337.5, 4},
                                          {350.0, 4}, {359.99, 4}, {0.0, 3},   {112.6, 8}};
    for (const auto& [Angle, Code] : Cas)
        EXPECT_EQ(CodeDirection(Angle, AnglesReference), Code) << Angle;
}

TEST(CodeDirection, GivesZeroWhenNoReferenceIsNearEnough) {
    EXPECT_EQ(CodeDirection(1e6, AnglesReference), 0);
}

TEST(AjouterSegment, IgnoresMovesWithinTenPixelsOnBothAxes) {
    std::string Trace = "7";
    EXPECT_FALSE(AjouterSegment({50, 50}, {60, 60}, Trace, AnglesReference));
    EXPECT_FALSE(AjouterSegment({50, 50}, {40, 40}, Trace, AnglesReference));
    EXPECT_FALSE(AjouterSegment({50, 50}, {50, 50}, Trace, AnglesReference));
    EXPECT_EQ(Trace, "7");
    EXPECT_TRUE(AjouterSegment({50, 50}, {50, 39}, Trace, AnglesReference));
    EXPECT_EQ(Trace, "71");
}

TEST(AjouterSegment, AppendsOnlyWhenTheCodeChangesButAcceptsEitherWay) {
    std::string Trace = "3";
    // True means that the point was accepted, not that a digit was added, so the last point has to
    // advance even when the chain stays the same.
    EXPECT_TRUE(AjouterSegment({50, 50}, {61, 50}, Trace, AnglesReference));
    EXPECT_EQ(Trace, "3");
    EXPECT_TRUE(AjouterSegment({61, 50}, {72, 61}, Trace, AnglesReference));
    EXPECT_EQ(Trace, "34");
    EXPECT_TRUE(AjouterSegment({72, 61}, {83, 61}, Trace, AnglesReference));
    EXPECT_EQ(Trace, "343");
}

TEST(AjouterSegment, CodesFarPointsWithoutOverflow) {
    std::string Trace;
    // The X difference is 4294967295, too large for 32 bits; wrapped, it would be -1 and the move
    // would be ignored as a short one.
    EXPECT_TRUE(AjouterSegment({INT32_MIN, 0}, {INT32_MAX, 0}, Trace, AnglesReference));
    EXPECT_TRUE(AjouterSegment({0, INT32_MAX}, {0, INT32_MIN}, Trace, AnglesReference));
    EXPECT_EQ(Trace, "31");
}

// The stroke keeps the last accepted point and the chain in step: small moves
// add up from the same point, and a press moves the point but keeps the chain.
TEST(TTrait, MeasuresEachMoveFromTheLastAcceptedPoint) {
    TTrait Trait({50, 50});
    EXPECT_FALSE(Trait.Ajouter({56, 55}, AnglesReference));
    EXPECT_FALSE(Trait.Ajouter({60, 60}, AnglesReference));
    EXPECT_EQ(Trait.Dernier(), (TPointPixel{50, 50}));
    EXPECT_TRUE(Trait.Ajouter({61, 60}, AnglesReference)); // from (50, 50): 4, not 3
    EXPECT_EQ(Trait.Dernier(), (TPointPixel{61, 60}));
    EXPECT_TRUE(Trait.Ajouter({72, 60}, AnglesReference));
    EXPECT_EQ(Trait.Trace(), "43");

    // A press sets the last point as well as the press point, so the next move is measured from
    // (0, 0), where eleven pixels up gives 1. From the old point (72, 60) it would give 8.
    Trait.Appuyer({0, 0});
    EXPECT_EQ(Trait.Appui(), (TPointPixel{0, 0}));
    EXPECT_EQ(Trait.Trace(), "43");
    EXPECT_TRUE(Trait.Ajouter({0, -11}, AnglesReference));
    EXPECT_EQ(Trait.Trace(), "431");
    EXPECT_EQ(Trait.Appui(), (TPointPixel{0, 0}));
    Trait.Vider();
    EXPECT_EQ(Trait.Trace(), "");
}

} // namespace
} // namespace quilby
