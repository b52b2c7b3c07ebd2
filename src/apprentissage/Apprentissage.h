// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Dictionary training: from sample strokes to dictionary entries.
//
// Two kinds of strokes train together: templates (the shipped alphabet, or
// any gesture file given as such) and the user's own samples. Where the two
// meet, the user's way of drawing wins, and the result names each template
// value that gives way. Without samples of the user, training is exactly the
// templates' own.
//
// Plain functions on their arguments: no shared state, so training may run
// on any thread, several at once.
#pragma once

#include "Gestes.h"
#include "Habitudes.h"
#include "Redessin.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quilby::apprentissage {

struct TOptionsApprentissage {
    std::uint64_t Graine = 1; ///< the same seed gives the same dictionary
    /// Redrawings of each value, shared evenly among its samples (each gets at
    /// least one), so that every value weighs the same whatever its number of
    /// samples.
    std::uint32_t Variantes = 2000;
    TPlageVariation Plage;
    /// How the user's own samples are redrawn: narrower than the templates,
    /// since one person varies less from one drawing to the next than people
    /// do, and a sample redrawn too freely takes other symbols' strokes.
    TPlageVariation PlagePersonnelle = PlageUnePersonne();
    /// A chain must come out of at least this many redrawings of its value to
    /// be kept (each sample's own chain is always kept when its value wins it).
    std::uint32_t ApparitionsMin = 2;
    /// How far the user's samples outweigh the templates: a chain goes to the
    /// value with the largest share of redrawings giving it, a share from the
    /// user's samples counting this many times, except on a template's own
    /// chain that no sample has, where shares count as they are.
    double PrioritePersonnelle = 2.0;
    /// On a chain that is no sample's own, a share from the user's samples
    /// under this counts as it is: redrawings that reach a chain so rarely
    /// stray at the edge of the user's shape (a symbol the user never taught,
    /// drawn between the template's shape and the user's habits, lands there).
    double PartPrioritaire = 0.003;
    /// A template value that loses at least this share of its redrawings to a
    /// value the user taught is named in TDicoAppris::Cessions (it is named
    /// anyway when the chain of one of its templates is lost).
    double SeuilCession = 0.02;
    /// Whether the habits the user's samples show (EstimerHabitudes), when
    /// they slant or squash beyond what the templates' redrawings cover, are
    /// drawn into the templates of the values the user did not teach: each
    /// such template gets a twin with the user's habits, which trains as the
    /// user's own stroke of its value would (redrawn within
    /// `PlagePersonnelle`, its share weighed like a sample's), so that what
    /// the user taught does not take what the same hand draws of the rest.
    /// Slant, height, rounded corners, a tick at the start and an overshoot
    /// at the end.
    bool Habitudes = true;
    /// Beyond what the templates' redrawings cover: a slant of more than
    /// this, or a height off by more than HauteurMarquee as a factor.
    double PenteMarquee = 0.15;
    double HauteurMarquee = 1.15;
    /// A tick or an overshoot longer than this many pixels is the user's
    /// habit too (the redrawings' own hooks are rarer and shorter).
    double BoutMarque = 4.0;
    /// Corners rounded by more than this many pixels are the user's habit
    /// (the redrawings' waves soften a corner by a pixel or two).
    double ArrondiMarque = 3.0;
};

/// One trained entry.
struct TEntreeApprise {
    std::string Valeur;
    std::string Directions;
    std::uint32_t Apparitions = 0; ///< redrawings of its value that gave this chain
    double Frequence = 0.0;        ///< the same as a share of all its value's redrawings
};

/// What training did for one value.
struct TBilanValeur {
    std::string Valeur;
    std::size_t Echantillons = 0; ///< sample strokes read
    std::size_t Entrees = 0;      ///< entries kept
    std::size_t Chaines = 0;      ///< distinct chains its redrawings gave
    double Conflits = 0.0;        ///< share of its redrawings whose chain another value won
};

/// A sample whose own chain went to another value: drawn that way again, it
/// would be read as that value.
struct TEchantillonCede {
    std::size_t Indice = 0;    ///< the sample's position in the trainer's input
    std::string Chaine;        ///< its own chain
    std::string Gagnante;      ///< the value that won the chain
    bool ParPersonnel = false; ///< won through the user's samples of Gagnante
};

/// A template value that gives way to a value the user taught: redrawings of
/// its templates that read as it without the user's samples read as the
/// user's value now.
struct TCession {
    std::string Cedante;      ///< the template value that gives way
    std::string Gagnante;     ///< the value the user taught
    double Part = 0.0;        ///< share of Cedante's template redrawings now read as Gagnante
    bool FormePerdue = false; ///< a template of Cedante, drawn as it stands, reads as Gagnante
};

struct TDicoAppris {
    std::vector<TEntreeApprise> Entrees; ///< in dictionary order
    std::vector<TBilanValeur> Bilan;     ///< values in order of first appearance
    std::vector<TEchantillonCede> Cedes; ///< in input order
    std::vector<std::size_t> Vides;      ///< samples whose own chain is empty (clicks)
    std::vector<TCession> Cessions;      ///< lost shapes first, then largest share first
    /// The user's habits as the samples show them; drawn into the untaught
    /// values' templates when `Habitudes` and marked, else Echantillons 0.
    THabitudes Habitudes;
};

/// Trains a dictionary on `Gestes`: each sample and its redrawings are coded
/// into chains; a chain claimed by several values goes to the value that
/// produces it most often, in proportion to that value's redrawings (the first
/// value read wins an equal share); entries come out most frequent first, so
/// that on equal distances the more typical chain wins. Samples whose own chain
/// is empty (a click) teach nothing; no entry has an empty chain. The result
/// names such samples, and those whose own chain another value won.
/// Deterministic: the same samples and options give the same entries.
TDicoAppris Apprendre(std::span<const TGeste> Gestes, const TOptionsApprentissage& Options);

/// Trains on templates and the user's samples together. Each value gets
/// `Variantes` redrawings from its templates and as many from its samples,
/// counted apart. A chain goes to the value whose templates or samples give it
/// with the largest share, where:
/// - a sample's own chain goes to a value that has a sample of that chain,
///   unless it is also a template's own chain;
/// - a chain that is both a sample's and a template's own chain counts a
///   share from samples `PrioritePersonnelle` times: the user's shape wins
///   over a template's (a cession whose FormePerdue is set), but one stray
///   sample does not take a shape its template draws far more often;
/// - a template's own chain that no sample has is shared out plainly;
/// - any other chain counts a share from samples `PrioritePersonnelle` times,
///   when that share is at least `PartPrioritaire`.
/// When the samples show marked habits (TOptionsApprentissage::Habitudes),
/// the templates of values without samples are drawn again with them and
/// train as the user's strokes of their value (no cession is named for them:
/// only a value the user taught is said to take a template's strokes).
/// Sample positions in the result count `Modeles` first, then `Personnels`.
/// With no `Personnels`, the same as Apprendre(Modeles, Options).
TDicoAppris Apprendre(std::span<const TGeste> Modeles, std::span<const TGeste> Personnels,
                      const TOptionsApprentissage& Options);

/// The dictionary file text: one "VALEUR=CHAINE" line per entry, LF ends.
std::string TexteDico(std::span<const TEntreeApprise> Entrees);

} // namespace quilby::apprentissage
