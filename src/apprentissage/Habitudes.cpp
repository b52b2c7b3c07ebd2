// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Habitudes.h"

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

// Whether the samples agree on a habit: at least two thirds of them nearer
// to `Habitude` than to `Aucune`, by `Distance`.
template <class T, class D>
bool Accord(const std::vector<T>& Mesures, const T& Habitude, const T& Aucune, D Distance) {
    std::size_t Pour = 0;
    for (const T& m : Mesures)
        Pour += Distance(m, Habitude) < Distance(m, Aucune);
    return 3 * Pour >= 2 * Mesures.size();
}

using TVecteur = std::array<double, 2>;

double Norme(TVecteur v) {
    return std::hypot(v[0], v[1]);
}

// Every corner of `Chemin` cut: each inner point replaced by two, `Rayon`
// pixels before and after it (at most a third of either segment), then the
// same again with half the radius, so that a sharp turn becomes a curve.
std::vector<TVecteur> Arrondir(std::vector<TVecteur> Chemin, double Rayon) {
    for (int Passe = 0; Passe < 2 && Rayon > 0.0 && Chemin.size() > 2; ++Passe, Rayon /= 2.0) {
        std::vector<TVecteur> Lisse{Chemin.front()};
        auto Ajouter = [&](TVecteur P) {
            if (Lisse.back() != P)
                Lisse.push_back(P);
        };
        for (std::size_t i = 1; i + 1 < Chemin.size(); ++i) {
            const TVecteur A = Chemin[i - 1], B = Chemin[i], C = Chemin[i + 1];
            const double ab = Norme({A[0] - B[0], A[1] - B[1]});
            const double bc = Norme({C[0] - B[0], C[1] - B[1]});
            if (ab == 0.0 || bc == 0.0)
                continue;
            const double r1 = std::min(Rayon, ab / 3.0) / ab, r2 = std::min(Rayon, bc / 3.0) / bc;
            Ajouter({B[0] + r1 * (A[0] - B[0]), B[1] + r1 * (A[1] - B[1])});
            Ajouter({B[0] + r2 * (C[0] - B[0]), B[1] + r2 * (C[1] - B[1])});
        }
        Ajouter(Chemin.back());
        Chemin = std::move(Lisse);
    }
    return Chemin;
}

// Whether a path turns by more than 60 degrees at one of its points between
// two moves of 6 pixels or more: the corners a rounding shows on.
bool ACoins(const std::vector<TVecteur>& Chemin) {
    for (std::size_t i = 1; i + 1 < Chemin.size(); ++i) {
        const TVecteur a{Chemin[i][0] - Chemin[i - 1][0], Chemin[i][1] - Chemin[i - 1][1]};
        const TVecteur b{Chemin[i + 1][0] - Chemin[i][0], Chemin[i + 1][1] - Chemin[i][1]};
        const double na = Norme(a), nb = Norme(b);
        if (na >= 6.0 && nb >= 6.0 && a[0] * b[0] + a[1] * b[1] < 0.5 * na * nb)
            return true;
    }
    return false;
}

// A path as `n` points evenly spaced along it.
std::vector<TVecteur> Reechantillonner(std::span<const TVecteur> Chemin, std::size_t n) {
    std::vector<double> Abscisses{0.0};
    for (std::size_t i = 1; i < Chemin.size(); ++i)
        Abscisses.push_back(Abscisses.back() + Norme({Chemin[i][0] - Chemin[i - 1][0],
                                                      Chemin[i][1] - Chemin[i - 1][1]}));
    std::vector<TVecteur> Resultat;
    std::size_t j = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const double s = Abscisses.back() * static_cast<double>(k) / static_cast<double>(n - 1);
        while (j + 2 < Chemin.size() && Abscisses[j + 1] < s)
            ++j;
        const double l = Abscisses[j + 1] - Abscisses[j];
        const double t = l > 0.0 ? std::clamp((s - Abscisses[j]) / l, 0.0, 1.0) : 0.0;
        Resultat.push_back({Chemin[j][0] + t * (Chemin[j + 1][0] - Chemin[j][0]),
                            Chemin[j][1] + t * (Chemin[j + 1][1] - Chemin[j][1])});
    }
    return Resultat;
}

