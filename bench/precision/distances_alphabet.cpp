// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How far apart the gestures of an alphabet lie in the recogniser's own
// distance, before any training: to place a new gesture far from all the
// others. Each template is coded as written and as a pointer reporting every
// 2, 3 and 4 pixels along it would code it; two values lie as far apart as
// their closest pair of chains.
//
//   distances_alphabet [--gestes FICHIER] [--voisins N] [--valeurs V1,V2,...]
//
// Prints, closest first, every value with its chains and its N nearest other
// values (3 by default); with --valeurs, only those values (the new ones),
// still measured against all the others. A line "dense" names a template whose
// dense drawing gives another chain than its points as written.
#include "Gestes.h"
#include "Mesure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using namespace quilby;
using namespace quilby::apprentissage;

namespace {

// The template drawn by a pointer that reports a position every `Pas` pixels
// along its path, rounded to the pixel.
std::vector<TPointPixel> Densifier(const std::vector<TPointPixel>& Points, double Pas) {
    std::vector<TPointPixel> Dense{Points.front()};
    double Reste = Pas; // path length still to go to the next report
    for (std::size_t i = 1; i < Points.size(); ++i) {
        const double x0 = Points[i - 1].X, y0 = Points[i - 1].Y;
        const double dx = Points[i].X - x0, dy = Points[i].Y - y0;
        const double Longueur = std::hypot(dx, dy);
        double s = Reste;
        for (; s < Longueur; s += Pas) {
            const TPointPixel P{static_cast<std::int32_t>(std::lround(x0 + dx * s / Longueur)),
                                static_cast<std::int32_t>(std::lround(y0 + dy * s / Longueur))};
            if (!(P == Dense.back()))
                Dense.push_back(P);
        }
        Reste = s - Longueur;
    }
    if (!(Points.back() == Dense.back()))
        Dense.push_back(Points.back());
    return Dense;
}

struct TValeur {
    std::string Valeur;
    std::set<std::string> Chaines;
};

std::int32_t Ecart(const TValeur& a, const TValeur& b) {
    std::int32_t Min = DistanceInfinie;
    for (const std::string& x : a.Chaines)
        for (const std::string& y : b.Chaines)
            Min = std::min(Min, DistanceTrace(x, y));
    return Min;
}

} // namespace

int main(int argc, char** argv) {
    std::string CheminGestes = QUILBY_GESTES;
    std::size_t Voisins = 3;
    std::set<std::string> Choisies;
    for (int i = 1; i < argc; i += 2) {
        const std::string Option = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "option incomplète : %s\n", argv[i]);
            return 2;
        }
        const std::string Argument = argv[i + 1];
        if (Option == "--gestes")
            CheminGestes = Argument;
        else if (Option == "--voisins")
            Voisins = std::strtoul(Argument.c_str(), nullptr, 10);
        else if (Option == "--valeurs") {
            // A comma alone stands for the comma.
            for (std::size_t Debut = 0; Debut <= Argument.size();) {
                std::size_t Fin = Argument.find(',', Debut + 1);
                if (Fin == std::string::npos)
                    Fin = Argument.size();
                Choisies.insert(Argument.substr(Debut, Fin - Debut));
                Debut = Fin + 1;
            }
        } else {
            std::fprintf(stderr, "option inconnue : %s\n", argv[i]);
            return 2;
        }
    }

    std::vector<TGeste> Gestes;
    if (const int Statut = precision::LireFichierGestes(CheminGestes, Gestes); Statut != 0) {
        return Statut;
    }

    std::vector<TValeur> Valeurs;
    for (const TGeste& Geste : Gestes) {
        auto It = std::find_if(Valeurs.begin(), Valeurs.end(),
                               [&](const TValeur& v) { return v.Valeur == Geste.Valeur; });
        if (It == Valeurs.end())
            It = Valeurs.insert(Valeurs.end(), {Geste.Valeur, {}});
        const std::string Propre = CoderPoints(Geste.Points);
        It->Chaines.insert(Propre);
        for (const double Pas : {2.0, 3.0, 4.0}) {
            const std::string Dense = CoderPoints(Densifier(Geste.Points, Pas));
            It->Chaines.insert(Dense);
            if (Dense != Propre && (Choisies.empty() || Choisies.count(Geste.Valeur)))
                std::printf("dense     %s ligne %zu : %s écrit, %s tous les %.0f px\n",
                            precision::Aligner(precision::NomValeur(Geste.Valeur), 9).c_str(),
                            Geste.Ligne, Propre.c_str(), Dense.c_str(), Pas);
        }
    }

    struct TLigne {
        std::size_t Valeur;
        std::vector<std::pair<std::int32_t, std::size_t>> Proches;
    };
    std::vector<TLigne> Lignes;
    for (std::size_t a = 0; a < Valeurs.size(); ++a) {
        if (!Choisies.empty() && !Choisies.count(Valeurs[a].Valeur))
            continue;
        TLigne Ligne{a, {}};
        for (std::size_t b = 0; b < Valeurs.size(); ++b)
            if (b != a)
                Ligne.Proches.emplace_back(Ecart(Valeurs[a], Valeurs[b]), b);
        std::stable_sort(Ligne.Proches.begin(), Ligne.Proches.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        Lignes.push_back(std::move(Ligne));
    }
    std::stable_sort(Lignes.begin(), Lignes.end(), [](const TLigne& x, const TLigne& y) {
        return !x.Proches.empty() && !y.Proches.empty() && x.Proches[0].first < y.Proches[0].first;
    });
    std::printf("%-9s %-28s plus proches (distance)\n", "valeur", "chaînes");
    for (const TLigne& Ligne : Lignes) {
        std::string Chaines;
        for (const std::string& c : Valeurs[Ligne.Valeur].Chaines)
            Chaines += (Chaines.empty() ? "" : " ") + c;
        std::printf(
            "%s %-28s",
            precision::Aligner(precision::NomValeur(Valeurs[Ligne.Valeur].Valeur), 9).c_str(),
            Chaines.c_str());
        for (std::size_t i = 0; i < std::min(Voisins, Ligne.Proches.size()); ++i)
            std::printf(" %s (%d)",
                        precision::NomValeur(Valeurs[Ligne.Proches[i].second].Valeur).c_str(),
                        Ligne.Proches[i].first);
        std::printf("\n");
    }
    return 0;
}
