#include "commandes.h"

#include <cstdio>

namespace quilby::outils {

int CommandeLister(TArguments) {
    std::fputs("quilby-dico: lister : pas encore disponible\n", stderr);
    return 2;
}

} // namespace quilby::outils
