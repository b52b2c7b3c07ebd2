// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the fuzz targets share: stopping loudly when the core and its model
// disagree, and catching the core's conversion error as a message.
#pragma once

#include "UGestionOCR.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quilby::fuzz {

/// Printable form of 8-bit bytes for a failure report.
inline std::string Echappe(std::string_view Octets) {
    std::string R;
    for (unsigned char C : Octets) {
        if (C >= 32 && C < 127 && C != '\\') {
            R += static_cast<char>(C);
        } else {
            char Tampon[8];
            std::snprintf(Tampon, sizeof Tampon, "\\x%02x", C);
            R += Tampon;
        }
    }
    return R;
}

/// Aborts (libFuzzer keeps the input) unless `Condition` holds. Replayed by
/// the test suite (QUILBY_REJEU), it throws std::logic_error instead.
inline void Exiger(bool Condition, const char* Quoi, std::string_view Detail = {}) {
    if (Condition)
        return;
#ifdef QUILBY_REJEU
    throw std::logic_error(std::string("DESACCORD: ") + Quoi + "\n  " + Echappe(Detail));
#else
    std::fprintf(stderr, "DESACCORD: %s\n  %s\n", Quoi, Echappe(Detail).c_str());
    std::abort();
#endif
}

/// The result of `Appel`, or the text the EConvertError it raised names.
template <class T> struct Resultat {
    std::optional<T> Valeur;
    std::string Erreur;
};

template <class F> auto Capturer(F&& Appel) -> Resultat<decltype(Appel())> {
    try {
        return {Appel(), {}};
    } catch (const EConvertError& e) {
        // The failure it carries is a conversion's, naming that text.
        Exiger(e.Echec().Genre == TGenreEchec::NonEntier &&
                   e.Echec().Operation == TOperation::Conversion && e.Echec().Detail == e.Texte(),
               "not a conversion failure", e.Texte());
        return {std::nullopt, e.Texte()};
    }
}

} // namespace quilby::fuzz
