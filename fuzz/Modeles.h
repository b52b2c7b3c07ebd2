// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Plain models of the reading rules and of the integer conversion, written for
// the fuzz targets to check the core against. They favour being obviously right
// over being fast, and share no code with the core.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilby::modele {

inline bool EstChiffre(char C) {
    return C >= '0' && C <= '9';
}
inline bool EstChiffreHexa(char C) {
    return EstChiffre(C) || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F');
}

/// The integer a dictionary value stands for, or nothing when it does not
/// follow the rules: spaces, one sign, then decimal digits within 32 bits
/// signed, or '$' 'x' 'X' '0x' '0X' and at most eight significant hex digits
/// read as a two's complement pattern and then negated for '-'.
inline std::optional<std::int32_t> Entier(std::string_view V) {
    std::size_t i = V.find_first_not_of(' ');
    if (i == std::string_view::npos)
        return std::nullopt;
    V.remove_prefix(i);
    bool Moins = false;
    if (V.front() == '+' || V.front() == '-') {
        Moins = V.front() == '-';
        V.remove_prefix(1);
    }
    std::string_view Chiffres;
    bool Hexa = true;
    if (V.starts_with("0x") || V.starts_with("0X"))
        Chiffres = V.substr(2);
    else if (V.starts_with('$') || V.starts_with('x') || V.starts_with('X'))
        Chiffres = V.substr(1);
    else {
        Chiffres = V;
        Hexa = false;
    }
    if (Chiffres.empty())
        return std::nullopt;
    for (char C : Chiffres)
        if (!(Hexa ? EstChiffreHexa(C) : EstChiffre(C)))
            return std::nullopt;
    // Leading zeros carry no value; what is left must fit.
    const std::size_t Premier = Chiffres.find_first_not_of('0');
    const std::string_view Utiles =
        Premier == std::string_view::npos ? std::string_view{} : Chiffres.substr(Premier);
    if (Utiles.size() > (Hexa ? 8u : 10u))
        return std::nullopt;
    std::uint64_t Valeur = 0;
    for (char C : Utiles) {
        const int v = EstChiffre(C) ? C - '0' : (C | 0x20) - 'a' + 10;
        Valeur = Valeur * (Hexa ? 16 : 10) + static_cast<std::uint64_t>(v);
    }
    if (Hexa) {
        std::int64_t Signe = Valeur >= 0x80000000u ? static_cast<std::int64_t>(Valeur) - 0x100000000
                                                   : static_cast<std::int64_t>(Valeur);
        if (Moins)
            Signe = -Signe;
        if (Signe > 2147483647) // only -(-2^31): wraps onto itself
            Signe -= 0x100000000;
        return static_cast<std::int32_t>(Signe);
    }
    const std::int64_t Signe =
        Moins ? -static_cast<std::int64_t>(Valeur) : static_cast<std::int64_t>(Valeur);
    if (Signe < -2147483648LL || Signe > 2147483647LL)
        return std::nullopt;
    return static_cast<std::int32_t>(Signe);
}

struct Entree {
    std::string Valeur;
    std::string Directions;
};

/// One line as the dictionary reader hands it over.
struct Ligne {
    std::string Texte;
    std::uint64_t Numero = 0;
    bool CrIsole = false;
};

/// The lines of a dictionary file's bytes: the text ends at the first byte 26;
/// LF ends a line; every CR is dropped (the one of a CR LF pair goes with the
/// line end, a lone one is dropped by rule); a trailing LF makes no extra line.
/// Lines left empty by the cut are not handed over.
inline std::vector<Ligne> Lignes(std::string_view Octets) {
    const std::size_t Z = Octets.find('\x1a');
    const bool Coupe = Z != std::string_view::npos;
    const std::string_view Texte = Octets.substr(0, Z);
    std::vector<Ligne> Resultat;
    std::size_t Debut = 0;
    std::uint64_t Numero = 1;
    while (Debut < Texte.size()) {
        const std::size_t Lf = Texte.find('\n', Debut);
        const bool Fermee = Lf != std::string_view::npos;
        std::string_view Brute = Texte.substr(Debut, (Fermee ? Lf : Texte.size()) - Debut);
        Ligne L;
        L.Numero = Numero++;
        std::size_t Cr = static_cast<std::size_t>(std::count(Brute.begin(), Brute.end(), '\r'));
        L.Texte = std::string(Brute);
        std::erase(L.Texte, '\r');
        if (Fermee && Brute.ends_with('\r'))
            --Cr;
        L.CrIsole = Cr > 0;
        const bool Derniere = !Fermee;
        if (!(Derniere && Coupe && L.Texte.empty()))
            Resultat.push_back(std::move(L));
        if (!Fermee)
            break;
        Debut = Lf + 1;
    }
    return Resultat;
}

/// The entries those lines give: split at the first '='.
inline std::vector<Entree> Entrees(std::string_view Octets) {
    std::vector<Entree> Resultat;
    for (const Ligne& L : Lignes(Octets)) {
        const std::size_t Egal = L.Texte.find('=');
        if (Egal != std::string::npos)
            Resultat.push_back({L.Texte.substr(0, Egal), L.Texte.substr(Egal + 1)});
    }
    return Resultat;
}

} // namespace quilby::modele
