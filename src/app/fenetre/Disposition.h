// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window's layout, in client pixels at 96 dots per inch, and its
// colour: the one place these numbers are written. The end-to-end harness reads this file as
// it stands (tests/e2e/harnais.py): one TPlace a line, written as below.
#pragma once

namespace quilby {

/// Where a component lies: its top-left corner, then its size.
struct TPlace {
    int Gauche;
    int Haut;
    int Largeur;
    int Hauteur;
};

// The form's client size until the background picture gives it its own.
inline constexpr TPlace PlaceFrmMain{0, 0, 319, 497};
inline constexpr TPlace PlaceImgFond{0, 0, 321, 497};
inline constexpr TPlace PlaceImgFermer{56, 392, 52, 44};
inline constexpr TPlace PlaceImgReduire{216, 392, 52, 44};
inline constexpr TPlace PlacePbDessinMaj{52, 274, 108, 100};
inline constexpr TPlace PlacePbDessinMin{161, 274, 107, 99};
inline constexpr TPlace PlaceShSeparation{160, 274, 1, 100};
inline constexpr TPlace PlaceMmText{53, 64, 212, 201};

/// The window colour (0xRRGGBB), also the colour that wipes a pad.
inline constexpr unsigned int CouleurFenetre = 0x006E6E;

} // namespace quilby
