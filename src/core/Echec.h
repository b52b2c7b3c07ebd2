// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The one failure type of the core and the trainer: what failed, while doing
// what, why, and what it concerns. It holds no words: the window and
// quilby-dico make the user's French message from it (src/app/messages/Messages.h).
#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace quilby {

/// What failed.
enum class TGenreEchec {
    Aucun,              ///< nothing: success
    Absent,             ///< no such file (a folder, or a link leading nowhere, is none)
    NonOrdinaire,       ///< not a regular file, where only one is read
    Illisible,          ///< it cannot be opened, or read (Erreur)
    Verrouille,         ///< another program holds it open for writing
    ErreurLecture,      ///< a read failed (Erreur)
    TropGrand,          ///< it holds more than the memory or the list can take
    Abime,              ///< a file that does not read whole: lines of strokes, a dictionary
                        ///< that would fail (Cause, Ligne)
    MalForme,           ///< a text that breaks its rules: a line of a gesture file, a list of
                        ///< values (Cause, Detail)
    LectureSeule,       ///< the folder cannot be written (EACCES, EPERM, EROFS)
    DisquePlein,        ///< no room left (ENOSPC, EDQUOT)
    EcritureImpossible, ///< another failed write (Erreur)
    TraitInvalide,      ///< a sample no dictionary can hold (Cause)
    NonEntier,          ///< a text that is not a decimal integer (Detail: its bytes)
};

/// What was being done.
enum class TOperation {
    ChargementDico,       ///< loading a dictionary file (the start-up's, a command's)
    Conversion,           ///< converting a chain's code or a value to an integer
    LectureGestes,        ///< reading the lines of a gesture file
    LectureListeValeurs,  ///< reading a comma-separated list of values (--valeurs)
    LectureEchantillons,  ///< reading the user's samples
    LectureDicoPersonnel, ///< reading the user's dictionary
    LectureModeles,       ///< reading the shipped templates' gesture file
    AjoutEchantillon,     ///< saving one of the user's samples
    Apprentissage,        ///< training and saving the user's dictionary
};

/// Why, where no system error number says it.
enum class TCause {
    Aucune,
    SansTabulation,      ///< a gesture line without the tab between value and points
    ValeurIllisible,     ///< a value field: after '=', not two hexadecimal digits a byte
    PointIllisible,      ///< a point that is not "X,Y" in integers (Detail: the point)
    AucunPoint,          ///< a stroke without any point
    ValeurAvecEgal,      ///< a value holding '=', which no dictionary line can keep
    ValeurAvecControle,  ///< a value holding CR, LF or byte 26, which would cut its line
    ValeurNonEntiere,    ///< a value of two bytes or more that is not an integer
    ListeVide,           ///< a list of values without any value
    DicoVide,            ///< a dictionary without any entry
    EntreeInutilisable,  ///< a dictionary entry recognition cannot use (Ligne: its rank)
    DerniereLigneCoupee, ///< a file whose last line has no end: cut short
    AucunGeste,          ///< a gesture file without any stroke
};

/// The outcome of an operation: nothing wrong, or what, while doing what, why
/// and where. Fields that do not apply stay empty or 0.
struct TEchec {
    TGenreEchec Genre = TGenreEchec::Aucun;
    TOperation Operation = TOperation::ChargementDico;
    TCause Cause = TCause::Aucune;
    std::string Chemin;    ///< the file or folder concerned
    int Erreur = 0;        ///< the system's error number (errno), when there is one
    std::size_t Ligne = 0; ///< the line concerned, from 1 (EntreeInutilisable: the entry's rank)
    std::string Detail;    ///< the bytes concerned, as they stand: a text that does not
                           ///< convert, a point or a field that does not read
    /// True on success, as every operation's result reads.
    explicit operator bool() const noexcept { return Genre == TGenreEchec::Aucun; }
};

/// A failure of `Genre` while doing `Operation`, with the system's error
/// number (0 when none) and the file or folder concerned.
inline TEchec Echec(TGenreEchec Genre, TOperation Operation, int Erreur = 0,
                    std::string Chemin = {}) {
    TEchec Resultat;
    Resultat.Genre = Genre;
    Resultat.Operation = Operation;
    Resultat.Erreur = Erreur;
    Resultat.Chemin = std::move(Chemin);
    return Resultat;
}

/// A failure of `Genre` while doing `Operation` because of `Cause`, with the
/// bytes it concerns.
inline TEchec Echec(TGenreEchec Genre, TOperation Operation, TCause Cause,
                    std::string Detail = {}) {
    TEchec Resultat = Echec(Genre, Operation);
    Resultat.Cause = Cause;
    Resultat.Detail = std::move(Detail);
    return Resultat;
}

} // namespace quilby
