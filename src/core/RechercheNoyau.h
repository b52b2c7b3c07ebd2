// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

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
// Where the instruction set has no cheap table lookup (CoutsParBloc), the cost
// of every code against each digit of the stroke is worked out once per block
// rather than once per cell. Two rows are filled in the same pass: each cell
// waits for its left neighbour, and the second row's chain of waits runs beside
// the first's. The work memory goes through Lire and Ecrire, which move each
// register of a vector on its own (plain copies of multi-register vectors take
// a detour through general registers).

// The cost of each code of the block: with CoutsParBloc, Apres[d * Longueur
// + k] is the cost of code k against digit d of the stroke; otherwise Apres[k]
// is code k itself.
inline void PreparerCouts(const TChaineNoyau& Chaine, const std::uint8_t* Paquet,
                          std::size_t Longueur, O* const Apres) {
    if constexpr (CoutsParBloc) {
        int Chiffres[10];
        TTab Tables[10];
        int NbChiffres = 0;
        for (int d = 0; d < 10; ++d)
            if (Chaine.Chiffres & (1u << d)) {
                Chiffres[NbChiffres] = d;
                Tables[NbChiffres++] = TablePour(d);
            }
        for (std::size_t k = 0; k < Longueur; ++k) {
            const O Code = Deballer(Paquet + k * OctetsRangee);
            for (int i = 0; i < NbChiffres; ++i)
                Ecrire(Apres[static_cast<std::size_t>(Chiffres[i]) * Longueur + k],
                       Cout(Tables[i], Code));
        }
    } else {
        for (std::size_t k = 0; k < Longueur; ++k)
            Ecrire(Apres[k], Deballer(Paquet + k * OctetsRangee));
    }
}

// One row of the matrix: the cost of code k (from 1) against one code of the stroke.
struct TLigne {
    const O* Couts;
    TTab Table;
    O operator()(const O* Codes, std::size_t k) const {
        if constexpr (CoutsParBloc)
            return Lire(Couts[k]);
        else
            return Cout(Table, Lire(Codes[k - 1]));
    }
};

inline TLigne LignePour(const TChaineNoyau& Chaine, std::size_t j, std::size_t Longueur,
                        const O* Apres) {
    const int Chiffre = Chaine.Codes[j] - '0';
    return TLigne{Apres + static_cast<std::size_t>(Chiffre) * Longueur - 1, TablePour(Chiffre)};
}

// Rows j and j + 1 in one pass over D, which holds row j - 1 and then row j + 1.
inline void DeuxRangees(const TLigne& Ligne1, const TLigne& Ligne2, O* const D,
                        std::size_t Longueur, const O* Apres) {
    const O Infini = Constante(Plafond);
    O Diagonale1 = Lire(D[0]);
    O Gauche1 = Infini;
    O Diagonale2 = Infini;
    O Gauche2 = Infini;
    Ecrire(D[0], Infini);
    for (std::size_t k = 1; k <= Longueur; ++k) {
        const O Haut = Lire(D[k]);
        const O Valeur1 = AjoutSat(Ligne1(Apres, k), Min(Min(Haut, Diagonale1), Gauche1));
        const O Valeur2 = AjoutSat(Ligne2(Apres, k), Min(Min(Diagonale2, Valeur1), Gauche2));
        Ecrire(D[k], Valeur2);
        Diagonale1 = Haut;
        Gauche1 = Valeur1;
        Diagonale2 = Valeur1;
        Gauche2 = Valeur2;
    }
}

// Row j alone, over D, which holds row j - 1.
inline void UneRangee(const TLigne& Ligne, O* const D, std::size_t Longueur, const O* Apres) {
    const O Infini = Constante(Plafond);
    O Diagonale = Lire(D[0]);
    O Gauche = Infini;
    Ecrire(D[0], Infini);
    for (std::size_t k = 1; k <= Longueur; ++k) {
        const O Haut = Lire(D[k]);
        const O Valeur = AjoutSat(Ligne(Apres, k), Min(Min(Haut, Diagonale), Gauche));
        Ecrire(D[k], Valeur);
        Diagonale = Haut;
        Gauche = Valeur;
    }
}

std::uint64_t Calculer(const TChaineNoyau& Chaine, const std::uint8_t* Paquet, std::size_t Longueur,
                       std::uint8_t Seuil, std::uint8_t* Distances, std::uint64_t* Satures) {
    static_assert(sizeof(O) == VoiesBloc);
    O* const D = static_cast<O*>(Chaine.Travail); // the last row filled; D[0] is its border
    O* const Apres = D + Longueur + 1;
    PreparerCouts(Chaine, Paquet, Longueur, Apres);

    Ecrire(D[0], Constante(0));
    for (std::size_t k = 1; k <= Longueur; ++k)
        Ecrire(D[k], Constante(Plafond));
    std::size_t j = 0;
    for (; j + 1 < Chaine.n; j += 2)
        DeuxRangees(LignePour(Chaine, j, Longueur, Apres),
                    LignePour(Chaine, j + 1, Longueur, Apres), D, Longueur, Apres);
    if (j < Chaine.n)
        UneRangee(LignePour(Chaine, j, Longueur, Apres), D, Longueur, Apres);
    const O Fin = Lire(D[Longueur]);
    Ranger(Distances, Fin);
    *Satures = ~MasqueInfEgal(Fin, Plafond - 1);
    return MasqueInfEgal(Fin, Seuil);
}
