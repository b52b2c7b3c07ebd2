// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ModeleMesure.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quilby::precision {

namespace {

struct TPoint {
    double X = 0.0;
    double Y = 0.0;
};

double Longueur(TPoint a, TPoint b) {
    return std::hypot(b.X - a.X, b.Y - a.Y);
}

// The point at distance `s` along the polyline (clamped to its ends).
TPoint PointA(const std::vector<TPoint>& Chemin, const std::vector<double>& Cumul, double s) {
    if (s <= 0.0)
        return Chemin.front();
    if (s >= Cumul.back())
        return Chemin.back();
    const auto It = std::upper_bound(Cumul.begin(), Cumul.end(), s);
    const std::size_t i = static_cast<std::size_t>(It - Cumul.begin());
    const double t = (s - Cumul[i - 1]) / (Cumul[i] - Cumul[i - 1]);
    return {Chemin[i - 1].X + t * (Chemin[i].X - Chemin[i - 1].X),
            Chemin[i - 1].Y + t * (Chemin[i].Y - Chemin[i - 1].Y)};
}

// Cuts every corner: each inner vertex is replaced by two points `Rayon`
// pixels (at most a third of the segment) before and after it, twice over.
// The tip of a retrace, where both points fall on one, is cut short once.
std::vector<TPoint> Arrondir(std::vector<TPoint> Chemin, double Rayon) {
    auto Ajouter = [](std::vector<TPoint>& Lisse, TPoint P) {
        if (Lisse.back().X != P.X || Lisse.back().Y != P.Y)
            Lisse.push_back(P);
    };
    for (int Passe = 0; Passe < 2 && Chemin.size() > 2; ++Passe) {
        std::vector<TPoint> Lisse{Chemin.front()};
        for (std::size_t i = 1; i + 1 < Chemin.size(); ++i) {
            const TPoint A = Chemin[i - 1], B = Chemin[i], C = Chemin[i + 1];
            const double ab = Longueur(A, B), bc = Longueur(B, C);
            if (ab == 0.0 || bc == 0.0)
                continue;
            const double r1 = std::min(Rayon, ab / 3.0) / ab, r2 = std::min(Rayon, bc / 3.0) / bc;
            Ajouter(Lisse, {B.X + r1 * (A.X - B.X), B.Y + r1 * (A.Y - B.Y)});
            Ajouter(Lisse, {B.X + r2 * (C.X - B.X), B.Y + r2 * (C.Y - B.Y)});
        }
        Ajouter(Lisse, Chemin.back());
        Chemin = std::move(Lisse);
        Rayon /= 2.0;
    }
    return Chemin;
}

} // namespace

std::vector<TPointPixel> RedessinMesure(std::span<const TPointPixel> Modele,
                                        apprentissage::TAlea& Alea, double Arrondi) {
    return RedessinMesure(Modele, Alea, TVariationMesure{}, Arrondi);
}

