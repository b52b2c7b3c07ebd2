// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Trajets.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quilby::apprentissage {

// Turns pointer positions into vector paths, then smooths, measures and compares them, with no
// state kept between calls. Reechantillonner gives two paths the same number of points, which
// Ajuster needs because it pairs them by index. Ajuster gets the means and products from Sommer,
// solves for the linear part, then derives the shift and what is left over. Norme supplies the
// lengths used throughout, except in the fit.
double Norme(TVecteur v) {
    return std::hypot(v[0], v[1]);
}

// Only neighbours are compared, so a path that comes back to an earlier point keeps it.
std::vector<TVecteur> VersVecteurs(std::span<const TPointPixel> Points) {
    std::vector<TVecteur> v;
    for (const TPointPixel& P : Points)
        if (const TVecteur V{static_cast<double>(P.X), static_cast<double>(P.Y)};
            v.empty() || v.back() != V)
            v.push_back(V);
    return v;
}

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
            // A zero-length segment would divide by zero below; the point is left out.
            if (ab == 0.0 || bc == 0.0)
                continue;
            // The cap of a third keeps the cuts from both ends of a segment apart. With Rayon 6, a
            // segment of 30 pixels is cut at 6, one of 9 at 3.
            const double r1 = std::min(Rayon, ab / 3.0) / ab, r2 = std::min(Rayon, bc / 3.0) / bc;
            Ajouter({B[0] + r1 * (A[0] - B[0]), B[1] + r1 * (A[1] - B[1])});
            Ajouter({B[0] + r2 * (C[0] - B[0]), B[1] + r2 * (C[1] - B[1])});
        }
        Ajouter(Chemin.back());
        Chemin = std::move(Lisse);
    }
    return Chemin;
}

bool ACoins(const std::vector<TVecteur>& Chemin) {
    for (std::size_t i = 1; i + 1 < Chemin.size(); ++i) {
        const TVecteur a{Chemin[i][0] - Chemin[i - 1][0], Chemin[i][1] - Chemin[i - 1][1]};
        const TVecteur b{Chemin[i + 1][0] - Chemin[i][0], Chemin[i + 1][1] - Chemin[i][1]};
        const double na = Norme(a), nb = Norme(b);
        // The dot product is below half the product of the lengths when the cosine is below 0.5.
        // Moves (10,0) then (0,10) give 0 < 50, a corner; (10,0) then (10,10) give 100 against
        // about 71, none.
        if (na >= 6.0 && nb >= 6.0 && a[0] * b[0] + a[1] * b[1] < 0.5 * na * nb)
            return true;
    }
    return false;
}

// Needs at least two points in Chemin and n of at least 2. For (0,0), (10,0), (10,10) and n = 5,
// the points fall at lengths 0, 5, 10, 15 and 20, the fourth being (10,5).
std::vector<TVecteur> Reechantillonner(std::span<const TVecteur> Chemin, std::size_t n) {
    std::vector<double> Abscisses{0.0};
    for (std::size_t i = 1; i < Chemin.size(); ++i)
        Abscisses.push_back(Abscisses.back() + Norme({Chemin[i][0] - Chemin[i - 1][0],
                                                      Chemin[i][1] - Chemin[i - 1][1]}));
    std::vector<TVecteur> Resultat;
    std::size_t j = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const double s = Abscisses.back() * static_cast<double>(k) / static_cast<double>(n - 1);
        // s never decreases, so j only moves forward; it stops at the last segment to keep j + 1
        // in range.
        while (j + 2 < Chemin.size() && Abscisses[j + 1] < s)
            ++j;
        const double l = Abscisses[j + 1] - Abscisses[j];
        const double t = l > 0.0 ? std::clamp((s - Abscisses[j]) / l, 0.0, 1.0) : 0.0;
        Resultat.push_back({Chemin[j][0] + t * (Chemin[j + 1][0] - Chemin[j][0]),
                            Chemin[j][1] + t * (Chemin[j + 1][1] - Chemin[j][1])});
    }
    return Resultat;
}

