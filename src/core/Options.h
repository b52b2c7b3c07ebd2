// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Long options as GNU programs read them, shared by quilby and quilby-dico:
// "--name" or "--name=value", the name shortened while it stays unambiguous.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace quilby {

/// A long option a command accepts, without its leading "--".
struct TOptionLongue {
    std::string_view Nom;
    bool AvecValeur = false; ///< it takes "=value" (and needs it)
};

/// What LireOptionLongue made of one argument.
struct TOptionLue {
    enum class TEtat {
        Reconnue,        ///< Index names the option; Valeur holds its value
        Inconnue,        ///< no option has that name or begins with it
        Ambigue,         ///< the name begins several options' names
        ValeurManquante, ///< the option takes a value and "=" is missing
        ValeurEnTrop,    ///< the option takes none and "=" was given
    };
    TEtat Etat = TEtat::Inconnue;
    std::size_t Index = 0;
    std::string_view Valeur; ///< after the first '=', a view into the argument
    /// The argument up to its '=' ("--name"), for messages.
    std::string_view Nom;
};

/// Reads `Argument`, which begins with "--", against `Options`: an exact name
/// wins; otherwise a name that begins exactly one option's name stands for it.
TOptionLue LireOptionLongue(std::string_view Argument,
                            std::span<const TOptionLongue> Options) noexcept;

/// What --version prints after the line "PROGRAM VERSION": the copyright and the
/// licence, in the words of GNU programs' French translation.
inline constexpr std::string_view MentionLicence =
    "Copyright © 2026 The Quilby developers.\n"
    "Licence GPLv3+ : GNU GPL version 3 ou ultérieure <https://gnu.org/licenses/gpl.html>.\n"
    "Ceci est un logiciel libre. Vous êtes libre de le modifier et de le redistribuer.\n"
    "Ce logiciel n'est accompagné d'ABSOLUMENT AUCUNE GARANTIE, dans les limites\n"
    "permises par la loi.\n";

} // namespace quilby
