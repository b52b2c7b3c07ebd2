// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A small seeded random generator whose sequence is the same on every
// platform and compiler, so that a trained dictionary can be regenerated
// byte for byte.
#pragma once

#include <cstdint>

namespace quilby::apprentissage {

/// xoshiro256** seeded through splitmix64. Not for cryptography.
class TAlea {
public:
    explicit TAlea(std::uint64_t Graine) {
        for (auto& Mot : FEtat) {
            Graine += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = Graine;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            Mot = z ^ (z >> 31);
        }
    }

    /// The next 64 random bits.
    std::uint64_t Suivant() {
        const std::uint64_t Resultat = Rotation(FEtat[1] * 5, 7) * 9;
        const std::uint64_t t = FEtat[1] << 17;
        FEtat[2] ^= FEtat[0];
        FEtat[3] ^= FEtat[1];
        FEtat[1] ^= FEtat[2];
        FEtat[0] ^= FEtat[3];
        FEtat[2] ^= t;
        FEtat[3] = Rotation(FEtat[3], 45);
        return Resultat;
    }

    /// Uniform in [0, 1), 53 random bits.
    double Unite() { return static_cast<double>(Suivant() >> 11) * 0x1.0p-53; }

    /// Uniform in [Min, Max).
    double Entre(double Min, double Max) { return Min + (Max - Min) * Unite(); }

    /// True with probability P.
    bool Avec(double P) { return Unite() < P; }

    /// Uniform integer in [0, N), N > 0 (the tiny modulo bias does not matter here).
    std::uint64_t Indice(std::uint64_t N) { return Suivant() % N; }

private:
    static std::uint64_t Rotation(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    std::uint64_t FEtat[4] = {};
};

} // namespace quilby::apprentissage
