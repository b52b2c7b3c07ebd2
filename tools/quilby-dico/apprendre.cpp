// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// apprendre: trains a dictionary on sample strokes and prints it.
#include "commandes.h"
#include "commun.h"

#include "Options.h"

#include "Apprentissage.h"
#include "Messages.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace quilby::outils {

namespace {

using namespace apprentissage;

// The whole of a gesture file, or of standard input for "-". Fails as
// Illisible (the error number; EISDIR for a folder) or ErreurLecture.
TEchec LireTout(const std::string& Chemin, std::string& Texte) {
    if (Chemin == "-") {
        Texte.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return {};
    }
    std::error_code Code;
    if (std::filesystem::is_directory(Chemin, Code))
        return Echec(TGenreEchec::Illisible, TOperation::LectureGestes, EISDIR, Chemin);
    std::ifstream Flux(Chemin, std::ios::binary);
    if (!Flux)
        return Echec(TGenreEchec::Illisible, TOperation::LectureGestes, errno, Chemin);
    Texte.assign(std::istreambuf_iterator<char>(Flux), std::istreambuf_iterator<char>());
    if (Flux.bad())
        return Echec(TGenreEchec::ErreurLecture, TOperation::LectureGestes, 0, Chemin);
    return {};
}

// Why a gesture file could not be read, in the command's words.
std::string RaisonLecture(const TEchec& Lecture) {
    if (Lecture.Erreur == EISDIR)
        return "c'est un dossier";
    if (Lecture.Genre == TGenreEchec::ErreurLecture)
        return "erreur de lecture";
    return std::strerror(Lecture.Erreur);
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
        std::string Texte;
        if (const TEchec Lecture = LireTout(Chemin, Texte); !Lecture) {
            Signaler("apprendre : impossible de lire « " + Citer(Chemin) +
                     " » : " + RaisonLecture(Lecture));
            return 2;
        }
        std::vector<TEchec> Erreurs;
        std::vector<TGeste> Lus = LireGestes(Texte, Erreurs);
        for (const TEchec& e : Erreurs)
            Signaler(Citer(Chemin) + ":" + std::to_string(e.Ligne) + ": " + MessageEchec(e));
        Fautes = Fautes || !Erreurs.empty();
        for (TGeste& g : Lus) {
            Gestes.push_back(std::move(g));
            Sources.push_back(Chemin);
        }
    }
    return Fautes ? 1 : 0;
}

// What the command line of apprendre asks for.
struct TDemande {
    TOptionsApprentissage Options;
    bool Rapport = false;
    std::vector<std::string> CheminsModeles, CheminsPersonnels;
};

// One option into `Demande`; false when it is unknown or malformed.
bool LireOption(std::string_view Option, TDemande& Demande) {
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
    const TOptionLue Lue = LireOptionLongue(Option, Longues);
    if (Lue.Etat != TOptionLue::TEtat::Reconnue)
        return false;
    TOptionsApprentissage& Options = Demande.Options;
    switch (Lue.Index) {
    case OptionRapport:
        Demande.Rapport = true;
        return true;
    case OptionGraine:
        return LireNombre(Lue.Valeur, Options.Graine);
    case OptionVariantes:
        return LireNombre(Lue.Valeur, Options.Variantes);
    case OptionEchantillons:
        Demande.CheminsPersonnels.emplace_back(Lue.Valeur);
        return !Lue.Valeur.empty();
    case OptionPriorite:
        return LireNombre(Lue.Valeur, Options.PrioritePersonnelle) &&
               Options.PrioritePersonnelle >= 1.0;
    default:
        return LireNombre(Lue.Valeur, Options.PartPrioritaire) && Options.PartPrioritaire >= 0.0 &&
               Options.PartPrioritaire <= 1.0;
    }
}

// What training says of the samples, on standard error: clicks that teach
// nothing, samples whose chain another value won, the template values that
// give way. `Sources` holds the file of each sample, templates first.
void SignalerApprentissage(const TDicoAppris& Dico, std::span<const TGeste> Modeles,
                           std::span<const TGeste> Personnels,
                           const std::vector<std::string>& Sources) {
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
}

} // namespace

int CommandeApprendre(TArguments Arguments) {
    const TArgumentsAnalyses Analyse = AnalyserArguments(Arguments);
    TDemande Demande;
    for (const std::string_view Option : Analyse.Options)
        if (!LireOption(Option, Demande))
            return ErreurUsage("apprendre : option inconnue ou mal formée « " + Citer(Option) +
                               " »");
    for (const std::string_view Operande : Analyse.Operandes)
        Demande.CheminsModeles.emplace_back(Operande);
    if (Demande.CheminsModeles.empty() && Demande.CheminsPersonnels.empty())
        return ErreurUsage("apprendre : il faut au moins un FICHIER de gestes");

    std::vector<TGeste> Modeles, Personnels;
    std::vector<std::string> Sources; // the file of each sample, templates first
    const int StatutModeles = LireFichiers(Demande.CheminsModeles, Modeles, Sources);
    if (StatutModeles == 2)
        return 2;
    const int StatutPersonnels = LireFichiers(Demande.CheminsPersonnels, Personnels, Sources);
    if (StatutPersonnels == 2)
        return 2;
    if (StatutModeles != 0 || StatutPersonnels != 0)
        return 1;
    if (Modeles.empty() && Personnels.empty()) {
        Signaler("apprendre : aucun geste dans les fichiers donnés");
        return 1;
    }

    const TDicoAppris Dico = Apprendre(Modeles, Personnels, Demande.Options);
    SignalerApprentissage(Dico, Modeles, Personnels, Sources);
    if (Demande.Rapport)
        ImprimerBilan(Dico);
    Ecrire(TexteDico(Dico.Entrees));
    return TerminerSortie(0);
}

} // namespace quilby::outils
