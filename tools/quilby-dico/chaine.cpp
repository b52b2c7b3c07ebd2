// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// chaine: replays pointer positions through the pads' coding step.
#include "commandes.h"
#include "commun.h"

#include "UGestionOCR.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <unistd.h>

namespace quilby::outils {

namespace {

// A point line is short; the limit keeps a stray binary file from filling memory.
constexpr std::size_t LongueurMaxLigne = 4096;

bool EstBlanc(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

enum class TLecturePoint { Vide, Point, Invalide, HorsLimites };

// One integer with an optional sign at `Texte[i]`; advances `i` past it.
TLecturePoint LireEntier(std::string_view Texte, std::size_t& i, std::int32_t& Valeur) {
    // from_chars takes '-' but not '+'.
    const bool Plus = i < Texte.size() && Texte[i] == '+';
    const std::size_t Debut = i + (Plus ? 1 : 0);
    if (Plus && Debut < Texte.size() && Texte[Debut] == '-')
        return TLecturePoint::Invalide;
    const auto [Suite, Erreur] =
        std::from_chars(Texte.data() + Debut, Texte.data() + Texte.size(), Valeur);
    if (Erreur == std::errc::result_out_of_range)
        return TLecturePoint::HorsLimites;
    if (Erreur != std::errc{})
        return TLecturePoint::Invalide;
    i = static_cast<std::size_t>(Suite - Texte.data());
    return TLecturePoint::Point;
}

// "X Y" with blanks around and between; Vide for a blank line.
TLecturePoint LirePoint(std::string_view Texte, TPointPixel& Point) {
    std::size_t i = 0;
    const auto SauterBlancs = [&] {
        while (i < Texte.size() && EstBlanc(Texte[i]))
            ++i;
    };
    SauterBlancs();
    if (i == Texte.size())
        return TLecturePoint::Vide;
    for (std::int32_t* Coordonnee : {&Point.X, &Point.Y}) {
        if (Coordonnee == &Point.Y) {
            const std::size_t AvantBlancs = i;
            SauterBlancs();
            if (i == AvantBlancs)
                return TLecturePoint::Invalide; // the two numbers must be apart
        }
        const TLecturePoint Lecture = LireEntier(Texte, i, *Coordonnee);
        if (Lecture != TLecturePoint::Point)
            return Lecture;
    }
    SauterBlancs();
    return i == Texte.size() ? TLecturePoint::Point : TLecturePoint::Invalide;
}

} // namespace

int CommandeChaine(TArguments Arguments) {
    const TArgumentsAnalyses Analyse = AnalyserArguments(Arguments);
    if (!Analyse.Options.empty())
        return ErreurUsage("chaine : option inconnue « " + Citer(Analyse.Options.front()) + " »");
    if (!Analyse.Operandes.empty())
        return ErreurUsage("chaine : aucun argument attendu (les points se lisent sur l'entrée "
                           "standard)");

    TAngles Angles{};
    RemplirAngles(Angles);
    std::optional<TTrait> Trait; // from the press on

    TLecteurLignes Lecteur(STDIN_FILENO, LongueurMaxLigne);
    std::string Ligne;
    std::uint64_t Numero = 0;
    while (Lecteur.Suivante(Ligne)) {
        ++Numero;
        TPointPixel Point;
        switch (LirePoint(Ligne, Point)) {
        case TLecturePoint::Vide:
            continue;
        case TLecturePoint::Invalide:
            Signaler("chaine : ligne " + std::to_string(Numero) + " : « " + Citer(Ligne) +
                     " » n'est pas une paire d'entiers « X Y »");
            return 2;
        case TLecturePoint::HorsLimites:
            Signaler("chaine : ligne " + std::to_string(Numero) + " : « " + Citer(Ligne) +
                     " » : entier hors des limites de 32 bits (-2147483648 à 2147483647)");
            return 2;
        case TLecturePoint::Point:
            break;
        }
        if (Trait)
            Trait->Ajouter(Point, Angles);
        else
            Trait.emplace(Point); // the press sets the pen and codes nothing
    }
    if (!Lecteur.Erreur().empty()) {
        Signaler("chaine : ligne " + std::to_string(Numero + 1) + " : " + Lecteur.Erreur());
        return 2;
    }
    Ecrire((Trait ? Trait->Trace() : std::string()) + '\n');
    return TerminerSortie(0);
}

} // namespace quilby::outils
