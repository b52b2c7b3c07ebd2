// The gesture chart as an SVG picture.
#include "Planche.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace quilby::apprentissage {

namespace {

constexpr int Colonnes = 6;
constexpr int LargeurPave = 108;
constexpr int HauteurPave = 100;
constexpr int LargeurCase = 136;
constexpr int HauteurCase = 168;
constexpr int Marge = 20;
constexpr int HautTitre = 84;
const char* const CouleurTrait = "#006e6e"; // the window's own colour
const char* const CouleurDepart = "#d9480f";

struct TPoint {
    double X = 0.0;
    double Y = 0.0;
};

std::string Nombre(double Valeur) {
    char Texte[32];
    std::snprintf(Texte, sizeof Texte, "%.1f", Valeur);
    std::string Resultat = Texte;
    if (Resultat.ends_with(".0"))
        Resultat.resize(Resultat.size() - 2);
    return Resultat == "-0" ? "0" : Resultat;
}

std::string EchapperXml(std::string_view Texte) {
    std::string Resultat;
    for (const char C : Texte) {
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
            if (Octet < 32 || Octet == 127) {
                char Code[8];
                std::snprintf(Code, sizeof Code, "\\x%02x", Octet);
                Resultat += Code;
            } else {
                Resultat += C;
            }
        }
    }
    return Resultat;
}

// What the chart calls a value: the key's name for a key code.
std::string NomValeur(const std::string& Valeur) {
    if (Valeur == " ")
        return "espace";
    if (Valeur.size() == 1 && Valeur[0] >= 'a' && Valeur[0] <= 'z')
        return std::string(1, static_cast<char>(Valeur[0] - 'a' + 'A')) + " " + Valeur;
    return NomTouche(Valeur).value_or(Valeur);
}

// The point at path length `s` and the unit direction of travel there.
void PointEtDirection(const std::vector<TPoint>& Chemin, double s, TPoint& Point, TPoint& Sens) {
    for (std::size_t i = 1; i < Chemin.size(); ++i) {
        const double dx = Chemin[i].X - Chemin[i - 1].X, dy = Chemin[i].Y - Chemin[i - 1].Y;
        const double Longueur = std::sqrt(dx * dx + dy * dy);
        if (Longueur == 0.0)
            continue;
        if (s <= Longueur || i + 1 == Chemin.size()) {
            const double t = std::min(s / Longueur, 1.0);
            Point = {Chemin[i - 1].X + t * dx, Chemin[i - 1].Y + t * dy};
            Sens = {dx / Longueur, dy / Longueur};
            return;
        }
        s -= Longueur;
    }
}

double LongueurChemin(const std::vector<TPoint>& Chemin) {
    double Total = 0.0;
    for (std::size_t i = 1; i < Chemin.size(); ++i)
        Total += std::sqrt((Chemin[i].X - Chemin[i - 1].X) * (Chemin[i].X - Chemin[i - 1].X) +
                           (Chemin[i].Y - Chemin[i - 1].Y) * (Chemin[i].Y - Chemin[i - 1].Y));
    return Total;
}

// A filled arrowhead whose tip is at `Pointe`, pointing along `Sens`.
std::string Fleche(TPoint Pointe, TPoint Sens, double Taille) {
    const TPoint Normale{-Sens.Y, Sens.X};
    const TPoint Base{Pointe.X - Taille * Sens.X, Pointe.Y - Taille * Sens.Y};
    const double Demi = Taille * 0.55;
    return "<path d=\"M" + Nombre(Pointe.X) + "," + Nombre(Pointe.Y) + " L" +
           Nombre(Base.X + Demi * Normale.X) + "," + Nombre(Base.Y + Demi * Normale.Y) + " L" +
           Nombre(Base.X - Demi * Normale.X) + "," + Nombre(Base.Y - Demi * Normale.Y) +
           " Z\" fill=\"" + CouleurTrait + "\"/>\n";
}

