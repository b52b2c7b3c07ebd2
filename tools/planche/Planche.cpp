// The gesture chart as an SVG picture.
#include "Planche.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace quilby::apprentissage {

namespace {

constexpr int Colonnes = 6;
constexpr int LargeurPave = 108;
constexpr int HauteurPave = 100;
constexpr int LargeurCase = 136;
constexpr int HauteurCase = 168;
constexpr int Marge = 20;
constexpr int HautTitre = 100;
constexpr int HauteurGroupe = 30; // a group's heading, above its cells
constexpr int HauteurNote = 18;
constexpr double Ecart = 6.0;               // a retraced part is drawn this far aside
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

// Text as XML, control bytes shown as \xHH; with `Latin1`, bytes from 160 up
// are Latin-1 characters, written in UTF-8 (else the text is UTF-8 already).
std::string EchapperXml(std::string_view Texte, bool Latin1) {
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
            if (Octet < 32 || Octet == 127 || (Latin1 && Octet >= 128 && Octet < 160)) {
                char Code[8];
                std::snprintf(Code, sizeof Code, "\\x%02x", Octet);
                Resultat += Code;
            } else if (Latin1 && Octet >= 160) {
                Resultat += static_cast<char>(0xC0 | (Octet >> 6));
                Resultat += static_cast<char>(0x80 | (Octet & 0x3F));
            } else {
                Resultat += C;
            }
        }
    }
    return Resultat;
}

enum class TGroupe { Lettres, Chiffres, Signes, Touches };

const char* const NomsGroupes[] = {"Lettres", "Chiffres", "Ponctuation et signes",
                                   "Espace et touches"};

TGroupe GroupeDe(const std::string& Valeur) {
    if (Valeur == " " || Valeur.size() >= 2)
        return TGroupe::Touches;
    if (Valeur.empty())
        return TGroupe::Signes;
    const auto Octet = static_cast<unsigned char>(Valeur[0]);
    if (Octet >= '0' && Octet <= '9')
        return TGroupe::Chiffres;
    const bool Ascii = (Octet >= 'a' && Octet <= 'z') || (Octet >= 'A' && Octet <= 'Z');
    const bool Latin1 = Octet >= 0xC0 && Octet != 0xD7 && Octet != 0xF7; // not × and ÷
    return Ascii || Latin1 ? TGroupe::Lettres : TGroupe::Signes;
}

// What the chart calls a value, as XML: both cases for a letter the pads
// change (only a to z), the key's name for a key code.
std::string NomValeur(const std::string& Valeur) {
    if (Valeur == " ")
        return "espace";
    if (Valeur.size() == 1 && Valeur[0] >= 'a' && Valeur[0] <= 'z')
        return std::string(1, static_cast<char>(Valeur[0] - 'a' + 'A')) + " " + Valeur;
    if (Valeur.size() == 1 && Valeur[0] >= 'A' && Valeur[0] <= 'Z')
        return Valeur + " " + std::string(1, static_cast<char>(Valeur[0] - 'A' + 'a'));
    if (const std::optional<std::string> Touche = NomTouche(Valeur))
        return EchapperXml(*Touche, false);
    return EchapperXml(Valeur, true);
}

double Longueur(TPoint a, TPoint b) {
    return std::sqrt((b.X - a.X) * (b.X - a.X) + (b.Y - a.Y) * (b.Y - a.Y));
}

// The point at path length `s` and the unit direction of travel there.
void PointEtDirection(std::span<const TPoint> Chemin, double s, TPoint& Point, TPoint& Sens) {
    for (std::size_t i = 1; i < Chemin.size(); ++i) {
        const double dx = Chemin[i].X - Chemin[i - 1].X, dy = Chemin[i].Y - Chemin[i - 1].Y;
        const double l = std::sqrt(dx * dx + dy * dy);
        if (l == 0.0)
            continue;
        if (s <= l || i + 1 == Chemin.size()) {
            const double t = std::min(s / l, 1.0);
            Point = {Chemin[i - 1].X + t * dx, Chemin[i - 1].Y + t * dy};
            Sens = {dx / l, dy / l};
            return;
        }
        s -= l;
    }
}

double LongueurChemin(std::span<const TPoint> Chemin) {
    double Total = 0.0;
    for (std::size_t i = 1; i < Chemin.size(); ++i)
        Total += Longueur(Chemin[i - 1], Chemin[i]);
    return Total;
}