TVecteur AvantLaFin(std::span<const TVecteur> Chemin) {
    const TVecteur Fin = Chemin.back();
    TVecteur Avant = Fin;
    // With a single point the loop does not run and the end itself is returned, which gives no
    // direction.
    for (std::size_t i = Chemin.size() - 1; i-- > 0;) {
        Avant = Chemin[i];
        if (Norme({Fin[0] - Avant[0], Fin[1] - Avant[1]}) >= 10.0)
            break;
    }
    return Avant;
}

namespace {

// The sums a fit is made of: each path about its mean, the cross products.
struct TSommes {
    TVecteur Md{0, 0}, Mv{0, 0};
    double Sdd[2][2] = {}, Svd[2][2] = {}, Svv = 0.0;
};

TSommes Sommer(const std::vector<TVecteur>& De, const std::vector<TVecteur>& Vers) {
    const double n = static_cast<double>(De.size());
    TSommes s;
    for (std::size_t i = 0; i < De.size(); ++i)
        for (int c = 0; c < 2; ++c)
            s.Md[c] += De[i][c] / n, s.Mv[c] += Vers[i][c] / n;
    for (std::size_t i = 0; i < De.size(); ++i) {
        const TVecteur d{De[i][0] - s.Md[0], De[i][1] - s.Md[1]};
        const TVecteur v{Vers[i][0] - s.Mv[0], Vers[i][1] - s.Mv[1]};
        // Rows of Svd follow Vers and columns follow De, the order Ajuster's product relies on.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                s.Sdd[r][c] += d[r] * d[c], s.Svd[r][c] += v[r] * d[c];
        s.Svv += v[0] * v[0] + v[1] * v[1];
    }
    return s;
}

} // namespace

TAffine Ajuster(const std::vector<TVecteur>& De, const std::vector<TVecteur>& Vers) {
    const double n = static_cast<double>(De.size());
    TSommes s = Sommer(De, Vers);
    // A straight template leaves the map across it free: a touch of ridge
    // keeps it small instead of arbitrary.
    const double Crete = 1e-3 * (s.Sdd[0][0] + s.Sdd[1][1]);
    s.Sdd[0][0] += Crete, s.Sdd[1][1] += Crete;
    const double Det = s.Sdd[0][0] * s.Sdd[1][1] - s.Sdd[0][1] * s.Sdd[1][0];
    TAffine f;
    // When all points of either path coincide there is nothing to fit: the identity goes back with
    // Residu still at 1e300, which reads as a very poor fit.
    if (Det <= 0.0 || s.Svv <= 0.0)
        return f;
    const double Inv[2][2] = {{s.Sdd[1][1] / Det, -s.Sdd[0][1] / Det},
                              {-s.Sdd[1][0] / Det, s.Sdd[0][0] / Det}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            f.A[r][c] = s.Svd[r][0] * Inv[0][c] + s.Svd[r][1] * Inv[1][c];
    // The shift takes the mean of De exactly onto the mean of Vers.
    for (int r = 0; r < 2; ++r)
        f.B[r] = s.Mv[r] - f.A[r][0] * s.Md[0] - f.A[r][1] * s.Md[1];
    double Reste = 0.0;
    for (std::size_t i = 0; i < De.size(); ++i) {
        const TVecteur p = f(De[i]);
        Reste +=
            (p[0] - Vers[i][0]) * (p[0] - Vers[i][0]) + (p[1] - Vers[i][1]) * (p[1] - Vers[i][1]);
    }
    // Dividing by the spread of Vers makes this independent of stroke size: 4 left over from a
    // spread of 400 gives 0.1.
    f.Residu = std::sqrt(Reste / s.Svv);
    f.Reste = Reste / n;
    return f;
}

} // namespace quilby::apprentissage
