// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SortieEnvoi.h"

#include "Envoi.h"

namespace quilby {

namespace {

// Sends each action both to the echo and to the focused application, and takes a text back from
// both.
constexpr std::uint8_t ToucheRetourArriere = 8;

} // namespace

void TEcritureEnvoi::Ecrire(const TActionReconnue& Action) {
    FEcho.Ecrire(Action);
    FEnvoi.Envoyer(Action);
}

bool TEcritureEnvoi::Retirer(const TActionReconnue& Action) {
    // The echo decides: if it refuses, no backspace is sent either.
    if (Action.Genre != arTexte || !FEcho.Retirer(Action)) {
        return false;
    }
    const TActionReconnue RetourArriere{arTouche, {}, ToucheRetourArriere};
    for (std::size_t I = 0; I < Action.Texte.size(); ++I) {
        FEnvoi.Envoyer(RetourArriere);
    }
    return true;
}

} // namespace quilby
