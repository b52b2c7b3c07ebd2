// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The search over a whole dictionary gives exactly what measuring every entry
// with DistanceTrace, in order, would give: the same entry, distance and
// error. The fast paths keep that through four escapes, each written once:
// - The pair of digits 0 and 9 costs -1. The 8-bit kernels cannot go below
//   zero, so a block holding an entry digit that costs less than zero
//   against a digit of the stroke (NegatifsContre) is measured entry by
//   entry with the 32-bit recurrence.
// - The kernels' distances stop at 255 (Plafond). Saturated lanes matter
//   only when no entry came below it; they are then measured again in 32
//   bits (RemesurerPlafonnees).
// - Chains longer than LongueurMaxBloc (128 codes) are not packed in blocks:
//   they are measured one by one (FLongues).
// - Errors come first and in the plain algorithm's order: a stroke or an
//   entry holding a non-digit raises the EConvertError that the plain loop
//   would have raised first, naming the same character
//   (EchouerSiNonChiffre), whatever distances were found before it.
// The kernel for the CPU is picked beside the kernels (RechercheSimd.cpp).
#include "RechercheTrace.h"

#include "RechercheInterne.h"
#include "UGestionDico.h"
#include "UGestionOCR.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <stdexcept>
#include <string>

namespace quilby {

using namespace recherche;

namespace {

constexpr std::uint32_t Aucune = UINT32_MAX;

// Per stroke digit, the entry digits whose cost against it is negative (bit d
// for the digit d). The kernels' 8-bit sums cannot go below zero, so a block
// holding one of them is measured entry by entry.
constexpr std::array<std::uint16_t, 10> NegatifsContre = [] {
    std::array<std::uint16_t, 10> Masques{};
    for (std::size_t a = 0; a < 10; ++a)
        for (std::size_t b = 0; b < 10; ++b)
            if (CoutsChiffres[a][b] < 0)
                Masques[a] |= static_cast<std::uint16_t>(1u << b);
    return Masques;
}();

std::size_t PremierNonChiffre(std::string_view S) {
    for (std::size_t i = 0; i < S.size(); ++i)
        if (S[i] < '0' || S[i] > '9')
            return i;
    return std::string_view::npos;
}

[[noreturn]] void EchouerSur(char Caractere) {
    throw EConvertError(std::string(1, Caractere));
}

// Wraps like the machine's 32-bit addition.
std::int32_t Somme32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// DistanceTrace of two non-empty all-digit chains: the same recurrence, border
// and 32-bit arithmetic, one row of min(n, m) + 1 cells in `Ligne`.
std::int32_t DistanceChiffres(std::string_view S1, std::string_view S2, std::int32_t* Ligne) {
    const bool Transpose = S2.size() > S1.size();
    const std::string_view Rangee = Transpose ? S1 : S2;
    const std::string_view Colonne = Transpose ? S2 : S1;
    Ligne[0] = 0;
    for (std::size_t j = 1; j <= Rangee.size(); ++j)
        Ligne[j] = DistanceInfinie;
    for (const char c : Colonne) {
        const auto& Couts = CoutsChiffres[static_cast<std::size_t>(c - '0')];
        std::int32_t Diagonale = Ligne[0];
        Ligne[0] = DistanceInfinie;
        for (std::size_t j = 1; j <= Rangee.size(); ++j) {
            const std::int32_t Haut = Ligne[j];
            const std::int32_t Meilleur = std::min({Haut, Ligne[j - 1], Diagonale});
            Diagonale = Haut;
            Ligne[j] = Somme32(Couts[static_cast<std::size_t>(Rangee[j - 1] - '0')], Meilleur);
        }
    }
    return Ligne[Rangee.size()];
}

// The best entry so far: smaller distance first, then earlier entry.
struct TMeilleure {
    std::int32_t Distance = DistanceInfinie;
    std::uint32_t Entree = Aucune;

