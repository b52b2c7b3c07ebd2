// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The measurement's own model of how people redraw a stroke. It is written
// apart from the trainer's model on purpose, with other shapes of noise, so
// that the accuracy figure is not the trainer marking its own homework.
#pragma once

#include "Alea.h"
#include "UGestionOCR.h"

#include <span>
#include <vector>

namespace quilby::precision {

/// A redrawing of `Modele` (pad pixels, the first point the press): scale 0.7
/// to 1.3, width changed by up to 20% against height, rotation up to 15
/// degrees either way, slant up to 0.25, a slow random wander of up to 3
/// pixels along the path, a hook of 3 to 10 pixels at the start or the end one
/// time in five each, and the pointer reporting a position every 1 to 7
/// pixels. With `Arrondi`, corners are first rounded by that many pixels
/// (people rarely draw a sharp corner; the trainer never sees this). Returns
/// at least one point.
std::vector<TPointPixel> RedessinMesure(std::span<const TPointPixel> Modele,
                                        apprentissage::TAlea& Alea, double Arrondi = 0.0);

/// The ranges of RedessinMesure's variations; the defaults are the ones above,
/// for anybody's redrawing. One person varies less between two drawings.
struct TVariationMesure {
    double EchelleMin = 0.7;
    double EchelleMax = 1.3;
    double LargeurMin = 0.8;
    double LargeurMax = 1.2;
    double RotationDegres = 15.0;
    double Pente = 0.25;
    double Errance = 3.0; ///< pixels on each axis
    double Crochet = 0.2; ///< probability of a hook at the start, and at the end
};

/// RedessinMesure with other ranges.
std::vector<TPointPixel> RedessinMesure(std::span<const TPointPixel> Modele,
                                        apprentissage::TAlea& Alea,
                                        const TVariationMesure& Variation, double Arrondi = 0.0);

/// `Modele` with its corners rounded by `Arrondi` pixels, as RedessinMesure
/// rounds them, back on whole pixels.
std::vector<TPointPixel> ArrondirModele(std::span<const TPointPixel> Modele, double Arrondi);

} // namespace quilby::precision
