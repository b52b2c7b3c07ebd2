// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a sample adds to its template at its ends, and how it rounds its
// corners: one sample's share of the habits (Habitudes.h).
#pragma once

#include "Trajets.h"

#include <optional>
#include <span>

namespace quilby::apprentissage {

/// A sample's ends against its template, in pixels.
struct TBouts {
    TVecteur Amorce;               ///< where the press lies off the template's start
    TVecteur Depassement;          ///< past the template's end: along its last direction, across it
    std::optional<double> Arrondi; ///< the rounding that fits best, when the template has corners
};

/// The tick and the overshoot of `Echantillon` against `Modele`, if it is the
/// same shape (drawn either way), and its corners' rounding (0 to 12 pixels)
/// when the template turns sharply somewhere. Each sample is laid over its
/// template by the affine map that fits their paths best, fitted again on the
/// part of the sample the template stands for.
std::optional<TBouts> MesurerBouts(std::span<const TPointPixel> Modele,
                                   std::span<const TPointPixel> Echantillon);

} // namespace quilby::apprentissage
