// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// distance: the warping distance between two chains.
#include "commandes.h"
#include "commun.h"

#include "Messages.h"

#include "UGestionOCR.h"

#include <string>

namespace quilby::outils {

int CommandeDistance(TArguments Arguments) {
    const TArgumentsAnalyses Analyse = AnalyserArguments(Arguments);
    if (!Analyse.Options.empty())
        return ErreurUsage("distance : option inconnue « " + Citer(Analyse.Options.front()) +
                           " » (une chaîne qui commence par '-' se donne après « -- »)");
    if (Analyse.Operandes.size() != 2)
        return ErreurUsage("distance : il faut exactement deux chaînes, CHAINE1 et CHAINE2");
    try {
        const std::int32_t Distance = DistanceTrace(Analyse.Operandes[0], Analyse.Operandes[1]);
        Ecrire(std::to_string(Distance) + "\n");
    } catch (const EConvertError& Erreur) {
        // The bare message, as the window shows it.
        std::string Ligne = MessageEchec(Erreur.Echec());
        Ligne.push_back('\n');
        std::fwrite(Ligne.data(), 1, Ligne.size(), stderr);
        return TerminerSortie(1);
    }
    return TerminerSortie(0);
}

} // namespace quilby::outils
