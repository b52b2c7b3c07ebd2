// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// DistanceTrace against the straightforward two-matrix version: same distance
// or the same error, and symmetric in its arguments apart from the character
// an error names.
#include "Chaines.h"
#include "Verifier.h"
#include "support/ReferenceOCR.h"

#include <cstdint>

using namespace quilby;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Donnees, std::size_t Taille) {
    FuzzedDataProvider Source(Donnees, Taille);
    const std::string S1 = fuzz::Chaine(Source, 200);
    const std::string S2 = fuzz::Chaine(Source, 200);
    const std::string Detail = S1 + " | " + S2;

    const auto Obtenu = fuzz::Capturer([&] { return DistanceTrace(S1, S2); });
    const auto Attendu = fuzz::Capturer([&] { return reference::DistanceTrace(S1, S2); });
    fuzz::Exiger(Obtenu.Erreur == Attendu.Erreur, "different failure",
                 Detail + ": " + Obtenu.Erreur + " / " + Attendu.Erreur);
    fuzz::Exiger(Obtenu.Valeur == Attendu.Valeur, "different distance", Detail);

    const auto Inverse = fuzz::Capturer([&] { return DistanceTrace(S2, S1); });
    fuzz::Exiger(Inverse.Valeur == Obtenu.Valeur, "not symmetric", Detail);

    // One cell's cost through the per-position operation.
    if (!S1.empty() && !S2.empty() && Attendu.Valeur) {
        const std::size_t I = 1 + Source.ConsumeIntegralInRange<std::size_t>(0, S1.size() - 1);
        const std::size_t J = 1 + Source.ConsumeIntegralInRange<std::size_t>(0, S2.size() - 1);
        fuzz::Exiger(DistanceDirection(S1, S2, I, J) == reference::DistanceDirection(S1, S2, I, J),
                     "different cost", Detail);
    }
    return 0;
}
