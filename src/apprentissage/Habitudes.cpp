#include "Habitudes.h"

#include <algorithm>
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
    const double Trace = m.Xx + m.Yy;
    if (Trace <= 0.0)
        return std::nullopt;
    return TMoments{m.Xx / Trace, m.Xy / Trace, m.Yy / Trace};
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

} // namespace

THabitudes EstimerHabitudes(std::span<const TGeste> Modeles, std::span<const TGeste> Personnels) {
    std::map<std::string, std::span<const TPointPixel>> ParValeur;
    for (const TGeste& g : Modeles)
        ParValeur.emplace(g.Valeur, g.Points);
    std::vector<double> Pentes, Hauteurs;
    std::map<std::string, int> Valeurs;
    for (const TGeste& g : Personnels) {
        const auto It = ParValeur.find(g.Valeur);
        if (It == ParValeur.end())
            continue;
        const auto t = Moments(It->second);
        const auto s = Moments(g.Points);
        // A flat stroke (nearly all its spread across) tells neither slant
        // nor height.
        if (!t || !s || t->Yy < 0.1 || s->Yy < 0.1)
            continue;
        // The slant in [-0.6, 0.6] and the height in [0.5, 1.6] that fit
        // best, by steps of 0.05 and then 0.01 about the best; nearest to no
        // habit among equal fits.
        double Meilleur = 1e300, k0 = 0.0, h0 = 1.0;
        auto Essayer = [&](double k, double h) {
            const auto m = Moments(It->second, k, h);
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
        Pentes.push_back(k0);
        Hauteurs.push_back(h0);
        ++Valeurs[g.Valeur];
    }
    if (Pentes.size() < 3 || Valeurs.size() < 2)
        return {};
    return {Mediane(Pentes), Mediane(Hauteurs), Pentes.size()};
}

bool HabitudesMarquees(const THabitudes& Habitudes, double Pente, double Hauteur) {
    return Habitudes.Echantillons > 0 &&
           (std::abs(Habitudes.Pente) > Pente || Habitudes.Hauteur > Hauteur ||
            Habitudes.Hauteur * Hauteur < 1.0);
}

std::vector<TPointPixel> AppliquerHabitudes(std::span<const TPointPixel> Points,
                                            const THabitudes& Habitudes) {
    if (Points.empty())
        return {};
    auto [MinX, MaxX] =
        std::minmax_element(Points.begin(), Points.end(), [](auto a, auto b) { return a.X < b.X; });
    auto [MinY, MaxY] =
        std::minmax_element(Points.begin(), Points.end(), [](auto a, auto b) { return a.Y < b.Y; });
    const double Cx = (MinX->X + MaxX->X) / 2.0, Cy = (MinY->Y + MaxY->Y) / 2.0;
    std::vector<TPointPixel> Resultat;
    for (const TPointPixel& P : Points) {
        const double y = P.Y - Cy;
        const TPointPixel Q{
            static_cast<std::int32_t>(std::floor(Cx + (P.X - Cx) + Habitudes.Pente * y + 0.5)),
            static_cast<std::int32_t>(std::floor(Cy + Habitudes.Hauteur * y + 0.5))};
        if (Resultat.empty() || !(Resultat.back() == Q))
            Resultat.push_back(Q);
    }
    return Resultat;
}

} // namespace quilby::apprentissage