// The cosine of the turn at Chemin[i] (1 straight on, -1 straight back).
double Virage(const std::vector<TPoint>& Chemin, std::size_t i) {
    const TPoint a{Chemin[i].X - Chemin[i - 1].X, Chemin[i].Y - Chemin[i - 1].Y};
    const TPoint b{Chemin[i + 1].X - Chemin[i].X, Chemin[i + 1].Y - Chemin[i].Y};
    return (a.X * b.X + a.Y * b.Y) / (std::hypot(a.X, a.Y) * std::hypot(b.X, b.Y));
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

std::string Case(const TGeste& Geste, int Colonne, int Y0, const std::string& Marque) {
    const int X0 = Marge + Colonne * LargeurCase + (LargeurCase - LargeurPave) / 2;
    std::string Svg = "<g>\n";
    Svg += "<rect x=\"" + std::to_string(X0) + "\" y=\"" + std::to_string(Y0) + "\" width=\"" +
           std::to_string(LargeurPave) + "\" height=\"" + std::to_string(HauteurPave) +
           "\" rx=\"6\" fill=\"#f6f3ea\" stroke=\"#b8b2a2\"/>\n";

    std::vector<TPoint> Chemin;
    for (const TPointPixel& P : Geste.Points) {
        const TPoint Q{static_cast<double>(X0 + P.X), static_cast<double>(Y0 + P.Y)};
        if (Chemin.empty() || Chemin.back().X != Q.X || Chemin.back().Y != Q.Y)
            Chemin.push_back(Q);
    }
    const TPoint Depart = Chemin.front();
    if (Chemin.size() > 1) {
        // Where the path turns back on itself (more than 150 degrees), what
        // follows moves aside, always to the same side (down, or right).
        std::vector<TPoint> Trace = Chemin;
        TPoint Decalage{0.0, 0.0};
        std::vector<std::size_t> Coupures{0}; // starts of the parts between sharp turns
        for (std::size_t i = 1; i + 1 < Chemin.size(); ++i) {
            const double c = Virage(Chemin, i);
            if (c < -0.866) {
                const double dx = Chemin[i].X - Chemin[i - 1].X, dy = Chemin[i].Y - Chemin[i - 1].Y;
                const double l = std::hypot(dx, dy);
                TPoint Cote{-dy / l, dx / l};
                if (Cote.Y < 0.0 || (Cote.Y == 0.0 && Cote.X < 0.0))
                    Cote = {-Cote.X, -Cote.Y};
                Decalage = {Decalage.X + Ecart * Cote.X, Decalage.Y + Ecart * Cote.Y};
            }
            if (c < -0.17) // sharper than 100 degrees
                Coupures.push_back(i);
            Trace[i + 1] = {Chemin[i + 1].X + Decalage.X, Chemin[i + 1].Y + Decalage.Y};
        }
        Coupures.push_back(Chemin.size() - 1);

        Svg += "<polyline fill=\"none\" stroke=\"";
        Svg += CouleurTrait;
        Svg += "\" stroke-width=\"3\" stroke-linecap=\"round\" stroke-linejoin=\"round\" points=\"";
        for (std::size_t i = 0; i < Trace.size(); ++i) {
            if (i > 0)
                Svg += ' ';
            Svg += Nombre(Trace[i].X);
            Svg += ',';
            Svg += Nombre(Trace[i].Y);
        }
        Svg += "\"/>\n";
        // An arrow halfway along every part but the last, and along the last
        // when it is long; one at the end.
        TPoint Point, Sens;
        for (std::size_t j = 0; j + 1 < Coupures.size(); ++j) {
            const std::span<const TPoint> Partie(Trace.data() + Coupures[j],
                                                 Coupures[j + 1] - Coupures[j] + 1);
            const double Total = LongueurChemin(Partie);
            const bool Derniere = j + 2 == Coupures.size();
            if (Derniere ? Total > 120.0 : Total >= 24.0) {
                PointEtDirection(Partie, Total / 2.0, Point, Sens);
                Svg += Fleche({Point.X + 5.0 * Sens.X, Point.Y + 5.0 * Sens.Y}, Sens, 9.0);
            }
        }
        const double Total = LongueurChemin(Trace);
        if (Total > 0.0) {
            PointEtDirection(Trace, Total, Point, Sens);
            Svg += Fleche({Point.X + 4.0 * Sens.X, Point.Y + 4.0 * Sens.Y}, Sens, 11.0);
        }
    }
    Svg += "<circle cx=\"" + Nombre(Depart.X) + "\" cy=\"" + Nombre(Depart.Y) +
           "\" r=\"5\" fill=\"" + CouleurDepart + "\"/>\n";

    const int Milieu = Marge + Colonne * LargeurCase + LargeurCase / 2;
    Svg += "<text x=\"" + std::to_string(Milieu) + "\" y=\"" +
           std::to_string(Y0 + HauteurPave + 26) +
           "\" text-anchor=\"middle\" font-family=\"sans-serif\" font-size=\"18\" "
           "fill=\"#222\">" +
           NomValeur(Geste.Valeur) + Marque + "</text>\n";
    Svg += "<text x=\"" + std::to_string(Milieu) + "\" y=\"" +
           std::to_string(Y0 + HauteurPave + 44) +
           "\" text-anchor=\"middle\" font-family=\"monospace\" font-size=\"11\" "
           "fill=\"#777\">" +
           EchapperXml(CoderPoints(Geste.Points), false) + "</text>\n";
    Svg += "</g>\n";
    return Svg;
}

std::string Texte(int X, int Y, int Taille, const char* Couleur, const std::string& Contenu) {
    return "<text x=\"" + std::to_string(X) + "\" y=\"" + std::to_string(Y) +
           "\" font-family=\"sans-serif\" font-size=\"" + std::to_string(Taille) + "\" fill=\"" +
           Couleur + "\">" + Contenu + "</text>\n";
}

} // namespace

