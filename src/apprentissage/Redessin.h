// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How a person redraws a gesture: the trainer's model of the variations
// between two drawings of the same stroke by the same hand.
#pragma once

#include "Alea.h"
#include "UGestionOCR.h"

#include <span>
#include <vector>

namespace quilby::apprentissage {

/// The ranges a redrawing is drawn from. Each variation is drawn uniformly in
/// its range, independently of the others.
struct TPlageVariation {
    double EchelleMin = 0.7; ///< overall size factor
    double EchelleMax = 1.3;
    double Aspect = 1.25;               ///< width/height factor, from 1/Aspect to Aspect
    double RotationDegres = 15.0;       ///< either way, about the stroke's centre
    double Cisaillement = 0.25;         ///< x moves by up to this times y (slant)
    double Ondulation = 2.5;            ///< largest amplitude, in pixels, of each slow wave
    double OndulationPeriodeMin = 40.0; ///< wavelength of the waves, in pixels of path
    double OndulationPeriodeMax = 160.0;
    double PasMin = 1.0; ///< path length between two reported pointer positions
    double PasMax = 7.0;
    double Crochet = 0.25;         ///< probability of a hook at the start, and at the end
    double CrochetLongueur = 12.0; ///< its largest length in pixels
};

/// The ranges for one person redrawing their own stroke: scale 0.8 to 1.2,
/// width against height 1.12, turned up to 8 degrees, slanted up to 0.12,
/// waves of 2 pixels, a hook of up to 10 pixels at either end one time in
/// seven. One hand varies less from one drawing to the next than people do.
TPlageVariation PlageUnePersonne();

/// A redrawing of `Modele` (pad pixels, the first point being the press):
/// scaled, stretched, rotated and slanted about its centre, waved along its
/// path, sometimes hooked at either end, then reported as the pointer would
/// report it. Returns at least one point for a non-empty `Modele` (its first
/// point alone when it never moves), nothing for an empty one; the same
/// `Alea` state gives the same stroke.
std::vector<TPointPixel> Redessiner(std::span<const TPointPixel> Modele,
                                    const TPlageVariation& Plage, TAlea& Alea);

} // namespace quilby::apprentissage