    void Proposer(std::int32_t d, std::uint32_t e) {
        if (d < Distance || (d == Distance && Entree != Aucune && e < Entree)) {
            Distance = d;
            Entree = e;
        }
    }
};

// The kernels' work memory comes in whole aligned vectors.
struct alignas(64) O64 {
    std::uint8_t Octets[VoiesBloc];
};

std::uint64_t VoiesValides(std::size_t Restantes) {
    return Restantes >= VoiesBloc ? ~std::uint64_t{0} : (std::uint64_t{1} << Restantes) - 1;
}

} // namespace

const char* NomVoie(TVoieCalcul Voie) noexcept {
    switch (Voie) {
    case TVoieCalcul::Automatique:
        return "automatique";
    case TVoieCalcul::Scalaire:
        return "scalaire";
    case TVoieCalcul::Sse2:
        return "sse2";
    case TVoieCalcul::Avx2:
        return "avx2";
    case TVoieCalcul::Avx512:
        return "avx512";
    }
    return "?";
}

TIndexRecherche::TIndexRecherche(const TListeDico& Dico) : FDico(Dico) {
    // First pass: sort entries out; the length of the ones that go in blocks.
    std::vector<std::uint8_t> LongueurEnBloc(Dico.Nombre(), 0);
    std::array<std::uint32_t, LongueurMaxBloc + 1> Effectifs{};
    Trier(LongueurEnBloc, Effectifs);
    if (FPremiereMalformee) {
        // Every non-empty stroke fails before any distance counts: nothing to measure.
        FLongues = {};
        FLongueurMaxLongues = 0;
        return;
    }
    FLongues.shrink_to_fit();
    std::array<std::uint32_t, LongueurMaxBloc + 1> GroupeDe{};
    Grouper(Effectifs, GroupeDe);
    // Second pass: each chain decoded into its lane, entries in list order.
    Empaqueter(LongueurEnBloc, GroupeDe);
}

void TIndexRecherche::Trier(std::span<std::uint8_t> LongueurEnBloc,
                            std::span<std::uint32_t> Effectifs) {
    for (std::size_t i = 0; i < FDico.Nombre(); ++i) {
        const std::string_view Directions = FDico.Directions(i);
        const auto e = static_cast<std::uint32_t>(i);
        if (Directions.empty()) {
            if (!FPremiereVide)
                FPremiereVide = e;
            continue;
        }
        if (!FPremiereNonVide)
            FPremiereNonVide = e;
        if (FPremiereMalformee)
            continue;
        if (PremierNonChiffre(Directions) != std::string_view::npos) {
            FPremiereMalformee = e;
            continue;
        }
        if (Directions.size() > LongueurMaxBloc) {
            FLongues.push_back(e);
            FLongueurMaxLongues = std::max(FLongueurMaxLongues, Directions.size());
            continue;
        }
        LongueurEnBloc[i] = static_cast<std::uint8_t>(Directions.size());
        ++Effectifs[Directions.size()];
    }
}

void TIndexRecherche::Grouper(std::span<const std::uint32_t> Effectifs,
                              std::span<std::uint32_t> GroupeDe) {
    std::size_t Blocs = 0;
    std::size_t Octets = 0;
    for (std::uint32_t m = 1; m <= LongueurMaxBloc; ++m) {
        if (Effectifs[m] == 0)
            continue;
        GroupeDe[m] = static_cast<std::uint32_t>(FGroupes.size());
        FGroupes.push_back({m, Effectifs[m], Blocs, Octets});
        const std::size_t NbBlocs = (Effectifs[m] + VoiesBloc - 1) / VoiesBloc;
        Blocs += NbBlocs;
        Octets += NbBlocs * m * OctetsRangee;
    }
    FPaquets.assign(Octets, 0);
    FEntrees.assign(Blocs * VoiesBloc, Aucune);
    FChiffres.assign(Blocs, 0);
}

void TIndexRecherche::Empaqueter(std::span<const std::uint8_t> LongueurEnBloc,
                                 std::span<const std::uint32_t> GroupeDe) {
    std::array<std::uint32_t, LongueurMaxBloc + 1> Places{};
    for (std::size_t i = 0; i < LongueurEnBloc.size(); ++i) {
        const std::size_t m = LongueurEnBloc[i];
        if (m == 0)
            continue;
        const TGroupe& G = FGroupes[GroupeDe[m]];
        const std::size_t Rang = Places[m]++;
        const std::size_t Bloc = G.PremierBloc + Rang / VoiesBloc;
        const std::size_t Voie = Rang % VoiesBloc;
        FEntrees[Bloc * VoiesBloc + Voie] = static_cast<std::uint32_t>(i);
        std::uint8_t* Paquet =
            &FPaquets[G.DebutPaquets + (Rang / VoiesBloc) * m * OctetsRangee + Voie % OctetsRangee];
        const int Decalage = Voie < OctetsRangee ? 0 : 4;
        const std::string_view Directions = FDico.Directions(i);
        for (std::size_t k = 0; k < m; ++k) {
            const int Code = Directions[k] - '0';
            Paquet[k * OctetsRangee] |= static_cast<std::uint8_t>(Code << Decalage);
            FChiffres[Bloc] |= static_cast<std::uint16_t>(1u << Code);
        }
    }
}

std::optional<std::size_t> TIndexRecherche::Chercher(std::string_view Chaine) const {
    return Chercher(Chaine, TVoieCalcul::Automatique);
}

// The conversion error measuring every entry in order would raise, if any. The
// order in which DistanceTrace converts decides which character is named, and
// a failure wins over any distance found before it.
void TIndexRecherche::EchouerSiNonChiffre(std::string_view Chaine) const {
    const std::size_t Mauvais = PremierNonChiffre(Chaine);
    if (Mauvais != std::string_view::npos) {
        if (Mauvais == 0)
            EchouerSur(Chaine[0]);
        const std::string_view Entree = FDico.Directions(*FPremiereNonVide);
        const std::size_t Dans = PremierNonChiffre(Entree);
        EchouerSur(Dans != std::string_view::npos ? Entree[Dans] : Chaine[Mauvais]);
    }
    if (FPremiereMalformee) {
        const std::string_view Entree = FDico.Directions(*FPremiereMalformee);
        EchouerSur(Entree[PremierNonChiffre(Entree)]);
    }
}

// One search of an all-digit stroke: the stroke as the kernels take it, their
// work memory, and the best entry so far.
class TIndexRecherche::TRecherche {
public:
    TRecherche(const TIndexRecherche& Index, std::string_view Chaine, TCalculBloc Noyau)
        : FIndex(Index), FChaine(Chaine),
          FNoyau(Noyau), FChaineNoyau{Chaine.data(), Chaine.size(), 0, nullptr} {
        for (const char c : Chaine) {
            const auto Chiffre = static_cast<std::size_t>(c - '0');
            FChaineNoyau.Chiffres |= static_cast<std::uint16_t>(1u << Chiffre);
            FExclus |= NegatifsContre[Chiffre];
        }
        if (!Index.FGroupes.empty()) {
            FTravail = std::make_unique<O64[]>(OctetsTravail(Index.FGroupes.back().Longueur) /
                                               sizeof(O64));
            FChaineNoyau.Travail = FTravail.get();
        }
    }

