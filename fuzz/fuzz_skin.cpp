// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// CalculerRunsSkin against what its runs must be: one-pixel-high rectangles,
// row by row and left to right, that cover exactly the pixels differing from
// the top-left one, no two touching in a row. Those rules leave one answer.
// Pictures use a small palette so that runs open and close often.
#include "UGestionSkin.h"
#include "Verifier.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace quilby;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Donnees, std::size_t Taille) {
    FuzzedDataProvider Source(Donnees, Taille);
    std::int32_t Largeur = Source.ConsumeIntegralInRange<std::int32_t>(0, 70);
    std::int32_t Hauteur = Source.ConsumeIntegralInRange<std::int32_t>(0, 70);
    // Now and then a size no picture has: the result must be empty, unread.
    const auto Bizarre = Source.ConsumeIntegral<std::uint8_t>();
    if (Bizarre == 1)
        Largeur = -Largeur - 1;
    else if (Bizarre == 2)
        Hauteur = std::numeric_limits<std::int32_t>::min();

    const std::uint32_t Palette[4] = {Source.ConsumeIntegral<std::uint32_t>() & 0xFFFFFFu,
                                      Source.ConsumeIntegral<std::uint32_t>() & 0xFFFFFFu,
                                      Source.ConsumeIntegral<std::uint32_t>() & 0xFFFFFFu,
                                      Source.ConsumeIntegral<std::uint32_t>() & 0xFFFFFFu};
    const std::size_t W = Largeur > 0 ? static_cast<std::size_t>(Largeur) : 0;
    const std::size_t H = Hauteur > 0 ? static_cast<std::size_t>(Hauteur) : 0;
    std::vector<std::uint32_t> Pixels(W * H);
    for (std::size_t i = 0; i < Pixels.size(); i += 4) {
        const auto Octet = Source.ConsumeIntegral<std::uint8_t>();
        for (std::size_t k = 0; k < 4 && i + k < Pixels.size(); ++k)
            Pixels[i + k] = Palette[(Octet >> (2 * k)) & 3];
    }

    std::vector<unsigned> Lectures(Pixels.size(), 0);
    bool HorsImage = false;
    const auto Runs = CalculerRunsSkin(Largeur, Hauteur, [&](std::int32_t X, std::int32_t Y) {
        if (X < 0 || Y < 0 || X >= Largeur || Y >= Hauteur) {
            HorsImage = true;
            return std::uint32_t{0};
        }
        const std::size_t i = static_cast<std::size_t>(Y) * W + static_cast<std::size_t>(X);
        ++Lectures[i];
        return Pixels[i];
    });
    const std::string Detail = std::to_string(Largeur) + "x" + std::to_string(Hauteur);
    fuzz::Exiger(!HorsImage, "pixel read outside the picture", Detail);
    if (W == 0 || H == 0) {
        fuzz::Exiger(Runs.empty(), "runs for an empty picture", Detail);
        return 0;
    }
    // Every pixel is read; (0, 0) once more for the key colour.
    for (std::size_t i = 0; i < Lectures.size(); ++i)
        fuzz::Exiger(Lectures[i] >= 1 && Lectures[i] <= (i == 0 ? 2u : 1u),
                     "pixel read a wrong number of times", Detail);

    const std::uint32_t Cle = Pixels[0];
    std::vector<int> Couverture(Pixels.size(), 0);
    const TRectangleSkin* Precedent = nullptr;
    for (const TRectangleSkin& R : Runs) {
        fuzz::Exiger(R.Bas == R.Haut + 1 && R.Haut >= 0 && R.Haut < Hauteur, "bad rows", Detail);
        fuzz::Exiger(R.Gauche >= 0 && R.Gauche < R.Droite && R.Droite <= Largeur, "bad columns",
                     Detail);
        if (Precedent != nullptr) {
            const bool Apres =
                R.Haut > Precedent->Haut ||
                (R.Haut == Precedent->Haut && R.Gauche > Precedent->Droite); // not touching
            fuzz::Exiger(Apres, "runs out of order, overlapping or touching", Detail);
        }
        for (std::int32_t X = R.Gauche; X < R.Droite; ++X)
            ++Couverture[static_cast<std::size_t>(R.Haut) * W + static_cast<std::size_t>(X)];
        Precedent = &R;
    }
    for (std::size_t i = 0; i < Pixels.size(); ++i)
        fuzz::Exiger(Couverture[i] == (Pixels[i] != Cle ? 1 : 0), "wrong coverage", Detail);
    return 0;
}
