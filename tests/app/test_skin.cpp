// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs of the window outline on tiny pictures written as rows of characters:
// '.' is the key colour, any other letter its own colour.
#include "UGestionSkin.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace quilby {
namespace {

using Rects = std::vector<TRectangleSkin>;

Rects Runs(const std::vector<std::string>& Lignes) {
    const auto Hauteur = static_cast<std::int32_t>(Lignes.size());
    const auto Largeur = Hauteur == 0 ? 0 : static_cast<std::int32_t>(Lignes[0].size());
    return CalculerRunsSkin(Largeur, Hauteur, [&](std::int32_t X, std::int32_t Y) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(Lignes[Y][X]));
    });
}

struct CasSkin {
    const char* Nom;
    std::vector<std::string> Image;
    Rects Attendus;
    friend void PrintTo(const CasSkin& Cas, std::ostream* Flux) { *Flux << Cas.Nom; }
};

class SkinRuns : public testing::TestWithParam<CasSkin> {};

TEST_P(SkinRuns, DonneLesRectanglesAttendus) {
    EXPECT_EQ(Runs(GetParam().Image), GetParam().Attendus);
}

// The key is the colour at (0, 0), whatever it is: in these pictures it is
// sometimes '.', sometimes a letter.
INSTANTIATE_TEST_SUITE_P(
    Cas, SkinRuns,
    testing::Values(
        CasSkin{"OrigineToujoursDehors", {"a.", ".."}, {{1, 0, 2, 1}, {0, 1, 2, 2}}},
        CasSkin{"LigneEntiereUnRectangle", {"...", "abc"}, {{0, 1, 3, 2}}},
        CasSkin{"PixelIsole", {"...", ".a.", "..."}, {{1, 1, 2, 2}}},
        CasSkin{"RunJusquAuBordDroit", {"..aa"}, {{2, 0, 4, 1}}},
        CasSkin{"ToutEnCouleurCle", {"...", "..."}, {}},
        CasSkin{"DeuxRunsEcartDUnPixel", {".bb.bb", "......"}, {{1, 0, 3, 1}, {4, 0, 6, 1}}},
        CasSkin{"CouleursDifferentesUnSeulRun", {".abc."}, {{1, 0, 4, 1}}},
        CasSkin{"UneColonne", {".", "a", "."}, {{0, 1, 1, 2}}}),
    [](const testing::TestParamInfo<CasSkin>& Info) { return std::string(Info.param.Nom); });

TEST(SkinRuns, ImageVideSansRegionNiLecture) {
    int Lectures = 0;
    const auto Compter = [&](std::int32_t, std::int32_t) {
        ++Lectures;
        return 0u;
    };
    EXPECT_TRUE(CalculerRunsSkin(0, 0, Compter).empty());
    EXPECT_TRUE(CalculerRunsSkin(5, 0, Compter).empty());
    EXPECT_TRUE(CalculerRunsSkin(0, 5, Compter).empty());
    EXPECT_TRUE(CalculerRunsSkin(-3, 4, Compter).empty());
    EXPECT_EQ(Lectures, 0);
}

} // namespace
} // namespace quilby
