// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every French text the user is shown by the window libraries, in one place,
// each under a name, and the functions that turn a failure (TEchec) into its
// message. UTF-8; "%1", "%2"... stand for what is filled in (QString::arg in
// the window, Remplir here). The core and the trainer hold no words: they
// report failures, and the user's words are made here.
//
// Nothing here needs Qt: quilby-dico, which links no window library, prints
// the same messages from the same texts.
#pragma once

#include "Echec.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace quilby {

namespace apprentissage {
struct TCession;
}

// --- The main window and its start-up -------------------------------------

inline constexpr char MessageImageFond[] =
    "Problème lors du chargement de l'image de fond, vérifez votre installation !!!";
inline constexpr char MessageDicoAbsent[] =
    "Problème lors du chargement du dictionnaire, vérifez votre installation !!!";
inline constexpr char MessageQuitter[] = "Voulez vous quitter l'application ?";
inline constexpr char TitreConfirmation[] = "Confirmation";
inline constexpr char BoutonOui[] = "&Oui";
inline constexpr char BoutonNon[] = "&Non";
/// The conversion error, before and after the text that does not convert.
inline constexpr char MessageConversionAvant[] = "'";
inline constexpr char MessageConversionApres[] = "' n'est pas une valeur entière correcte";
/// The error report of a failure that is no exception of the program's.
inline constexpr char MessageErreurInconnue[] = "Erreur inconnue.";
inline constexpr char TitrePlanche[] = "Les gestes de Quilby";

// --- Why a line, a value or a file does not serve (CauseEchec) -------------

inline constexpr char CauseSansTabulation[] =
    "il manque la tabulation entre la valeur et les points";
inline constexpr char CauseValeurIllisible[] =
    "valeur illisible : après '=', deux chiffres hexadécimaux par octet";
inline constexpr char CausePointIllisible[] = "point illisible « %1 » (attendu X,Y en entiers)";
inline constexpr char CauseAucunPoint[] = "aucun point";
inline constexpr char CauseTraitSansPoint[] = "il n'a aucun point";
inline constexpr char CauseValeurAvecEgal[] =
    "la valeur contient '=', qu'une ligne du dictionnaire ne peut pas garder";
inline constexpr char CauseValeurAvecControle[] =
    "la valeur contient un caractère de contrôle qui couperait la ligne";
inline constexpr char CauseValeurNonEntiere[] =
    "une valeur de deux caractères ou plus doit être un nombre entier (code de touche, 99 pour "
    "quitter)";
inline constexpr char CauseListeValeurIllisible[] =
    "valeur illisible « %1 » : après '=', deux chiffres hexadécimaux par octet";
inline constexpr char CauseListeVide[] = "--valeurs demande au moins une valeur";
inline constexpr char CauseDicoVide[] = "il ne contient aucune entrée";
inline constexpr char CauseEntreeInutilisable[] = "l'entrée %1 ne peut pas servir";
inline constexpr char CauseDerniereLigneCoupee[] = "sa dernière ligne est coupée";
inline constexpr char CauseAucunGeste[] = "il ne contient aucun geste";

// --- The user's own dictionary (MessageEchec) ------------------------------

inline constexpr char MessageModelesIntrouvables[] =
    "Les gestes livrés « %1 » sont introuvables : vérifiez votre installation. Vos tracés sont "
    "gardés.";
inline constexpr char MessageTraitInvalide[] = "Ce tracé ne peut pas être appris : %1.";
inline constexpr char MessageEchantillonsAbimes[] =
    "Le fichier de vos tracés « %1 » est abîmé à la ligne %2 (%3) : Quilby apprend des autres "
    "lignes et garde celle-ci telle quelle.";
inline constexpr char MessageEchantillonsIllisibles[] =
    "Impossible de lire vos tracés dans « %1 » (%2) : Quilby n'y touche pas et garde votre "
    "dictionnaire tel qu'il est.";
inline constexpr char MessageDicoPersonnelAbime[] =
    "Votre dictionnaire personnel « %1 » est abîmé (%2) : Quilby lit avec le dictionnaire livré. "
    "Vos tracés sont gardés ; le prochain apprentissage le refera.";
