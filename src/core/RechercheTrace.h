// The recogniser's search over a whole dictionary.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace quilby {

class TListeDico;

/// Search index over a dictionary's chains. Holds a reference to the list it
/// was built from, which must outlive it and not change meanwhile.
class TIndexRecherche {
public:
    explicit TIndexRecherche(const TListeDico& Dico);

    /// Index of the entry strictly closest to `Chaine` below DistanceInfinie,
    /// the earliest on a tie; nothing when none lies below it. Throws
    /// EConvertError exactly as measuring every entry in order with
    /// DistanceTrace(Chaine, Directions) would.
    std::optional<std::size_t> Chercher(std::string_view Chaine) const;

private:
    const TListeDico& FDico;
};

} // namespace quilby
