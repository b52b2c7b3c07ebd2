// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Shared between the search index and its per-instruction-set block kernels.
#pragma once

#include "RechercheTrace.h"
#include "UGestionOCR.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace quilby::recherche {

/// Entries compared at once: one byte lane each.
inline constexpr std::size_t VoiesBloc = 64;
/// Longest chain kept in blocks; longer ones are measured one by one.
inline constexpr std::size_t LongueurMaxBloc = 128;
/// Bytes of one packed row of a block: lane l < 32 in the low half of byte l,
/// lane l >= 32 in the high half of byte l - 32.
inline constexpr std::size_t OctetsRangee = VoiesBloc / 2;
/// The 8-bit distances stop at this value: it means "this much or more".
inline constexpr std::uint8_t Plafond = 255;

/// CoutsChiffres as the 8-bit kernels take it: a row per stroke digit, a column
/// per entry digit, each row padded to one 16-byte lookup table. A negative
/// cost, which no kernel meets (the caller measures those blocks entry by
/// entry), holds the ceiling.
inline constexpr auto TableCouts = [] {
    std::array<std::array<std::uint8_t, 16>, 10> Table{};
    for (std::size_t a = 0; a < 10; ++a)
        for (std::size_t b = 0; b < 10; ++b) {
            const int Cout = CoutsChiffres[a][b];
            Table[a][b] = Cout < 0 ? Plafond : static_cast<std::uint8_t>(Cout);
        }
    return Table;
}();

/// A stroke's chain as the kernels take it, with their work memory.
struct TChaineNoyau {
    const char* Codes = nullptr; ///< digits only
    std::size_t n = 0;           ///< at least 1
    std::uint16_t Chiffres = 0;  ///< bit d set when the digit d occurs in it
    void* Travail = nullptr;     ///< OctetsTravail(longest chain) bytes, 64-byte aligned
};

/// Work memory of a kernel for chains of up to `Longueur` codes: one row of
/// the warping matrix and the cost of each code against each digit.
inline constexpr std::size_t OctetsTravail(std::size_t Longueur) {
    return (11 * Longueur + 1) * VoiesBloc;
}

/// Distances of one block of 64 entries of `Longueur` codes (1 to
/// LongueurMaxBloc) against the stroke's chain `Chaine`, no pair of codes costing -1.
/// Each lane's distance is exact when below Plafond, and Plafond when it is
/// Plafond or more. Writes the 64 distances to `Distances` and the lanes at
/// Plafond to `*Satures`; returns the lanes at `Seuil` or below.
using TCalculBloc = std::uint64_t (*)(const TChaineNoyau& Chaine, const std::uint8_t* Paquet,
                                      std::size_t Longueur, std::uint8_t Seuil,
                                      std::uint8_t* Distances, std::uint64_t* Satures);

#define QUILBY_NOYAU(Nom)                                                                          \
    std::uint64_t Nom(const TChaineNoyau& Chaine, const std::uint8_t* Paquet,                      \
                      std::size_t Longueur, std::uint8_t Seuil, std::uint8_t* Distances,           \
                      std::uint64_t* Satures)

/// The kernels; the SIMD ones only exist on x86-64 and may be called only
/// where the CPU has their instructions.
QUILBY_NOYAU(CalculerBlocScalaire);
#if defined(__x86_64__)
QUILBY_NOYAU(CalculerBlocSse2);
QUILBY_NOYAU(CalculerBlocAvx2);
QUILBY_NOYAU(CalculerBlocAvx512);
#endif

/// The kernel that computes the way `Voie`; the scalar one for a way this
/// build has no kernel for. The caller checks VoieDisponible first.
TCalculBloc NoyauPour(TVoieCalcul Voie);

} // namespace quilby::recherche
