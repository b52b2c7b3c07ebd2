// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "UGestionOCR.h"

#include "RechercheTrace.h"
#include "UGestionDico.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <vector>

namespace quilby {

namespace {

// Value of one chain character, or the conversion error naming it.
int ValeurCode(char Caractere) {
    // Only ASCII digits pass, so a returned value is 0 to 9 and its callers index the cost table
    // with it unchecked.
    if (Caractere < '0' || Caractere > '9')
        throw EConvertError(std::string(1, Caractere));
    return Caractere - '0';
}

// ASCII letters alone change, whatever the locale: 'a' (97) becomes 'A' (65), and bytes above 127
// come back as they are.
char VersMajuscule(char C) {
    return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 32) : C;
}
char VersMinuscule(char C) {
    return (C >= 'A' && C <= 'Z') ? static_cast<char>(C + 32) : C;
}

constexpr bool Symetrique(const decltype(CoutsChiffres)& Couts) {
    for (std::size_t a = 0; a < Couts.size(); ++a)
        for (std::size_t b = 0; b < Couts.size(); ++b)
            if (Couts[a][b] != Couts[b][a])
                return false;
    return true;
}
// DistanceTrace swaps its chains when the second is longer, which swaps the two indices of each
// cost. An uneven table would make the result depend on which chain is longer, so it stops the
// build here.
static_assert(Symetrique(CoutsChiffres), "the distances measure along the shorter chain");

} // namespace

int ValeurHexa(char C) noexcept {
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    return -1;
}

// The failure sits behind a shared pointer to const, so copies of the exception can share one
// text.
EConvertError::EConvertError(std::string Texte)
    : FEchec(std::make_shared<const TEchec>(quilby::Echec(
          TGenreEchec::NonEntier, TOperation::Conversion, TCause::Aucune, std::move(Texte)))) {}

void RemplirAngles(TAngles& Angles) {
    Angles = AnglesReference;
}

// Degrees counter-clockwise from the right. From (0,0) to (10,10), down and right on screen, dy is
// -10, the arctangent gives -45 and the result is 315.
double AngleSegment(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1;
    const double dy = y1 - y2; // screen y grows downward
    // A vertical segment would divide by zero below; two equal points give 0.
    if (dx == 0.0) {
        if (dy > 0.0)
            return 90.0;
        return dy == 0.0 ? 0.0 : 270.0;
    }
    const double a = std::atan(dy / dx);
    double Radians;
    // The arctangent covers only the right half-plane: a full turn removes negative angles there,
    // a half turn moves the others to the left half.
    if (dx > 0.0)
        Radians = dy >= 0.0 ? a : a + 2.0 * std::numbers::pi;
    else
        Radians = a + std::numbers::pi;
    return Radians * (180.0 / std::numbers::pi);
}

int CodeDirection(double Angle, const TAngles& Angles) {
    double Meilleure = 100000.0;
    int Code = 0;
    // Entry 0 of the table is not compared, since code 0 means no direction. The strict test below
    // keeps the lowest code on a tie.
    for (int i = 1; i <= 8; ++i) {
        const double Ecart = std::fabs(Angle - Angles[static_cast<std::size_t>(i)]);
        if (Ecart < Meilleure) {
            Meilleure = Ecart;
            Code = i;
        }
    }
    return Code;
}

bool AjouterSegment(TPointPixel Dernier, TPointPixel Pointeur, std::string& Trace,
                    const TAngles& Angles) {
    // 64-bit differences: coordinates are unbounded 32-bit values.
    const std::int64_t Dx = std::int64_t{Pointeur.X} - Dernier.X;
    const std::int64_t Dy = std::int64_t{Pointeur.Y} - Dernier.Y;
    // Both axes must stay within 10 pixels to be ignored: (10,10) adds nothing, (11,0) counts.
    if (std::llabs(Dx) <= 10 && std::llabs(Dy) <= 10)
        return false;
    const double Angle = AngleSegment(Dernier.X, Dernier.Y, Pointeur.X, Pointeur.Y);
    const int Code = CodeDirection(Angle, Angles);
    const char Chiffre = static_cast<char>('0' + Code);
    // A repeated direction is not written twice, yet the call still returns true so that the
    // caller moves its reference point on.
    if (Code != 0 && (Trace.empty() || Trace.back() != Chiffre))
        Trace.push_back(Chiffre);
    return true;
}