// The affine map that takes the points of `De` nearest to those of `Vers`
// (least squares, point for point), and what is left, as a share of the
// spread of `Vers`.
struct TAffine {
    double A[2][2] = {{1.0, 0.0}, {0.0, 1.0}};
    TVecteur B{0.0, 0.0};
    double Residu = 1e300;
    double Reste = 1e300; ///< mean squared distance left, in square pixels
    TVecteur operator()(TVecteur p) const {
        return {A[0][0] * p[0] + A[0][1] * p[1] + B[0], A[1][0] * p[0] + A[1][1] * p[1] + B[1]};
    }
};

TAffine Ajuster(const std::vector<TVecteur>& De, const std::vector<TVecteur>& Vers) {
    const double n = static_cast<double>(De.size());
    TVecteur Md{0, 0}, Mv{0, 0};
    for (std::size_t i = 0; i < De.size(); ++i)
        for (int c = 0; c < 2; ++c)
            Md[c] += De[i][c] / n, Mv[c] += Vers[i][c] / n;
    double Sdd[2][2] = {}, Svd[2][2] = {}, Svv = 0.0;
    for (std::size_t i = 0; i < De.size(); ++i) {
        const TVecteur d{De[i][0] - Md[0], De[i][1] - Md[1]};
        const TVecteur v{Vers[i][0] - Mv[0], Vers[i][1] - Mv[1]};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                Sdd[r][c] += d[r] * d[c], Svd[r][c] += v[r] * d[c];
        Svv += v[0] * v[0] + v[1] * v[1];
    }
    // A straight template leaves the map across it free: a touch of ridge
    // keeps it small instead of arbitrary.
    const double Crete = 1e-3 * (Sdd[0][0] + Sdd[1][1]);
    Sdd[0][0] += Crete, Sdd[1][1] += Crete;
    const double Det = Sdd[0][0] * Sdd[1][1] - Sdd[0][1] * Sdd[1][0];
    TAffine f;
    if (Det <= 0.0 || Svv <= 0.0)
        return f;
    const double Inv[2][2] = {{Sdd[1][1] / Det, -Sdd[0][1] / Det},
                              {-Sdd[1][0] / Det, Sdd[0][0] / Det}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            f.A[r][c] = Svd[r][0] * Inv[0][c] + Svd[r][1] * Inv[1][c];
    for (int r = 0; r < 2; ++r)
        f.B[r] = Mv[r] - f.A[r][0] * Md[0] - f.A[r][1] * Md[1];
    double Reste = 0.0;
    for (std::size_t i = 0; i < De.size(); ++i) {
        const TVecteur p = f(De[i]);
        Reste +=
            (p[0] - Vers[i][0]) * (p[0] - Vers[i][0]) + (p[1] - Vers[i][1]) * (p[1] - Vers[i][1]);
    }
    f.Residu = std::sqrt(Reste / Svv);
    f.Reste = Reste / n;
    return f;
}

// Points along a path, as many as a fit takes.
constexpr std::size_t PointsAjustement = 48;
// A sample whose path lies farther than this from its template's, as a share
// of its spread, is another shape: it tells nothing of the ends.
constexpr double ResiduAdmis = 0.12;

// What leaving out a pixel of path at either end costs, in square pixels of
// fit per square pixel left out: a stroke of two straight lines fits as well
// a little shorter and stretched, and such a part is no tick.
constexpr double PenaliteBout = 0.0005;

struct TBouts {
    TVecteur Amorce;
    TVecteur Depassement;          // along the last direction, across it
    std::optional<double> Arrondi; // when the template has corners
};

// The roundings a sample is compared with, in pixels.
constexpr int ArrondiMax = 12;

// The tick and the overshoot of `Echantillon` against `Modele`, if it is the
// same shape (drawn either way).
std::optional<TBouts> MesurerBouts(std::span<const TPointPixel> Modele,
                                   std::span<const TPointPixel> Echantillon) {
    auto Vecteurs = [](std::span<const TPointPixel> Points) {
        std::vector<TVecteur> v;
        for (const TPointPixel& P : Points)
            if (v.empty() || v.back()[0] != P.X || v.back()[1] != P.Y)
                v.push_back({static_cast<double>(P.X), static_cast<double>(P.Y)});
        return v;
    };
    const std::vector<TVecteur> S = Vecteurs(Echantillon);
    std::vector<TVecteur> T = Vecteurs(Modele);
    if (S.size() < 2 || T.size() < 2)
        return std::nullopt;
    const std::vector<TVecteur> Sr = Reechantillonner(S, PointsAjustement);
    TAffine f = Ajuster(Reechantillonner(T, PointsAjustement), Sr);
    std::vector<TVecteur> Tinverse(T.rbegin(), T.rend());
    if (const TAffine g = Ajuster(Reechantillonner(Tinverse, PointsAjustement), Sr);
        g.Residu < f.Residu)
        f = g, T = std::move(Tinverse);
    if (f.Residu > ResiduAdmis)
        return std::nullopt;
    // The tick and the overshoot are no part of the template: the map is
    // fitted again on the part of the sample's path the template stands for,
    // the one, within the first and last sixth of its length, that the
    // template fits best (a part too long or too short draws the template
    // out of its proportions).
    std::vector<double> Abscisses{0.0};
    for (std::size_t i = 1; i < S.size(); ++i)
        Abscisses.push_back(Abscisses.back() +
                            Norme({S[i][0] - S[i - 1][0], S[i][1] - S[i - 1][1]}));
    const double L = Abscisses.back();
    // The sample's path from length s to length t.
    auto Partie = [&](double s, double t) {
        std::vector<TVecteur> p;
        auto Point = [&](double u) {
            const std::size_t k = static_cast<std::size_t>(
                std::upper_bound(Abscisses.begin(), Abscisses.end(), u) - Abscisses.begin());
            const std::size_t j = std::clamp<std::size_t>(k, 1, S.size() - 1);
            const double l = Abscisses[j] - Abscisses[j - 1];
            const double r = l > 0.0 ? std::clamp((u - Abscisses[j - 1]) / l, 0.0, 1.0) : 0.0;
            return TVecteur{S[j - 1][0] + r * (S[j][0] - S[j - 1][0]),
                            S[j - 1][1] + r * (S[j][1] - S[j - 1][1])};
        };
        p.push_back(Point(s));
        for (std::size_t i = 1; i < S.size(); ++i)
            if (Abscisses[i] > s && Abscisses[i] < t)
                p.push_back(S[i]);
        p.push_back(Point(t));
        return p;
    };
    const std::vector<TVecteur> Tr = Reechantillonner(T, PointsAjustement);
    // By steps of a 96th of the length, then of an eighth of a step about
    // the best.
    double Moindre = f.Reste, Ma = 0.0, Mb = 0.0;
    auto Essayer = [&](double a, double b) {
        if (a < 0.0 || b < 0.0 || a > L / 6.0 || b > L / 6.0)
            return;
        const TAffine g = Ajuster(Tr, Reechantillonner(Partie(a, L - b), PointsAjustement));
        const double Cout = g.Reste + PenaliteBout * (a * a + b * b);
        if (Cout < Moindre)
            Moindre = Cout, f = g, Ma = a, Mb = b;
    };
    const double Pas = L / 96.0;
    for (int a = 0; a <= 16; ++a)
        for (int b = 0; b <= 16; ++b)
            Essayer(a * Pas, b * Pas);
    const double Ca = Ma, Cb = Mb;
    for (int a = -8; a <= 8; ++a)
        for (int b = -8; b <= 8; ++b)
            Essayer(Ca + a * Pas / 8.0, Cb + b * Pas / 8.0);
    const TVecteur Debut = f(T.front()), Fin = f(T.back());
    // The template's last direction, over its last 10 pixels of path, as
    // the sample draws it.
    TVecteur Avant = T.back();
    for (std::size_t i = T.size() - 1; i-- > 0;) {
        Avant = T[i];
        if (Norme({T.back()[0] - Avant[0], T.back()[1] - Avant[1]}) >= 10.0)
            break;
    }
    const TVecteur Av = f(Avant);
    TVecteur d{Fin[0] - Av[0], Fin[1] - Av[1]};
    const double l = Norme(d);
    if (l <= 0.0)
        return std::nullopt;
    d = {d[0] / l, d[1] / l};
    const TVecteur e{S.back()[0] - Fin[0], S.back()[1] - Fin[1]};
    TBouts Bouts{{S.front()[0] - Debut[0], S.front()[1] - Debut[1]},
                 {e[0] * d[0] + e[1] * d[1], e[1] * d[0] - e[0] * d[1]},
                 std::nullopt};
    // The corners: the template rounded by 0 to 12 pixels, each laid over
    // the sample the same way (the part it stands for chosen again, since a
    // sharp template fits a rounded sample best a little shorter); the
    // rounding that fits best is the sample's. Only templates that turn
    // sharply somewhere tell it.
    if (ACoins(T)) {
        const double PasArrondi = L / 48.0;
        double Meilleur = 1e300;
        for (int r = 0; r <= ArrondiMax; ++r) {
            const std::vector<TVecteur> Rond = Reechantillonner(Arrondir(T, r), PointsAjustement);
            for (int a = 0; a <= 8; ++a)
                for (int b = 0; b <= 8; ++b) {
                    const double Ra = a * PasArrondi, Rb = b * PasArrondi;
                    const double Cout =
                        Ajuster(Rond, Reechantillonner(Partie(Ra, L - Rb), PointsAjustement))
                            .Reste +
                        PenaliteBout * (Ra * Ra + Rb * Rb);
                    if (Cout < Meilleur)
                        Meilleur = Cout, Bouts.Arrondi = r;
                }
        }
    }
    return Bouts;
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
    THabitudes Resultat;
    auto Ecart1 = [](double a, double b) { return std::abs(a - b); };
    if (Pentes.size() >= 3 && Valeurs.size() >= 2) {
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
    if (Bouts.size() >= 3 && ValeursBouts.size() >= 2) {
        auto Medianes = [&](auto Champ) {
            std::vector<double> x, y;
            std::vector<TVecteur> v;
            for (const TBouts& b : Bouts)
                x.push_back((b.*Champ)[0]), y.push_back((b.*Champ)[1]), v.push_back(b.*Champ);
            const TVecteur m{Mediane(x), Mediane(y)};
            const bool Tenu = Accord(v, m, TVecteur{0.0, 0.0}, [](TVecteur a, TVecteur b) {
                return Norme({a[0] - b[0], a[1] - b[1]});
            });
            return Tenu ? m : TVecteur{0.0, 0.0};
        };
        const TVecteur a = Medianes(&TBouts::Amorce), d = Medianes(&TBouts::Depassement);
        std::vector<double> Arrondis;
        std::map<std::string_view, int> ValeursArrondies;
        for (std::size_t i = 0; i < Bouts.size(); ++i)
            if (Bouts[i].Arrondi)
                Arrondis.push_back(*Bouts[i].Arrondi), ++ValeursArrondies[ValeursDesBouts[i]];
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

std::vector<TPointPixel> AppliquerHabitudes(std::span<const TPointPixel> Points,
                                            const THabitudes& Habitudes) {
    if (Points.empty())
        return {};
    auto [MinY, MaxY] =
        std::minmax_element(Points.begin(), Points.end(), [](auto a, auto b) { return a.Y < b.Y; });
    const double Cy = (MinY->Y + MaxY->Y) / 2.0;
    std::vector<TVecteur> Chemin;
    for (const TPointPixel& P : Points)
        if (const TVecteur V{static_cast<double>(P.X), static_cast<double>(P.Y)};
            Chemin.empty() || Chemin.back() != V)
            Chemin.push_back(V);
    if (Habitudes.Arrondi > 0.0)
        Chemin = Arrondir(std::move(Chemin), Habitudes.Arrondi);
    for (TVecteur& P : Chemin) {
        const double y = P[1] - Cy;
        P = {P[0] + Habitudes.Pente * y, Cy + Habitudes.Hauteur * y};
    }
    if (Habitudes.AmorceX != 0.0 || Habitudes.AmorceY != 0.0)
        Chemin.insert(Chemin.begin(),
                      {Chemin[0][0] + Habitudes.AmorceX, Chemin[0][1] + Habitudes.AmorceY});
    if (Habitudes.DepassementLong != 0.0 || Habitudes.DepassementTravers != 0.0) {
        const TVecteur Fin = Chemin.back();
        TVecteur Avant = Fin;
        for (std::size_t i = Chemin.size() - 1; i-- > 0;) {
            Avant = Chemin[i];
            if (Norme({Fin[0] - Avant[0], Fin[1] - Avant[1]}) >= 10.0)
                break;
        }
        const double l = Norme({Fin[0] - Avant[0], Fin[1] - Avant[1]});
        if (l > 0.0) {
            const TVecteur d{(Fin[0] - Avant[0]) / l, (Fin[1] - Avant[1]) / l};
            Chemin.push_back(
                {Fin[0] + Habitudes.DepassementLong * d[0] - Habitudes.DepassementTravers * d[1],
                 Fin[1] + Habitudes.DepassementLong * d[1] + Habitudes.DepassementTravers * d[0]});
        }
    }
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
