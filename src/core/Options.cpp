// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Options.h"

namespace quilby {

// Cuts an argument at its first '=', drops a leading "--", and looks the name up in the caller's
// list. An exact match ends the scan, so with "aide" and "aide-memoire" listed, "--aide" is the
// first and "--ai" is ambiguous. A bare "--" is a prefix of every name. "--nom=" gives an empty
// value, not a missing one. Index means something only once a single option is left.
TOptionLue LireOptionLongue(std::string_view Argument,
                            std::span<const TOptionLongue> Options) noexcept {
    TOptionLue Lue;
    const std::size_t Egal = Argument.find('=');
    Lue.Nom = Argument.substr(0, Egal);
    const std::string_view Nom = Lue.Nom.substr(Lue.Nom.starts_with("--") ? 2 : 0);
    std::size_t Candidates = 0;
    for (std::size_t I = 0; I < Options.size(); ++I) {
        if (Options[I].Nom == Nom) {
            Candidates = 1;
            Lue.Index = I;
            break;
        }
        if (Options[I].Nom.starts_with(Nom)) {
            ++Candidates;
            Lue.Index = I;
        }
    }
    if (Candidates != 1) {
        Lue.Etat = Candidates == 0 ? TOptionLue::TEtat::Inconnue : TOptionLue::TEtat::Ambigue;
        return Lue;
    }
    const bool AvecEgal = Egal != std::string_view::npos;
    if (Options[Lue.Index].AvecValeur != AvecEgal) {
        Lue.Etat = AvecEgal ? TOptionLue::TEtat::ValeurEnTrop : TOptionLue::TEtat::ValeurManquante;
        return Lue;
    }
    Lue.Etat = TOptionLue::TEtat::Reconnue;
    if (AvecEgal) {
        Lue.Valeur = Argument.substr(Egal + 1);
    }
    return Lue;
}

} // namespace quilby
