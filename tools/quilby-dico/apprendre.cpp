// apprendre: trains a dictionary on sample strokes and prints it.
#include "commandes.h"
#include "commun.h"

#include "Options.h"

#include "Apprentissage.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace quilby::outils {

namespace {

using namespace apprentissage;

// The whole of a gesture file, or of standard input for "-". On failure,
// returns false with the reason in `Raison`.
bool LireTout(const std::string& Chemin, std::string& Texte, std::string& Raison) {
    if (Chemin == "-") {
        Texte.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    std::error_code Code;
    if (std::filesystem::is_directory(Chemin, Code)) {
        Raison = "c'est un dossier";
        return false;
    }
    std::ifstream Flux(Chemin, std::ios::binary);
    if (!Flux) {
        Raison = std::strerror(errno);
        return false;
    }
    Texte.assign(std::istreambuf_iterator<char>(Flux), std::istreambuf_iterator<char>());
    if (Flux.bad()) {
        Raison = "erreur de lecture";
        return false;
    }
    return true;
}

template <typename T> bool LireNombre(std::string_view Texte, T& Valeur) {
    const char* Fin = Texte.data() + Texte.size();
    const auto [Ptr, Code] = std::from_chars(Texte.data(), Fin, Valeur);
    return Code == std::errc() && Ptr == Fin;
}

std::string NomLisible(const std::string& Valeur) {
    if (Valeur == " ")
        return "espace";
    return "« " + Citer(Valeur) + " »";
}

void ImprimerBilan(const TDicoAppris& Dico) {
    std::string Texte = "apprendre : " + std::to_string(Dico.Entrees.size()) + " entrées\n";
    for (const TBilanValeur& b : Dico.Bilan) {
        char Conflits[32];
        std::snprintf(Conflits, sizeof Conflits, "%.2f", 100.0 * b.Conflits);
        Texte += "  " + NomLisible(b.Valeur) + " : " + std::to_string(b.Entrees) + " entrées, " +
                 std::to_string(b.Echantillons) + " échantillons, " + std::to_string(b.Chaines) +
                 " chaînes vues, " + Conflits + " % de redessins cédés à une autre valeur\n";
    }
    std::fputs(Texte.c_str(), stderr);
}

} // namespace

int CommandeApprendre(TArguments Arguments) {
    const TArgumentsAnalyses Analyse = AnalyserArguments(Arguments);
    TOptionsApprentissage Options;
    bool Rapport = false;
    enum { OptionRapport, OptionGraine, OptionVariantes };
    static constexpr TOptionLongue Longues[] = {{"rapport"}, {"graine", true}, {"variantes", true}};
    for (const std::string_view Option : Analyse.Options) {
        const TOptionLue Lue = LireOptionLongue(Option, Longues);
        const bool Reconnue = Lue.Etat == TOptionLue::TEtat::Reconnue;
        if (Reconnue && Lue.Index == OptionRapport) {
            Rapport = true;
        } else if (!Reconnue ||
                   !(Lue.Index == OptionGraine ? LireNombre(Lue.Valeur, Options.Graine)
                                               : LireNombre(Lue.Valeur, Options.Variantes))) {
            return ErreurUsage("apprendre : option inconnue ou mal formée « " + Citer(Option) +
                               " »");
        }
    }
    if (Analyse.Operandes.empty())
        return ErreurUsage("apprendre : il faut au moins un FICHIER de gestes");

    std::vector<TGeste> Gestes;
    std::vector<std::string> Sources; // the file of each sample
    bool Fautes = false;
    for (const std::string_view Operande : Analyse.Operandes) {
        const std::string Chemin(Operande);
        std::string Texte, Raison;
        if (!LireTout(Chemin, Texte, Raison)) {
            Signaler("apprendre : impossible de lire « " + Citer(Chemin) + " » : " + Raison);
            return 2;
        }
        std::vector<TErreurGestes> Erreurs;
        std::vector<TGeste> Lus = LireGestes(Texte, Erreurs);
        for (const TErreurGestes& e : Erreurs)
            Signaler(Citer(Chemin) + ":" + std::to_string(e.Ligne) + ": " + e.Message);
        Fautes = Fautes || !Erreurs.empty();
        for (TGeste& g : Lus) {
            Gestes.push_back(std::move(g));
            Sources.push_back(Chemin);
        }
    }
    if (Fautes)
        return 1;
    if (Gestes.empty()) {
        Signaler("apprendre : aucun geste dans les fichiers donnés");
        return 1;
    }

    const TDicoAppris Dico = Apprendre(Gestes, Options);
    auto Lieu = [&](std::size_t i) {
        return Citer(Sources[i]) + ":" + std::to_string(Gestes[i].Ligne) + ": attention : ";
    };
    for (const std::size_t i : Dico.Vides)
        Signaler(Lieu(i) + "ce trait ne va jamais à plus de 10 pixels de son départ : il "
                           "n'apprend rien");
    for (const TEchantillonCede& c : Dico.Cedes)
        Signaler(Lieu(c.Indice) + "sa chaîne " + c.Chaine + " revient à " + NomLisible(c.Gagnante) +
                 ", qui la donne plus souvent : ce trait serait lu " + NomLisible(c.Gagnante));
    if (Rapport)
        ImprimerBilan(Dico);
    Ecrire(TexteDico(Dico.Entrees));
    return TerminerSortie(0);
}

} // namespace quilby::outils
