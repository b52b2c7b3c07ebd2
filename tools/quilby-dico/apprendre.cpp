#include "commandes.h"

#include <cstdio>

namespace quilby::outils {

int CommandeApprendre(TArguments) {
    std::fputs("quilby-dico: apprendre : pas encore disponible\n", stderr);
    return 2;
}

} // namespace quilby::outils
