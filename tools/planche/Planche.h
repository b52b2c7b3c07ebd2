// The gesture chart: a picture of a gesture file that teaches its gestures.
#pragma once

#include "Gestes.h"

#include <span>
#include <string>

namespace quilby::apprentissage {

/// An SVG picture (UTF-8 text, ending in a newline) with one cell per stroke,
/// in order: the pad, the stroke, a dot at the press, arrows giving the
/// direction, the value's name (both cases for a letter, the key's name for
/// 08, 13 and 99) and the stroke's chain. The same strokes give the same bytes.
std::string DessinerPlanche(std::span<const TGeste> Gestes);

} // namespace quilby::apprentissage
