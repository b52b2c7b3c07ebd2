// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// quilby-dico: the recogniser's command-line face. Dispatches to one
// subcommand; every exit status and message is documented in --help.
#include "Options.h"
#include "commandes.h"
#include "commun.h"

#include <clocale>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#ifndef QUILBY_VERSION
// Turns the command line into one call and one exit status. main makes views over argv and hands
// them to Principal, which answers the global options itself or looks the first argument up in a
// table of names and functions. The function found receives the arguments after its name, and its
// result becomes the exit status. A standard exception that escapes a subcommand ends in main as a
// message and status 2.
#define QUILBY_VERSION "inconnue"
#endif

namespace quilby::outils {
namespace {

// A raw string, so the backslashes in \\, \t and \xHH reach the user as typed, and the text starts
// right after the opening parenthesis to avoid a blank first line. Nothing ties it to the
// SousCommandes table: a subcommand added or renamed there must be changed here by hand.
constexpr std::string_view TexteAide =
    R"(Usage : quilby-dico SOUS-COMMANDE [ARGUMENTS...]
        quilby-dico --help | --version

Le visage en ligne de commande du reconnaisseur de Quilby : il code les tracés,
mesure les chaînes, reconnaît, liste et vérifie les dictionnaires, apprend un
dictionnaire à partir d'exemples et enregistre de tels exemples.

Une chaîne de directions est une suite de codes 1 à 8, dans le sens des
aiguilles d'une montre depuis le haut : 1 haut, 2 haut-droite, 3 droite,
4 bas-droite, 5 bas, 6 bas-gauche, 7 gauche, 8 haut-gauche.

Sous-commandes :

  chaine
      Lit sur l'entrée standard une paire d'entiers « X Y » par ligne (les
      lignes vides sont ignorées). La première paire est le point d'appui,
      chacune des suivantes un déplacement du pointeur, bouton gauche seul
      enfoncé. Affiche la chaîne que les zones de dessin construiraient, puis
      un saut de ligne (une ligne vide pour la chaîne vide).

  distance CHAINE1 CHAINE2
      Affiche la distance entre les deux chaînes. Sur un caractère qui n'est
      pas un chiffre : le message d'erreur de conversion sur la sortie
      d'erreur, code de sortie 1.

  reconnaitre [--majuscules] FICHIER [CHAINE]
      Charge le dictionnaire FICHIER selon les règles de lecture du
      dictionnaire, puis reconnaît CHAINE ou, sans CHAINE, chaque ligne de
      l'entrée standard tour à tour (fins de ligne LF ou CR LF).
      --majuscules tient lieu de la zone des majuscules. Une ligne par chaîne :
          aucune | texte<TAB>TEXTE | quitter | touche<TAB>CODE | erreur<TAB>MESSAGE
      CODE va de 0 à 255 en décimal ; TEXTE et MESSAGE sont écrits tels quels.
      Code de sortie 0 ; 1 si une chaîne a donné erreur ; 2 si FICHIER est
      absent ou illisible.

  lister FICHIER
      Une ligne par entrée, dans l'ordre : VALEUR<TAB>DIRECTIONS, la barre
      oblique inverse écrite \\, la tabulation \t, et tout autre octet sous 32
      ou à partir de 127 écrit \xHH (deux chiffres hexadécimaux minuscules).

  verifier FICHIER
      Lit FICHIER selon les mêmes règles et signale un problème par ligne :
      « ligne N: erreur: ... » pour ce qui fait échouer la reconnaissance,
      « ligne N: attention: ... » pour ce qui est probablement une faute.
      N compte les lignes du fichier à partir de 1. Code de sortie 1 s'il y a
      une erreur, sinon 0 ; 2 si le fichier ne peut pas être lu.

