// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The user's own dictionary as the pad uses it (quilby --personnel).
#pragma once

#include "ChoixDico.h"
#include "DicoPersonnel.h"
#include "DonneesLivrees.h"

#include <QString>

namespace quilby {

using apprentissage::TDicoChoisi;
using apprentissage::TEmpreinteFichier;

/// MessageEchec of `Resultat` as text for a box; empty when there is
/// nothing to say.
QString TexteMessagePersonnel(const TEchec& Resultat);

} // namespace quilby