bool TTrait::Ajouter(TPointPixel Pointeur, const TAngles& Angles) {
    // The reference point stays put on a refusal, so slow moves add up: steps of 4 pixels to the
    // right are refused at 4 and 8, then accepted at 12.
    if (!AjouterSegment(FDernier, Pointeur, FTrace, Angles))
        return false;
    FDernier = Pointeur;
    return true;
}

namespace {

// The hexadecimal digits of an integer: at most eight significant ones, read
// as a 32-bit two's complement pattern, then negated for '-' (wrapping as
// the machine does). Nothing when a byte is no hexadecimal digit.
std::optional<std::int32_t> LireHexa(std::string_view Chiffres, bool Negatif) {
    std::uint32_t Motif = 0;
    int Significatifs = 0;
    for (const char C : Chiffres) {
        const int v = ValeurHexa(C);
        if (v < 0)
            return std::nullopt;
        // Leading zeros don't count towards the eight digits, so "0000000041" is still 65.
        if (Significatifs > 0 || v != 0)
            ++Significatifs;
        if (Significatifs > 8)
            return std::nullopt;
        Motif = (Motif << 4) | static_cast<std::uint32_t>(v);
    }
    // Unsigned negation wraps without overflow: FFFFFFFF reads as -1, and as 1 after a minus sign.
    const std::uint32_t Resultat = Negatif ? (0u - Motif) : Motif;
    return static_cast<std::int32_t>(Resultat);
}

// The decimal digits of an integer, within 32 bits signed once the sign is
// applied. Nothing when a byte is no digit or the number does not fit.
std::optional<std::int32_t> LireDecimal(std::string_view Chiffres, bool Negatif) {
    std::int64_t Valeur = 0;
    for (const char C : Chiffres) {
        if (C < '0' || C > '9')
            return std::nullopt;
        Valeur = Valeur * 10 + (C - '0');
        // Stopping here keeps the 64-bit total from overflowing on long input. The bound lets
        // 2147483648 through because it is valid once negated; the check after the sign refuses it
        // when positive.
        if (Valeur > 2147483648LL)
            return std::nullopt;
    }
    if (Negatif)
        Valeur = -Valeur;
    if (Valeur > 2147483647LL)
        return std::nullopt;
    return static_cast<std::int32_t>(Valeur);
}

} // namespace

std::int32_t ConvertirEntier(std::string_view Texte) {
    std::size_t i = 0;
    const std::size_t n = Texte.size();
    while (i < n && Texte[i] == ' ')
        ++i;
    bool Negatif = false;
    if (i < n && (Texte[i] == '+' || Texte[i] == '-')) {
        Negatif = Texte[i] == '-';
        ++i;
    }
    bool Hexa = false;
    // "$41", "x41" and "0x41" all give 65. A lone "0" has no character after it to form a prefix
    // and is read as decimal.
    if (i < n && (Texte[i] == '$' || Texte[i] == 'x' || Texte[i] == 'X')) {
        Hexa = true;
        ++i;
    } else if (i + 1 < n && Texte[i] == '0' && (Texte[i + 1] == 'x' || Texte[i + 1] == 'X')) {
        Hexa = true;
        i += 2;
    }
    std::optional<std::int32_t> Valeur;
    // Text that ends after the spaces, sign or prefix leaves no value and fails, as "-" and "0x"
    // do.
    if (i < n)
        Valeur = Hexa ? LireHexa(Texte.substr(i), Negatif) : LireDecimal(Texte.substr(i), Negatif);
    if (!Valeur)
        throw EConvertError(std::string(Texte));
    return *Valeur;
}

