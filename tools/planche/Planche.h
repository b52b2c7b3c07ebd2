// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The gesture chart as an SVG picture of a gesture file that teaches its
// gestures, each drawn as DessinPlanche.h says.
#pragma once

#include "DessinPlanche.h"
#include "Gestes.h"

#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace quilby::apprentissage {

/// An SVG picture (UTF-8 text, ending in a newline) of the strokes in groups
/// (letters, digits, punctuation and other signs, space and keys), each in
/// file order, one cell per stroke: the pad, the stroke, a dot at the press,
/// an arrow along each part between two sharp turns and one at the end, the
/// value's name (both cases for a, b, c..., the key's name for 08, 13 and 99)
/// and the stroke's chain. A part drawn back over the one before is drawn a
/// few pixels aside, so that both show. Values and notes are read as Latin-1.
/// A stroke with a note (`Notes`, keyed by its line) has a mark after its
/// name and the note below the chart. The same input gives the same bytes.
std::string DessinerPlanche(std::span<const TGeste> Gestes,
                            const std::map<std::size_t, std::string>& Notes = {});

} // namespace quilby::apprentissage
