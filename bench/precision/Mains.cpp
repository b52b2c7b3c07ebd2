// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Mains.h"

#include "ModeleMesure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <stdexcept>

namespace quilby::precision {

namespace {

using apprentissage::TAlea;
using apprentissage::TGeste;

struct TPoint {
    double X = 0.0;
    double Y = 0.0;
};

double Longueur(TPointPixel a, TPointPixel b) {
    return std::hypot(static_cast<double>(b.X - a.X), static_cast<double>(b.Y - a.Y));
}

// The cosine of the turn at Points[i] (1 straight on, -1 straight back).
double Virage(const std::vector<TPointPixel>& Points, std::size_t i) {
    const double ax = Points[i].X - Points[i - 1].X, ay = Points[i].Y - Points[i - 1].Y;
    const double bx = Points[i + 1].X - Points[i].X, by = Points[i + 1].Y - Points[i].Y;
    const double n = std::hypot(ax, ay) * std::hypot(bx, by);
    return n == 0.0 ? 1.0 : (ax * bx + ay * by) / n;
}

// Where the stroke turns sharper than 100 degrees.
std::vector<std::size_t> Coins(const std::vector<TPointPixel>& Points) {
    std::vector<std::size_t> Resultat;
    for (std::size_t i = 1; i + 1 < Points.size(); ++i)
        if (Virage(Points, i) < -0.17)
            Resultat.push_back(i);
    return Resultat;
}

double LongueurChemin(const std::vector<TPointPixel>& Points, std::size_t Debut, std::size_t Fin) {
    double Total = 0.0;
    for (std::size_t i = Debut + 1; i <= Fin; ++i)
        Total += Longueur(Points[i - 1], Points[i]);
    return Total;
}

bool Ferme(const std::vector<TPointPixel>& Points) {
    return Points.size() >= 8 && Longueur(Points.front(), Points.back()) < 15.0 &&
           LongueurChemin(Points, 0, Points.size() - 1) > 100.0;
}

bool SansFinPossible(const std::vector<TPointPixel>& Points) {
    const std::vector<std::size_t> c = Coins(Points);
    return c.size() >= 2 && LongueurChemin(Points, c.back(), Points.size() - 1) <
                                0.5 * LongueurChemin(Points, 0, Points.size() - 1);
}

std::vector<TPointPixel> Alterer(std::vector<TPointPixel> Points, TAutreForme Forme) {
    switch (Forme) {
    case TAutreForme::Inverse:
        std::reverse(Points.begin(), Points.end());
        break;
    case TAutreForme::AutreDepart: {
        // Round the loop from the point farthest from the start.
        std::size_t Loin = 0;
        for (std::size_t i = 0; i < Points.size(); ++i)
            if (Longueur(Points[i], Points[0]) > Longueur(Points[Loin], Points[0]))
                Loin = i;
        std::vector<TPointPixel> Tour(Points.begin() + static_cast<std::ptrdiff_t>(Loin),
                                      Points.end());
        Tour.insert(Tour.end(), Points.begin() + 1,
                    Points.begin() + static_cast<std::ptrdiff_t>(Loin) + 1);
        Points = std::move(Tour);
        break;
    }
    case TAutreForme::SansFin:
        Points.resize(Coins(Points).back() + 1);
        break;
    }
    return Points;
}

// The hand's habits on one stroke, the form already chosen; `Force` below 1
// draws them that much fainter (0: the chart's shape).
std::vector<TPointPixel> Habitudes(const TMain& Main, std::vector<TPointPixel> Points,
                                   double Force = 1.0) {
    const double Pente = Main.Pente * Force, Hauteur = 1.0 - (1.0 - Main.Hauteur) * Force,
                 Largeur = 1.0 - (1.0 - Main.Largeur) * Force, Arrondi = Main.Arrondi * Force,
                 Amorce = Main.Amorce * Force, Depassement = Main.Depassement * Force;
    if (Arrondi > 0.0)
        Points = ArrondirModele(Points, Arrondi);
    double MinX = Points[0].X, MaxX = MinX, MinY = Points[0].Y, MaxY = MinY;
    for (const TPointPixel& P : Points) {
        MinX = std::min<double>(MinX, P.X), MaxX = std::max<double>(MaxX, P.X);
        MinY = std::min<double>(MinY, P.Y), MaxY = std::max<double>(MaxY, P.Y);
    }
    const TPoint Centre{(MinX + MaxX) / 2.0, (MinY + MaxY) / 2.0};
    std::vector<TPoint> Chemin;
    for (const TPointPixel& P : Points) {
        const double y = (P.Y - Centre.Y) * Hauteur;
        Chemin.push_back({Centre.X + (P.X - Centre.X) * Largeur - Pente * y, Centre.Y + y});
    }
    constexpr double Degre = std::numbers::pi / 180.0;
    if (Amorce > 0.0) {
        const double a = Main.AmorceDegres * Degre;
        Chemin.insert(Chemin.begin(),
                      {Chemin[0].X + Amorce * std::cos(a), Chemin[0].Y - Amorce * std::sin(a)});
    }
    if (Depassement > 0.0 && Chemin.size() >= 2) {
        // The last direction, over the last 10 pixels of path or more.
        const TPoint Fin = Chemin.back();
        TPoint Avant = Chemin[Chemin.size() - 2];
        for (std::size_t i = Chemin.size() - 1; i-- > 0;) {
            Avant = Chemin[i];
            if (std::hypot(Fin.X - Avant.X, Fin.Y - Avant.Y) >= 10.0)
                break;
        }
        const double l = std::hypot(Fin.X - Avant.X, Fin.Y - Avant.Y);
        if (l > 0.0) {
            const double t = Main.DepassementDegres * Degre;
            const double dx = (Fin.X - Avant.X) / l, dy = (Fin.Y - Avant.Y) / l;
            Chemin.push_back({Fin.X + Depassement * (dx * std::cos(t) + dy * std::sin(t)),
                              Fin.Y + Depassement * (dy * std::cos(t) - dx * std::sin(t))});
        }
    }
    std::vector<TPointPixel> Resultat;
    for (const TPoint& P : Chemin) {
        const TPointPixel Q{static_cast<std::int32_t>(std::lround(P.X)),
                            static_cast<std::int32_t>(std::lround(P.Y))};
        if (Resultat.empty() || !(Resultat.back() == Q))
            Resultat.push_back(Q);
    }
    return Resultat;
}

// How the separation of a hand's symbols is judged: each symbol redrawn this
// many times by the hand, and each redrawing given to the symbol whose stroke,
// as the hand draws it, codes the nearest chain.
constexpr std::size_t RedessinsEpreuve = 40;
// An alteration stands when at most this many of its redrawings go elsewhere,
// and it takes at most this many of any other symbol's.
constexpr std::size_t EcartsAdmis = 2;
// Habits drawn again at most this many times for one hand.
constexpr int EssaisMain = 50;

// The nearest chain to `Chaine` among `Nominales`, `Remplacee` standing for
// the one at `Indice`; on a tie, none.
std::optional<std::size_t> Plus(const std::string& Chaine,
                                const std::vector<std::string>& Nominales, std::size_t Indice,
                                const std::string& Remplacee) {
    std::int32_t Meilleure = DistanceInfinie;
    std::optional<std::size_t> Choix;
    for (std::size_t j = 0; j < Nominales.size(); ++j) {
        const std::int32_t d = DistanceTrace(Chaine, j == Indice ? Remplacee : Nominales[j]);
        if (d < Meilleure)
            Meilleure = d, Choix = j;
        else if (d == Meilleure)
            Choix.reset();
    }
    return Choix;
}

} // namespace

const char* NomForme(TAutreForme Forme) {
    switch (Forme) {
    case TAutreForme::Inverse:
        return "à l'envers";
    case TAutreForme::AutreDepart:
        return "d'un autre point";
    case TAutreForme::SansFin:
        return "sans sa fin";
    }
    return "";
}

std::string TMain::Habitudes() const {
    std::string Texte;
    char Tampon[96];
    auto Ajouter = [&](const char* Format, double a, double b = 0.0) {
        std::snprintf(Tampon, sizeof Tampon, Format, a, b);
        Texte += Texte.empty() ? "" : ", ";
        Texte += Tampon;
    };
    if (Pente != 0.0)
        Ajouter("penchée %+.2f", Pente);
    if (Hauteur != 1.0)
        Ajouter("écrasée (hauteur x%.2f)", Hauteur);
    if (Arrondi > 0.0)
        Ajouter("arrondie %.0f px", Arrondi);
    if (Amorce > 0.0)
        Ajouter("amorce %.0f px depuis %.0f°", Amorce, AmorceDegres);
    if (Depassement > 0.0)
        Ajouter("dépasse de %.0f px (%+.0f°)", Depassement, DepassementDegres);
    return Texte.empty() ? "sans habitude" : Texte;
}

namespace {

// How many of 40 strokes of each symbol of a hand lie nearer (in the
// recogniser's distance) to one of 20 other strokes of another symbol than to
// any of 20 other strokes of their own: how far the hand can be read at all,
// whatever the dictionary. No training enters this test.
std::vector<std::size_t> Melanges(const std::vector<TGeste>& Gestes, std::uint64_t Graine) {
    TAlea Alea(Graine);
    const std::size_t n = Gestes.size();
    std::vector<std::vector<std::string>> Exemples(n), Essais(n);
    for (std::size_t i = 0; i < n; ++i) {
        for (int r = 0; r < 20; ++r)
            Exemples[i].push_back(apprentissage::CoderPoints(TraitDeLaMain(Gestes[i], Alea)));
        for (int r = 0; r < 40; ++r)
            Essais[i].push_back(apprentissage::CoderPoints(TraitDeLaMain(Gestes[i], Alea)));
        // The same chain twice measures the same.
        std::sort(Exemples[i].begin(), Exemples[i].end());
        Exemples[i].erase(std::unique(Exemples[i].begin(), Exemples[i].end()), Exemples[i].end());
    }
    std::vector<std::size_t> Ailleurs(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        for (const std::string& c : Essais[i]) {
            std::int32_t Propre = DistanceInfinie;
            for (const std::string& e : Exemples[i])
                Propre = std::min(Propre, DistanceTrace(c, e));
            bool Autre = false;
            for (std::size_t j = 0; j < n && !Autre; ++j)
                for (std::size_t e = 0; e < Exemples[j].size() && j != i && !Autre; ++e)
                    Autre = DistanceTrace(c, Exemples[j][e]) <= Propre;
            Ailleurs[i] += Autre;
        }
    }
    return Ailleurs;
}

// One try at a hand: habits drawn from `Alea`, then a third of the symbols
// another way, each kept only if the hand still draws it apart from its other
// symbols (a person whose reversed c is their own ( cannot be read, whatever
// the dictionary).
TMain EssayerMain(const std::vector<TGeste>& Modeles, TAlea& Alea, std::uint64_t GraineEpreuve) {
    TMain Main;
    // At least two of the five habits.
    bool Prises[5] = {};
    while (std::count(std::begin(Prises), std::end(Prises), true) < 2)
        for (bool& Prise : Prises)
            Prise = Alea.Avec(0.5);
    if (Prises[0])
        Main.Pente = (Alea.Avec(0.5) ? 1.0 : -1.0) * Alea.Entre(0.25, 0.4);
    if (Prises[1])
        Main.Hauteur = Alea.Entre(0.6, 0.8);
    if (Prises[2])
        Main.Arrondi = Alea.Entre(4.0, 8.0);
    if (Prises[3]) {
        Main.Amorce = Alea.Entre(6.0, 12.0);
        Main.AmorceDegres = Alea.Entre(0.0, 360.0);
    }
    if (Prises[4]) {
        Main.Depassement = Alea.Entre(6.0, 12.0);
        Main.DepassementDegres = Alea.Entre(-45.0, 45.0);
    }

    for (const TGeste& g : Modeles)
        Main.Gestes.push_back({g.Valeur, Habitudes(Main, g.Points), g.Ligne});
    TAlea AleaEpreuve(GraineEpreuve);
    auto Redessins = [&](const std::vector<TPointPixel>& Points) {
        TGeste g{"", Points, 0};
        std::vector<std::string> Chaines;
        for (std::size_t r = 0; r < RedessinsEpreuve; ++r)
            Chaines.push_back(apprentissage::CoderPoints(TraitDeLaMain(g, AleaEpreuve)));
        return Chaines;
    };
    std::vector<std::string> Chaines;
    std::vector<std::vector<std::string>> Epreuves;
    for (const TGeste& g : Main.Gestes) {
        Chaines.push_back(apprentissage::CoderPoints(g.Points));
        Epreuves.push_back(Redessins(g.Points));
    }
    for (std::size_t i = 0; i < Modeles.size(); ++i) {
        if (!Alea.Avec(1.0 / 3.0))
            continue;
        std::vector<TAutreForme> Possibles{TAutreForme::Inverse};
        if (Ferme(Modeles[i].Points))
            Possibles.push_back(TAutreForme::AutreDepart);
        if (SansFinPossible(Modeles[i].Points))
            Possibles.push_back(TAutreForme::SansFin);
        const std::size_t Premier = Alea.Indice(Possibles.size());
        for (std::size_t n = 0; n < Possibles.size(); ++n) {
            const TAutreForme Forme = Possibles[(Premier + n) % Possibles.size()];
            std::vector<TPointPixel> Points = Habitudes(Main, Alterer(Modeles[i].Points, Forme));
            const std::string Chaine = apprentissage::CoderPoints(Points);
            if (Chaine.empty())
                continue;
            std::vector<std::string> Epreuve = Redessins(Points);
            std::size_t Ailleurs = 0;
            for (const std::string& c : Epreuve)
                Ailleurs += Plus(c, Chaines, i, Chaine) != i;
            bool Seule = Ailleurs <= EcartsAdmis;
            for (std::size_t j = 0; j < Chaines.size() && Seule; ++j) {
                std::size_t Pris = 0;
                for (const std::string& c : Epreuves[j])
                    Pris += j != i && Plus(c, Chaines, i, Chaine) == i;
                Seule = Pris <= EcartsAdmis;
            }
            if (Seule) {
                Main.Gestes[i].Points = std::move(Points);
                Chaines[i] = Chaine;
                Epreuves[i] = std::move(Epreuve);
                Main.Formes[Modeles[i].Valeur] = Forme;
                break;
            }
        }
    }
    return Main;
}

} // namespace

std::vector<TMain> FaireMains(const std::vector<TGeste>& Modeles, std::size_t Nombre,
                              std::uint64_t Graine, std::optional<std::size_t> Seule) {
    std::vector<TMain> Mains;
    for (std::size_t k = 0; k < Nombre; ++k) {
        if (Seule && *Seule != k)
            continue;
        TAlea Alea(Graine * 1000003u + k + 1);
        const std::uint64_t GraineEpreuve = Graine * 15485863u + k;
        const std::vector<std::size_t> Base = Melanges(Modeles, GraineEpreuve);
        // A person whose habits make two of their own symbols one draws those
        // more carefully: a symbol mixed up is drawn with half its habits,
        // then as the chart draws it, and one drawn another way goes back to
        // the chart's shape. A hand that still cannot be read gets other
        // habits.
        for (int Essai = 0;; ++Essai) {
            if (Essai == EssaisMain)
                throw std::runtime_error("aucune main lisible pour la main " +
                                         std::to_string(k + 1));
            TMain Main = EssayerMain(Modeles, Alea, GraineEpreuve);
            // A symbol is mixed up when more of its strokes go elsewhere than
            // the chart's own shape lets go, drawn with the same variation.
            auto Mauvais = [&] {
                const std::vector<std::size_t> Ailleurs = Melanges(Main.Gestes, GraineEpreuve);
                std::vector<std::size_t> Liste;
                for (std::size_t i = 0; i < Ailleurs.size(); ++i)
                    if (Ailleurs[i] > std::max<std::size_t>(2, Base[i] + 2))
                        Liste.push_back(i);
                return Liste;
            };
            bool Lisible = true;
            for (std::vector<std::size_t> Liste = Mauvais(); !Liste.empty(); Liste = Mauvais()) {
                bool Repris = false;
                for (const std::size_t i : Liste) {
                    const std::string& Valeur = Modeles[i].Valeur;
                    const auto Retenue = Main.Retenues.find(Valeur);
                    const double Force = Retenue == Main.Retenues.end() ? 1.0 : Retenue->second;
                    if (Force > 0.0) {
                        const double Moindre = Force > 0.5 ? 0.5 : 0.0;
                        Main.Retenues[Valeur] = Moindre;
                        const auto Forme = Main.Formes.find(Valeur);
                        Main.Gestes[i].Points = Habitudes(
                            Main,
                            Forme == Main.Formes.end() ? Modeles[i].Points
                                                       : Alterer(Modeles[i].Points, Forme->second),
                            Moindre);
                        Repris = true;
                    } else if (Main.Formes.erase(Valeur) > 0) {
                        Main.Gestes[i].Points = Modeles[i].Points;
                        Repris = true;
                    }
                }
                if (!Repris) {
                    Lisible = false;
                    break;
                }
            }
            if (Lisible) {
                Main.Nom = "main " + std::to_string(k + 1);
                Mains.push_back(std::move(Main));
                break;
            }
        }
    }
    return Mains;
}

std::vector<TPointPixel> TraitDeLaMain(const TGeste& Geste, TAlea& Alea) {
    // One person varies less from one drawing to the next than people do.
    static const TVariationMesure Personne{0.8, 1.2, 0.9, 1.1, 8.0, 0.12, 2.0, 0.1};
    return RedessinMesure(Geste.Points, Alea, Personne);
}

} // namespace quilby::precision