    // Every block through the kernel, or entry by entry where a cost below zero
    // keeps the kernel out, then the chains too long for a block.
    void Parcourir() {
        PourChaqueBloc([&](const TBloc& Bloc) {
            if (!Bloc.PourNoyau) {
                for (std::uint64_t v = Bloc.Valides; v != 0; v &= v - 1)
                    MesurerSeule(Bloc.Entrees[std::countr_zero(v)]);
                return;
            }
            // Kernel distances are never negative: nothing here can beat one that is.
            if (FMeilleure.Distance < 0)
                return;
            const auto Seuil =
                static_cast<std::uint8_t>(std::min<std::int32_t>(FMeilleure.Distance, Plafond - 1));
            std::uint64_t Satures = 0;
            std::uint64_t Retenues = Mesurer(Bloc, Seuil, Satures);
            FPlafonnees = FPlafonnees || Satures != 0;
            for (; Retenues != 0; Retenues &= Retenues - 1) {
                const int v = std::countr_zero(Retenues);
                FMeilleure.Proposer(FDistances[v], Bloc.Entrees[v]);
            }
        });
        for (const std::uint32_t Entree : FIndex.FLongues)
            MesurerSeule(Entree);
    }

    // The lanes that reached the kernels' ceiling, measured exactly: they only
    // matter when nothing came below it.
    void RemesurerPlafonnees() {
        if (!FPlafonnees || FMeilleure.Distance < Plafond)
            return;
        PourChaqueBloc([&](const TBloc& Bloc) {
            if (!Bloc.PourNoyau)
                return; // measured exactly already
            std::uint64_t Satures = 0;
            Mesurer(Bloc, 0, Satures);
            for (; Satures != 0; Satures &= Satures - 1)
                MesurerSeule(Bloc.Entrees[std::countr_zero(Satures)]);
        });
    }

