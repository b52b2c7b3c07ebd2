// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How the gesture chart draws a stroke: the path, the arrows, the press and
// the names, worked out once for every picture of it (the SVG chart made by
// quilby-planche, the chart the window shows). Qt-free; no state.
#pragma once

#include "Gestes.h"

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quilby::apprentissage {

/// The size of a pad, in which the strokes of a gesture file are given.
inline constexpr int LargeurPavePlanche = 108;
inline constexpr int HauteurPavePlanche = 100;

struct TPointPlanche {
    double X = 0.0;
    double Y = 0.0;
    friend bool operator==(const TPointPlanche&, const TPointPlanche&) = default;
};

/// A filled arrowhead: its tip and the two corners of its base.
struct TFlechePlanche {
    TPointPlanche Pointe;
    TPointPlanche Base1;
    TPointPlanche Base2;
};

/// One stroke as the chart draws it.
struct TDessinGeste {
    /// The path, the stroke's points without repeats; after a turn of more
    /// than 150 degrees, the rest of the path moves 6 pixels aside (down, or
    /// right) so that a part drawn back over the one before shows.
    std::vector<TPointPlanche> Chemin;
    /// An arrow halfway along every part between two turns sharper than 100
    /// degrees (but the last, unless it is long), and one at the end.
    std::vector<TFlechePlanche> Fleches;
    TPointPlanche Depart; ///< where the button is pressed
    std::string Nom;      ///< NomValeurPlanche of its value
    std::string Chaine;   ///< the chain the pads make of it
};

/// The drawing of `Geste` with its pad's top-left corner at `Origine`.
TDessinGeste DessinerGeste(const TGeste& Geste, TPointPlanche Origine = {});

/// The chart's groups, in the chart's order.
enum class TGroupePlanche { Lettres, Chiffres, Signes, Touches };
inline constexpr int NombreGroupesPlanche = 4;

/// "Lettres", "Chiffres", "Ponctuation et signes", "Espace et touches".
const char* NomGroupePlanche(TGroupePlanche Groupe);

/// The group a value is shown in: a to z and Latin-1 letters, digits, the
/// space and key codes, and every other sign.
TGroupePlanche GroupePlanche(std::string_view Valeur);

/// What the chart calls a value, in UTF-8: both cases for a letter the pads
/// change (a to z), "espace", the key's name for a key code, else the value's
/// Latin-1 characters, a control byte written \xHH.
std::string NomValeurPlanche(std::string_view Valeur);

/// The strokes of `Gestes` by group, each group in file order.
std::vector<std::vector<const TGeste*>> GroupesPlanche(std::span<const TGeste> Gestes);

/// Where the chart puts things, in pixels: six cells a row, 136 by 168 each
/// (the pad centred at the top, the value's name and the chain below it),
/// 20 pixels of margin, each group under a heading 30 pixels high.
struct TCasePlanche {
    const TGeste* Geste = nullptr;
    TPointPlanche Pave;   ///< the pad's top-left corner
    TPointPlanche Nom;    ///< the name's baseline, centred on this point
    TPointPlanche Chaine; ///< the chain's baseline, centred on this point
};
struct TGroupeMisEnPlanche {
    TGroupePlanche Groupe;
    TPointPlanche Titre; ///< the heading's baseline, from its left end
    std::vector<TCasePlanche> Cases;
};
struct TMiseEnPlanche {
    std::vector<TGroupeMisEnPlanche> Groupes; ///< the groups that have strokes, in order
    int Largeur = 0;                          ///< the chart's width, margins included
    int Bas = 0;                              ///< below the last cell
};

/// The layout of the strokes of `Gestes` from `Haut` down (the room above is
/// the caller's).
TMiseEnPlanche MettreEnPlanche(std::span<const TGeste> Gestes, int Haut);

/// Notes for the chart, written in the gesture file as comment lines
/// "# planche : TEXTE": each goes to the next stroke line, keyed by that line's
/// number (from 1). Several such lines before one stroke make a note of as many
/// lines.
std::map<std::size_t, std::string> LireNotesPlanche(std::string_view Texte);

} // namespace quilby::apprentissage
