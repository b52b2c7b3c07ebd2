#include "commandes.h"

#include <cstdio>

namespace quilby::outils {

int CommandeVerifier(TArguments) {
    std::fputs("quilby-dico: verifier : pas encore disponible\n", stderr);
    return 2;
}

} // namespace quilby::outils
