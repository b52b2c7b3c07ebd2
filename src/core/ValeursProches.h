// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The readings a stroke came near to: the dictionary's values ranked by how
// close their best entry lies to the stroke's chain, for the user to say
// which one was meant when a stroke was misread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quilby {

class TListeDico;

/// One value and how near it came.
struct TValeurProche {
    std::string Valeur;
    std::int32_t Distance = 0; ///< DistanceTrace of its closest entry to the chain
    std::size_t Entree = 0;    ///< that entry's index (the earliest on a tie)
    friend bool operator==(const TValeurProche&, const TValeurProche&) = default;
};

/// The distinct values of `Dico`, each with its entry closest to `Chaine`,
/// nearest first; on equal distances the value whose closest entry comes
/// first in the dictionary, as the recogniser would choose it. Values no entry
/// of which lies below DistanceInfinie are left out, and so are entries whose
/// chain holds a non-digit: this ranks candidates, it is not the recogniser,
/// and one faulty line must not hide the others. At most `Nombre` values.
/// `Chaine` holds direction codes only (a pad's chain).
std::vector<TValeurProche> ValeursProches(std::string_view Chaine, const TListeDico& Dico,
                                          std::size_t Nombre);

} // namespace quilby