std::map<std::size_t, std::string> LireNotesPlanche(std::string_view Texte) {
    constexpr std::string_view Prefixe = "# planche :";
    std::map<std::size_t, std::string> Notes;
    std::string EnAttente;
    std::size_t Numero = 0;
    while (!Texte.empty()) {
        ++Numero;
        const std::size_t Fin = Texte.find('\n');
        std::string_view Ligne = Texte.substr(0, Fin);
        Texte.remove_prefix(Fin == std::string_view::npos ? Texte.size() : Fin + 1);
        if (!Ligne.empty() && Ligne.back() == '\r')
            Ligne.remove_suffix(1);
        if (Ligne.starts_with(Prefixe)) {
            std::string_view Note = Ligne.substr(Prefixe.size());
            while (!Note.empty() && Note.front() == ' ')
                Note.remove_prefix(1);
            if (!EnAttente.empty())
                EnAttente += '\n';
            EnAttente += Note;
        } else if (!Ligne.empty() && Ligne.front() != '#' && Ligne.find('\t') != Ligne.npos &&
                   !EnAttente.empty()) {
            Notes[Numero] = std::move(EnAttente);
            EnAttente.clear();
        }
    }
    return Notes;
}

std::string DessinerPlanche(std::span<const TGeste> Gestes,
                            const std::map<std::size_t, std::string>& Notes) {
    std::vector<const TGeste*> ParGroupe[4];
    for (const TGeste& Geste : Gestes)
        ParGroupe[static_cast<int>(GroupeDe(Geste.Valeur))].push_back(&Geste);

    std::string Corps;
    std::vector<std::pair<std::string, std::string>> Renvois; // mark and name, note
    int Y = HautTitre;
    for (int g = 0; g < 4; ++g) {
        if (ParGroupe[g].empty())
            continue;
        Corps += Texte(Marge, Y + 20, 16, "#222", NomsGroupes[g]);
        Y += HauteurGroupe;
        for (std::size_t i = 0; i < ParGroupe[g].size(); ++i) {
            const TGeste& Geste = *ParGroupe[g][i];
            std::string Marque;
            if (const auto It = Notes.find(Geste.Ligne); It != Notes.end()) {
                Marque = " (" + std::to_string(Renvois.size() + 1) + ")";
                Renvois.emplace_back(Marque.substr(1) + " " + NomValeur(Geste.Valeur) + " : ",
                                     It->second);
            }
            Corps += Case(Geste, static_cast<int>(i % Colonnes),
                          Y + static_cast<int>(i / Colonnes) * HauteurCase, Marque);
        }
        Y += static_cast<int>((ParGroupe[g].size() + Colonnes - 1) / Colonnes) * HauteurCase;
    }
    for (const auto& [Tete, Note] : Renvois) {
        std::string Ligne = Tete;
        for (std::size_t Debut = 0, Fin = 0; Fin != std::string::npos; Debut = Fin + 1) {
            Fin = Note.find('\n', Debut);
            Ligne += EchapperXml(Note.substr(Debut, Fin - Debut), true);
            Corps += Texte(Marge, Y + 12, 12, "#555", Ligne);
            Y += HauteurNote;
            Ligne.clear();
        }
    }
    const int Largeur = 2 * Marge + Colonnes * LargeurCase;
    const int Hauteur = Y + Marge;
    std::string Svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      std::to_string(Largeur) + "\" height=\"" + std::to_string(Hauteur) +
                      "\" viewBox=\"0 0 " + std::to_string(Largeur) + " " +
                      std::to_string(Hauteur) + "\">\n";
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
