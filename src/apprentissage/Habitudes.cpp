// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Habitudes.h"

#include "Bouts.h"
#include "Trajets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string>

namespace quilby::apprentissage {

namespace {

// Second moments of a path about its centroid, the path weighing by its
// length (so that the pointer's report rate does not weigh in), after the
// habits (x + k y, h y); brought to a unit trace. Each segment is summed
// exactly: along a segment from P to Q, the mean of x y is
// (2 Px Py + Px Qy + Qx Py + 2 Qx Qy) / 6.
struct TMoments {
    double Xx = 0.0, Xy = 0.0, Yy = 0.0;
};

std::optional<TMoments> Moments(std::span<const TPointPixel> Points, double k = 0.0,
                                double h = 1.0) {
    double L = 0.0, Sx = 0.0, Sy = 0.0, Sxx = 0.0, Sxy = 0.0, Syy = 0.0;
    for (std::size_t i = 1; i < Points.size(); ++i) {
        const double Px = Points[i - 1].X + k * Points[i - 1].Y, Py = h * Points[i - 1].Y;
        const double Qx = Points[i].X + k * Points[i].Y, Qy = h * Points[i].Y;
        const double l = std::sqrt((Qx - Px) * (Qx - Px) + (Qy - Py) * (Qy - Py));
        L += l;
        Sx += l * (Px + Qx) / 2.0;
        Sy += l * (Py + Qy) / 2.0;
        Sxx += l * (Px * Px + Px * Qx + Qx * Qx) / 3.0;
        Syy += l * (Py * Py + Py * Qy + Qy * Qy) / 3.0;
        Sxy += l * (2.0 * Px * Py + Px * Qy + Qx * Py + 2.0 * Qx * Qy) / 6.0;
    }
    if (L < 8.0)
        return std::nullopt;
    const double Mx = Sx / L, My = Sy / L;
    const TMoments m{Sxx / L - Mx * Mx, Sxy / L - Mx * My, Syy / L - My * My};
    const double Etendue = m.Xx + m.Yy; // the matrix's trace
    if (Etendue <= 0.0)
        return std::nullopt;
    return TMoments{m.Xx / Etendue, m.Xy / Etendue, m.Yy / Etendue};
}

double Ecart(const TMoments& a, const TMoments& b) {
    return (a.Xx - b.Xx) * (a.Xx - b.Xx) + 2.0 * (a.Xy - b.Xy) * (a.Xy - b.Xy) +
           (a.Yy - b.Yy) * (a.Yy - b.Yy);
}

double Mediane(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// Whether the samples agree on a habit: at least two thirds of them nearer
// to `Habitude` than to `Aucune`, by `Distance`.
template <class T, class D>
bool Accord(const std::vector<T>& Mesures, const T& Habitude, const T& Aucune, D Distance) {
    std::size_t Pour = 0;
    for (const T& m : Mesures)
        Pour += Distance(m, Habitude) < Distance(m, Aucune);
    return 3 * Pour >= 2 * Mesures.size();
}

// The slant and the height that turn the template's moments into the
// sample's, in [-0.6, 0.6] and [0.5, 1.6], by steps of 0.05 and then 0.01
// about the best; nearest to no habit among equal fits. Nothing for a flat
// stroke (nearly all its spread across), which tells neither.
std::optional<std::pair<double, double>> MesurerForme(std::span<const TPointPixel> Modele,
                                                      std::span<const TPointPixel> Echantillon) {
    const auto t = Moments(Modele);
    const auto s = Moments(Echantillon);
    if (!t || !s || t->Yy < 0.1 || s->Yy < 0.1)
        return std::nullopt;
    double Meilleur = 1e300, k0 = 0.0, h0 = 1.0;
    auto Essayer = [&](double k, double h) {
        const auto m = Moments(Modele, k, h);
        if (!m)
            return;
        const double e = Ecart(*m, *s) + 1e-6 * (k * k + (h - 1.0) * (h - 1.0));
        if (e < Meilleur)
            Meilleur = e, k0 = k, h0 = h;
    };
    for (int i = -12; i <= 12; ++i)
        for (int j = 10; j <= 32; ++j)
            Essayer(i * 0.05, j * 0.05);
    const double kc = k0, hc = h0;
    for (int i = -5; i <= 5; ++i)
        for (int j = -5; j <= 5; ++j)
            if (std::abs(kc + i * 0.01) <= 0.6 && hc + j * 0.01 >= 0.5 && hc + j * 0.01 <= 1.6)
                Essayer(kc + i * 0.01, hc + j * 0.01);
    return std::pair{k0, h0};
}

double Ecart1(double a, double b) {
    return std::abs(a - b);
}

// The slant and the height the samples agree on, as the medians.
void RetenirForme(const std::vector<double>& Pentes, const std::vector<double>& Hauteurs,
                  THabitudes& Resultat) {
    Resultat.Echantillons = Pentes.size();
    const double k = Mediane(Pentes);
    if (Accord(Pentes, k, 0.0, Ecart1))
        Resultat.Pente = k;
    // Heights compare as factors.
    std::vector<double> Logs;
    for (const double h : Hauteurs)
        Logs.push_back(std::log(h));
    const double h = Mediane(Logs);
    if (Accord(Logs, h, 0.0, Ecart1))
        Resultat.Hauteur = std::exp(h);
}

// The median of one end of every sample, when they agree on it.
TVecteur MedianeBouts(const std::vector<TBouts>& Bouts, TVecteur TBouts::*Champ) {
    std::vector<double> x, y;
    std::vector<TVecteur> v;
    for (const TBouts& b : Bouts)
        x.push_back((b.*Champ)[0]), y.push_back((b.*Champ)[1]), v.push_back(b.*Champ);
    const TVecteur m{Mediane(x), Mediane(y)};
    const bool Tenu = Accord(v, m, TVecteur{0.0, 0.0}, [](TVecteur a, TVecteur b) {
        return Norme({a[0] - b[0], a[1] - b[1]});
    });
    return Tenu ? m : TVecteur{0.0, 0.0};
}

// The tick, the overshoot and the rounding the samples agree on, as the
// medians; `Valeurs` holds each sample's value.
void RetenirBouts(const std::vector<TBouts>& Bouts, const std::vector<std::string_view>& Valeurs,
                  THabitudes& Resultat) {
    const TVecteur a = MedianeBouts(Bouts, &TBouts::Amorce);
    const TVecteur d = MedianeBouts(Bouts, &TBouts::Depassement);
    std::vector<double> Arrondis;
    std::map<std::string_view, int> ValeursArrondies;
    for (std::size_t i = 0; i < Bouts.size(); ++i)
        if (Bouts[i].Arrondi)
            Arrondis.push_back(*Bouts[i].Arrondi), ++ValeursArrondies[Valeurs[i]];
    if (Arrondis.size() >= 3 && ValeursArrondies.size() >= 2) {
        const double r = Mediane(Arrondis);
        if (Accord(Arrondis, r, 0.0, Ecart1))
            Resultat.Arrondi = r;
        Resultat.EchantillonsArrondi = Arrondis.size();
    }
    Resultat.AmorceX = a[0], Resultat.AmorceY = a[1];
    Resultat.DepassementLong = d[0], Resultat.DepassementTravers = d[1];
    Resultat.EchantillonsBouts = Bouts.size();
}

} // namespace

THabitudes EstimerHabitudes(std::span<const TGeste> Modeles, std::span<const TGeste> Personnels) {
    std::map<std::string, std::span<const TPointPixel>> ParValeur;
    for (const TGeste& g : Modeles)
        ParValeur.emplace(g.Valeur, g.Points);
    std::vector<double> Pentes, Hauteurs;
    std::map<std::string, int> Valeurs, ValeursBouts;
    std::vector<TBouts> Bouts;
    std::vector<std::string_view> ValeursDesBouts;
    for (const TGeste& g : Personnels) {
        const auto It = ParValeur.find(g.Valeur);
        if (It == ParValeur.end())
            continue;
        if (auto b = MesurerBouts(It->second, g.Points)) {
            Bouts.push_back(*b);
            ValeursDesBouts.push_back(g.Valeur);
            ++ValeursBouts[g.Valeur];
        }
        if (const auto Forme = MesurerForme(It->second, g.Points)) {
            Pentes.push_back(Forme->first);
            Hauteurs.push_back(Forme->second);
            ++Valeurs[g.Valeur];
        }
    }
    THabitudes Resultat;
    if (Pentes.size() >= 3 && Valeurs.size() >= 2)
        RetenirForme(Pentes, Hauteurs, Resultat);
    if (Bouts.size() >= 3 && ValeursBouts.size() >= 2)
        RetenirBouts(Bouts, ValeursDesBouts, Resultat);
    return Resultat;
}

bool HabitudesMarquees(const THabitudes& Habitudes, double Pente, double Hauteur, double Bout,
                       double Arrondi) {
    const bool Forme = Habitudes.Echantillons > 0 &&
                       (std::abs(Habitudes.Pente) > Pente || Habitudes.Hauteur > Hauteur ||
                        Habitudes.Hauteur * Hauteur < 1.0);
    const bool Bouts = Habitudes.EchantillonsBouts > 0 &&
                       (std::hypot(Habitudes.AmorceX, Habitudes.AmorceY) > Bout ||
                        std::hypot(Habitudes.DepassementLong, Habitudes.DepassementTravers) > Bout);
    const bool Coins = Habitudes.EchantillonsArrondi > 0 && Habitudes.Arrondi > Arrondi;
    return Forme || Bouts || Coins;
}

namespace {

// The overshoot past the end of `Chemin`, along its last direction (over its
// last 10 pixels of path) and across it.
void Depasser(std::vector<TVecteur>& Chemin, const THabitudes& Habitudes) {
    const TVecteur Fin = Chemin.back();
    const TVecteur Avant = AvantLaFin(Chemin);
    const double l = Norme({Fin[0] - Avant[0], Fin[1] - Avant[1]});
    if (l > 0.0) {
        const TVecteur d{(Fin[0] - Avant[0]) / l, (Fin[1] - Avant[1]) / l};
        Chemin.push_back(
            {Fin[0] + Habitudes.DepassementLong * d[0] - Habitudes.DepassementTravers * d[1],
             Fin[1] + Habitudes.DepassementLong * d[1] + Habitudes.DepassementTravers * d[0]});
    }
}

} // namespace

std::vector<TPointPixel> AppliquerHabitudes(std::span<const TPointPixel> Points,
                                            const THabitudes& Habitudes) {
    if (Points.empty())
        return {};
    auto [MinY, MaxY] =
        std::minmax_element(Points.begin(), Points.end(), [](auto a, auto b) { return a.Y < b.Y; });
    const double Cy = (MinY->Y + MaxY->Y) / 2.0;
    std::vector<TVecteur> Chemin = VersVecteurs(Points);
    if (Habitudes.Arrondi > 0.0)
        Chemin = Arrondir(std::move(Chemin), Habitudes.Arrondi);
    for (TVecteur& P : Chemin) {
        const double y = P[1] - Cy;
        P = {P[0] + Habitudes.Pente * y, Cy + Habitudes.Hauteur * y};
    }
    if (Habitudes.AmorceX != 0.0 || Habitudes.AmorceY != 0.0)
        Chemin.insert(Chemin.begin(),
                      {Chemin[0][0] + Habitudes.AmorceX, Chemin[0][1] + Habitudes.AmorceY});
    if (Habitudes.DepassementLong != 0.0 || Habitudes.DepassementTravers != 0.0)
        Depasser(Chemin, Habitudes);
    std::vector<TPointPixel> Resultat;
    for (const TVecteur& P : Chemin) {
        const TPointPixel Q{static_cast<std::int32_t>(std::floor(P[0] + 0.5)),
                            static_cast<std::int32_t>(std::floor(P[1] + 0.5))};
        if (Resultat.empty() || !(Resultat.back() == Q))
            Resultat.push_back(Q);
    }
    return Resultat;
}

} // namespace quilby::apprentissage
