// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What start-up reads before the window's start-up sequence runs on it.
#pragma once

#include "ChoixDico.h"
#include "Skin.h"
#include "UGestionDico.h"

#include <memory>
#include <string>

namespace quilby {

/// The background picture, read from the current directory.
inline constexpr char FichierImageFond[] = "Fond.bmp";

/// What start-up reads from the current directory, in its order: the
/// background picture (FichierImageFond) with its outline on the window
/// colour, then, only when the picture was read, "<title>.dico"; with the
/// user's dictionary (quilby --personnel), that one instead when it reads
/// whole (ChoisirDico).
struct TFichiersDemarrage {
    bool ImageLue = false; ///< False: the picture could not be read, nothing else was.
    TSkin Skin;
    std::unique_ptr<TListeDico> Dico; ///< Null when the picture could not be read.
    TEchec Chargement;                ///< How reading the dictionary went.
    /// Why the user's dictionary could not serve (UTF-8), for a box shown
    /// before anything else is said about the dictionary; empty when it
    /// served, when there is none, or without one.
    std::string MessagePersonnel;
    /// The user's dictionary's stamp when it was read (quilby --personnel).
    apprentissage::TEmpreinteFichier EmpreintePersonnelle;
};

} // namespace quilby
