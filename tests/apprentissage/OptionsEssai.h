// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Training options for tests whose counts must be known in advance.
#pragma once

#include "Apprentissage.h"

#include <cstdint>

namespace quilby::apprentissage {

/// Redrawings that all give their sample's own chain, so that the counts are
/// known: each value's redrawings are shared evenly among its samples, and the
/// user's samples are redrawn the same way.
inline TOptionsApprentissage SansVariation(std::uint32_t Variantes) {
    TOptionsApprentissage Options;
    Options.Variantes = Variantes;
    TPlageVariation& Plage = Options.Plage;
    Plage.EchelleMin = Plage.EchelleMax = 1.0;
    Plage.Aspect = 1.0;
    Plage.RotationDegres = Plage.Cisaillement = Plage.Ondulation = Plage.Crochet = 0.0;
    Plage.PasMin = Plage.PasMax = 4.0;
    Options.PlagePersonnelle = Plage;
    return Options;
}

} // namespace quilby::apprentissage
