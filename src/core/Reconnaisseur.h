// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The recogniser of the window: the gesture dictionary and what a finished
// stroke's chain asks for.
#pragma once

#include "UGestionDico.h"
#include "UGestionOCR.h"

#include <memory>
#include <string_view>

namespace quilby {

/// Owns the gesture dictionary from start-up until a confirmed quit releases
/// it. Not thread-safe: one thread (the window's) uses it.
class TReconnaisseur {
public:
    TReconnaisseur() = default;
    /// Takes `Dico` (may be null: nothing loaded).
    explicit TReconnaisseur(std::unique_ptr<TListeDico> Dico) noexcept : FDico(std::move(Dico)) {}

    /// The dictionary; null when none was loaded or after Liberer. Owned here.
    const TListeDico* Dico() const noexcept { return FDico.get(); }
    /// Uses `Dico` from the next stroke on (may be null).
    void Remplacer(std::unique_ptr<TListeDico> Dico) noexcept { FDico = std::move(Dico); }
    /// Releases the dictionary; every later stroke reads as arAucune.
    void Liberer() noexcept { FDico.reset(); }

    /// ReconnaitreTrace of `Chaine` on the dictionary, `Majuscules` for the
    /// capitals pad; arAucune without a dictionary. Throws EConvertError as
    /// ReconnaitreTrace does: the caller reports it.
    TActionReconnue Reconnaitre(std::string_view Chaine, bool Majuscules) const {
        return FDico ? ReconnaitreTrace(Chaine, *FDico, Majuscules) : TActionReconnue{};
    }

private:
    std::unique_ptr<TListeDico> FDico;
};

} // namespace quilby
