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
//
// Two rows are filled in the same pass: each cell waits for its left
// neighbour, and the second row's chain of waits runs beside the first's.
// The work arrays go through Lire and Ecrire, which move each register of a
// vector on its own (plain copies of multi-register vectors take a detour
// through general registers).

std::uint64_t Calculer(const std::uint8_t* Paquet, std::size_t Longueur, const char* Trace,
                       std::size_t n, std::uint8_t Seuil, std::uint8_t* Distances,
                       std::uint64_t* Satures) {
    O Codes[LongueurMaxBloc];
    O D[LongueurMaxBloc + 1]; // the last row filled; D[0] is its border cell
    for (std::size_t k = 0; k < Longueur; ++k)
        Ecrire(Codes[k], Deballer(Paquet + k * OctetsRangee));
    const O Infini = Constante(Plafond);
    Ecrire(D[0], Constante(0));
    for (std::size_t k = 1; k <= Longueur; ++k)
        Ecrire(D[k], Infini);
    std::size_t j = 0;
    for (; j + 1 < n; j += 2) {
        const TTab Table1 = TablePour(Trace[j] - '0');
        const TTab Table2 = TablePour(Trace[j + 1] - '0');
        O Diagonale1 = Lire(D[0]);
        O Gauche1 = Infini;
        O Diagonale2 = Infini;
        O Gauche2 = Infini;
        Ecrire(D[0], Infini);
        for (std::size_t k = 1; k <= Longueur; ++k) {
            const O Code = Lire(Codes[k - 1]);
            const O Haut = Lire(D[k]);
            const O Valeur1 = AjoutSat(Cout(Table1, Code), Min(Min(Haut, Diagonale1), Gauche1));
            const O Valeur2 =
                AjoutSat(Cout(Table2, Code), Min(Min(Diagonale2, Valeur1), Gauche2));
            Ecrire(D[k], Valeur2);
            Diagonale1 = Haut;
            Gauche1 = Valeur1;
            Diagonale2 = Valeur1;
            Gauche2 = Valeur2;
        }
    }
    if (j < n) {
        const TTab Table = TablePour(Trace[j] - '0');
        O Diagonale = Lire(D[0]);
        O Gauche = Infini;
        Ecrire(D[0], Infini);
        for (std::size_t k = 1; k <= Longueur; ++k) {
            const O Haut = Lire(D[k]);
            const O Valeur =
                AjoutSat(Cout(Table, Lire(Codes[k - 1])), Min(Min(Haut, Diagonale), Gauche));
            Ecrire(D[k], Valeur);
            Diagonale = Haut;
            Gauche = Valeur;
        }
    }
    const O Fin = Lire(D[Longueur]);
    Ranger(Distances, Fin);
    *Satures = ~MasqueInfEgal(Fin, Plafond - 1);
    return MasqueInfEgal(Fin, Seuil);
}
