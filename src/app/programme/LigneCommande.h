// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The command line of quilby: no option runs the pad as always; --envoyer
// types into the other applications; --personnel reads with the user's own
// dictionary and lets them correct a misread; --apprendre opens the teaching
// window; --planche shows the gesture chart; --enregistrer records samples;
// --help and --version as GNU programs do.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quilby {

/// What the command line asks for.
struct TLigneCommande {
    bool Envoyer = false; ///< --envoyer: type into the focused application
    /// --personnel: the user's dictionary when there is one, and corrections.
    bool Personnel = false;
    bool Apprendre = false; ///< --apprendre: the teaching window
    bool Planche = false;   ///< --planche: the gesture chart alone
    /// --enregistrer: the recording window, samples on standard output.
    bool Enregistrer = false;
    std::optional<std::string> Valeurs; ///< --valeurs=LISTE, as given (--enregistrer, --apprendre)
    std::vector<std::string> ListeValeurs; ///< its values, decoded
    /// Set when the program ends here with this status, printing `Sortie` on
    /// standard output and `Erreur` on standard error: 0 after --help or
    /// --version, 2 for a usage error.
    std::optional<int> Statut;
    std::string Sortie;
    std::string Erreur;
};

/// Reads the arguments, the program name left out. Long options may be
/// shortened while they stay unambiguous (--env); "--" ends the options. The
/// first of --help, --version or an error decides; the program takes no
/// operand.
TLigneCommande AnalyserLigneCommande(std::span<const std::string_view> Arguments);

/// AnalyserLigneCommande on main's arguments, with the texts printed. The
/// status is 2 as well when standard output cannot be written.
TLigneCommande LireLigneCommande(int argc, char** argv);

} // namespace quilby
