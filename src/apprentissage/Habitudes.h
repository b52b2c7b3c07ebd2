// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A user's habits: how their hand departs from the templates on every
// symbol, not only on those they taught. A hand that slants or squashes its
// letters does so on the symbols it never taught as well; the trainer draws
// those symbols' templates with the same habits, so that the user's samples
// do not take the strokes the user draws of them.
#pragma once

#include "Gestes.h"

#include <cstddef>
#include <span>
#include <vector>

namespace quilby::apprentissage {

/// A slant and a height, about a stroke's centre: (x, y) becomes
/// (x + Pente * y, Hauteur * y), y growing downward (a positive Pente leans
/// the top of the stroke to the left). Then the ends: a tick before the
/// start, the press (AmorceX, AmorceY) pixels off where the stroke proper
/// begins; an overshoot past the end, DepassementLong pixels on along the
/// last direction and DepassementTravers across it (a quarter turn
/// clockwise on the screen, y growing downward). Corners are rounded
/// first: each sharp turn cut `Arrondi` pixels before and after it.
struct THabitudes {
    double Pente = 0.0;
    double Hauteur = 1.0;
    std::size_t Echantillons = 0; ///< samples the estimate rests on (0: none, no habits)
    double AmorceX = 0.0;
    double AmorceY = 0.0;
    double DepassementLong = 0.0;
    double DepassementTravers = 0.0;
    std::size_t EchantillonsBouts = 0;   ///< samples the ends rest on (0: no tick, no overshoot)
    double Arrondi = 0.0;                ///< corners cut this many pixels either side (0: sharp)
    std::size_t EchantillonsArrondi = 0; ///< samples with corners it rests on (0: none)
};

/// The habits the user's samples show against the templates of the same
/// values. Each sample is compared with the first template of its value by
/// the second moments of their paths (which neither the direction of the
/// stroke nor where a loop starts changes): the slant in [-0.6, 0.6] and the
/// height in [0.5, 1.6] that turn the template's moments into the sample's.
/// Samples of nearly flat strokes (a horizontal line tells no slant) or of a
/// value without a template are left out; the result is the median of the
/// others, and none (Echantillons 0) unless at least three samples of at
/// least two values tell it.
///
/// The ends: each sample is laid over its template (or the template drawn
/// backwards, whichever fits) by the affine map that fits their paths best;
/// where the sample's press lies off the template's start is its tick, where
/// its end lies past the template's end its overshoot. Samples that fit
/// neither way (another shape, another starting point) are left out; ends
/// are told, like slant and height, by at least three samples of at least
/// two values, as the medians.
///
/// Corners: on the same fit, each sample whose template turns sharply
/// somewhere is compared with its template rounded by 0 to 12 pixels; the
/// rounding that fits best is its own. Told, like the ends, by at least
/// three samples of at least two values, as the median.
///
/// A habit is kept only when the samples agree on it: at least two thirds of
/// them nearer to it than to no habit at all (slant, height as a factor,
/// tick, overshoot, each apart). One sample's slant is partly its own
/// variation; a habit most samples do not show is not the hand's.
THabitudes EstimerHabitudes(std::span<const TGeste> Modeles, std::span<const TGeste> Personnels);

/// Whether the habits go beyond what the templates' own redrawings cover:
/// a slant of more than `Pente`, a height off 1 by more than `Hauteur`
/// either way (as a factor), a tick or an overshoot longer than `Bout`
/// pixels, or corners rounded by more than `Arrondi` pixels.
bool HabitudesMarquees(const THabitudes& Habitudes, double Pente, double Hauteur,
                       double Bout = 1e300, double Arrondi = 1e300);

/// `Points` drawn with `Habitudes`: corners rounded, slant and height about the centre of
/// their bounding box, then the tick before the first point and the
/// overshoot past the last (its direction taken over the last 10 pixels of
/// path), back on whole pixels (repeated points dropped).
std::vector<TPointPixel> AppliquerHabitudes(std::span<const TPointPixel> Points,
                                            const THabitudes& Habitudes);

} // namespace quilby::apprentissage
