// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Gesture files: sample strokes from which dictionaries are trained and the
// gesture chart is drawn.
//
// One stroke a line: VALEUR, a tab, then the points "X,Y" separated by spaces,
// in pad pixels (y grows downward); the first point is where the button was
// pressed, each next one a pointer position reported while it was held.
// VALEUR is written exactly as it will stand in the dictionary: " " is the
// space, "08" the backspace key. A value the plain form cannot carry (one
// beginning with '#', or holding a tab) is written '=' then two hexadecimal
// digits a byte: "=23" is '#'; no plain value holds '=', so no file changes
// meaning. Lines whose first byte is '#' and lines of only spaces and tabs are
// ignored; LF or CR LF ends a line. Several lines may share a value.
#pragma once

#include "Echec.h"
#include "UGestionOCR.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quilby::apprentissage {

/// One sample stroke.
struct TGeste {
    std::string Valeur;
    std::vector<TPointPixel> Points; ///< at least one; the first is the press
    std::size_t Ligne = 0;           ///< its line in the file, from 1
};

/// Reads the strokes of a gesture file's text, in file order. Malformed lines
/// give no stroke and one failure each in `Erreurs` (appended): MalForme, of
/// the operation LectureGestes, with the line and the cause: a line without a
/// tab (SansTabulation), a value field that does not read (ValeurIllisible), a
/// point that is not two integers (PointIllisible, the point in Detail), no
/// point at all (AucunPoint), and a value that no dictionary line could hold
/// or that recognition could not use (ProblemeValeur).
std::vector<TGeste> LireGestes(std::string_view Texte, std::vector<TEchec>& Erreurs);

/// The value field that reads back as `Valeur`: the value itself, or its
/// hexadecimal form when it begins with '#' or holds a tab.
std::string EcrireValeur(std::string_view Valeur);

/// Reads a value field: hexadecimal after a leading '=', else the bytes
/// themselves. Returns false, `Valeur` unspecified, for an odd count or a
/// non-hexadecimal digit after the '='.
bool LireValeur(std::string_view Champ, std::string& Valeur);

/// The line of a gesture file (with its LF) that reads back as `Geste`.
std::string EcrireGeste(const TGeste& Geste);

/// The chain the pads build for this stroke: the first point is the press,
/// each next one a move with the left button held, coded by AjouterSegment.
std::string CoderPoints(std::span<const TPointPixel> Points);

/// Whether a dictionary line can hold `Valeur` and recognition can use it: no
/// '=' (ValeurAvecEgal), CR, LF or byte 26 (ValeurAvecControle), and two bytes
/// or more only for an integer (ValeurNonEntiere). TCause::Aucune when it can.
TCause ProblemeValeur(std::string_view Valeur);

/// The name of a key value ("effacer", "entrée", "quitter", "touche NN") for a
/// value of two bytes or more that converts to an integer; nothing otherwise.
std::optional<std::string> NomTouche(std::string_view Valeur);

/// The values of a comma-separated list into `Valeurs`, each written as in a
/// gesture file (LireValeur: "=2C" is the comma, "=23" the '#'); empty fields
/// are skipped. Fails as MalForme, of the operation LectureListeValeurs, on a
/// field that does not read (ValeurIllisible, the field in Detail) or a list
/// without a value (ListeVide); `Valeurs` is then empty.
TEchec LireListeValeurs(std::string_view Liste, std::vector<std::string>& Valeurs);

/// A value as the user reads it, in UTF-8: "espace", the key's name
/// (NomTouche), or its characters, each byte read as Latin-1.
std::string NomValeurLisible(std::string_view Valeur);

} // namespace quilby::apprentissage
