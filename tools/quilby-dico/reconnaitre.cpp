// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// reconnaitre: recognises chains against a dictionary file, as a pad would.
#include "commandes.h"
#include "commun.h"

#include "Messages.h"

#include "Options.h"

#include "UGestionOCR.h"

#include <string>
#include <unistd.h>

namespace quilby::outils {

namespace {

// Recognises one chain and writes its line. Returns false when it gave erreur.
bool Reconnaitre(std::string_view Chaine, const TListeDico& Liste, bool Majuscules,
                 std::string& Ligne) {
    bool Reussi = true;
    try {
        const TActionReconnue Action = ReconnaitreTrace(Chaine, Liste, Majuscules);
        switch (Action.Genre) {
        case arAucune:
            Ligne = "aucune";
            break;
        case arTexte:
            // The text goes out unescaped, unlike in lister, so a tab or newline inside it appears
            // as it is.
            Ligne = "texte\t" + Action.Texte;
            break;
        case arQuitter:
            Ligne = "quitter";
            break;
        case arTouche:
            Ligne = "touche\t" + std::to_string(unsigned{Action.Touche});
            break;
        }
    } catch (const EConvertError& Erreur) {
        // A chain that cannot be converted still yields one line, which keeps answers in step with
        // questions. Other exceptions pass through to main.
        Ligne = "erreur\t" + MessageEchec(Erreur.Echec());
        Reussi = false;
    }
    Ligne.push_back('\n');
    Ecrire(Ligne);
    return Reussi;
}

} // namespace

int CommandeReconnaitre(TArguments Arguments) {
    const TArgumentsAnalyses Analyse = AnalyserArguments(Arguments);
    bool Majuscules = false;
    static constexpr TOptionLongue Options[] = {{"majuscules"}};
    for (const std::string_view Option : Analyse.Options) {
        if (LireOptionLongue(Option, Options).Etat == TOptionLue::TEtat::Reconnue)
            Majuscules = true;
        else
            return ErreurUsage("reconnaitre : option inconnue « " + Citer(Option) +
                               " » (une chaîne qui commence par '-' se donne après « -- »)");
    }
    if (Analyse.Operandes.empty() || Analyse.Operandes.size() > 2)
        return ErreurUsage("reconnaitre : il faut un FICHIER et au plus une CHAINE");

    TListeDico Liste;
    // Loaded once, before any chain is read, so a bad file stops the command with no result line
    // written.
    if (!ChargerPourCommande(std::string(Analyse.Operandes[0]), Liste))
        return 2;

    std::string Ligne;
    // With CHAINE given, standard input is left unread.
    if (Analyse.Operandes.size() == 2) {
        const bool Reussi = Reconnaitre(Analyse.Operandes[1], Liste, Majuscules, Ligne);
        return TerminerSortie(Reussi ? 0 : 1);
    }

    bool ToutReussi = true;
    TLecteurLignes Lecteur(STDIN_FILENO);
    std::string Chaine;
    // An empty line is a chain too and gets its answer. In the loop body the call stands left of
    // &&, so it runs for each line even after a failure; the other way round, the first erreur
    // would silence all later answers.
    while (Lecteur.Suivante(Chaine))
        ToutReussi = Reconnaitre(Chaine, Liste, Majuscules, Ligne) && ToutReussi;
    // Suivante returns false for the end and for a failed read alike, and only Erreur() tells them
    // apart. The flush puts the answers already found ahead of the message, and status 2 then
    // replaces the 0 or 1 earned so far.
    if (!Lecteur.Erreur().empty()) {
        std::fflush(stdout);
        Signaler("reconnaitre : " + Lecteur.Erreur());
        return 2;
    }
    return TerminerSortie(ToutReussi ? 0 : 1);
}

} // namespace quilby::outils
