// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Gestes.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

namespace quilby::apprentissage {

namespace {

// Turns the text of gesture files into strokes and back, and names values for display. LireGestes
// cuts the text into lines and hands each useful one to LireLigneGeste, which decodes the value,
// checks it with ProblemeValeur, then reads the points; a line that fails adds to the error list
// and reading goes on. EcrireGeste does the reverse through EcrireValeur. LireListeValeurs shares
// the value decoding of LireValeur, and CoderPoints replays a stroke's points through TTrait to
// get its chain.
bool EstBlanche(std::string_view Ligne) {
    return Ligne.find_first_not_of(" \t") == std::string_view::npos;
}

// One "X,Y" pair of 32-bit integers, nothing else.
bool LirePoint(std::string_view Mot, TPointPixel& Point) {
    const std::size_t Virgule = Mot.find(',');
    if (Virgule == std::string_view::npos)
        return false;
    auto Entier = [](std::string_view Texte, std::int32_t& Valeur) {
        if (Texte.empty())
            return false;
        const char* Fin = Texte.data() + Texte.size();
        const auto [Ptr, Code] = std::from_chars(Texte.data(), Fin, Valeur);
        // The number must fill the whole text: in "1,2,3" the second half is "2,3", where
        // from_chars stops at the comma, so the point is refused. A number beyond 32 bits is
        // refused through Code.
        return Code == std::errc() && Ptr == Fin;
    };
    return Entier(Mot.substr(0, Virgule), Point.X) && Entier(Mot.substr(Virgule + 1), Point.Y);
}

} // namespace

std::string EcrireValeur(std::string_view Valeur) {
    // A leading '#' would turn the line into a remark, and a tab would end the field early. The
    // value "a", tab, "b" becomes "=610962".
    if (!Valeur.starts_with('#') && Valeur.find('\t') == std::string_view::npos)
        return std::string(Valeur);
    static constexpr char Chiffres[] = "0123456789ABCDEF";
    std::string Champ = "=";
    for (const char C : Valeur) {
        // Where char is signed, a byte from 0x80 up would be negative and index before the start
        // of Chiffres.
        const auto Octet = static_cast<unsigned char>(C);
        Champ += Chiffres[Octet >> 4];
        Champ += Chiffres[Octet & 0xF];
    }
    return Champ;
}

bool LireValeur(std::string_view Champ, std::string& Valeur) {
    if (!Champ.starts_with('=')) {
        Valeur = Champ;
        return true;
    }
    Champ.remove_prefix(1);
    // The even count also keeps Champ[I + 1] within the field below. A lone '=' passes and gives
    // an empty value.
    if (Champ.size() % 2 != 0)
        return false;
    Valeur.clear();
    for (std::size_t I = 0; I < Champ.size(); I += 2) {
        const int Haut = ValeurHexa(Champ[I]);
        const int Bas = ValeurHexa(Champ[I + 1]);
        if (Haut < 0 || Bas < 0)
            return false;
        // "=2C" gives 2 * 16 + 12 = 44, the comma.
        Valeur += static_cast<char>(Haut * 16 + Bas);
    }
    return true;
}

// LireLigneGeste calls this on the decoded value, so the hexadecimal form is no way around it:
// "=3D" decodes to '=' and is refused. A single byte stands for itself and needs no conversion;
// from two bytes up the value must convert to an integer.
TCause ProblemeValeur(std::string_view Valeur) {
    for (const char C : Valeur) {
        if (C == '=')
            return TCause::ValeurAvecEgal;
        if (C == '\r' || C == '\n' || C == '\x1a')
            return TCause::ValeurAvecControle;
    }
    if (Valeur.size() >= 2) {
        try {
            ConvertirEntier(Valeur);
        } catch (const EConvertError&) {
            return TCause::ValeurNonEntiere;
        }
    }
    return TCause::Aucune;
}

namespace {

// A malformed line of a gesture file.
TEchec LigneMalFormee(std::size_t Numero, TCause Cause, std::string Detail = {}) {
    TEchec Resultat =
        Echec(TGenreEchec::MalForme, TOperation::LectureGestes, Cause, std::move(Detail));
    Resultat.Ligne = Numero;
    return Resultat;
}

// The points of a line, after its tab, into `Points`; on one that does not
// read, that one.
std::optional<std::string_view> LirePoints(std::string_view Reste,
                                           std::vector<TPointPixel>& Points) {
    for (;;) {
        const std::size_t Debut = Reste.find_first_not_of(" \t");
        if (Debut == std::string_view::npos)
            return std::nullopt;
        Reste.remove_prefix(Debut);
        // Without a further blank, find_first_of gives npos, and the minimum makes the last point
        // run to the end of the line.
        const std::size_t Longueur = std::min(Reste.find_first_of(" \t"), Reste.size());
        const std::string_view Mot = Reste.substr(0, Longueur);
        Reste.remove_prefix(Longueur);
        TPointPixel Point;
        // The view returned points into the caller's line, so it must be copied before that text
        // goes away; LireLigneGeste copies it into the failure's detail.
        if (!LirePoint(Mot, Point))
            return Mot;
        Points.push_back(Point);
    }
}

// One line that is neither blank nor a remark, numbered `Numero`, into `Geste`.
TEchec LireLigneGeste(std::string_view Ligne, std::size_t Numero, TGeste& Geste) {
    // The first tab ends the value. Later tabs merely separate points, as spaces do.
    const std::size_t Tab = Ligne.find('\t');
    if (Tab == std::string_view::npos)
        return LigneMalFormee(Numero, TCause::SansTabulation);
    Geste.Ligne = Numero;
    if (!LireValeur(Ligne.substr(0, Tab), Geste.Valeur))
        return LigneMalFormee(Numero, TCause::ValeurIllisible);
    if (const TCause Probleme = ProblemeValeur(Geste.Valeur); Probleme != TCause::Aucune)
        return LigneMalFormee(Numero, Probleme);
    if (const auto Faux = LirePoints(Ligne.substr(Tab + 1), Geste.Points))
        return LigneMalFormee(Numero, TCause::PointIllisible, std::string(*Faux));
    if (Geste.Points.empty())
        return LigneMalFormee(Numero, TCause::AucunPoint);
    return {};
}

} // namespace

std::vector<TGeste> LireGestes(std::string_view Texte, std::vector<TEchec>& Erreurs) {
    std::vector<TGeste> Gestes;
    std::size_t Numero = 0;
    while (!Texte.empty()) {
        ++Numero;
        std::size_t Fin = Texte.find('\n');
        std::string_view Ligne = Texte.substr(0, Fin);
        // A last line without LF is still read: Fin is then npos, Ligne takes all that remains and
        // the text becomes empty, which ends the loop.
        Texte.remove_prefix(Fin == std::string_view::npos ? Texte.size() : Fin + 1);
        if (!Ligne.empty() && Ligne.back() == '\r')
            Ligne.remove_suffix(1);
        // The blank test comes first because front() needs a non-empty line. Skipped lines have
        // already been counted, so Numero matches the line in the file.
        if (EstBlanche(Ligne) || Ligne.front() == '#')
            continue;
        TGeste Geste;
        // A TEchec tests true on success. On failure the partly filled Geste is dropped with its
        // points.
        if (TEchec Lecture = LireLigneGeste(Ligne, Numero, Geste); !Lecture)
            Erreurs.push_back(std::move(Lecture));
        else
            Gestes.push_back(std::move(Geste));
    }
    return Gestes;
}

// Reads back as the same stroke only if the value passes ProblemeValeur and there is at least one
// point; a plain value holding an LF, for instance, would split the line.
std::string EcrireGeste(const TGeste& Geste) {
    std::string Ligne = EcrireValeur(Geste.Valeur);
    Ligne += '\t';
    bool Premier = true;
    for (const TPointPixel& Point : Geste.Points) {
        if (!Premier)
            Ligne += ' ';
        Premier = false;
        Ligne += std::to_string(Point.X);
        Ligne += ',';
        Ligne += std::to_string(Point.Y);
    }
    Ligne += '\n';
    return Ligne;
}

std::string CoderPoints(std::span<const TPointPixel> Points) {
    // Both front() and subspan(1) below need at least one point.
    if (Points.empty())
        return {};
    TAngles Angles;
    RemplirAngles(Angles);
    TTrait Trait(Points.front());
    for (const TPointPixel& Point : Points.subspan(1))
        Trait.Ajouter(Point, Angles);
    return Trait.Trace();
}

std::optional<std::string> NomTouche(std::string_view Valeur) {
    // A single byte is a character, not a key: "8" is the digit, while "08" names the key.
    if (Valeur.size() < 2)
        return std::nullopt;
    std::int32_t Code = 0;
    try {
        Code = ConvertirEntier(Valeur);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
    switch (Code) {
    case 8:
        return "effacer";
    case 13:
        return "entrée";
    case 99:
        return "quitter";
    default:
        return "touche " + std::string(Valeur);
    }
}

TEchec LireListeValeurs(std::string_view Liste, std::vector<std::string>& Valeurs) {
    using enum TCause;
    Valeurs.clear();
    while (!Liste.empty()) {
        const std::size_t Virgule = std::min(Liste.find(','), Liste.size());
        const std::string_view Champ = Liste.substr(0, Virgule);
        // On the last field Virgule equals the size, and removing one byte more than the view
        // holds would be undefined; the minimum prevents it. "a,,=2C" gives "a", an empty field
        // that is skipped, then the comma.
        Liste.remove_prefix(std::min(Virgule + 1, Liste.size()));
        if (Champ.empty()) {
            continue;
        }
        std::string Valeur;
        if (!LireValeur(Champ, Valeur)) {
            // Fields already read are dropped too, so a caller never sees part of a list.
            Valeurs.clear();
            return Echec(TGenreEchec::MalForme, TOperation::LectureListeValeurs, ValeurIllisible,
                         std::string(Champ));
        }
        Valeurs.push_back(std::move(Valeur));
    }
    // Reached by an empty list and also by one made only of commas.
    if (Valeurs.empty()) {
        return Echec(TGenreEchec::MalForme, TOperation::LectureListeValeurs, ListeVide);
    }
    return {};
}

std::string NomValeurLisible(std::string_view Valeur) {
    // Tested first, since a space shown as itself would be invisible.
    if (Valeur == " ")
        return "espace";
    if (std::optional<std::string> Touche = NomTouche(Valeur))
        return std::move(*Touche);
    std::string Nom;
    for (const char C : Valeur) {
        const auto Octet = static_cast<unsigned char>(C);
        if (Octet < 0x80) {
            Nom += C;
        } else {
            // Latin-1 codes equal the Unicode ones, so two UTF-8 bytes are enough: 0xE9 gives 0xC0
            // | 3 = 0xC3, then 0x80 | 0x29 = 0xA9, which is "é".
            Nom += static_cast<char>(0xC0 | (Octet >> 6));
            Nom += static_cast<char>(0x80 | (Octet & 0x3F));
        }
    }
    return Nom;
}

} // namespace quilby::apprentissage
