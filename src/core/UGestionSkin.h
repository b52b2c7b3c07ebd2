// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Window outline from a background picture: the runs of pixels that differ
// from the picture's key colour (its top-left pixel), one rectangle per run.
// Qt-free: the window shell turns the rectangles into its own region type.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace quilby {

/// A rectangle in picture coordinates: left and top included, right and
/// bottom excluded. A run's rectangle is always one pixel high.
struct TRectangleSkin {
    std::int32_t Gauche = 0;
    std::int32_t Haut = 0;
    std::int32_t Droite = 0;
    std::int32_t Bas = 0;
    friend bool operator==(const TRectangleSkin&, const TRectangleSkin&) = default;
};

/// Colour of the pixel at column x, row y (row 0 at the top), as a 0xRRGGBB
/// value. Colours are compared with plain equality, so the accessor must drop
/// anything that is not red, green or blue (alpha).
using TLecturePixel = std::function<std::uint32_t(std::int32_t X, std::int32_t Y)>;

/// The runs of a picture of `Largeur` by `Hauteur` pixels, row by row from the
/// top and left to right within a row. A run is a maximal stretch of
/// neighbouring pixels of one row whose colour differs from the colour at
/// (0, 0); a run still open at the end of a row ends at `Largeur`.
/// Returns no rectangle for an empty picture (either size 0 or negative) or
/// one entirely of the key colour. Reads each pixel once; `Pixel` is called
/// only with 0 <= X < Largeur, 0 <= Y < Hauteur.
std::vector<TRectangleSkin> CalculerRunsSkin(std::int32_t Largeur, std::int32_t Hauteur,
                                             const TLecturePixel& Pixel);

} // namespace quilby
