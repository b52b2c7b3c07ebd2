// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Bouts.h"

#include <algorithm>
#include <utility>

namespace quilby::apprentissage {

namespace {

// Points along a path, as many as a fit takes.
constexpr std::size_t PointsAjustement = 48;
// A sample whose path lies farther than this from its template's, as a share
// of its spread, is another shape: it tells nothing of the ends.
constexpr double ResiduAdmis = 0.12;

// What leaving out a pixel of path at either end costs, in square pixels of
// fit per square pixel left out: a stroke of two straight lines fits as well
// a little shorter and stretched, and such a part is no tick.
constexpr double PenaliteBout = 0.0005;

// The roundings a sample is compared with, in pixels.
constexpr int ArrondiMax = 12;

// The sample's path measured along its length.
class TParcours {
public:
    explicit TParcours(const std::vector<TVecteur>& S) : FS(S), FAbscisses{0.0} {
        for (std::size_t i = 1; i < S.size(); ++i)
            FAbscisses.push_back(FAbscisses.back() +
                                 Norme({S[i][0] - S[i - 1][0], S[i][1] - S[i - 1][1]}));
    }

    double Longueur() const { return FAbscisses.back(); }

    // The path from length s to length t.
    std::vector<TVecteur> Partie(double s, double t) const {
        std::vector<TVecteur> p;
        p.push_back(Point(s));
        for (std::size_t i = 1; i < FS.size(); ++i)
            if (FAbscisses[i] > s && FAbscisses[i] < t)
                p.push_back(FS[i]);
        p.push_back(Point(t));
        return p;
    }

    // The fitting points of the path from length s to its length less t.
    std::vector<TVecteur> PartieReechantillonnee(double s, double t) const {
        return Reechantillonner(Partie(s, Longueur() - t), PointsAjustement);
    }

private:
    TVecteur Point(double u) const {
        const std::size_t k = static_cast<std::size_t>(
            std::upper_bound(FAbscisses.begin(), FAbscisses.end(), u) - FAbscisses.begin());
        const std::size_t j = std::clamp<std::size_t>(k, 1, FS.size() - 1);
        const double l = FAbscisses[j] - FAbscisses[j - 1];
        const double r = l > 0.0 ? std::clamp((u - FAbscisses[j - 1]) / l, 0.0, 1.0) : 0.0;
        return TVecteur{FS[j - 1][0] + r * (FS[j][0] - FS[j - 1][0]),
                        FS[j - 1][1] + r * (FS[j][1] - FS[j - 1][1])};
    }

    const std::vector<TVecteur>& FS;
    std::vector<double> FAbscisses;
};

// The map that lays the template `T` over the sample `S`, or `T` drawn
// backwards when that fits better (then `T` is turned round).
TAffine Superposer(std::vector<TVecteur>& T, const std::vector<TVecteur>& S) {
    const std::vector<TVecteur> Sr = Reechantillonner(S, PointsAjustement);
    TAffine f = Ajuster(Reechantillonner(T, PointsAjustement), Sr);
    std::vector<TVecteur> Tinverse(T.rbegin(), T.rend());
    if (const TAffine g = Ajuster(Reechantillonner(Tinverse, PointsAjustement), Sr);
        g.Residu < f.Residu)
        f = g, T = std::move(Tinverse);
    return f;
}

// The tick and the overshoot are no part of the template: the map `f` is
// fitted again on the part of the sample's path the template stands for, the
// one, within the first and last sixth of its length, that the template fits
// best (a part too long or too short draws the template out of its
// proportions). By steps of a 96th of the length, then of an eighth of a
// step about the best.
TAffine AjusterSurLaPartie(const TParcours& S, const std::vector<TVecteur>& T, TAffine f) {
    const std::vector<TVecteur> Tr = Reechantillonner(T, PointsAjustement);
    const double L = S.Longueur();
    double Moindre = f.Reste, Ma = 0.0, Mb = 0.0;
    auto Essayer = [&](double a, double b) {
        if (a < 0.0 || b < 0.0 || a > L / 6.0 || b > L / 6.0)
            return;
        const TAffine g = Ajuster(Tr, S.PartieReechantillonnee(a, b));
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
    return f;
}

// Where the sample's press and end lie off the template's start and end laid
// over it by `f`: the end along the template's last direction (over its last
// 10 pixels of path, as the sample draws it) and across it.
std::optional<TBouts> MesurerFins(const TAffine& f, const std::vector<TVecteur>& T,
                                  const std::vector<TVecteur>& S) {
    const TVecteur Debut = f(T.front()), Fin = f(T.back());
    const TVecteur Av = f(AvantLaFin(T));
    TVecteur d{Fin[0] - Av[0], Fin[1] - Av[1]};
    const double l = Norme(d);
    if (l <= 0.0)
        return std::nullopt;
    d = {d[0] / l, d[1] / l};
    const TVecteur e{S.back()[0] - Fin[0], S.back()[1] - Fin[1]};
    return TBouts{{S.front()[0] - Debut[0], S.front()[1] - Debut[1]},
                  {e[0] * d[0] + e[1] * d[1], e[1] * d[0] - e[0] * d[1]},
                  std::nullopt};
}

// The corners: the template rounded by 0 to 12 pixels, each laid over the
// sample the same way (the part it stands for chosen again, since a sharp
// template fits a rounded sample best a little shorter); the rounding that
// fits best is the sample's. Only templates that turn sharply somewhere tell it.
std::optional<double> MesurerArrondi(const TParcours& S, const std::vector<TVecteur>& T) {
    std::optional<double> Arrondi;
    if (!ACoins(T))
        return Arrondi;
    const double PasArrondi = S.Longueur() / 48.0;
    double Meilleur = 1e300;
    for (int r = 0; r <= ArrondiMax; ++r) {
        const std::vector<TVecteur> Rond = Reechantillonner(Arrondir(T, r), PointsAjustement);
        for (int a = 0; a <= 8; ++a)
            for (int b = 0; b <= 8; ++b) {
                const double Ra = a * PasArrondi, Rb = b * PasArrondi;
                const double Cout = Ajuster(Rond, S.PartieReechantillonnee(Ra, Rb)).Reste +
                                    PenaliteBout * (Ra * Ra + Rb * Rb);
                if (Cout < Meilleur)
                    Meilleur = Cout, Arrondi = r;
            }
    }
    return Arrondi;
}

} // namespace

std::optional<TBouts> MesurerBouts(std::span<const TPointPixel> Modele,
                                   std::span<const TPointPixel> Echantillon) {
    const std::vector<TVecteur> S = VersVecteurs(Echantillon);
    std::vector<TVecteur> T = VersVecteurs(Modele);
    if (S.size() < 2 || T.size() < 2)
        return std::nullopt;
    const TAffine f = Superposer(T, S);
    if (f.Residu > ResiduAdmis)
        return std::nullopt;
    const TParcours Parcours(S);
    std::optional<TBouts> Bouts = MesurerFins(AjusterSurLaPartie(Parcours, T, f), T, S);
    if (Bouts)
        Bouts->Arrondi = MesurerArrondi(Parcours, T);
    return Bouts;
}

} // namespace quilby::apprentissage
