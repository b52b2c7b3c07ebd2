// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CheminEnregistre.h"

#include <algorithm>
#include <cstdlib>
#include <span>

namespace quilby {

namespace {

// Closer than this on both axes, a position received stands for the recorded
// one: the coding leaves out moves within 10 pixels.
constexpr int EcartTolere = 10;

// Moves merged into one event hide the path between: a bend of a few pixels
// over a long stretch turns the directions the coding takes, so a merged
// stretch stands for the path only if it is straight, to a pixel's rounding.
constexpr int EcartFusionTolere = 2;

bool Ecarte(TPointPixel A, TPointPixel B) {
    return std::abs(A.X - B.X) > EcartTolere || std::abs(A.Y - B.Y) > EcartTolere;
}

// Where the record has the pointer at `Instant`: the first position filed
// after it (filed when a move left it). None when the pointer has not moved by
// the end of `Enregistrees`, or when the record does not reach back to
// `Instant` (it keeps a bounded number of positions: an older one may be gone).
std::optional<TPointPixel> PositionA(std::span<const TPositionDatee> Enregistrees,
                                     std::uint64_t Instant) {
    if (Enregistrees.empty() || Enregistrees.front().Instant > Instant) {
        return std::nullopt;
    }
    const auto Apres = std::find_if(Enregistrees.begin(), Enregistrees.end(),
                                    [&](const TPositionDatee& P) { return P.Instant > Instant; });
    return Apres != Enregistrees.end() ? std::optional<TPointPixel>(Apres->Point) : std::nullopt;
}

// How many of the record's positions were filed by the release. A busy
// server handles the release and the moves after it in one go, under one
// time: of the positions filed at the release's time, the one at the release
// point (filed as the pointer left it) and those after it followed the stroke.
std::size_t ParLeRelachement(const std::vector<TPositionDatee>& Enregistrees,
                             TPositionDatee Relachement) {
    const auto Suite =
        std::find_if(Enregistrees.begin(), Enregistrees.end(), [&](const TPositionDatee& P) {
            return P.Instant > Relachement.Instant ||
                   (P.Instant == Relachement.Instant && P.Point == Relachement.Point);
        });
    return static_cast<std::size_t>(Suite - Enregistrees.begin());
}

// How far `P` lies from the segment from `A` to `B`, on the farther axis.
double EcartAuSegment(TPointPixel A, TPointPixel B, TPointPixel P) {
    const double ABx = B.X - A.X, ABy = B.Y - A.Y;
    const double APx = P.X - A.X, APy = P.Y - A.Y;
    const double Longueur2 = ABx * ABx + ABy * ABy;
    const double t =
        Longueur2 > 0 ? std::clamp((APx * ABx + APy * ABy) / Longueur2, 0.0, 1.0) : 0.0;
    return std::max(std::abs(APx - t * ABx), std::abs(APy - t * ABy));
}

// A position received at a time the record has the pointer elsewhere.
bool EnRetard(std::span<const TPositionDatee> Trait, const TPositionDatee& Recu) {
    const std::optional<TPointPixel> Alors = PositionA(Trait, Recu.Instant);
    return Alors && Ecarte(*Alors, Recu.Point);
}

// Between two events received, the pointer went along the straight line from
// one to the other, give or take the coding's 10 pixels; when the record
// filed more than one position between them, moves were merged into the
// second, and the line must hold to EcartFusionTolere.
bool HorsDeLaLigne(std::span<const TPositionDatee> Trait, const TPositionDatee& A,
                   const TPositionDatee& B) {
    double EcartMax = 0;
    int Classees = 0;
    for (const TPositionDatee& P : Trait) {
        if (P.Instant <= A.Instant || P.Instant > B.Instant) {
            continue;
        }
        ++Classees;
        EcartMax = std::max(EcartMax, EcartAuSegment(A.Point, B.Point, P.Point));
    }
    return EcartMax > (Classees > 1 ? EcartFusionTolere : EcartTolere);
}

// Whether the events received tell the path as the record does.
bool Fideles(const std::vector<TPositionDatee>& Recus, TPositionDatee Relachement,
             std::span<const TPositionDatee> Trait) {
    for (std::size_t i = 0; i < Recus.size(); ++i) {
        if (EnRetard(Trait, Recus[i]) ||
            HorsDeLaLigne(Trait, Recus[i], i + 1 < Recus.size() ? Recus[i + 1] : Relachement)) {
            return false;
        }
    }
    return true;
}

// The path as the record tells it: the press (where the record had the
// pointer, when the press came late), each position filed after it, the
// end; a point only where it differs from the one before.
std::vector<TPointPixel> CheminDuTrait(std::span<const TPositionDatee> Trait,
                                       const TPositionDatee& Appui, TPointPixel Fin) {
    std::vector<TPointPixel> Chemin;
    const auto Ajouter = [&](TPointPixel Point) {
        if (Chemin.empty() || Chemin.back() != Point) {
            Chemin.push_back(Point);
        }
    };
    Ajouter(EnRetard(Trait, Appui) ? *PositionA(Trait, Appui.Instant) : Appui.Point);
    for (const TPositionDatee& P : Trait) {
        if (P.Instant > Appui.Instant) {
            Ajouter(P.Point);
        }
    }
    Ajouter(Fin);
    return Chemin;
}

} // namespace

std::optional<std::vector<TPointPixel>>
CheminEnregistre(const std::vector<TPositionDatee>& Recus, TPositionDatee Relachement,
                 const std::vector<TPositionDatee>& Enregistrees) {
    if (Recus.empty() || Enregistrees.empty() ||
        Enregistrees.front().Instant > Recus.front().Instant) {
        return std::nullopt; // the record does not reach back to the press
    }
    // Only what the record filed by the release speaks for the stroke: read
    // late, it may have lost the positions that followed, and the next one
    // it kept is from a later stroke.
    const std::span<const TPositionDatee> Trait(Enregistrees.data(),
                                                ParLeRelachement(Enregistrees, Relachement));
    // Where the pointer was at the release: filed once it moved on; if it has
    // not, it is still where the release, late or not, was received.
    const TPointPixel Fin =
        Trait.size() < Enregistrees.size() ? Enregistrees[Trait.size()].Point : Relachement.Point;
    // Each move files one position: a record with fewer over the stroke than
    // the moves received lost some, and would place faithful events wrongly.
    const auto Pendant = std::count_if(Trait.begin(), Trait.end(), [&](const TPositionDatee& P) {
        return P.Instant > Recus.front().Instant;
    });
    if (static_cast<std::size_t>(Pendant) + 1 < Recus.size() ||
        Fideles(Recus, Relachement, Trait)) {
        return std::nullopt;
    }
    return CheminDuTrait(Trait, Recus.front(), Fin);
}

std::vector<TPositionDatee>
JoindreEnregistrements(const std::vector<TPositionDatee>& AuAppui,
                       const std::vector<TPositionDatee>& AuRelachement) {
    std::vector<TPositionDatee> Jointes;
    for (const TPositionDatee& P : AuAppui) {
        if (AuRelachement.empty() || P.Instant < AuRelachement.front().Instant) {
            Jointes.push_back(P);
        }
    }
    Jointes.insert(Jointes.end(), AuRelachement.begin(), AuRelachement.end());
    return Jointes;
}

} // namespace quilby
