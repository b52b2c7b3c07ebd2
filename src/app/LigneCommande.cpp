/*
 * Turns the program's arguments into one result (an exit status, texts for the two output streams
 * and the sending flag) and writes those texts out. LireLigneCommande drops the program name,
 * passes the rest to AnalyserLigneCommande and prints what comes back. The parsing step prints
 * nothing itself and stops at the first error, help or version request. Usage errors and the help
 * text share the same synopsis, so both show the same option forms.
 */
#include "LigneCommande.h"

#include <array>
#include <cstdio>
#include <vector>

#ifndef QUILBY_VERSION
// Must expand to a quoted string literal, because the --version answer joins it to the literals on
// either side.
#define QUILBY_VERSION "inconnue"
#endif

namespace quilby {

namespace {

constexpr std::string_view Synopsis = "Usage : quilby [--envoyer]\n"
                                      "        quilby --help | --version\n";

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
               Sous X11 par l'extension XTEST ; sous Wayland par le portail
               de contrôle à distance du bureau (GNOME, KDE Plasma), qui
               demande une fois l'autorisation. Quand rien ne permet
               d'envoyer, un message dit pourquoi et Quilby écrit dans sa
               propre zone.
  --help       affiche cette aide et quitte
  --version    affiche la version et quitte

Codes de sortie : 0 quand l'utilisateur a quitté ; 1 quand le démarrage a
échoué (image de fond ou dictionnaire) ; 2 erreur d'usage.
)";

enum class TOption { Envoyer, Aide, Version };

struct TOptionLongue {
    std::string_view Nom;
    TOption Option;
};

constexpr std::array<TOptionLongue, 3> OptionsLongues{{
    {"envoyer", TOption::Envoyer},
    {"help", TOption::Aide},
    {"version", TOption::Version},
}};

// `Message` comes without the program prefix or a newline; both are added here, ahead of the
// synopsis and the hint.
TLigneCommande ErreurUsage(std::string_view Message) {
    TLigneCommande Resultat;
    Resultat.Statut = 2;
    Resultat.Erreur.append("quilby: ").append(Message).append("\n").append(Synopsis);
    Resultat.Erreur.append("Essayez « quilby --help » pour plus d'informations.\n");
    return Resultat;
}

std::string Cite(std::string_view Argument) {
    return "« " + std::string(Argument) + " »";
}

TLigneCommande Aide() {
    TLigneCommande Resultat;
    Resultat.Statut = 0;
    Resultat.Sortie.append(Synopsis).append(TexteAide);
    return Resultat;
}

} // namespace

TLigneCommande AnalyserLigneCommande(std::span<const std::string_view> Arguments) {
    TLigneCommande Resultat;
    bool FinOptions = false;
    for (const std::string_view Argument : Arguments) {
        // The size test catches an empty argument and a lone "-", and makes Argument[1] valid
        // further down. After "--" even "--help" is an operand.
        if (FinOptions || Argument.size() < 2 || Argument[0] != '-') {
            return ErreurUsage("opérande inattendu " + Cite(Argument) +
                               " : quilby n'en prend aucun");
        }
        if (Argument == "--") {
            FinOptions = true;
            continue;
        }
        if (Argument == "-h") {
            return Aide();
        }
        if (Argument[1] != '-') {
            return ErreurUsage("option inconnue " + Cite(Argument));
        }
        // For "--help=x" find gives 6, so 4 characters are kept: "help". Without '=' the count
        // stays huge and substr stops at the end.
        const std::string_view Nom = Argument.substr(2, Argument.find('=') - 2);
        std::vector<TOption> Candidates;
        // An exact name wins outright; otherwise each name starting with `Nom` is a candidate, so
        // "--e" means --envoyer. The three names start with different letters, so only an empty
        // name, as in "--=x", is ambiguous.
        for (const TOptionLongue& Longue : OptionsLongues) {
            if (Longue.Nom == Nom) {
                Candidates = {Longue.Option};
                break;
            }
            if (Longue.Nom.starts_with(Nom)) {
                Candidates.push_back(Longue.Option);
            }
        }
        if (Candidates.empty()) {
            return ErreurUsage("option inconnue " + Cite(Argument));
        }
        if (Candidates.size() > 1) {
            return ErreurUsage("option ambiguë " + Cite(Argument));
        }
        // Tested once the name is resolved: "--foo=1" is an unknown option, while "--help=1" is
        // told that "--help" takes no argument.
        if (Argument.find('=') != std::string_view::npos) {
            return ErreurUsage("l'option " + Cite(Argument.substr(0, Argument.find('='))) +
                               " ne prend pas d'argument");
        }
        // --envoyer lets the loop go on, so a bad argument after it still gives an error; the
        // other two return at once and ignore what follows.
        switch (Candidates.front()) {
        case TOption::Envoyer:
            Resultat.Envoyer = true;
            break;
        case TOption::Aide:
            return Aide();
        case TOption::Version:
            Resultat.Statut = 0;
            Resultat.Sortie = "quilby " QUILBY_VERSION "\n";
            return Resultat;
        }
    }
    return Resultat;
}

TLigneCommande LireLigneCommande(int argc, char** argv) {
    // With argc at 0 there is no program name to skip, and the range is empty.
    const std::vector<std::string_view> Arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    TLigneCommande Resultat = AnalyserLigneCommande(Arguments);
    std::fwrite(Resultat.Erreur.data(), 1, Resultat.Erreur.size(), stderr);
    if (!Resultat.Sortie.empty()) {
        std::fwrite(Resultat.Sortie.data(), 1, Resultat.Sortie.size(), stdout);
        // Flushing here brings out a write error that buffering would hide until exit, while the
        // status can still be changed.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fputs("quilby: erreur d'écriture sur la sortie standard\n", stderr);
            Resultat.Statut = 2;
        }
    }
    return Resultat;
}

} // namespace quilby
