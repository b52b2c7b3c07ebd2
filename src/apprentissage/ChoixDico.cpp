// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ChoixDico.h"

#include <sys/stat.h>

namespace quilby::apprentissage {

// Picks the dictionary to read with, the user's own first and the shipped one when that fails, and
// stamps a file by device, inode, size and modification time so that a later change shows.
TEmpreinteFichier EmpreinteFichier(const std::string& Chemin) {
    struct stat Etat {};
    if (::stat(Chemin.c_str(), &Etat) != 0) {
        return {};
    }
    return {true, static_cast<unsigned long long>(Etat.st_dev),
            static_cast<unsigned long long>(Etat.st_ino), static_cast<long long>(Etat.st_size),
            Etat.st_mtim};
}

TDicoChoisi ChoisirDico(const TDicoPersonnel& Personnel, const std::string& CheminLivre) {
    TDicoChoisi Choix;
    // Stamped before the read: a file replaced in between then differs from this stamp at the next
    // comparison, instead of passing for the one read.
    Choix.Empreinte = EmpreinteFichier(Personnel.CheminDico());
    auto Dico = std::make_unique<TListeDico>();
    Choix.Resultat = Personnel.ChargerDico(*Dico);
    if (Choix.Resultat) {
        Choix.Dico = std::move(Dico);
        Choix.Personnel = true;
        return Choix;
    }
    Dico->Vider();
    Choix.Livre = ChargerFichierDico(CheminLivre, *Dico, true);
    Choix.Dico = std::move(Dico);
    return Choix;
}

} // namespace quilby::apprentissage
