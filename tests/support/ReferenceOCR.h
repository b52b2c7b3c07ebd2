// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Straightforward versions of the chain distance and the recogniser, written
// step by step as their definitions read, with none of the shortcuts of the
// core: two whole matrices per distance, each character converted anew for
// every cell, every entry measured in list order. Tests, benchmarks and
// fuzzers check the core against them. Header-only; slow on purpose.
#pragma once

#include "UGestionDico.h"
#include "UGestionOCR.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilby::reference {

/// Decimal conversion of a one-character string: only a digit converts.
/// Throws EConvertError naming the character.
inline int ValeurCaractere(char Caractere) {
    const std::string Texte(1, Caractere);
    if (Texte[0] < '0' || Texte[0] > '9')
        throw EConvertError(Texte);
    return Texte[0] - '0';
}

/// Circular distance between S1[I] and S2[J], positions from 1; S1[I] is
/// converted first.
inline int DistanceDirection(std::string_view S1, std::string_view S2, std::size_t I,
                             std::size_t J) {
    const int a = ValeurCaractere(S1[I - 1]);
    const int b = ValeurCaractere(S2[J - 1]);
    const int d = a > b ? a - b : b - a;
    return d > 4 ? 8 - d : d;
}

/// Dynamic-time-warping distance: the cost matrix first (every conversion
/// before any accumulation), then the accumulated matrix with its 100000
/// border. Throws EConvertError from the first failing conversion.
inline std::int32_t DistanceTrace(std::string_view S1, std::string_view S2) {
    const std::size_t n = S1.size();
    const std::size_t m = S2.size();
    std::vector<std::vector<std::int32_t>> C(n + 1, std::vector<std::int32_t>(m + 1, 0));
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j)
            C[i][j] = DistanceDirection(S1, S2, i, j);
    std::vector<std::vector<std::int32_t>> D(n + 1, std::vector<std::int32_t>(m + 1, 0));
    for (std::size_t j = 1; j <= m; ++j)
        D[0][j] = 100000;
    for (std::size_t i = 1; i <= n; ++i)
        D[i][0] = 100000;
    D[0][0] = 0;
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j) {
            std::int32_t Plus = C[i][j] + D[i - 1][j];
            if (C[i][j] + D[i][j - 1] < Plus)
                Plus = C[i][j] + D[i][j - 1];
            if (C[i][j] + D[i - 1][j - 1] < Plus)
                Plus = C[i][j] + D[i - 1][j - 1];
            D[i][j] = Plus;
        }
    return D[n][m];
}

/// The best entry: every entry in list order, the stroke first; strictly
/// smaller wins, so the earliest wins a tie; nothing at 100000 or more.
/// Throws EConvertError from the first entry whose distance fails.
inline std::optional<std::size_t> MeilleureEntree(std::string_view Chaine, const TListeDico& Dico) {
    std::int32_t Meilleure = 100000;
    std::optional<std::size_t> Choix;
    for (std::size_t i = 0; i < Dico.Nombre(); ++i) {
        const std::int32_t d = DistanceTrace(Chaine, Dico.Directions(i));
        if (d < Meilleure) {
            Meilleure = d;
            Choix = i;
        }
    }
    return Choix;
}

/// The value conversion: leading spaces, at most one sign, then a decimal
/// number within 32 bits signed or a hexadecimal one after '$', 'x', 'X', '0x'
/// or '0X' (at most eight significant digits, read as two's complement, then
/// negated for '-'); nothing after. Throws EConvertError naming `Texte`.
inline std::int32_t ConvertirEntier(std::string_view Texte) {
    const EConvertError Echec{std::string(Texte)};
    std::size_t i = 0;
    while (i < Texte.size() && Texte[i] == ' ')
        ++i;
    bool Negatif = false;
    if (i < Texte.size() && (Texte[i] == '+' || Texte[i] == '-')) {
        Negatif = Texte[i] == '-';
        ++i;
    }
    const std::string_view Reste = Texte.substr(i);
    std::string_view Hexa;
    if (Reste.starts_with("0x") || Reste.starts_with("0X"))
        Hexa = Reste.substr(2);
    else if (Reste.starts_with("$") || Reste.starts_with("x") || Reste.starts_with("X"))
        Hexa = Reste.substr(1);
    else {
        if (Reste.empty())
            throw Echec;
        std::int64_t Valeur = 0;
        for (const char c : Reste) {
            if (c < '0' || c > '9')
                throw Echec;
            Valeur = Valeur * 10 + (c - '0');
            if (Valeur > 2147483648LL)
                throw Echec;
        }
        if (Negatif)
            Valeur = -Valeur;
        if (Valeur > 2147483647LL)
            throw Echec;
        return static_cast<std::int32_t>(Valeur);
    }
    if (Hexa.empty())
        throw Echec;
    std::uint64_t Motif = 0;
    for (const char c : Hexa) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            throw Echec;
        Motif = Motif * 16 + static_cast<std::uint64_t>(v);
        if (Motif > 0xFFFFFFFFull)
            throw Echec;
    }
    const auto Signe = static_cast<std::int32_t>(static_cast<std::uint32_t>(Motif));
    return Negatif ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(Signe)) : Signe;
}

/// The whole recogniser: the best entry, then the action of its value.
inline TActionReconnue ReconnaitreTrace(std::string_view Chaine, const TListeDico& Dico,
                                        bool Majuscules) {
    const std::optional<std::size_t> Choix = MeilleureEntree(Chaine, Dico);
    TActionReconnue Action;
    if (!Choix)
        return Action;
    const std::string_view V = Dico.Valeur(*Choix);
    if (V.size() <= 1) {
        Action.Genre = arTexte;
        for (char c : V) {
            if (Majuscules && c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            else if (!Majuscules && c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            Action.Texte += c;
        }
        return Action;
    }
    const std::int32_t n = ConvertirEntier(V);
    if (n == 99) {
        Action.Genre = arQuitter;
        return Action;
    }
    Action.Genre = arTouche;
    Action.Touche = static_cast<std::uint8_t>(static_cast<std::uint32_t>(n) % 256u);
    return Action;
}

} // namespace quilby::reference
