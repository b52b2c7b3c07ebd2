// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DessinPlanche.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace quilby::apprentissage {

namespace {

using TPoint = TPointPlanche;

// Turns strokes into geometry and text that a chart can paint, and lays them out in cells.
// DessinerGeste drops repeated points, has Ecarter shift what follows a reversal and note where
// the stroke splits, then has Fleches place arrows on the shifted path. MettreEnPlanche works
// apart from it: it sorts strokes by group and computes positions, keeping pointers into the
// caller's strokes. Nothing is kept between calls.
constexpr double Ecart = 6.0; // a retraced part is drawn this far aside

double Longueur(TPoint a, TPoint b) {
    return std::sqrt((b.X - a.X) * (b.X - a.X) + (b.Y - a.Y) * (b.Y - a.Y));
}

// The point at path length `s` and the unit direction of travel there.
void PointEtDirection(std::span<const TPoint> Chemin, double s, TPoint& Point, TPoint& Sens) {
    // Takes each segment's length off `s` until the rest falls inside one. With (0,0), (10,0),
    // (10,20) and s = 15, the first segment leaves 5, t is 5/20, and the point is (10,5), heading
    // (0,1).
    for (std::size_t i = 1; i < Chemin.size(); ++i) {
        const double dx = Chemin[i].X - Chemin[i - 1].X, dy = Chemin[i].Y - Chemin[i - 1].Y;
        const double l = std::sqrt(dx * dx + dy * dy);
        if (l == 0.0)
            continue;
        // The last segment takes whatever is left and t stops at 1, so rounding in the summed
        // lengths cannot carry the point past the end.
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
    // Needs a point on both sides of i and no equal neighbours, or the division is by zero:
    // DessinerGeste drops repeats, and Ecarter keeps i off both ends.
    const TPoint a{Chemin[i].X - Chemin[i - 1].X, Chemin[i].Y - Chemin[i - 1].Y};
    const TPoint b{Chemin[i + 1].X - Chemin[i].X, Chemin[i + 1].Y - Chemin[i].Y};
    return (a.X * b.X + a.Y * b.Y) / (std::hypot(a.X, a.Y) * std::hypot(b.X, b.Y));
}

// A filled arrowhead whose tip is at `Pointe`, pointing along `Sens`.
TFlechePlanche Fleche(TPoint Pointe, TPoint Sens, double Taille) {
    // Sens must have unit length. The base corners lie 0.55 of Taille either side of the axis, so
    // a head of 9 is 9.9 wide.
    const TPoint Normale{-Sens.Y, Sens.X};
    const TPoint Base{Pointe.X - Taille * Sens.X, Pointe.Y - Taille * Sens.Y};
    const double Demi = Taille * 0.55;
    return {Pointe,
            {Base.X + Demi * Normale.X, Base.Y + Demi * Normale.Y},
            {Base.X - Demi * Normale.X, Base.Y - Demi * Normale.Y}};
}

// Latin-1 read into UTF-8, control bytes written \xHH.
std::string Latin1(std::string_view Texte) {
    std::string Resultat;
    for (const char C : Texte) {
        const auto Octet = static_cast<unsigned char>(C);
        if (Octet < 32 || (Octet >= 127 && Octet < 160)) {
            char Code[8];
            std::snprintf(Code, sizeof Code, "\\x%02x", Octet);
            Resultat += Code;
        } else if (Octet >= 160) {
            // Two-byte UTF-8: the top two bits go into the first byte, the low six into the
            // second, so 0xE9 becomes 0xC3 0xA9.
            Resultat += static_cast<char>(0xC0 | (Octet >> 6));
            Resultat += static_cast<char>(0x80 | (Octet & 0x3F));
        } else {
            Resultat += C;
        }
    }
    return Resultat;
}

// Where the path `Chemin` turns back on itself (more than 150 degrees), what
// follows moves aside in `Ecarte`, always to the same side (down, or right).
// Returns the starts of the parts between sharp turns (over 100 degrees),
// then the last point.
std::vector<std::size_t> Ecarter(const std::vector<TPoint>& Chemin, std::vector<TPoint>& Ecarte) {
    // The offset adds up: on a stroke going right, left and right again, the second pass is drawn
    // 6 lower and the third 12, not over the first.
    TPoint Decalage{0.0, 0.0};
    // With 0 at the front and the last index at the back, neighbouring entries bound one part; a
    // stroke without sharp turns is a single part.
    std::vector<std::size_t> Coupures{0};
    for (std::size_t i = 1; i + 1 < Chemin.size(); ++i) {
        const double c = Virage(Chemin, i);
        if (c < -0.866) {
            const double dx = Chemin[i].X - Chemin[i - 1].X, dy = Chemin[i].Y - Chemin[i - 1].Y;
            const double l = std::hypot(dx, dy);
            TPoint Cote{-dy / l, dx / l};
            // Y grows downwards. Travel to the left gives a side pointing up, which is flipped
            // down; for vertical travel Y is zero and X decides, so the side is the right.
            if (Cote.Y < 0.0 || (Cote.Y == 0.0 && Cote.X < 0.0))
                Cote = {-Cote.X, -Cote.Y};
            Decalage = {Decalage.X + Ecart * Cote.X, Decalage.Y + Ecart * Cote.Y};
        }
        // A reversal is also a cut, since -0.866 lies below -0.17.
        if (c < -0.17) // sharper than 100 degrees
            Coupures.push_back(i);
        // The turning point itself keeps its former offset, so the way back leaves from the same
        // tip and slants aside.
        Ecarte[i + 1] = {Chemin[i + 1].X + Decalage.X, Chemin[i + 1].Y + Decalage.Y};
    }
    Coupures.push_back(Chemin.size() - 1);
    return Coupures;
}

// An arrow halfway along every part but the last, and along the last when
// it is long; one at the end.
std::vector<TFlechePlanche> Fleches(const std::vector<TPoint>& Chemin,
                                    const std::vector<std::size_t>& Coupures) {
    std::vector<TFlechePlanche> Resultat;
    TPoint Point, Sens;
    for (std::size_t j = 0; j + 1 < Coupures.size(); ++j) {
        // Neighbouring parts share their boundary point, hence the + 1: cuts 0, 4, 9 give parts of
        // five and six points.
        const std::span<const TPoint> Partie(Chemin.data() + Coupures[j],
                                             Coupures[j + 1] - Coupures[j] + 1);
        const double Total = LongueurChemin(Partie);
        const bool Derniere = j + 2 == Coupures.size();
        // The end arrow already shows which way the last part goes, so a last part of 100 gets no
        // second one, while an inner part of 100 does.
        if (Derniere ? Total > 120.0 : Total >= 24.0) {
            PointEtDirection(Partie, Total / 2.0, Point, Sens);
            // The head reaches from 4 before the middle to 5 past it, which keeps it about centred
            // there.
            Resultat.push_back(Fleche({Point.X + 5.0 * Sens.X, Point.Y + 5.0 * Sens.Y}, Sens, 9.0));
        }
    }
    const double Total = LongueurChemin(Chemin);
    if (Total > 0.0) {
        PointEtDirection(Chemin, Total, Point, Sens);
        Resultat.push_back(Fleche({Point.X + 4.0 * Sens.X, Point.Y + 4.0 * Sens.Y}, Sens, 11.0));
    }
    return Resultat;
}

} // namespace

TDessinGeste DessinerGeste(const TGeste& Geste, TPointPlanche Origine) {
    TDessinGeste Dessin;
    // Set before the early returns, so that a stroke without points still has its name and chain.
    Dessin.Nom = NomValeurPlanche(Geste.Valeur);
    Dessin.Chaine = CoderPoints(Geste.Points);
    std::vector<TPoint> Chemin;
    for (const TPointPixel& P : Geste.Points) {
        const TPoint Q{Origine.X + P.X, Origine.Y + P.Y};
        // Only neighbours are compared: a point the stroke comes back to later is part of its path
        // and stays.
        if (Chemin.empty() || Chemin.back().X != Q.X || Chemin.back().Y != Q.Y)
            Chemin.push_back(Q);
    }
    if (Chemin.empty())
        return Dessin;
    Dessin.Depart = Chemin.front();
    // Ecarter writes from index 2 on, so the first two points must already be in place.
    Dessin.Chemin = Chemin;
    if (Chemin.size() < 2)
        return Dessin;
    const std::vector<std::size_t> Coupures = Ecarter(Chemin, Dessin.Chemin);
    Dessin.Fleches = Fleches(Dessin.Chemin, Coupures);
    return Dessin;
}

const char* NomGroupePlanche(TGroupePlanche Groupe) {
    switch (Groupe) {
    case TGroupePlanche::Lettres:
        return "Lettres";
    case TGroupePlanche::Chiffres:
        return "Chiffres";
    case TGroupePlanche::Signes:
        return "Ponctuation et signes";
    case TGroupePlanche::Touches:
        return "Espace et touches";
    }
    return "";
}

TGroupePlanche GroupePlanche(std::string_view Valeur) {
    // Tested before the first byte is looked at: a longer value goes to Touches even if it starts
    // with a letter or a digit.
    if (Valeur == " " || Valeur.size() >= 2)
        return TGroupePlanche::Touches;
    if (Valeur.empty())
        return TGroupePlanche::Signes;
    const auto Octet = static_cast<unsigned char>(Valeur[0]);
    if (Octet >= '0' && Octet <= '9')
        return TGroupePlanche::Chiffres;
    const bool Ascii = (Octet >= 'a' && Octet <= 'z') || (Octet >= 'A' && Octet <= 'Z');
    const bool Latin1 = Octet >= 0xC0 && Octet != 0xD7 && Octet != 0xF7; // not × and ÷
    return Ascii || Latin1 ? TGroupePlanche::Lettres : TGroupePlanche::Signes;
}

std::string NomValeurPlanche(std::string_view Valeur) {
    if (Valeur == " ")
        return "espace";
    // Both cases of a letter give the same name: b and B each become "B b".
    if (Valeur.size() == 1 && Valeur[0] >= 'a' && Valeur[0] <= 'z')
        return std::string(1, static_cast<char>(Valeur[0] - 'a' + 'A')) + " " + std::string(Valeur);
    if (Valeur.size() == 1 && Valeur[0] >= 'A' && Valeur[0] <= 'Z')
        return std::string(Valeur) + " " + std::string(1, static_cast<char>(Valeur[0] - 'A' + 'a'));
    if (const std::optional<std::string> Touche = NomTouche(Valeur))
        return *Touche;
    return Latin1(Valeur);
}

std::vector<std::vector<const TGeste*>> GroupesPlanche(std::span<const TGeste> Gestes) {
    // Empty groups get their list too, so the enumeration's value serves as the index. The
    // pointers hold only as long as the caller's strokes stay where they are.
    std::vector<std::vector<const TGeste*>> Groupes(NombreGroupesPlanche);
    for (const TGeste& Geste : Gestes)
        Groupes[static_cast<int>(GroupePlanche(Geste.Valeur))].push_back(&Geste);
    return Groupes;
}

TMiseEnPlanche MettreEnPlanche(std::span<const TGeste> Gestes, int Haut) {
    constexpr int Colonnes = 6;
    constexpr int LargeurCase = 136;
    constexpr int HauteurCase = 168;
    constexpr int Marge = 20;
    constexpr int HauteurGroupe = 30;
    TMiseEnPlanche Mise;
    Mise.Largeur = 2 * Marge + Colonnes * LargeurCase;
    const std::vector<std::vector<const TGeste*>> ParGroupe = GroupesPlanche(Gestes);
    int Y = Haut;
    for (int g = 0; g < NombreGroupesPlanche; ++g) {
        if (ParGroupe[g].empty())
            continue;
        TGroupeMisEnPlanche& Groupe = Mise.Groupes.emplace_back();
        Groupe.Groupe = static_cast<TGroupePlanche>(g);
        Groupe.Titre = {static_cast<double>(Marge), static_cast<double>(Y + 20)};
        Y += HauteurGroupe;
        for (std::size_t i = 0; i < ParGroupe[g].size(); ++i) {
            // Stroke 8 of a group goes to column 2 of the second row, 168 pixels below the first.
            const int Colonne = static_cast<int>(i % Colonnes);
            const int Y0 = Y + static_cast<int>(i / Colonnes) * HauteurCase;
            // A pad of 108 in a cell of 136 leaves 14 on each side: in column 0 it starts at 34
            // and its middle is at 88, the same as Milieu.
            const int X0 = Marge + Colonne * LargeurCase + (LargeurCase - LargeurPavePlanche) / 2;
            const double Milieu = Marge + Colonne * LargeurCase + LargeurCase / 2;
            Groupe.Cases.push_back({ParGroupe[g][i],
                                    {static_cast<double>(X0), static_cast<double>(Y0)},
                                    {Milieu, static_cast<double>(Y0 + HauteurPavePlanche + 26)},
                                    {Milieu, static_cast<double>(Y0 + HauteurPavePlanche + 44)}});
        }
        // Rounded up to whole rows: 6 strokes take one row, 7 take two, or 336 pixels.
        Y += static_cast<int>((ParGroupe[g].size() + Colonnes - 1) / Colonnes) * HauteurCase;
    }
    Mise.Bas = Y;
    return Mise;
}

std::map<std::size_t, std::string> LireNotesPlanche(std::string_view Texte) {
    constexpr std::string_view Prefixe = "# planche :";
    std::map<std::size_t, std::string> Notes;
    std::string EnAttente;
    std::size_t Numero = 0;
    while (!Texte.empty()) {
        ++Numero;
        const std::size_t Fin = Texte.find('\n');
        std::string_view Ligne = Texte.substr(0, Fin);
        // A last line without a newline empties Texte, which ends the loop.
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
            // A moved-from string has no specified content, so it is emptied before the next note
            // is gathered.
            EnAttente.clear();
        }
    }
    // A note with no stroke line after it is dropped.
    return Notes;
}

} // namespace quilby::apprentissage