std::string Case(const TGeste& Geste, int Colonne, int Rangee) {
    const int X0 = Marge + Colonne * LargeurCase + (LargeurCase - LargeurPave) / 2;
    const int Y0 = HautTitre + Rangee * HauteurCase;
    std::string Svg = "<g>\n";
    Svg += "<rect x=\"" + std::to_string(X0) + "\" y=\"" + std::to_string(Y0) + "\" width=\"" +
           std::to_string(LargeurPave) + "\" height=\"" + std::to_string(HauteurPave) +
           "\" rx=\"6\" fill=\"#f6f3ea\" stroke=\"#b8b2a2\"/>\n";

    std::vector<TPoint> Chemin;
    for (const TPointPixel& P : Geste.Points)
        Chemin.push_back({static_cast<double>(X0 + P.X), static_cast<double>(Y0 + P.Y)});
    if (Chemin.size() > 1) {
        Svg += "<polyline fill=\"none\" stroke=\"";
        Svg += CouleurTrait;
        Svg += "\" stroke-width=\"3\" stroke-linecap=\"round\" stroke-linejoin=\"round\" points=\"";
        for (std::size_t i = 0; i < Chemin.size(); ++i) {
            if (i > 0)
                Svg += ' ';
            Svg += Nombre(Chemin[i].X);
            Svg += ',';
            Svg += Nombre(Chemin[i].Y);
        }
        Svg += "\"/>\n";
        const double Total = LongueurChemin(Chemin);
        TPoint Point, Sens;
        if (Total > 0.0) {
            // One arrow halfway on long strokes, one at the end of every stroke.
            if (Total > 120.0) {
                PointEtDirection(Chemin, Total / 2.0, Point, Sens);
                Svg += Fleche({Point.X + 5.0 * Sens.X, Point.Y + 5.0 * Sens.Y}, Sens, 9.0);
            }
            PointEtDirection(Chemin, Total, Point, Sens);
            Svg += Fleche({Point.X + 4.0 * Sens.X, Point.Y + 4.0 * Sens.Y}, Sens, 11.0);
        }
    }
    Svg += "<circle cx=\"" + Nombre(Chemin.front().X) + "\" cy=\"" + Nombre(Chemin.front().Y) +
           "\" r=\"5\" fill=\"" + CouleurDepart + "\"/>\n";

    const int Milieu = Marge + Colonne * LargeurCase + LargeurCase / 2;
    Svg += "<text x=\"" + std::to_string(Milieu) + "\" y=\"" +
           std::to_string(Y0 + HauteurPave + 26) +
           "\" text-anchor=\"middle\" font-family=\"sans-serif\" font-size=\"18\" "
           "fill=\"#222\">" +
           EchapperXml(NomValeur(Geste.Valeur)) + "</text>\n";
    Svg += "<text x=\"" + std::to_string(Milieu) + "\" y=\"" +
           std::to_string(Y0 + HauteurPave + 44) +
           "\" text-anchor=\"middle\" font-family=\"monospace\" font-size=\"11\" "
           "fill=\"#777\">" +
           EchapperXml(CoderPoints(Geste.Points)) + "</text>\n";
    Svg += "</g>\n";
    return Svg;
}

} // namespace

std::string DessinerPlanche(std::span<const TGeste> Gestes) {
    const int Rangees = static_cast<int>((Gestes.size() + Colonnes - 1) / Colonnes);
    const int Largeur = 2 * Marge + Colonnes * LargeurCase;
    const int Hauteur = HautTitre + Rangees * HauteurCase + Marge;
    std::string Svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      std::to_string(Largeur) + "\" height=\"" + std::to_string(Hauteur) +
                      "\" viewBox=\"0 0 " + std::to_string(Largeur) + " " +
                      std::to_string(Hauteur) + "\">\n";
    Svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    Svg += "<text x=\"" + std::to_string(Marge) +
           "\" y=\"30\" font-family=\"sans-serif\" font-size=\"20\" fill=\"#222\">"
           "Les gestes de Quilby</text>\n";
    Svg += "<text x=\"" + std::to_string(Marge) +
           "\" y=\"50\" font-family=\"sans-serif\" font-size=\"12\" fill=\"#555\">"
           "Un seul trait, bouton gauche enfoncé : le point marque l'appui, les flèches le "
           "sens.</text>\n";
    Svg += "<text x=\"" + std::to_string(Marge) +
           "\" y=\"66\" font-family=\"sans-serif\" font-size=\"12\" fill=\"#555\">"
           "Pavé de gauche : majuscules ; pavé de droite : minuscules. Sous chaque geste, "
           "sa chaîne de directions.</text>\n";
    for (std::size_t i = 0; i < Gestes.size(); ++i)
        Svg += Case(Gestes[i], static_cast<int>(i % Colonnes), static_cast<int>(i / Colonnes));
    Svg += "</svg>\n";
    return Svg;
}

} // namespace quilby::apprentissage
