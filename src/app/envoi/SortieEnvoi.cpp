// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The sending mode's output, kept in the sending library with the senders it
// drives: the window library knows no sender.
#include "Envoi.h"
#include "Sortie.h"

namespace quilby {

namespace {

constexpr std::uint8_t ToucheRetourArriere = 8;

} // namespace

void TSortieEnvoi::Ecrire(const TActionReconnue& Action) {
    FEcho.Executer(Action, {});
    FEnvoi.Envoyer(Action);
}

bool TSortieEnvoi::Retirer(const TActionReconnue& Action) {
    if (Action.Genre != arTexte) {
        return false;
    }
    if (!FEcho.Reprendre()) {
        return false;
    }
    const TActionReconnue RetourArriere{arTouche, {}, ToucheRetourArriere};
    for (std::size_t I = 0; I < Action.Texte.size(); ++I) {
        FEnvoi.Envoyer(RetourArriere);
    }
    return true;
}

} // namespace quilby
