// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The gesture chart as an SVG picture.
#include "Planche.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace quilby::apprentissage {

namespace {

// Builds the chart as one SVG string. MettreEnPlanche places the group titles and cells,
// DessinerGeste gives the path, arrows and labels of a stroke, and the helpers here turn these
// into elements. DessinerPlanche writes the cells first and gathers the notes on the way, then
// sets the notes below them. The header comes last because it needs the final height, and the
// finished body is appended after it.
constexpr int Marge = 20; // as MettreEnPlanche
// Where the layout starts below the heading. The four heading lines have their baselines at 30,
// 50, 66 and 82, so another line there needs a larger value.
constexpr int HautTitre = 100;
constexpr int HauteurNote = 18;
const char* const CouleurTrait = "#006e6e"; // the window's own colour
const char* const CouleurDepart = "#d9480f";

// Rounds to one decimal and drops a zero decimal: 12.0 gives "12", 3.14 gives "3.1". A small
// negative such as -0.04 prints as "-0.0", is cut to "-0" and ends as "0". The suffix test and SVG
// both need a point as the decimal sign, hence a numeric locale that uses one.
std::string Nombre(double Valeur) {
    char Texte[32];
    std::snprintf(Texte, sizeof Texte, "%.1f", Valeur);
    std::string Resultat = Texte;
    if (Resultat.ends_with(".0"))
        Resultat.resize(Resultat.size() - 2);
    return Resultat == "-0" ? "0" : Resultat;
}

// Text as XML, control bytes shown as \xHH; with `Latin1`, bytes from 160 up
// are Latin-1 characters, written in UTF-8 (else the text is UTF-8 already).
std::string EchapperXml(std::string_view Texte, bool Latin1 = false) {
    std::string Resultat;
    for (const char C : Texte) {
        // Where char is signed, a byte such as 0xE9 is negative and would pass for a control byte
        // in the tests below.
        const auto Octet = static_cast<unsigned char>(C);
        switch (C) {
        case '&':
            Resultat += "&amp;";
            break;
        case '<':
            Resultat += "&lt;";
            break;
        case '>':
            Resultat += "&gt;";
            break;
        case '"':
            Resultat += "&quot;";
            break;
        default:
            // Bytes 128 to 159 are control codes in Latin-1 only; in UTF-8 text they are parts of
            // longer characters and must go through unchanged.
            if (Octet < 32 || Octet == 127 || (Latin1 && Octet >= 128 && Octet < 160)) {
                char Code[8];
                std::snprintf(Code, sizeof Code, "\\x%02x", Octet);
                Resultat += Code;
            } else if (Latin1 && Octet >= 160) {
                // Two-byte UTF-8: the top two bits go in the first byte, the low six in the
                // second, so 0xE9 becomes 0xC3 0xA9.
                Resultat += static_cast<char>(0xC0 | (Octet >> 6));
                Resultat += static_cast<char>(0x80 | (Octet & 0x3F));
            } else {
                Resultat += C;
            }
        }
    }
    return Resultat;
}

// What the chart calls a value, as XML.
std::string NomValeur(const std::string& Valeur) {
    return EchapperXml(NomValeurPlanche(Valeur));
}

std::string Point(TPointPlanche P) {
    return Nombre(P.X) + "," + Nombre(P.Y);
}

// Cuts the fraction instead of rounding: 12.9 gives "12".
std::string Entier(double Valeur) {
    return std::to_string(static_cast<int>(Valeur));
}

// Later elements paint over earlier ones, so the order is pad, stroke, arrows, then the dot.
// Marque goes in unescaped and must already be valid XML; Place.Geste must point to a stroke.
std::string Case(const TCasePlanche& Place, const std::string& Marque) {
    std::string Svg = "<g>\n";
    Svg += "<rect x=\"" + Entier(Place.Pave.X) + "\" y=\"" + Entier(Place.Pave.Y) + "\" width=\"" +
           std::to_string(LargeurPavePlanche) + "\" height=\"" +
           std::to_string(HauteurPavePlanche) +
           "\" rx=\"6\" fill=\"#f6f3ea\" stroke=\"#b8b2a2\"/>\n";

    const TDessinGeste Dessin = DessinerGeste(*Place.Geste, Place.Pave);
    // A path of fewer than two points has no line to show: its cell keeps only the pad, the dot
    // and the two labels.
    if (Dessin.Chemin.size() > 1) {
        Svg += "<polyline fill=\"none\" stroke=\"";
        Svg += CouleurTrait;
        Svg += "\" stroke-width=\"3\" stroke-linecap=\"round\" stroke-linejoin=\"round\" points=\"";
        for (std::size_t i = 0; i < Dessin.Chemin.size(); ++i) {
            if (i > 0)
                Svg += ' ';
            Svg += Point(Dessin.Chemin[i]);
        }
        Svg += "\"/>\n";
        for (const TFlechePlanche& f : Dessin.Fleches)
            Svg += "<path d=\"M" + Point(f.Pointe) + " L" + Point(f.Base1) + " L" + Point(f.Base2) +
                   " Z\" fill=\"" + CouleurTrait + "\"/>\n";
    }
    Svg += "<circle cx=\"" + Nombre(Dessin.Depart.X) + "\" cy=\"" + Nombre(Dessin.Depart.Y) +
           "\" r=\"5\" fill=\"" + CouleurDepart + "\"/>\n";
    Svg += "<text x=\"" + Entier(Place.Nom.X) + "\" y=\"" + Entier(Place.Nom.Y) +
           "\" text-anchor=\"middle\" font-family=\"sans-serif\" font-size=\"18\" "
           "fill=\"#222\">" +
           EchapperXml(Dessin.Nom) + Marque + "</text>\n";
    Svg += "<text x=\"" + Entier(Place.Chaine.X) + "\" y=\"" + Entier(Place.Chaine.Y) +
           "\" text-anchor=\"middle\" font-family=\"monospace\" font-size=\"11\" "
           "fill=\"#777\">" +
           EchapperXml(Dessin.Chaine) + "</text>\n";
    Svg += "</g>\n";
    return Svg;
}

// Contenu is inserted as it stands, so callers escape it first. Y is the text's baseline, not its
// top.
std::string Texte(int X, int Y, int Taille, const char* Couleur, const std::string& Contenu) {
    return "<text x=\"" + std::to_string(X) + "\" y=\"" + std::to_string(Y) +
           "\" font-family=\"sans-serif\" font-size=\"" + std::to_string(Taille) + "\" fill=\"" +
           Couleur + "\">" + Contenu + "</text>\n";
}

} // namespace

