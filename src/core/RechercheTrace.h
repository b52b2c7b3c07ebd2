// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The recogniser's search over a whole dictionary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quilby {

class TListeDico;

/// How the search compares many entries at once.
enum class TVoieCalcul {
    Automatique, ///< the fastest one this CPU can run
    Scalaire,    ///< no intrinsics (the compiler's own vectors), for any CPU
    Sse2,        ///< 16-byte vectors (every x86-64)
    Avx2,        ///< 32-byte vectors
    Avx512,      ///< 64-byte vectors (AVX-512 F and BW)
};

/// Whether this build and this CPU can run `Voie`. Automatique and Scalaire
/// always can.
bool VoieDisponible(TVoieCalcul Voie) noexcept;
/// The path Automatique stands for on this CPU (never Automatique).
TVoieCalcul VoieAutomatique() noexcept;
/// A short lowercase name of `Voie`, such as "avx2". Static storage.
const char* NomVoie(TVoieCalcul Voie) noexcept;

/// Search index over a dictionary's chains: each chain decoded once, entries
/// grouped by chain length and packed so that many are compared at once.
/// Holds a reference to the list it was built from, which must outlive it and
/// not change meanwhile. Searches may run concurrently.
class TIndexRecherche {
public:
    /// Builds the index. May throw std::bad_alloc.
    explicit TIndexRecherche(const TListeDico& Dico);

    /// Index of the entry strictly closest to `Chaine` below DistanceInfinie,
    /// the earliest on a tie; nothing when none lies below it. Throws
    /// EConvertError exactly as measuring every entry in order with
    /// DistanceTrace(Chaine, Directions) would. May throw std::bad_alloc.
    std::optional<std::size_t> Chercher(std::string_view Chaine) const;
    /// The same through a chosen path; throws std::invalid_argument when
    /// VoieDisponible(Voie) is false.
    std::optional<std::size_t> Chercher(std::string_view Chaine, TVoieCalcul Voie) const;

    /// Bytes of memory the index holds, the list it refers to not included.
    std::size_t OctetsOccupes() const noexcept;

private:
    class TRecherche;

    /// Throws the conversion error measuring every entry in order would.
    void EchouerSiNonChiffre(std::string_view Chaine) const;

    /// Building, first pass: the entries sorted out (empty, malformed, too
    /// long for a block), the length of each one that goes in a block and
    /// how many there are of each length.
    void Trier(std::span<std::uint8_t> LongueurEnBloc, std::span<std::uint32_t> Effectifs);
    /// The groups of blocks, one a length, and their room; the group of each length.
    void Grouper(std::span<const std::uint32_t> Effectifs, std::span<std::uint32_t> GroupeDe);
    /// Second pass: each chain decoded into its lane, entries in list order.
    void Empaqueter(std::span<const std::uint8_t> LongueurEnBloc,
                    std::span<const std::uint32_t> GroupeDe);

    struct TGroupe {
        std::uint32_t Longueur = 0;   // codes in every chain of the group
        std::uint32_t Nombre = 0;     // entries in the group
        std::size_t PremierBloc = 0;  // its first block
        std::size_t DebutPaquets = 0; // its first block's packed codes in FPaquets
    };

    const TListeDico& FDico;
    std::vector<TGroupe> FGroupes;
    std::vector<std::uint8_t> FPaquets;   // blocks' codes, two to a byte, row after row
    std::vector<std::uint32_t> FEntrees;  // entry of each lane of each block
    std::vector<std::uint16_t> FChiffres; // per block: the digits it holds (bit d for d)
    std::vector<std::uint32_t> FLongues;  // all-digit entries too long for a block, in order
    std::size_t FLongueurMaxLongues = 0;
    std::optional<std::uint32_t> FPremiereVide;      // first entry with empty Directions
    std::optional<std::uint32_t> FPremiereNonVide;   // first entry with non-empty Directions
    std::optional<std::uint32_t> FPremiereMalformee; // first non-empty one holding a non-digit
};

} // namespace quilby
