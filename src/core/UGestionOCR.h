// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Stroke recognition: direction coding, chain distance and the recogniser.
//
// Strings are 8-bit: one byte per character, positions counted from 1 where the
// functions take positions. Nothing here keeps state; all functions may be
// called from any thread on distinct data.
#pragma once

#include "Echec.h"

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

namespace quilby {

class TListeDico;

/// Reference angle in degrees of each direction code, indexed 1 to 8
/// (index 0 is unused). Filled once at start-up, read-only afterwards.
using TAngles = std::array<double, 9>;

/// The reference angles: 1 up (90), 2 up-right (45), 3 right (0), 4 down-right
/// (315), 5 down (270), 6 down-left (225), 7 left (180), 8 up-left (135).
inline constexpr TAngles AnglesReference = {0.0,   90.0,  45.0,  0.0,  315.0,
                                            270.0, 225.0, 180.0, 135.0};

/// Fills `Angles` with the reference angles.
void RemplirAngles(TAngles& Angles);

/// A pixel point in a pad's own coordinates, y growing downward.
struct TPointPixel {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const TPointPixel&, const TPointPixel&) = default;
};

/// Raised when a character or a value is not a decimal integer: the one
/// exception of recognition, the failure itself thrown. Its failure is
/// NonEntier, of the operation Conversion, with the offending bytes,
/// unchanged, in Detail; the window shows it as the platform's conversion
/// error ("'%s' n'est pas une valeur entière correcte", made in Messages.h).
class EConvertError : public std::exception {
public:
    explicit EConvertError(std::string Texte);
    const TEchec& Echec() const noexcept { return *FEchec; }
    /// The text that failed to convert, as raw 8-bit bytes (Echec().Detail).
    const std::string& Texte() const noexcept { return FEchec->Detail; }
    /// The exception's name: the words are the window's.
    const char* what() const noexcept override { return "EConvertError"; }

private:
    // Shared, so that copying the exception cannot throw.
    std::shared_ptr<const TEchec> FEchec;
};

/// Angle in degrees, counter-clockwise from the x axis with y up, of the
/// segment from (x1, y1) to (x2, y2) in screen coordinates. Always in [0, 360);
/// 0 for two equal points.
double AngleSegment(double x1, double y1, double x2, double y2);

/// Code 1 to 8 of the reference angle nearest to `Angle` (plain absolute
/// difference, not folded about 360; the smaller code wins a tie); 0 when no
/// reference lies nearer than 100000.
int CodeDirection(double Angle, const TAngles& Angles);

/// One coding step. Accepts the move when the pointer lies more than 10 pixels
/// from `Dernier` on either axis; then appends the direction code of the
/// segment to `Trace` unless it equals `Trace`'s last code.
/// Returns whether the move was accepted: if so the pointer becomes the caller's
/// new last accepted point; if not, nothing has changed.
bool AjouterSegment(TPointPixel Dernier, TPointPixel Pointeur, std::string& Trace,
                    const TAngles& Angles);

/// One stroke as the pads code it: where it was pressed, the last accepted
/// point and the chain `Trace`, kept in step by AjouterSegment.
class TTrait {
public:
    TTrait() = default;
    /// A stroke pressed at `Appui`, its chain empty.
    explicit TTrait(TPointPixel Appui) noexcept : FAppui(Appui), FDernier(Appui) {}

    /// A press: `Point` becomes the press point and the last accepted point.
    /// The chain stays as it is; only Vider empties it.
    void Appuyer(TPointPixel Point) noexcept { FAppui = FDernier = Point; }
    /// A move with the left button alone held: AjouterSegment from the last
    /// accepted point. Returns whether the move was accepted, the pointer then
    /// being the last accepted point.
    bool Ajouter(TPointPixel Pointeur, const TAngles& Angles);
    void Vider() noexcept { FTrace.clear(); }

