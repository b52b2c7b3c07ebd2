// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The files of the user's folder, read and written so that nothing is ever
// half written: a file read whole, the folder made on demand, a lock that
// keeps writers apart, and new contents that replace a file at once.
// Every failure is the system's error number (0: none).
#pragma once

#include <string>
#include <string_view>

namespace quilby::apprentissage {

/// The whole of the regular file `Chemin` into `Texte`, without waiting on a
/// FIFO that has no writer. Returns 0, or the error number (ENOENT: no such
/// file; EISDIR: a folder; EINVAL: not a regular file).
int LireFichier(const std::string& Chemin, std::string& Texte);

/// Makes the folder and its missing parents, private to the user as the
/// data folders are meant to be. Returns 0 or the error number.
int CreerDossier(const std::string& Dossier);

/// An exclusive lock on a lock file, made when missing, held while the object
/// lives; between threads and between processes alike.
class TVerrou {
public:
    explicit TVerrou(const std::string& Chemin);
    ~TVerrou();
    TVerrou(const TVerrou&) = delete;
    TVerrou& operator=(const TVerrou&) = delete;
    /// 0 once locked, else the error number.
    int Erreur() const noexcept { return FErreur; }

private:
    int FFd = -1;
    int FErreur = 0;
};

/// New contents for the file `Nom` of `Dossier`, written in full to a
/// temporary file beside it and flushed to the disk; Installer then renames it
/// over the file. The temporary file goes away with the object unless
/// installed.
class TRemplacement {
public:
    TRemplacement(const std::string& Dossier, const std::string& Nom, std::string_view Texte);
    ~TRemplacement();
    TRemplacement(const TRemplacement&) = delete;
    TRemplacement& operator=(const TRemplacement&) = delete;

    /// 0 when the temporary file is written, else the error number.
    int Erreur() const noexcept { return FErreur; }
    const std::string& Final() const noexcept { return FFinal; }

    /// Renames the temporary file over the final one, then makes the rename
    /// itself durable. Returns 0 or the error number.
    int Installer();

private:
    void Ecrire(int Fd, std::string_view Texte);

    std::string FFinal;
    std::string FDossier;
    std::string FTemporaire;
    int FErreur = 0;
};

} // namespace quilby::apprentissage