inline constexpr char MessageDicoPersonnelIllisible[] =
    "Impossible de lire votre dictionnaire personnel « %1 » (%2) : Quilby lit avec le dictionnaire "
    "livré. Vos tracés sont gardés.";
/// %2: nothing, or MessageALaLigne.
inline constexpr char MessageModelesAbimes[] =
    "Le fichier des gestes livrés « %1 » est abîmé%2 (%3) : vérifiez votre installation. Vos "
    "tracés sont gardés.";
inline constexpr char MessageALaLigne[] = " à la ligne %1";
inline constexpr char MessageModelesIllisibles[] =
    "Impossible de lire les gestes livrés dans « %1 » (%2) : vérifiez votre installation. Vos "
    "tracés sont gardés.";
/// Saving: %1 is what (ObjetTrait, ObjetDico), the last one what is kept
/// (ResteTraits, ResteDico).
inline constexpr char MessageEnregistrementLectureSeule[] =
    "Impossible d'enregistrer %1 : le dossier « %2 » est en lecture seule. %3";
inline constexpr char MessageEnregistrementDisquePlein[] =
    "Impossible d'enregistrer %1 : le disque est plein. %2";
inline constexpr char MessageEnregistrementIllisible[] =
    "Impossible d'enregistrer %1 : « %2 » ne peut pas être lu (%3). %4";
inline constexpr char MessageEnregistrementImpossible[] =
    "Impossible d'enregistrer %1 dans « %2 » (%3). %4";
inline constexpr char ObjetTrait[] = "votre tracé";
inline constexpr char ObjetDico[] = "votre dictionnaire";
inline constexpr char ResteTraits[] = "Vos tracés précédents sont intacts.";
inline constexpr char ResteDico[] =
    "Quilby garde votre dictionnaire précédent ; vos tracés sont intacts.";
/// A template value giving way to one the user taught (MessageCession): %1
/// the user's value, %2 the template's, each in Guillemets; %3 the share.
inline constexpr char MessageFormePerdue[] =
    "Votre %1 prend la forme de %2 : tracé comme sur la planche, %2 se lit maintenant %1. Pour "
    "écrire %2, apprenez à Quilby votre propre tracé.";
inline constexpr char MessageCessionPartielle[] =
    "Votre %1 l'emporte sur les tracés de %2 qui lui ressemblent (%3 %) ; %2 garde sa forme.";
inline constexpr char Guillemets[] = "« %1 »";

// --- Correcting a stroke ---------------------------------------------------

inline constexpr char TexteCorriger[] = "Corriger le dernier trait…";
inline constexpr char MessageTexteChange[] =
    "Le texte a changé depuis ce trait : Quilby ne le remplace pas, mais retient que vous "
    "vouliez écrire « %1 ».";
inline constexpr char TitreCorrection[] = "Corriger le dernier trait";
inline constexpr char QuestionCorrection[] = "Quilby a lu « %1 ». Vous vouliez écrire :";
inline constexpr char TexteAutreSymbole[] = "ou un autre symbole :";
inline constexpr char BoutonAnnuler[] = "Annuler";

// --- The recording window (quilby --enregistrer) ---------------------------

inline constexpr char TitreEnregistrement[] = "Enregistrer des gestes";
inline constexpr char IndicationValeur[] = "valeur du geste (a, 8, 13…)";
inline constexpr char ConsigneValeur[] = "Tapez la valeur, puis dessinez son geste :";
inline constexpr char ConsigneDessiner[] = "Dessinez « %1 » :";
inline constexpr char ConsigneDessinerSerie[] = "Dessinez « %1 » (%2 sur %3) :";
inline constexpr char ConsigneTerminee[] = "Terminé.";
inline constexpr char BilanTraitIgnore[] =
    "Trait ignoré : pas de valeur utilisable (vide, hors Latin-1, avec une tabulation, un « = » "
    "ou une fin de ligne, ou plusieurs caractères qui ne font pas un nombre).";
inline constexpr char BilanEnregistres[] = "%1 trait(s) enregistré(s).\nDernière chaîne : %2";
inline constexpr char ChaineVide[] = "(vide)";
inline constexpr char MessageEcritureTraces[] = "quilby: erreur d'écriture des tracés\n";

