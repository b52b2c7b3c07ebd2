#include "commandes.h"

#include <cstdio>

namespace quilby::outils {

int CommandeReconnaitre(TArguments) {
    std::fputs("quilby-dico: reconnaitre : pas encore disponible\n", stderr);
    return 2;
}

} // namespace quilby::outils
