// Plain models of the reading and conversion rules, written for the fuzz targets
// to check the core against. They favour being obviously right over being fast:
// no shared code with the core beyond the message template.
#pragma once

#include "UGestionOCR.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilby::modele {

/// The conversion error message for `Texte`, bytes unchanged.
inline std::string MessageErreur(std::string_view Texte) {
    std::string M(MessageConversionAvant);
    M.append(Texte).append(MessageConversionApres);
    return M;
}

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

/// Outcome of a model call: a value, or the conversion error's message.
template <class T> struct Issue {
    std::optional<T> Valeur;
    std::string Erreur; ///< set when Valeur is empty
};

/// One chain character's value, or the error naming it.
inline std::optional<int> Code(char C) {
    if (!EstChiffre(C))
        return std::nullopt;
    return C - '0';
}

/// The warping distance, with both matrices and a conversion per cell, in the
/// stated order: row by row, S1's character before S2's.
inline Issue<std::int32_t> Distance(std::string_view S1, std::string_view S2) {
    const std::size_t n = S1.size(), m = S2.size();
    std::vector<std::vector<std::int32_t>> C(n + 1, std::vector<std::int32_t>(m + 1, 0));
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j) {
            const auto a = Code(S1[i - 1]);
            if (!a)
                return {std::nullopt, MessageErreur(S1.substr(i - 1, 1))};
            const auto b = Code(S2[j - 1]);
            if (!b)
                return {std::nullopt, MessageErreur(S2.substr(j - 1, 1))};
            const int d = *a > *b ? *a - *b : *b - *a;
            C[i][j] = d > 4 ? 8 - d : d;
        }
    std::vector<std::vector<std::int32_t>> D(n + 1, std::vector<std::int32_t>(m + 1, 100000));
    D[0][0] = 0;
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j) {
            std::int32_t Plus = D[i - 1][j];
            if (D[i][j - 1] < Plus)
                Plus = D[i][j - 1];
            if (D[i - 1][j - 1] < Plus)
                Plus = D[i - 1][j - 1];
            D[i][j] = C[i][j] + Plus;
        }
    return {D[n][m], {}};
}

struct Entree {
    std::string Valeur;
    std::string Directions;
};

/// The recognised action for `Chaine`, or the error: every entry measured in
/// order, the strictly closest below 100000 kept, then its value read.
inline Issue<TActionReconnue> Reconnaitre(std::string_view Chaine, const std::vector<Entree>& Dico,
                                          bool Majuscules) {
    std::int32_t Meilleure = 100000;
    const Entree* Choisie = nullptr;
    for (const Entree& E : Dico) {
        const auto d = Distance(Chaine, E.Directions);
        if (!d.Valeur)
            return {std::nullopt, d.Erreur};
        if (*d.Valeur < Meilleure) {
            Meilleure = *d.Valeur;
            Choisie = &E;
        }
    }
    TActionReconnue Action;
    if (Choisie == nullptr)
        return {Action, {}};
    const std::string& V = Choisie->Valeur;
    if (V.size() <= 1) {
        Action.Genre = arTexte;
        for (char C : V) {
            if (Majuscules && C >= 'a' && C <= 'z')
                C = static_cast<char>(C - 'a' + 'A');
            if (!Majuscules && C >= 'A' && C <= 'Z')
                C = static_cast<char>(C - 'A' + 'a');
            Action.Texte += C;
        }
        return {Action, {}};
    }
    const auto n = Entier(V);
    if (!n)
        return {std::nullopt, MessageErreur(V)};
    if (*n == 99) {
        Action.Genre = arQuitter;
    } else {
        Action.Genre = arTouche;
        Action.Touche = static_cast<std::uint8_t>(((*n % 256) + 256) % 256);
    }
    return {Action, {}};
}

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
