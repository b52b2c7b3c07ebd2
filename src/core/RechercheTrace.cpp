#include "RechercheTrace.h"

#include "UGestionDico.h"
#include "UGestionOCR.h"

namespace quilby {

TIndexRecherche::TIndexRecherche(const TListeDico& Dico) : FDico(Dico) {}

std::optional<std::size_t> TIndexRecherche::Chercher(std::string_view Chaine) const {
    std::int32_t Meilleure = DistanceInfinie;
    std::optional<std::size_t> Choix;
    for (std::size_t i = 0; i < FDico.Nombre(); ++i) {
        const std::int32_t d = DistanceTrace(Chaine, FDico.Directions(i));
        if (d < Meilleure) {
            Meilleure = d;
            Choix = i;
        }
    }
    return Choix;
}

} // namespace quilby