    TPointPixel Appui() const noexcept { return FAppui; }
    TPointPixel Dernier() const noexcept { return FDernier; }
    const std::string& Trace() const noexcept { return FTrace; }

private:
    TPointPixel FAppui;
    TPointPixel FDernier;
    std::string FTrace;
};

/// The value 0 to 15 of a hexadecimal digit (either case); -1 for any other byte.
int ValeurHexa(char C) noexcept;

/// Decimal integer conversion of one 8-bit string, as used for dictionary
/// values: leading spaces, an optional sign, then decimal digits (within
/// 32 bits signed) or a hexadecimal number after '$', 'x', 'X', '0x' or '0X'
/// (at most eight significant digits, read as a 32-bit two's complement
/// pattern). Nothing may follow. Throws EConvertError naming `Texte`.
std::int32_t ConvertirEntier(std::string_view Texte);

/// The cost between two digits a and b, CoutsChiffres[a][b]: for the codes 1
/// to 8, the 45-degree steps between their directions the shorter way round
/// (0 to 4). Digits outside 1 to 8 go through the same formula, so the pair
/// 0/9 costs -1. The one place the metric is written: DistanceDirection,
/// DistanceTrace and every path of the search read it. It must stay symmetric
/// (the searches measure along the shorter chain) and within int8_t.
inline constexpr std::array<std::array<std::int8_t, 10>, 10> CoutsChiffres = [] {
    std::array<std::array<std::int8_t, 10>, 10> Couts{};
    for (int a = 0; a < 10; ++a)
        for (int b = 0; b < 10; ++b) {
            const int d = a > b ? a - b : b - a;
            Couts[a][b] = static_cast<std::int8_t>(d > 4 ? 8 - d : d);
        }
    return Couts;
}();

/// CoutsChiffres of the code at position I of S1 and the code at position J
/// of S2, positions from 1. The caller guarantees 1 <= I <= |S1| and
/// 1 <= J <= |S2|. Converts S1[I] first, then S2[J]; throws EConvertError
/// naming the first one that is not a digit.
int DistanceDirection(std::string_view S1, std::string_view S2, std::size_t I, std::size_t J);

/// Unreachable distance: the result for exactly one empty chain, and the limit
/// below which an entry can be chosen.
inline constexpr std::int32_t DistanceInfinie = 100000;

/// Dynamic-time-warping distance between two chains: 0 when both are empty,
/// DistanceInfinie when exactly one is. Throws EConvertError naming the first
/// non-digit met in the order S1[1],S2[1], S1[1],S2[2], ... S1[2],S2[1], ...
/// Uses O(min(n, m)) memory.
std::int32_t DistanceTrace(std::string_view S1, std::string_view S2);

/// Kind of recognised action.
enum TGenreAction { arAucune, arTexte, arQuitter, arTouche };

/// What a finished stroke asks for.
struct TActionReconnue {
    TGenreAction Genre = arAucune;
    std::string Texte;       ///< arTexte: the text to append, case applied; else empty.
    std::uint8_t Touche = 0; ///< arTouche: the virtual-key code; else 0.
    friend bool operator==(const TActionReconnue&, const TActionReconnue&) = default;
};

/// Measures `Chaine` against every entry of `Dico` and turns the strictly
/// closest one below DistanceInfinie (the earliest on a tie) into an action:
/// a value of at most one byte is text (upper-cased when `Majuscules`, else
/// lower-cased, ASCII letters only), 99 asks to quit, any other integer
/// presses the key of its low 8 bits.
/// Throws EConvertError when a measured chain holds a non-digit (any entry, for
/// a non-empty `Chaine`) or when the chosen value does not convert.
TActionReconnue ReconnaitreTrace(std::string_view Chaine, const TListeDico& Dico, bool Majuscules);

/// Turns a chosen entry's value into its action (steps after the search).
/// Throws EConvertError for a value of two or more bytes that does not convert.
TActionReconnue ActionDepuisValeur(std::string_view Valeur, bool Majuscules);

} // namespace quilby
