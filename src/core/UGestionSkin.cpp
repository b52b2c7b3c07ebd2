// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "UGestionSkin.h"

namespace quilby {

// Walks each row with a single marker, Debut, the column where the open run began or -1, and
// closes the run at a key-coloured pixel or the row's end.
std::vector<TRectangleSkin> CalculerRunsSkin(std::int32_t Largeur, std::int32_t Hauteur,
                                             const TLecturePixel& Pixel) {
    std::vector<TRectangleSkin> Runs;
    if (Largeur <= 0 || Hauteur <= 0) {
        return Runs;
    }
    const std::uint32_t Cle = Pixel(0, 0);
    for (std::int32_t Y = 0; Y < Hauteur; ++Y) {
        std::int32_t Debut = -1; // no run open
        for (std::int32_t X = 0; X < Largeur; ++X) {
            if (Pixel(X, Y) == Cle) {
                if (Debut >= 0) {
                    // X is the first key pixel after the run, hence the excluded right edge:
                    // columns 2 to 4 of row 0 give {2, 0, 5, 1}.
                    Runs.push_back({Debut, Y, X, Y + 1});
                    Debut = -1;
                }
            } else if (Debut < 0) {
                Debut = X;
            }
        }
        if (Debut >= 0) {
            Runs.push_back({Debut, Y, Largeur, Y + 1});
        }
    }
    return Runs;
}

} // namespace quilby
