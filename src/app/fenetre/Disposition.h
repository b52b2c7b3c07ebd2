// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window's layout, in client pixels at 96 dots per inch, and its
// colour: the one place these numbers are written. No Qt: the end-to-end
// harness gets them through a small program of its own (tests/e2e/constantes.cpp).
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

/// Every place above under its component's name, for what reports the layout.
struct TPlaceNommee {
    const char* Nom;
    TPlace Place;
};
inline constexpr TPlaceNommee PlacesNommees[] = {
    {"FrmMain", PlaceFrmMain},           {"ImgFond", PlaceImgFond},
    {"ImgFermer", PlaceImgFermer},       {"ImgReduire", PlaceImgReduire},
    {"PbDessinMaj", PlacePbDessinMaj},   {"PbDessinMin", PlacePbDessinMin},
    {"ShSeparation", PlaceShSeparation}, {"MmText", PlaceMmText},
};

/// Height of the band, from the top of the form's own area, that drags the window.
inline constexpr int HauteurBandeTitre = 60;

/// The window colour (0xRRGGBB), also the colour that wipes a pad.
inline constexpr unsigned int CouleurFenetre = 0x006E6E;

} // namespace quilby
