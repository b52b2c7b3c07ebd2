// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Which dictionary the pad reads with under quilby --personnel: the user's
// own when it reads whole, else the shipped one; and the stamp that tells
// whether the user's file changed since.
#pragma once

#include "DicoPersonnel.h"
#include "UGestionDico.h"

#include <ctime>
#include <memory>
#include <string>

namespace quilby::apprentissage {

/// Which file a path names at one moment: another file renamed over it,
/// or the same one rewritten, gives another stamp.
struct TEmpreinteFichier {
    bool Existe = false;
    unsigned long long Peripherique = 0;
    unsigned long long Noeud = 0;
    long long Taille = 0;
    std::timespec Modification{};
    friend bool operator==(const TEmpreinteFichier& A, const TEmpreinteFichier& B) noexcept {
        return A.Existe == B.Existe && A.Peripherique == B.Peripherique && A.Noeud == B.Noeud &&
               A.Taille == B.Taille && A.Modification.tv_sec == B.Modification.tv_sec &&
               A.Modification.tv_nsec == B.Modification.tv_nsec;
    }
};

/// The stamp of `Chemin` now; Existe false when nothing is there.
TEmpreinteFichier EmpreinteFichier(const std::string& Chemin);

/// The dictionary to read with and how it was chosen.
struct TDicoChoisi {
    /// What was read: the user's, or what reading the shipped one gave.
    std::unique_ptr<TListeDico> Dico;
    bool Personnel = false; ///< the user's own
    /// The stamp of the user's dictionary, taken before it was read.
    TEmpreinteFichier Empreinte;
    TEchec Resultat; ///< how reading the user's went
    TEchec Livre;    ///< how reading the shipped one went, when it was read
    /// True when Dico can serve: the user's, or the shipped one read whole.
    bool Utilisable() const noexcept { return Personnel || static_cast<bool>(Livre); }
};

/// The user's dictionary when it reads whole (TDicoPersonnel::ChargerDico),
/// else the shipped dictionary `CheminLivre` (a regular file only, as at
/// start-up). A damaged or unreadable personal file leaves its fault in
/// Resultat: the caller tells the user (MessageEchec). Any thread.
TDicoChoisi ChoisirDico(const TDicoPersonnel& Personnel, const std::string& CheminLivre);

} // namespace quilby::apprentissage
