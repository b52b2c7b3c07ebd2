// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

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

// Reads the gesture files `Chemins` into `Gestes`, each sample's file in
// `Sources`. Returns 0, or the exit status: 2 for a file that cannot be read,
// 1 for malformed lines (all of them reported).
int LireFichiers(const std::vector<std::string>& Chemins, std::vector<TGeste>& Gestes,
                 std::vector<std::string>& Sources) {
    bool Fautes = false;
    for (const std::string& Chemin : Chemins) {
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
    return Fautes ? 1 : 0;
}

} // namespace

int CommandeApprendre(TArguments Arguments) {
    const TArgumentsAnalyses Analyse = AnalyserArguments(Arguments);
    TOptionsApprentissage Options;
    bool Rapport = false;
    std::vector<std::string> CheminsModeles, CheminsPersonnels;
    enum {
        OptionRapport,
        OptionGraine,
        OptionVariantes,
        OptionEchantillons,
        OptionPriorite,
        OptionPartPrioritaire
    };
    static constexpr TOptionLongue Longues[] = {{"rapport"},         {"graine", true},
                                                {"variantes", true}, {"echantillons", true},
                                                {"priorite", true},  {"part-prioritaire", true}};
    for (const std::string_view Option : Analyse.Options) {
        const TOptionLue Lue = LireOptionLongue(Option, Longues);
        bool Correcte = Lue.Etat == TOptionLue::TEtat::Reconnue;
        if (Correcte) {
            switch (Lue.Index) {
            case OptionRapport:
                Rapport = true;
                break;
            case OptionGraine:
                Correcte = LireNombre(Lue.Valeur, Options.Graine);
                break;
            case OptionVariantes:
                Correcte = LireNombre(Lue.Valeur, Options.Variantes);
                break;
            case OptionEchantillons:
                Correcte = !Lue.Valeur.empty();
                CheminsPersonnels.emplace_back(Lue.Valeur);
                break;
            case OptionPriorite:
                Correcte = LireNombre(Lue.Valeur, Options.PrioritePersonnelle) &&
                           Options.PrioritePersonnelle >= 1.0;
                break;
            default:
                Correcte = LireNombre(Lue.Valeur, Options.PartPrioritaire) &&
                           Options.PartPrioritaire >= 0.0 && Options.PartPrioritaire <= 1.0;
            }
        }
        if (!Correcte)
            return ErreurUsage("apprendre : option inconnue ou mal formée « " + Citer(Option) +
                               " »");
    }
    for (const std::string_view Operande : Analyse.Operandes)
        CheminsModeles.emplace_back(Operande);
    if (CheminsModeles.empty() && CheminsPersonnels.empty())
        return ErreurUsage("apprendre : il faut au moins un FICHIER de gestes");

    std::vector<TGeste> Modeles, Personnels;
    std::vector<std::string> Sources; // the file of each sample, templates first
    const int StatutModeles = LireFichiers(CheminsModeles, Modeles, Sources);
    if (StatutModeles == 2)
        return 2;
    const int StatutPersonnels = LireFichiers(CheminsPersonnels, Personnels, Sources);
    if (StatutPersonnels == 2)
        return 2;
    if (StatutModeles != 0 || StatutPersonnels != 0)
        return 1;
    if (Modeles.empty() && Personnels.empty()) {
        Signaler("apprendre : aucun geste dans les fichiers donnés");
        return 1;
    }

    const TDicoAppris Dico = Apprendre(Modeles, Personnels, Options);
    auto Geste = [&](std::size_t i) -> const TGeste& {
        return i < Modeles.size() ? Modeles[i] : Personnels[i - Modeles.size()];
    };
    auto Lieu = [&](std::size_t i) {
        return Citer(Sources[i]) + ":" + std::to_string(Geste(i).Ligne) + ": attention : ";
    };
    for (const std::size_t i : Dico.Vides)
        Signaler(Lieu(i) + "ce trait ne va jamais à plus de 10 pixels de son départ : il "
                           "n'apprend rien");
    for (const TEchantillonCede& c : Dico.Cedes) {
        // A template that gives way to the user's samples is told below, by value.
        if (c.Indice < Modeles.size() && c.ParPersonnel)
            continue;
        Signaler(Lieu(c.Indice) + "sa chaîne " + c.Chaine + " revient à " + NomLisible(c.Gagnante) +
                 ", qui la donne plus souvent : ce trait serait lu " + NomLisible(c.Gagnante));
    }
    for (const TCession& c : Dico.Cessions)
        Signaler("apprendre : " + MessageCession(c));
    if (Rapport)
        ImprimerBilan(Dico);
    Ecrire(TexteDico(Dico.Entrees));
    return TerminerSortie(0);
}

} // namespace quilby::outils
