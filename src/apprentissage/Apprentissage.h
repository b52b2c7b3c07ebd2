// Dictionary training: from sample strokes to dictionary entries.
#pragma once

#include "Gestes.h"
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
    /// A chain must come out of at least this many redrawings of its value to
    /// be kept (each sample's own chain is always kept when its value wins it).
    std::uint32_t ApparitionsMin = 2;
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
    std::size_t Indice = 0; ///< the sample's position in the trainer's input
    std::string Chaine;     ///< its own chain
    std::string Gagnante;   ///< the value that won the chain
};

struct TDicoAppris {
    std::vector<TEntreeApprise> Entrees; ///< in dictionary order
    std::vector<TBilanValeur> Bilan;     ///< values in order of first appearance
    std::vector<TEchantillonCede> Cedes; ///< in input order
    std::vector<std::size_t> Vides;      ///< samples whose own chain is empty (clicks)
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

/// The dictionary file text: one "VALEUR=CHAINE" line per entry, LF ends.
std::string TexteDico(std::span<const TEntreeApprise> Entrees);

} // namespace quilby::apprentissage
