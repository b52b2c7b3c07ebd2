#include "commandes.h"

#include <cstdio>

namespace quilby::outils {

int CommandeDistance(TArguments) {
    std::fputs("quilby-dico: distance : pas encore disponible\n", stderr);
    return 2;
}

} // namespace quilby::outils
