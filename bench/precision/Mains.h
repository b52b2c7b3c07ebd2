// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A model of personal hands: people who do not draw the chart's shapes. Each
// hand has habits of its own, applied to every stroke (a strong slant, strokes
// squashed, corners rounded, a tick at the start, an overshoot at the end),
// and draws about a third of the symbols another way (backwards, from another
// point of a loop, or without its last part). Hands are made from a gesture
// file and a seed, the same every time; each of their strokes is then redrawn
// by the measurement's own model (RedessinMesure) with one person's ranges:
// scale 0.8 to 1.2, width 10%, turned up to 8 degrees, slant up to 0.12,
// wander 2 pixels, a hook at either end one time in ten.
//
// Habits, each hand having at least two of the five: a slant of 0.25 to 0.4
// either way, height 0.6 to 0.8, corners rounded by 4 to 8 pixels, a tick of
// 6 to 12 pixels from a direction of its own, an overshoot of 6 to 12 pixels
// turned up to 45 degrees.
#pragma once

#include "Alea.h"
#include "Gestes.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quilby::precision {

/// How a hand draws a symbol other than the chart does.
enum class TAutreForme {
    Inverse,     ///< backwards: from the end to the start
    AutreDepart, ///< a closed stroke begun from its opposite point
    SansFin,     ///< the last part left off (7 without its tick)
};

struct TMain {
    std::string Nom;
    double Pente = 0.0;             ///< x moves by -Pente times the height above the centre
    double Hauteur = 1.0;           ///< height factor (below 1: squashed)
    double Largeur = 1.0;           ///< width factor
    double Arrondi = 0.0;           ///< corners rounded by this many pixels
    double Amorce = 0.0;            ///< a tick this long before the start (0: none)
    double AmorceDegres = 0.0;      ///< where the tick comes from, in screen degrees
    double Depassement = 0.0;       ///< an overshoot this long after the end (0: none)
    double DepassementDegres = 0.0; ///< its turn from the last direction, in degrees
    std::map<std::string, TAutreForme> Formes; ///< symbols drawn another way
    /// Symbols drawn with their habits this much fainter (0.5 or 0), to keep
    /// them apart from the hand's other symbols.
    std::map<std::string, double> Retenues;
    std::vector<apprentissage::TGeste> Gestes; ///< the symbols as this hand draws them
    /// What its habits are, in a few words (French), for the report.
    std::string Habitudes() const;
};

/// `Nombre` hands made from the strokes of a gesture file: hand k from seed
/// `Graine` and k. A hand must be readable by somebody at all, as a person
/// reads their own writing: a symbol drawn another way that would be taken for
/// another of the same hand's symbols (a person whose reversed c is their own
/// "(") is tried another way, or left as the chart draws it; a symbol the
/// hand's habits mix up with another (a tick that turns its backspace into its
/// j) is drawn with half its habits, then as the chart draws it (`Retenues`),
/// and only a hand that even so cannot be read gets other habits. Mixed up
/// means that more of its redrawings lie nearer to another symbol's redrawings
/// than to its own than the chart's own shapes let happen (Melanges, in the
/// recogniser's distance: no training enters the choice of hands).
/// Throws std::runtime_error when 50 draws of habits give no readable hand.
/// With `Seule`, hand number `Seule` alone (from 0), the same as among all.
std::vector<TMain> FaireMains(const std::vector<apprentissage::TGeste>& Modeles, std::size_t Nombre,
                              std::uint64_t Graine,
                              std::optional<std::size_t> Seule = std::nullopt);

/// A stroke of `Geste` as the hand draws it this time: its own version
/// redrawn by the measurement's model, with one person's ranges.
std::vector<TPointPixel> TraitDeLaMain(const apprentissage::TGeste& Geste,
                                       apprentissage::TAlea& Alea);

const char* NomForme(TAutreForme Forme);

} // namespace quilby::precision