int DistanceDirection(std::string_view S1, std::string_view S2, std::size_t I, std::size_t J) {
    const int a = ValeurCode(S1[I - 1]);
    const int b = ValeurCode(S2[J - 1]);
    return CoutsChiffres[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
}

std::int32_t DistanceTrace(std::string_view S1, std::string_view S2) {
    const std::size_t n = S1.size();
    const std::size_t m = S2.size();
    // Empty chains are settled before any conversion, so a non-digit facing an empty chain raises
    // nothing.
    if (n == 0 && m == 0)
        return 0;
    if (n == 0 || m == 0)
        return DistanceInfinie;
    // Every conversion comes before any accumulation, so the first non-digit in
    // the order (S1[1],S2[1]), (S1[1],S2[2]), ... decides the failure. Once
    // S1[1] has converted, the row-1 pass converts all of S2, then the rest of S1.
    ValeurCode(S1[0]);
    std::vector<signed char> Code2(m);
    for (std::size_t j = 0; j < m; ++j)
        Code2[j] = static_cast<signed char>(ValeurCode(S2[j]));
    std::vector<signed char> Code1(n);
    for (std::size_t i = 0; i < n; ++i)
        Code1[i] = static_cast<signed char>(ValeurCode(S1[i]));

    // One row of the accumulated matrix, the shorter chain along it.
    const bool Transpose = m > n;
    const auto& Ligne = Transpose ? Code1 : Code2;
    const auto& Colonne = Transpose ? Code2 : Code1;
    // Time-warping alignment in a single row: "12" against "1122" keeps three cells and makes four
    // passes.
    std::vector<std::int32_t> D(Ligne.size() + 1, DistanceInfinie);
    D[0] = 0;
    for (std::size_t i = 0; i < Colonne.size(); ++i) {
        const auto& Couts = CoutsChiffres[static_cast<std::size_t>(Colonne[i])];
        std::int32_t Diagonale = D[0];
        // Zero is a valid start for the first pass only; later passes must not begin a path
        // partway down the longer chain.
        D[0] = DistanceInfinie;
        for (std::size_t j = 1; j <= Ligne.size(); ++j) {
            const int d = Couts[static_cast<std::size_t>(Ligne[j - 1])];
            // D[j] still holds the previous pass while D[j - 1] already holds this one, so the old
            // value is saved as the next cell's diagonal before being overwritten.
            const std::int32_t Haut = D[j];
            const std::int32_t Meilleur = std::min({Haut, D[j - 1], Diagonale});
            Diagonale = Haut;
            D[j] = d + Meilleur;
        }
    }
    return D[Ligne.size()];
}

TActionReconnue ActionDepuisValeur(std::string_view Valeur, bool Majuscules) {
    TActionReconnue Action;
    // One byte is text even when it is a digit: "5" types 5 and isn't converted. An empty value
    // gives empty text.
    if (Valeur.size() <= 1) {
        Action.Genre = arTexte;
        Action.Texte = std::string(Valeur);
        for (char& C : Action.Texte)
            C = Majuscules ? VersMajuscule(C) : VersMinuscule(C);
        return Action;
    }
    const std::int32_t n = ConvertirEntier(Valeur);
    // The number is compared before its reduction to a byte, so "$63" also quits, while 355 gives
    // key 99.
    if (n == 99) {
        Action.Genre = arQuitter;
        return Action;
    }
    Action.Genre = arTouche;
    // Only the low eight bits are kept: 321 becomes 65 and -1 becomes 255.
    Action.Touche = static_cast<std::uint8_t>(static_cast<std::uint32_t>(n) & 0xFFu);
    return Action;
}

TActionReconnue ReconnaitreTrace(std::string_view Chaine, const TListeDico& Dico, bool Majuscules) {
    // The first call after a change to the list builds the index, and a conversion error from the
    // search passes through to the caller.
    const auto Meilleure = Dico.Index().Chercher(Chaine);
    if (!Meilleure)
        return {};
    return ActionDepuisValeur(Dico.Valeur(*Meilleure), Majuscules);
}

} // namespace quilby
