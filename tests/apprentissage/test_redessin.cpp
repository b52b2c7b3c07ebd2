// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The trainer's model of redrawing.
#include "Gestes.h"
#include "Redessin.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quilby::apprentissage {
namespace {

using TPoints = std::vector<TPointPixel>;

const TPoints Equerre{{20, 20}, {20, 80}, {80, 80}}; // down, then right

// No variation at all: the pointer reports every `Pas` pixels.
TPlageVariation SansVariation(double Pas) {
    TPlageVariation Plage;
    Plage.EchelleMin = Plage.EchelleMax = 1.0;
    Plage.Aspect = 1.0;
    Plage.RotationDegres = 0.0;
    Plage.Cisaillement = 0.0;
    Plage.Ondulation = 0.0;
    Plage.Crochet = 0.0;
    Plage.PasMin = Plage.PasMax = Pas;
    return Plage;
}

TEST(Redessiner, MemeGraineMemeTrait) {
    TAlea a(42), b(42);
    const TPlageVariation Plage;
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Redessiner(Equerre, Plage, a), Redessiner(Equerre, Plage, b));
}

TEST(Redessiner, LesTraitsSuccessifsDifferent) {
    TAlea Alea(42);
    const TPlageVariation Plage;
    const TPoints Premier = Redessiner(Equerre, Plage, Alea);
    const TPoints Second = Redessiner(Equerre, Plage, Alea);
    EXPECT_NE(Premier, Second);
}

TEST(Redessiner, SansVariationSuitLeModeleAuPasDemande) {
    TAlea Alea(1);
    const TPoints Points = Redessiner(Equerre, SansVariation(5.0), Alea);
    ASSERT_FALSE(Points.empty());
    EXPECT_EQ(Points.front(), Equerre.front());
    EXPECT_EQ(Points.back(), Equerre.back());
    for (std::size_t i = 1; i < Points.size(); ++i) {
        const TPointPixel P = Points[i];
        // On one of the two sides of the square.
        EXPECT_TRUE((P.X == 20 && P.Y >= 20 && P.Y <= 80) || (P.Y == 80 && P.X >= 20 && P.X <= 80))
            << P.X << "," << P.Y;
        // Every 5 pixels of path, the last step excepted.
        const int Pas = std::abs(P.X - Points[i - 1].X) + std::abs(P.Y - Points[i - 1].Y);
        if (i + 1 < Points.size()) {
            EXPECT_EQ(Pas, 5) << "point " << i;
        }
    }
    EXPECT_EQ(CoderPoints(Points), "53");
}

TEST(Redessiner, LEchelleAgranditAutourDuCentre) {
    TPlageVariation Plage = SansVariation(1.0);
    Plage.EchelleMin = Plage.EchelleMax = 2.0;
    TAlea Alea(1);
    const TPoints Points = Redessiner(Equerre, Plage, Alea);
    // The centre (50,50) stays; the corners go twice as far from it.
    EXPECT_EQ(Points.front(), (TPointPixel{-10, -10}));
    EXPECT_EQ(Points.back(), (TPointPixel{110, 110}));
}

TEST(Redessiner, LesVariationsRestentDansLeurPlage) {
    // A horizontal stroke turned by at most 15 degrees and slanted (the
    // slant does not move a horizontal stroke) ends within 15 degrees of
    // the horizontal, and its length stays within the scale range.
    TPlageVariation Plage = SansVariation(3.0);
    Plage.RotationDegres = 15.0;
    Plage.Cisaillement = 0.25;
    Plage.EchelleMin = 0.7;
    Plage.EchelleMax = 1.3;
    const TPoints Trait{{0, 50}, {100, 50}};
    TAlea Alea(3);
    double AngleMax = 0.0;
    for (int i = 0; i < 200; ++i) {
        const TPoints Points = Redessiner(Trait, Plage, Alea);
        const double dx = Points.back().X - Points.front().X;
        const double dy = Points.back().Y - Points.front().Y;
        const double Angle = std::abs(std::atan2(dy, dx)) * 180.0 / 3.141592653589793;
        const double Longueur = std::hypot(dx, dy);
        EXPECT_LE(Angle, 15.0 + 1.0); // rounding to pixels
        EXPECT_GE(Longueur, 70.0 - 2.0);
        EXPECT_LE(Longueur, 130.0 + 2.0);
        AngleMax = std::max(AngleMax, Angle);
    }
    EXPECT_GT(AngleMax, 10.0); // the range is used, not just its middle
}

TEST(Redessiner, UnSeulPointResteUnSeulPoint) {
    TAlea Alea(1);
    const TPoints Point{{7, 9}};
    EXPECT_EQ(Redessiner(Point, TPlageVariation{}, Alea), Point);
    const TPoints Immobile{{7, 9}, {7, 9}};
    EXPECT_EQ(Redessiner(Immobile, TPlageVariation{}, Alea), Point);
}

} // namespace
} // namespace quilby::apprentissage
