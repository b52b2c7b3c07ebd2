#include "commandes.h"

#include <cstdio>

namespace quilby::outils {

int CommandeChaine(TArguments) {
    std::fputs("quilby-dico: chaine : pas encore disponible\n", stderr);
    return 2;
}

} // namespace quilby::outils
