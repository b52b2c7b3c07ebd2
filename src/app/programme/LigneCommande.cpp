// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LigneCommande.h"

#include "Gestes.h"
#include "Messages.h"
#include "Options.h"

#include <array>
#include <cstdio>
#include <utility>
#include <vector>

#ifndef QUILBY_VERSION
// Turns the program's arguments into a TLigneCommande, or into a text and a status that end the
// program. LireLigneCommande drops the program name, calls AnalyserLigneCommande and prints what
// it returns. The analysis goes in three steps: each argument by itself, then the options against
// one another, then the decoding of the value list. ErreurUsage and Aide start from a fresh
// result, so options read before them are lost. This fallback serves builds that do not define the
// version.
#define QUILBY_VERSION "inconnue"
#endif

namespace quilby {

namespace {

// Printed at the head of the help and within each usage error, so an option added here shows in
// both.
constexpr std::string_view Synopsis = "Usage : quilby [--envoyer]\n"
                                      "        quilby --personnel [--envoyer]\n"
                                      "        quilby --apprendre [--valeurs=LISTE]\n"
                                      "        quilby --planche\n"
                                      "        quilby --enregistrer [--valeurs=LISTE]\n"
                                      "        quilby --help | --version\n";

// The raw string opens with a line break, which leaves a blank line after Synopsis when Aide joins
// the two.
constexpr std::string_view TexteAide =
    R"(
Bloc d'écriture au stylet : dessinez un trait à la souris, bouton gauche
enfoncé, sur la zone de gauche pour une majuscule ou sur celle de droite pour
une minuscule ; Quilby reconnaît le geste et écrit la lettre ou appuie sur la
touche. Le dictionnaire des gestes « Quilby.dico » et l'image de fond
« Fond.bmp » sont lus dans le dossier courant.

Sans option, Quilby écrit dans sa propre zone de texte.

Options :
  --envoyer    écrit dans l'application qui a le focus du clavier : chaque
               lettre et chaque touche reconnue y est tapée, et la zone de
               texte de Quilby montre ce qui a été envoyé. La fenêtre de
               Quilby ne prend jamais le focus et reste au-dessus des autres.
               Dans une session X11 par l'extension XTEST. Dans une session
               Wayland, la fenêtre passe par XWayland et les touches par le
               portail de contrôle à distance du bureau (GNOME, KDE Plasma),
               qui demande l'autorisation, à chaque démarrage quand il ne
               sait pas la retenir ; un caractère absent de la disposition
               du clavier n'y est pas envoyé, un avis sur le pavé le dit.
               Quand rien ne permet d'envoyer, un message dit pourquoi et
               Quilby écrit dans sa propre zone.
  --personnel  lit avec votre dictionnaire personnel quand il y en a un (celui
               que « quilby --apprendre » et les corrections entraînent, dans
               $XDG_DATA_HOME/quilby, par défaut ~/.local/share/quilby), sinon
               avec « Quilby.dico » ; un dictionnaire personnel abîmé est
               signalé et le dictionnaire livré sert à sa place. Un clic droit
               sur la zone de texte propose « Corriger le dernier trait… » :
               dites ce que vous vouliez écrire, Quilby le remplace et
               l'apprend. Un dictionnaire réentraîné sert dès le trait suivant.
  --apprendre  ouvre, au lieu du bloc, la fenêtre qui apprend votre écriture :
               chaque symbole montré comme sur la planche, trois tracés de
               chacun de ceux que vous choisissez, puis l'apprentissage de
               votre dictionnaire personnel (lu par « quilby --personnel »).
               Les gestes livrés « gestes.txt » sont lus à côté de
               « Quilby.dico ».
  --planche    ouvre, au lieu du bloc, la planche des gestes : chaque symbole
               dessiné comme il se trace (le point marque le départ, les
               flèches le sens), d'après les gestes livrés « gestes.txt » lus
               à côté de « Quilby.dico ». Dans le bloc, la touche F1 l'ouvre
               aussi.
  --enregistrer
               ouvre, au lieu du bloc, une petite fenêtre avec une zone de
               dessin qui enregistre des tracés d'exemple, un par ligne
               « VALEUR<TAB>X,Y X,Y ... » sur la sortie standard (ce que
               « quilby-dico enregistrer » ouvre).
  --valeurs=a,b,c
               avec --enregistrer : fait dessiner ces valeurs l'une après
               l'autre ; avec --apprendre : coche ces symboles ; une valeur
               « =HH... » s'écrit en hexadécimal (=2C la virgule, =23 le #).
  --help       affiche cette aide et quitte
  --version    affiche la version et quitte

Codes de sortie : 0 quand l'utilisateur a quitté ; 1 quand le démarrage a
échoué (image de fond ou dictionnaire) ; 2 erreur d'usage.
)";

// The index found in OptionsLongues is cast to this type, so a new option takes the same place in
// both. Index 2, for example, has to be --valeurs in each; an entry added to one list alone would
// make the later options act as their neighbours.
enum class TOption { Envoyer, Enregistrer, Valeurs, Aide, Version, Personnel, Apprendre, Planche };

// In the order of TOption.
constexpr TOptionLongue OptionsLongues[] = {
    {"envoyer"}, {"enregistrer"}, {"valeurs", true}, {"help"},
    {"version"}, {"personnel"},   {"apprendre"},     {"planche"},
};

// The message goes on the first line, then the synopsis, then the hint: for -x the text begins
// "quilby: option inconnue « -x »".
TLigneCommande ErreurUsage(std::string_view Message) {
    TLigneCommande Resultat;
    Resultat.Statut = 2;
    Resultat.Erreur.append("quilby: ").append(Message).append("\n").append(Synopsis);
    Resultat.Erreur.append("Essayez « quilby --help » pour plus d'informations.\n");
    return Resultat;
}

// The quotes keep an empty argument visible in a message.
std::string Cite(std::string_view Argument) {
    return "« " + std::string(Argument) + " »";
}

TLigneCommande Aide() {
    TLigneCommande Resultat;
    Resultat.Statut = 0;
    Resultat.Sortie.append(Synopsis).append(TexteAide);
    return Resultat;
}

// Why a long option that did not read is refused.
std::string ProblemeOption(const TOptionLue& Lue, std::string_view Argument) {
    // Unknown and ambiguous options are cited as typed; the two argument errors cite Lue.Nom
    // instead. Reconnue leaves the switch and gives an empty text.
    switch (Lue.Etat) {
    case TOptionLue::TEtat::Reconnue:
        break;
    case TOptionLue::TEtat::Inconnue:
        return "option inconnue " + Cite(Argument);
    case TOptionLue::TEtat::Ambigue:
        return "option ambiguë " + Cite(Argument);
    case TOptionLue::TEtat::ValeurEnTrop:
        return "l'option " + Cite(Lue.Nom) + " ne prend pas d'argument";
    case TOptionLue::TEtat::ValeurManquante:
        return "l'option " + Cite(Lue.Nom) + " demande un argument";
    }
    return {};
}

// Options that cannot go together: empty when they all can. The windows
// that replace the pad go alone.
std::string Incompatibilite(const TLigneCommande& Resultat) {
    const std::pair<bool, std::string_view> Fenetres[] = {{Resultat.Enregistrer, "--enregistrer"},
                                                          {Resultat.Apprendre, "--apprendre"},
                                                          {Resultat.Planche, "--planche"}};
    const std::pair<bool, std::string_view> Pad[] = {{Resultat.Envoyer, "--envoyer"},
                                                     {Resultat.Personnel, "--personnel"}};
    // Holds the first window option found, and being non-empty tells that there is one. The search
    // follows the table, not the command line: "--planche --apprendre" is refused as "--apprendre
    // et --planche s'excluent".
    std::string_view Fenetre;
    for (const auto& [Donnee, Nom] : Fenetres) {
        if (Donnee && !Fenetre.empty()) {
            return std::string(Fenetre) + " et " + std::string(Nom) + " s'excluent";
        }
        if (Donnee) {
            Fenetre = Nom;
        }
    }
    // The pad's options are compared with the window only, never with each other, so --envoyer and
    // --personnel may go together. With "--envoyer --planche", Fenetre is "--planche" and the
    // first entry is refused.
    for (const auto& [Donnee, Nom] : Pad) {
        if (Donnee && !Fenetre.empty()) {
            return std::string(Nom) + " et " + std::string(Fenetre) + " s'excluent";
        }
    }
    // Tests that a list was given, not that it holds something. Past this point a list goes with
    // exactly one of the two windows, since both together were refused above.
    if (Resultat.Valeurs && !Resultat.Enregistrer && !Resultat.Apprendre) {
        return "--valeurs ne sert qu'avec --enregistrer ou --apprendre";
    }
    return {};
}

} // namespace