// --- The teaching window (quilby --apprendre) ------------------------------

inline constexpr char TitreApprentissage[] = "Apprendre mon écriture";
inline constexpr char BulleSymboles[] = "Cochez les symboles à apprendre";
inline constexpr char NomZoneDessin[] = "Zone de dessin";
inline constexpr char BoutonRefaire[] = "Refaire";
inline constexpr char NomRefaire[] = "Refaire le tracé %1";
inline constexpr char BoutonApprendre[] = "Apprendre";
inline constexpr char LectureTete[] = "Tracé %1 : ";
inline constexpr char LectureARedessiner[] = "à redessiner";
inline constexpr char LectureADessiner[] = "à dessiner";
inline constexpr char LectureDessine[] = "dessiné";
inline constexpr char LectureRien[] = "rien reconnu — mal lu";
inline constexpr char LectureLu[] = "lu %1 — %2";
inline constexpr char LuQuitter[] = "« quitter »";
inline constexpr char LuEspace[] = "« espace »";
inline constexpr char MotJuste[] = "juste";
inline constexpr char MotMalLu[] = "mal lu";
inline constexpr char MotAutrement[] = "autrement";
inline constexpr char MotCommeRien[] = "comme rien";
inline constexpr char BilanEssai[] =
    "Ce tracé serait lu %1. Pour en garder un, cliquez « Refaire » à côté de celui qu'il remplace.";
inline constexpr char BilanIncomplets[] = "Dessinez encore %1 pour : %2.";
inline constexpr char BilanSansSymbole[] = "Cochez d'abord les symboles à apprendre.";
inline constexpr char BilanEnCours[] = "Apprentissage en cours…";
inline constexpr char BilanAppris[] =
    "Votre dictionnaire personnel est enregistré ; appris : %1. Dessinez-les de nouveau pour voir "
    "comment Quilby les lit maintenant.";
inline constexpr char SuffixeMalLu[] = " — mal lu";
inline constexpr char SuffixeAppris[] = " — appris";
inline constexpr char ConsigneModele[] =
    "Dessinez %1 comme sur le modèle (tracé %2 sur %3) : le point marque le départ, les flèches "
    "le sens.";
inline constexpr char ConsigneComplet[] =
    "%1 : trois tracés. Choisissez un autre symbole, ou refaites un tracé.";

// --- Writing into other applications (quilby --envoyer) --------------------

inline constexpr char MessageEnvoiImpossible[] =
    "Quilby ne peut pas écrire dans les autres applications.\n\n%1\n\nQuilby écrit dans sa propre "
    "zone de texte.";
inline constexpr char AvisAbsentDuClavier[] = "« %1 » n'est pas sur le clavier : non envoyé";
inline constexpr char RaisonPlateformeInconnue[] =
    "Quilby ne sait envoyer les touches que sous X11 et sous Wayland, pas sur la plateforme « %1 "
    "».";
inline constexpr char RaisonHorsX11[] = "Quilby ne fonctionne pas ici sous X11.";
inline constexpr char RaisonXtestAbsente[] =
    "Le serveur X n'offre pas l'extension XTEST, par laquelle Quilby tape les touches dans les "
    "autres applications.";
inline constexpr char RaisonXkbAbsente[] =
    "Le serveur X n'offre pas l'extension XKEYBOARD, par laquelle Quilby lit la disposition du "
    "clavier.";
inline constexpr char RaisonSansBusSession[] =
    "Il n'y a pas de bus de session D-Bus, par lequel Quilby parlerait au portail du bureau.";
inline constexpr char RaisonPortailAbsent[] =
    "Le portail du bureau (xdg-desktop-portal) est absent de la session.";
inline constexpr char RaisonSansBureauDistant[] =
    "Le portail de ce bureau n'offre pas le contrôle à distance (RemoteDesktop), qu'offrent GNOME "
    "et KDE Plasma.";
inline constexpr char RaisonSansClavier[] =
    "Le portail du bureau ne permet pas de contrôler le clavier.";
inline constexpr char RaisonAutorisationRefusee[] =
    "L'autorisation de contrôler le clavier a été refusée.";
inline constexpr char RaisonDemandeInterrompue[] =
    "Le portail du bureau a mis fin à la demande de contrôle à distance.";