  apprendre [--rapport] [--graine=N] [--variantes=N]
            [--echantillons=FICHIER]... [--priorite=X]
            [--part-prioritaire=X] [FICHIER...]
      Lit des tracés d'exemple, un par ligne, « VALEUR<TAB>X,Y X,Y ... » en
      pixels de zone (le premier point est l'appui ; commentaires # et lignes
      vides permis ; « - » pour l'entrée standard), et affiche sur la sortie
      standard un dictionnaire appris sur eux. Code de sortie 1 pour une ligne
      mal formée ou aucun geste.
      --rapport        bilan par valeur sur la sortie d'erreur
      --graine=N       graine des redessins (1)
      --variantes=N    redessins par valeur (2000)
      --echantillons=FICHIER
                       les tracés de l'utilisateur (option répétable) : ils
                       apprennent avec les modèles FICHIER... et l'emportent
                       là où ils les rencontrent ; chaque valeur qui leur cède
                       est nommée sur la sortie d'erreur
      --priorite=X     combien de fois une part de redessins venue des tracés
                       de l'utilisateur pèse plus que celle des modèles, hors
                       des chaînes propres des tracés (2, au moins 1)
      --part-prioritaire=X
                       en deçà de cette part de leurs redessins, la part des
                       tracés de l'utilisateur compte telle quelle hors des
                       chaînes propres des tracés (0.003, de 0 à 1)

  enregistrer [--valeurs=LISTE] [FICHIER]
      Ouvre une petite fenêtre avec une zone de dessin pour enregistrer des
      tracés d'exemple, ajoutés à FICHIER ou écrits sur la sortie standard.
      --valeurs=a,b,c fait dessiner ces valeurs l'une après l'autre ; une
      valeur « =HH... » s'écrit en hexadécimal (=2C la virgule, =23 le #).

Options :
  --help       affiche cette aide et quitte
  --version    affiche la version et quitte
  --           termine les options : les arguments suivants sont des opérandes

Codes de sortie : 0 succès ; 1 comme indiqué ci-dessus ; 2 erreur d'usage,
fichier absent ou illisible, ou entrée invalide.
)";

struct TSousCommande {
    std::string_view Nom;
    int (*Executer)(TArguments);
};

// Principal compares these names whole and in order, so an abbreviation such as "list" is not
// accepted. A new subcommand needs its row here and its declaration in commandes.h.
constexpr TSousCommande SousCommandes[] = {
    {"chaine", CommandeChaine},           {"distance", CommandeDistance},
    {"reconnaitre", CommandeReconnaitre}, {"lister", CommandeLister},
    {"verifier", CommandeVerifier},       {"apprendre", CommandeApprendre},
    {"enregistrer", CommandeEnregistrer},
};

// Looks at every argument up to "--", so a help request wins over mistakes around it: "lister a b
// --help" shows the help, not the complaint about the number of files. After "--" the same word is
// an operand, as in "distance -- --help 12".
bool DemandeAide(TArguments Arguments) {
    for (const std::string_view Argument : Arguments) {
        if (Argument == "--")
            return false;
        if (Argument == "--help" || Argument == "-h")
            return true;
    }
    return false;
}

int AfficherAide() {
    Ecrire(TexteAide);
    return TerminerSortie(0);
}

int Principal(TArguments Arguments) {
    // Must come first: front() on an empty span is undefined.
    if (Arguments.empty())
        return ErreurUsage("sous-commande manquante");
    const std::string_view Premier = Arguments.front();
    if (Premier == "--help" || Premier == "-h")
        return AfficherAide();
    if (Premier == "--version") {
        // Stricter than --help above, which ignores whatever follows it.
        if (Arguments.size() > 1)
            return ErreurUsage("--version ne prend pas d'argument");
        // The three pieces are joined by the compiler, so a build that defines QUILBY_VERSION must
        // give it as a quoted string literal.
        Ecrire("quilby-dico " QUILBY_VERSION "\n");
        Ecrire(MentionLicence);
        return TerminerSortie(0);
    }
    for (const TSousCommande& Sous : SousCommandes) {
        if (Sous.Nom == Premier) {
            const TArguments Reste = Arguments.subspan(1);
            // Asked before the subcommand runs, so that help needs no valid arguments and no
            // subcommand has to handle --help or -h itself.
            if (DemandeAide(Reste))
                return AfficherAide();
            return Sous.Executer(Reste);
        }
    }
    // This only chooses the wording, as both messages return 2. A lone "-" counts as an unknown
    // subcommand, and the size test also keeps an empty argument from being indexed.
    if (Premier.size() > 1 && Premier[0] == '-')
        return ErreurUsage("option inconnue « " + Citer(Premier) + " »");
    return ErreurUsage("sous-commande inconnue « " + Citer(Premier) + " »");
}

} // namespace
} // namespace quilby::outils

int main(int argc, char** argv) {
    using namespace quilby::outils;
    // System error texts in the user's language; nothing else depends on the locale.
    std::setlocale(LC_MESSAGES, "");
    try {
        // Skips the program's name when there is one. With argc 1 both ends are argv + 1 and the
        // list is empty; with argc 0 both are argv, where a fixed + 1 would start past the end.
        // The views point into argv, which lasts as long as the process.
        const std::vector<std::string_view> Arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
        return Principal(Arguments);
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base class, which would otherwise take it and print
        // the library's own text.
        Signaler("mémoire insuffisante");
    } catch (const std::exception& Erreur) {
        Signaler(std::string("erreur inattendue : ") + Erreur.what());
    }
    // An exception skips the subcommand's TerminerSortie, so results still in the buffer are
    // pushed out here. The status is 2 whether or not this flush succeeds.
    std::fflush(stdout);
    return 2;
}