std::vector<TPointPixel> RedessinMesure(std::span<const TPointPixel> Modele,
                                        apprentissage::TAlea& Alea, const TVariationMesure& v,
                                        double Arrondi) {
    std::vector<TPoint> Chemin;
    for (const TPointPixel& P : Modele)
        Chemin.push_back({static_cast<double>(P.X), static_cast<double>(P.Y)});
    if (Arrondi > 0.0)
        Chemin = Arrondir(std::move(Chemin), Arrondi);

    // Affine change about the first point: the hand starts where it starts.
    const double Echelle = Alea.Entre(v.EchelleMin, v.EchelleMax);
    const double Largeur = Alea.Entre(v.LargeurMin, v.LargeurMax);
    const double Angle = Alea.Entre(-v.RotationDegres, v.RotationDegres) * std::numbers::pi / 180.0;
    const double Pente = Alea.Entre(-v.Pente, v.Pente);
    const TPoint Origine = Chemin.front();
    for (TPoint& P : Chemin) {
        double x = (P.X - Origine.X) * Echelle * Largeur;
        double y = (P.Y - Origine.Y) * Echelle;
        x -= Pente * y; // a forward slant leans the tops to the right
        P = {x * std::cos(Angle) - y * std::sin(Angle), x * std::sin(Angle) + y * std::cos(Angle)};
    }
    Chemin.erase(std::unique(Chemin.begin(), Chemin.end(),
                             [](TPoint a, TPoint b) { return a.X == b.X && a.Y == b.Y; }),
                 Chemin.end());
    if (Chemin.size() < 2)
        return {Modele.front()};

    // Hooks: the pen lands a little off and slides to the start, or flicks at
    // the end.
    auto Crochet = [&](TPoint Depuis) {
        const double Direction = Alea.Entre(0.0, 2.0 * std::numbers::pi);
        const double Taille = Alea.Entre(3.0, 10.0);
        return TPoint{Depuis.X + Taille * std::cos(Direction),
                      Depuis.Y + Taille * std::sin(Direction)};
    };
    if (Alea.Avec(v.Crochet))
        Chemin.insert(Chemin.begin(), Crochet(Chemin.front()));
    if (Alea.Avec(v.Crochet))
        Chemin.push_back(Crochet(Chemin.back()));

    std::vector<double> Cumul{0.0};
    for (std::size_t i = 1; i < Chemin.size(); ++i)
        Cumul.push_back(Cumul.back() + Longueur(Chemin[i - 1], Chemin[i]));
    const double Total = Cumul.back();

    // Slow wander: random offsets every 25 to 50 pixels of path, joined
    // smoothly (cosine easing), at most 3 pixels on each axis.
    std::vector<double> Noeuds{0.0};
    while (Noeuds.back() < Total)
        Noeuds.push_back(Noeuds.back() + Alea.Entre(25.0, 50.0));
    std::vector<TPoint> Ecarts;
    for (std::size_t i = 0; i < Noeuds.size(); ++i)
        Ecarts.push_back({Alea.Entre(-v.Errance, v.Errance), Alea.Entre(-v.Errance, v.Errance)});
    auto Ecart = [&](double s) {
        const auto It = std::upper_bound(Noeuds.begin(), Noeuds.end(), s);
        const std::size_t i = std::min<std::size_t>(It - Noeuds.begin(), Noeuds.size() - 1);
        if (i == 0)
            return Ecarts.front();
        const double t = std::clamp((s - Noeuds[i - 1]) / (Noeuds[i] - Noeuds[i - 1]), 0.0, 1.0);
        const double u = (1.0 - std::cos(t * std::numbers::pi)) / 2.0;
        return TPoint{Ecarts[i - 1].X + u * (Ecarts[i].X - Ecarts[i - 1].X),
                      Ecarts[i - 1].Y + u * (Ecarts[i].Y - Ecarts[i - 1].Y)};
    };

    // Where on the pad: the press lands anywhere near the template's start.
    const TPoint Pose{Modele.front().X + Alea.Entre(-4.0, 4.0),
                      Modele.front().Y + Alea.Entre(-4.0, 4.0)};
    std::vector<TPointPixel> Points;
    auto Rapporter = [&](double s) {
        const TPoint P = PointA(Chemin, Cumul, s);
        const TPoint E = Ecart(s);
        const TPointPixel Q{static_cast<std::int32_t>(std::floor(Pose.X + P.X + E.X + 0.5)),
                            static_cast<std::int32_t>(std::floor(Pose.Y + P.Y + E.Y + 0.5))};
        if (Points.empty() || !(Points.back() == Q))
            Points.push_back(Q);
    };
    for (double s = 0.0; s < Total; s += static_cast<double>(1 + Alea.Indice(7)))
        Rapporter(s);
    Rapporter(Total);
    return Points;
}

std::vector<TPointPixel> ArrondirModele(std::span<const TPointPixel> Modele, double Arrondi) {
    std::vector<TPoint> Chemin;
    for (const TPointPixel& P : Modele)
        Chemin.push_back({static_cast<double>(P.X), static_cast<double>(P.Y)});
    std::vector<TPointPixel> Points;
    for (const TPoint& P : Arrondir(std::move(Chemin), Arrondi)) {
        const TPointPixel Q{static_cast<std::int32_t>(std::floor(P.X + 0.5)),
                            static_cast<std::int32_t>(std::floor(P.Y + 0.5))};
        if (Points.empty() || !(Points.back() == Q))
            Points.push_back(Q);
    }
    return Points;
}

} // namespace quilby::precision
