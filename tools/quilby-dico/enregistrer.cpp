#include "commandes.h"

#include <cstdio>

namespace quilby::outils {

int CommandeEnregistrer(TArguments) {
    std::fputs("quilby-dico: enregistrer : pas encore disponible\n", stderr);
    return 2;
}

} // namespace quilby::outils