std::string DessinerPlanche(std::span<const TGeste> Gestes,
                            const std::map<std::size_t, std::string>& Notes) {
    const TMiseEnPlanche Mise = MettreEnPlanche(Gestes, HautTitre);
    std::string Corps;
    std::vector<std::pair<std::string, std::string>> Renvois; // mark and name, note
    for (const TGroupeMisEnPlanche& Groupe : Mise.Groupes) {
        Corps += Texte(static_cast<int>(Groupe.Titre.X), static_cast<int>(Groupe.Titre.Y), 16,
                       "#222", NomGroupePlanche(Groupe.Groupe));
        for (const TCasePlanche& Place : Groupe.Cases) {
            std::string Marque;
            if (const auto It = Notes.find(Place.Geste->Ligne); It != Notes.end()) {
                // Marks are numbered in drawing order, group by group, which can differ from the
                // order of lines in the file. The first noted stroke gets " (1)"; its leading
                // space is dropped for the list of notes.
                Marque = " (" + std::to_string(Renvois.size() + 1) + ")";
                Renvois.emplace_back(
                    Marque.substr(1) + " " + NomValeur(Place.Geste->Valeur) + " : ", It->second);
            }
            Corps += Case(Place, Marque);
        }
    }
    int Y = Mise.Bas;
    for (const auto& [Tete, Note] : Renvois) {
        std::string Ligne = Tete;
        // One text element per line of the note. For "ab\ncd", Fin is 2, then npos, which ends the
        // loop after the last piece is written. An empty note still gets one line, with its mark
        // and name.
        for (std::size_t Debut = 0, Fin = 0; Fin != std::string::npos; Debut = Fin + 1) {
            Fin = Note.find('\n', Debut);
            // Only the note is escaped here, since the head went through NomValeur already.
            // Splitting first keeps the newline from showing as \x0a.
            Ligne += EchapperXml(Note.substr(Debut, Fin - Debut), true);
            Corps += Texte(Marge, Y + 12, 12, "#555", Ligne);
            Y += HauteurNote;
            // Following lines of the same note carry no mark or name.
            Ligne.clear();
        }
    }
    const int Largeur = Mise.Largeur;
    // Y has moved down by HauteurNote for each note line, so a two-line note makes the picture 36
    // taller.
    const int Hauteur = Y + Marge;
    std::string Svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      std::to_string(Largeur) + "\" height=\"" + std::to_string(Hauteur) +
                      "\" viewBox=\"0 0 " + std::to_string(Largeur) + " " +
                      std::to_string(Hauteur) + "\">\n";
    // Painted before everything else, as it would cover whatever came earlier.
    Svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    Svg += Texte(Marge, 30, 20, "#222", "Les gestes de Quilby");
    Svg += Texte(Marge, 50, 12, "#555",
                 "Un seul trait, bouton gauche enfoncé : le point marque l'appui, les flèches le "
                 "sens.");
    Svg += Texte(Marge, 66, 12, "#555",
                 "Un trait qui revient sur ses pas est dessiné un peu à côté de l'aller.");
    Svg += Texte(Marge, 82, 12, "#555",
                 "Pavé de gauche : majuscules ; pavé de droite : minuscules. Sous chaque geste, "
                 "sa chaîne de directions.");
    Svg += Corps;
    Svg += "</svg>\n";
    return Svg;
}

} // namespace quilby::apprentissage