// Arguments are read from left to right and the first decisive one returns: "--help --inconnu"
// shows the help, "--inconnu --help" is an error. Conflicts between options are looked at only
// after the loop, so "--envoyer --planche --help" still shows the help.
TLigneCommande AnalyserLigneCommande(std::span<const std::string_view> Arguments) {
    TLigneCommande Resultat;
    bool FinOptions = false;
    for (const std::string_view Argument : Arguments) {
        // The length test refuses an empty argument and a lone "-", and guarantees the second
        // character read further down. After "--" even "--envoyer" is an operand, and so refused.
        if (FinOptions || Argument.size() < 2 || Argument[0] != '-') {
            return ErreurUsage("opérande inattendu " + Cite(Argument) +
                               " : quilby n'en prend aucun");
        }
        // Has to come before the long options are looked up, as it starts with the same two
        // dashes. With nothing after it, it changes nothing.
        if (Argument == "--") {
            FinOptions = true;
            continue;
        }
        // The only short option; the next test refuses the others, and groups such as "-he".
        if (Argument == "-h") {
            return Aide();
        }
        if (Argument[1] != '-') {
            return ErreurUsage("option inconnue " + Cite(Argument));
        }
        const TOptionLue Lue = LireOptionLongue(Argument, OptionsLongues);
        if (Lue.Etat != TOptionLue::TEtat::Reconnue) {
            return ErreurUsage(ProblemeOption(Lue, Argument));
        }
        switch (static_cast<TOption>(Lue.Index)) {
        case TOption::Envoyer:
            Resultat.Envoyer = true;
            break;
        case TOption::Enregistrer:
            Resultat.Enregistrer = true;
            break;
        case TOption::Valeurs:
            // Given twice, the last list wins: "--valeurs=a --valeurs=b" keeps "b". It is decoded
            // after the loop, so a replaced list is never checked.
            Resultat.Valeurs = std::string(Lue.Valeur);
            break;
        case TOption::Personnel:
            Resultat.Personnel = true;
            break;
        case TOption::Apprendre:
            Resultat.Apprendre = true;
            break;
        case TOption::Planche:
            Resultat.Planche = true;
            break;
        case TOption::Aide:
            return Aide();
        case TOption::Version:
            // Unlike Aide, this keeps the options already read; Statut is what marks the end of
            // the program. The version is joined to the text around it by the compiler, so the
            // macro must be a string literal.
            Resultat.Statut = 0;
            Resultat.Sortie.append("quilby " QUILBY_VERSION "\n").append(MentionLicence);
            return Resultat;
        }
    }
    if (const std::string Probleme = Incompatibilite(Resultat); !Probleme.empty()) {
        return ErreurUsage(Probleme);
    }
    // Decoded last: when the options conflict and the list is malformed too, the conflict is what
    // gets reported.
    if (Resultat.Valeurs) {
        if (const TEchec Lecture =
                apprentissage::LireListeValeurs(*Resultat.Valeurs, Resultat.ListeValeurs);
            !Lecture) {
            return ErreurUsage(MessageEchec(Lecture));
        }
    }
    return Resultat;
}

TLigneCommande LireLigneCommande(int argc, char** argv) {
    // With argc 3 this takes the two arguments after the program name; with argc 0 the range is
    // empty instead of starting past its end. The views point into argv, without copying.
    const std::vector<std::string_view> Arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    TLigneCommande Resultat = AnalyserLigneCommande(Arguments);
    std::fwrite(Resultat.Erreur.data(), 1, Resultat.Erreur.size(), stderr);
    if (!Resultat.Sortie.empty()) {
        std::fwrite(Resultat.Sortie.data(), 1, Resultat.Sortie.size(), stdout);
        // Small texts may sit in the buffer until the flush, so a full disk may show only here;
        // ferror also catches a failure of the fwrite before it. A help text that could not be
        // written thus ends with 2 instead of 0.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fputs("quilby: erreur d'écriture sur la sortie standard\n", stderr);
            Resultat.Statut = 2;
        }
    }
    return Resultat;
}

} // namespace quilby
