// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The user's own dictionary: the samples they taught and the dictionary
// trained from them and the shipped templates, kept together in one folder,
// $XDG_DATA_HOME/quilby/ (by default ~/.local/share/quilby/):
//
//   echantillons.txt       the samples, a gesture file as `quilby-dico
//                          enregistrer` writes it (`apprendre --echantillons`
//                          reads it)
//   Quilby.dico            the dictionary trained from them
//   Quilby.dico.precedent  the dictionary it replaced
//
// The folder is made on the first write. Every write goes to a temporary file
// in the folder, is flushed to the disk, then renamed over the old file: a
// write that fails (read-only folder, full disk) leaves every file as it was,
// and no sample is ever lost; a line of the samples file that does not read
// is kept as it stands. Failures are values (TEchec): what failed (Absent,
// Abime, Illisible, LectureSeule, DisquePlein, EcritureImpossible,
// TraitInvalide), while doing what (LectureEchantillons, LectureDicoPersonnel,
// LectureModeles, AjoutEchantillon, Apprentissage), with the file or folder
// and the system's error number; the window makes the French message.
//
// Threads: a TDicoPersonnel holds nothing but its folder's path, and every
// method may run on any thread. Reapprendre is meant for a background thread:
// it takes about a second and never blocks AjouterEchantillon. Writers are
// kept apart by lock files in the folder (.verrou-echantillons,
// .verrou-dico), between threads and between processes: two additions never
// lose one another, and two trainings run one after the other, the later one
// reading the samples as the earlier one left them. A reader (ChargerDico, or
// Quilby starting) sees the old file or the new one, never half of one.
#pragma once

#include "Apprentissage.h"
#include "Gestes.h"
#include "UGestionDico.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quilby::apprentissage {

/// The user's folder: $XDG_DATA_HOME/quilby when XDG_DATA_HOME is an absolute
/// path, else $HOME/.local/share/quilby (the password database's home when
/// HOME is unset).
std::string DossierPersonnel();

/// Reads a gesture file: the shipped templates (data/gestes.txt, installed
/// beside Quilby.dico) for Reapprendre. Absent or Illisible (LectureModeles);
/// Abime with the first faulty line's line and cause when lines do not read
/// (the others are in `Modeles`).
TEchec LireModeles(const std::string& Chemin, std::vector<TGeste>& Modeles);

/// LireModeles for the windows that show the templates, which need one:
/// a file without any stroke is Abime too (AucunGeste).
TEchec LireModelesNonVides(const std::string& Chemin, std::vector<TGeste>& Modeles);

/// What a training gave.
struct TReapprentissage {
    TEchec Resultat;                   ///< success once the dictionary is saved
    TDicoAppris Dico;                  ///< the training itself: Cessions to show the user
    std::size_t Echantillons = 0;      ///< samples it was trained on
    std::vector<TEchec> LignesAbimees; ///< sample lines left aside (kept in the file)
};

class TDicoPersonnel {
public:
    /// The folder is not touched until something is written.
    explicit TDicoPersonnel(std::string Dossier = DossierPersonnel());

    const std::string& Dossier() const noexcept { return FDossier; }
    std::string CheminEchantillons() const;
    std::string CheminDico() const;
    std::string CheminPrecedent() const;

    /// The samples, in file order. No file: success and none. Lines that do not
    /// read: Abime with the first one's line and cause, the others in `Echantillons`.
    TEchec ChargerEchantillons(std::vector<TGeste>& Echantillons) const;

    /// Appends one sample (its value and the points the pad reported, the
    /// first being the press), making the folder when needed. The file is
    /// rewritten whole through a temporary file; on failure it is as it was.
    /// A sample no dictionary can hold is TraitInvalide, with why (Cause).
    TEchec AjouterEchantillon(const TGeste& Echantillon) const;

    /// Trains on `Modeles` and the samples (Apprendre) and saves the result as
    /// the user's dictionary, the one it replaces becoming Quilby.dico.precedent.
    /// Sample lines that do not read are left aside. On failure the previous
    /// dictionary and its backup are as they were.
    TReapprentissage Reapprendre(std::span<const TGeste> Modeles,
                                 const TOptionsApprentissage& Options = {}) const;

    /// The dictionary to use when Quilby starts from the menu: the user's
    /// Quilby.dico when there is one (a regular file), else nothing (the
    /// shipped one serves).
    std::optional<std::string> DicoAUtiliser() const;

    /// Loads the user's dictionary into `Liste` and checks that it is whole:
    /// every chain made of direction codes, every value one recognition can
    /// use, at least one entry, a last line that ends. Absent when there is
    /// none; Abime (with why) or Illisible when it cannot serve (then `Liste`
    /// is empty, and the shipped dictionary serves).
    TEchec ChargerDico(TListeDico& Liste) const;

private:
    /// Saves `Texte` as the dictionary, the one it replaces becoming the
    /// backup; both written in full before either is renamed.
    TEchec EnregistrerDico(std::string_view Texte) const;

    std::string FDossier;
};

} // namespace quilby::apprentissage
