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
/// the top of the stroke to the left).
struct THabitudes {
    double Pente = 0.0;
    double Hauteur = 1.0;
    std::size_t Echantillons = 0; ///< samples the estimate rests on (0: none, no habits)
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
THabitudes EstimerHabitudes(std::span<const TGeste> Modeles, std::span<const TGeste> Personnels);

/// Whether the habits go beyond what the templates' own redrawings cover:
/// a slant of more than `Pente`, or a height off 1 by more than `Hauteur`
/// either way (as a factor).
bool HabitudesMarquees(const THabitudes& Habitudes, double Pente, double Hauteur);

/// `Points` drawn with `Habitudes`, about the centre of their bounding box,
/// back on whole pixels (repeated points dropped).
std::vector<TPointPixel> AppliquerHabitudes(std::span<const TPointPixel> Points,
                                            const THabitudes& Habitudes);

} // namespace quilby::apprentissage
