// Body of the block kernel, written once for every instruction set. This file
// is included inside a namespace that defines the 64-lane byte vector `O`, the
// lookup table `TTab` and their operations; it has no include guard on purpose
// and includes nothing itself.
//
// The warping matrix is filled one stroke code after another (rows), the
// entries' codes along the row, so the work memory follows the entries' length
// whatever the stroke's. Costs are never negative here (the caller keeps the
// 0/9 pair away), so with additions that stop at Plafond every lane holds
// min(true value, Plafond): a value below Plafond is exact.

std::uint64_t Calculer(const std::uint8_t* Paquet, std::size_t Longueur, const char* Trace,
                       std::size_t n, std::uint8_t Seuil, std::uint8_t* Distances,
                       std::uint64_t* Satures) {
    O Codes[LongueurMaxBloc];
    O D[LongueurMaxBloc + 1];
    for (std::size_t k = 0; k < Longueur; ++k)
        Codes[k] = Deballer(Paquet + k * OctetsRangee);
    const O Infini = Constante(Plafond);
    D[0] = Constante(0);
    for (std::size_t k = 1; k <= Longueur; ++k)
        D[k] = Infini;
    for (std::size_t j = 0; j < n; ++j) {
        const TTab Table = TablePour(Trace[j] - '0');
        O Diagonale = D[0];
        O Gauche = Infini;
        D[0] = Infini;
        for (std::size_t k = 1; k <= Longueur; ++k) {
            const O Haut = D[k];
            const O Valeur = AjoutSat(Cout(Table, Codes[k - 1]), Min(Min(Haut, Diagonale), Gauche));
            D[k] = Valeur;
            Diagonale = Haut;
            Gauche = Valeur;
        }
    }
    Ranger(Distances, D[Longueur]);
    *Satures = ~MasqueInfEgal(D[Longueur], Plafond - 1);
    return MasqueInfEgal(D[Longueur], Seuil);
}