inline constexpr char RaisonSansSession[] = "Le portail du bureau n'a pas ouvert de session.";
inline constexpr char RaisonClavierRefuse[] = "Le clavier n'a pas été accordé à Quilby.";
inline constexpr char RaisonSessionFermee[] =
    "Le bureau a mis fin à la session de contrôle à distance.";
inline constexpr char RaisonPortailMuet[] = "Le portail du bureau ne répond plus.";
inline constexpr char RaisonErreurPortail[] = "Le portail du bureau a répondu par une erreur : %1";

/// One text under its name.
struct TMessageNomme {
    const char* Nom;
    const char* Texte;
};

/// Every text above under its name, in the same order.
inline constexpr TMessageNomme MessagesNommes[] = {
    {"MessageImageFond", MessageImageFond},
    {"MessageDicoAbsent", MessageDicoAbsent},
    {"MessageQuitter", MessageQuitter},
    {"TitreConfirmation", TitreConfirmation},
    {"BoutonOui", BoutonOui},
    {"BoutonNon", BoutonNon},
    {"MessageConversionAvant", MessageConversionAvant},
    {"MessageConversionApres", MessageConversionApres},
    {"MessageErreurInconnue", MessageErreurInconnue},
    {"TitrePlanche", TitrePlanche},
    {"CauseSansTabulation", CauseSansTabulation},
    {"CauseValeurIllisible", CauseValeurIllisible},
    {"CausePointIllisible", CausePointIllisible},
    {"CauseAucunPoint", CauseAucunPoint},
    {"CauseTraitSansPoint", CauseTraitSansPoint},
    {"CauseValeurAvecEgal", CauseValeurAvecEgal},
    {"CauseValeurAvecControle", CauseValeurAvecControle},
    {"CauseValeurNonEntiere", CauseValeurNonEntiere},
    {"CauseListeValeurIllisible", CauseListeValeurIllisible},
    {"CauseListeVide", CauseListeVide},
    {"CauseDicoVide", CauseDicoVide},
    {"CauseEntreeInutilisable", CauseEntreeInutilisable},
    {"CauseDerniereLigneCoupee", CauseDerniereLigneCoupee},
    {"CauseAucunGeste", CauseAucunGeste},
    {"MessageModelesIntrouvables", MessageModelesIntrouvables},
    {"MessageTraitInvalide", MessageTraitInvalide},
    {"MessageEchantillonsAbimes", MessageEchantillonsAbimes},
    {"MessageEchantillonsIllisibles", MessageEchantillonsIllisibles},
    {"MessageDicoPersonnelAbime", MessageDicoPersonnelAbime},
    {"MessageDicoPersonnelIllisible", MessageDicoPersonnelIllisible},
    {"MessageModelesAbimes", MessageModelesAbimes},
    {"MessageALaLigne", MessageALaLigne},
    {"MessageModelesIllisibles", MessageModelesIllisibles},
    {"MessageEnregistrementLectureSeule", MessageEnregistrementLectureSeule},
    {"MessageEnregistrementDisquePlein", MessageEnregistrementDisquePlein},
    {"MessageEnregistrementIllisible", MessageEnregistrementIllisible},
    {"MessageEnregistrementImpossible", MessageEnregistrementImpossible},
    {"ObjetTrait", ObjetTrait},
    {"ObjetDico", ObjetDico},
    {"ResteTraits", ResteTraits},
    {"ResteDico", ResteDico},
    {"MessageFormePerdue", MessageFormePerdue},
    {"MessageCessionPartielle", MessageCessionPartielle},
    {"Guillemets", Guillemets},
    {"TexteCorriger", TexteCorriger},
    {"MessageTexteChange", MessageTexteChange},
    {"TitreCorrection", TitreCorrection},
    {"QuestionCorrection", QuestionCorrection},
    {"TexteAutreSymbole", TexteAutreSymbole},
    {"BoutonAnnuler", BoutonAnnuler},
    {"TitreEnregistrement", TitreEnregistrement},
    {"IndicationValeur", IndicationValeur},
    {"ConsigneValeur", ConsigneValeur},
    {"ConsigneDessiner", ConsigneDessiner},
    {"ConsigneDessinerSerie", ConsigneDessinerSerie},
    {"ConsigneTerminee", ConsigneTerminee},
    {"BilanTraitIgnore", BilanTraitIgnore},
    {"BilanEnregistres", BilanEnregistres},
    {"ChaineVide", ChaineVide},
    {"MessageEcritureTraces", MessageEcritureTraces},
    {"TitreApprentissage", TitreApprentissage},
    {"BulleSymboles", BulleSymboles},
    {"NomZoneDessin", NomZoneDessin},
    {"BoutonRefaire", BoutonRefaire},
    {"NomRefaire", NomRefaire},
    {"BoutonApprendre", BoutonApprendre},
    {"LectureTete", LectureTete},
    {"LectureARedessiner", LectureARedessiner},
    {"LectureADessiner", LectureADessiner},
    {"LectureDessine", LectureDessine},
    {"LectureRien", LectureRien},
    {"LectureLu", LectureLu},
    {"LuQuitter", LuQuitter},
    {"LuEspace", LuEspace},
    {"MotJuste", MotJuste},
    {"MotMalLu", MotMalLu},
    {"MotAutrement", MotAutrement},
    {"MotCommeRien", MotCommeRien},
    {"BilanEssai", BilanEssai},
    {"BilanIncomplets", BilanIncomplets},
    {"BilanSansSymbole", BilanSansSymbole},
    {"BilanEnCours", BilanEnCours},
    {"BilanAppris", BilanAppris},
    {"SuffixeMalLu", SuffixeMalLu},
    {"SuffixeAppris", SuffixeAppris},
    {"ConsigneModele", ConsigneModele},
    {"ConsigneComplet", ConsigneComplet},
    {"MessageEnvoiImpossible", MessageEnvoiImpossible},
    {"AvisAbsentDuClavier", AvisAbsentDuClavier},
    {"RaisonPlateformeInconnue", RaisonPlateformeInconnue},
    {"RaisonHorsX11", RaisonHorsX11},
    {"RaisonXtestAbsente", RaisonXtestAbsente},
    {"RaisonXkbAbsente", RaisonXkbAbsente},
    {"RaisonSansBusSession", RaisonSansBusSession},
    {"RaisonPortailAbsent", RaisonPortailAbsent},
    {"RaisonSansBureauDistant", RaisonSansBureauDistant},
    {"RaisonSansClavier", RaisonSansClavier},
    {"RaisonAutorisationRefusee", RaisonAutorisationRefusee},
    {"RaisonDemandeInterrompue", RaisonDemandeInterrompue},
    {"RaisonSansSession", RaisonSansSession},
    {"RaisonClavierRefuse", RaisonClavierRefuse},
    {"RaisonSessionFermee", RaisonSessionFermee},
    {"RaisonPortailMuet", RaisonPortailMuet},
    {"RaisonErreurPortail", RaisonErreurPortail},
};

/// `Gabarit` with "%1", "%2"... up to "%9" replaced by the values in order,
/// in one pass: a value holding "%2" stays as it is. A '%' followed by
/// anything else, or by a number without a value, stays too.
std::string Remplir(std::string_view Gabarit, std::initializer_list<std::string_view> Valeurs);

/// Why a failure happened, as a part of a sentence: its Cause in words (with
/// what Detail or Ligne says), or else the system's reason for its error
/// number; empty when there is neither.
std::string CauseEchec(const TEchec& Echec);

/// What the user is told of a failure: the dictionary's missing-file message
/// (MessageDicoAbsent, for Absent only: the start-up says nothing of the
/// others), the conversion error ("'%s' n'est pas une valeur entière
/// correcte", the bytes unchanged), what failed with the user's folder and
/// what Quilby does instead, or for a line or a list CauseEchec. Empty for
/// success, and when there is nothing to say (a user's file that is simply
/// not there yet).
std::string MessageEchec(const TEchec& Echec);

/// What the user is told about a cession, for instance "Votre « o »
/// l'emporte sur les tracés de « 0 » qui lui ressemblent (12 %) ; « 0 » garde
/// sa forme."
std::string MessageCession(const apprentissage::TCession& Cession);

} // namespace quilby
