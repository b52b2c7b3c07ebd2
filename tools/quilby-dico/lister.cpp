// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// lister: the entries of a dictionary file as the loader reads them.
#include "commandes.h"
#include "commun.h"

#include <string>

namespace quilby::outils {

int CommandeLister(TArguments Arguments) {
    const TArgumentsAnalyses Analyse = AnalyserArguments(Arguments);
    if (const int Statut = UnFichierSansOption(Analyse, "lister"))
        return Statut;

    TListeDico Liste;
    if (!ChargerPourCommande(std::string(Analyse.Operandes[0]), Liste))
        return 2;
    std::string Ligne;
    for (std::size_t i = 0; i < Liste.Nombre(); ++i) {
        Ligne = Echapper(Liste.Valeur(i));
        Ligne.push_back('\t');
        Ligne += Echapper(Liste.Directions(i));
        Ligne.push_back('\n');
        Ecrire(Ligne);
    }
    return TerminerSortie(0);
}

} // namespace quilby::outils