    std::optional<std::size_t> Meilleure() const {
        if (FMeilleure.Entree == Aucune)
            return std::nullopt;
        return FMeilleure.Entree;
    }

private:
    struct TBloc {
        const std::uint8_t* Paquet;
        std::size_t Longueur;
        const std::uint32_t* Entrees;
        std::uint64_t Valides; // the lanes that hold an entry
        bool PourNoyau;        // false: it holds a digit that costs below zero against the stroke
    };

    template <class F> void PourChaqueBloc(F&& Traiter) const {
        for (const TGroupe& G : FIndex.FGroupes) {
            const std::size_t NbBlocs = (G.Nombre + VoiesBloc - 1) / VoiesBloc;
            for (std::size_t b = 0; b < NbBlocs; ++b) {
                const std::size_t Bloc = G.PremierBloc + b;
                Traiter(TBloc{&FIndex.FPaquets[G.DebutPaquets + b * G.Longueur * OctetsRangee],
                              G.Longueur, &FIndex.FEntrees[Bloc * VoiesBloc],
                              VoiesValides(G.Nombre - b * VoiesBloc),
                              (FIndex.FChiffres[Bloc] & FExclus) == 0});
            }
        }
    }

    // The block's distances into FDistances; returns the valid lanes at
    // `Seuil` or below, and those at the ceiling in `Satures`.
    std::uint64_t Mesurer(const TBloc& Bloc, std::uint8_t Seuil, std::uint64_t& Satures) {
        const std::uint64_t Retenues =
            FNoyau(FChaineNoyau, Bloc.Paquet, Bloc.Longueur, Seuil, FDistances, &Satures);
        Satures &= Bloc.Valides;
        return Retenues & Bloc.Valides;
    }

    void MesurerSeule(std::uint32_t Entree) {
        if (FLigne.empty()) { // sized once, for the longest chain measured
            const std::size_t Longueur = std::max(LongueurMaxBloc, FIndex.FLongueurMaxLongues);
            FLigne.resize(std::min(FChaine.size(), Longueur) + 1);
        }
        FMeilleure.Proposer(
            DistanceChiffres(FChaine, FIndex.FDico.Directions(Entree), FLigne.data()), Entree);
    }

    const TIndexRecherche& FIndex;
    std::string_view FChaine;
    TCalculBloc FNoyau;
    TChaineNoyau FChaineNoyau;
    std::uint16_t FExclus = 0; // blocks holding these digits stay out of the kernel
    std::unique_ptr<O64[]> FTravail;
    std::vector<std::int32_t> FLigne; // one row for the entry-by-entry measure
    TMeilleure FMeilleure;
    bool FPlafonnees = false;
    alignas(64) std::uint8_t FDistances[VoiesBloc];
};

std::optional<std::size_t> TIndexRecherche::Chercher(std::string_view Chaine,
                                                     TVoieCalcul Voie) const {
    if (!VoieDisponible(Voie))
        throw std::invalid_argument(std::string("voie de calcul indisponible : ") + NomVoie(Voie));
    // An empty stroke converts nothing: 0 against an empty chain, DistanceInfinie
    // against any other. Nor does any stroke when every chain is empty.
    if (Chaine.empty())
        return FPremiereVide;
    if (!FPremiereNonVide)
        return std::nullopt;
    EchouerSiNonChiffre(Chaine);
    TRecherche Recherche(*this, Chaine, NoyauPour(Voie));
    Recherche.Parcourir();
    Recherche.RemesurerPlafonnees();
    return Recherche.Meilleure();
}

std::size_t TIndexRecherche::OctetsOccupes() const noexcept {
    return sizeof(*this) + FGroupes.capacity() * sizeof(TGroupe) + FPaquets.capacity() +
           FEntrees.capacity() * sizeof(std::uint32_t) +
           FChiffres.capacity() * sizeof(std::uint16_t) +
           FLongues.capacity() * sizeof(std::uint32_t);
}

} // namespace quilby
