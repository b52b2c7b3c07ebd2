// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FichiersSurs.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quilby::apprentissage {

// Reads whole files, makes folders and replaces files so that the old contents stay until the new
// ones are complete. TRemplacement writes its temporary file from the constructor through Ecrire,
// and only Installer touches the final name; the destructor removes a temporary file that was not
// installed. TVerrou ties a lock to the life of its descriptor. CreerDossier must have succeeded
// first when the folder may be missing, since neither class makes it. Failures travel as errno
// values.
int LireFichier(const std::string& Chemin, std::string& Texte) {
    Texte.clear();
    // Without waiting on a FIFO that has no writer.
    const int Fd = ::open(Chemin.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (Fd < 0)
        return errno;
    struct stat Etat {};
    if (::fstat(Fd, &Etat) != 0 || !S_ISREG(Etat.st_mode)) {
        const int Erreur = S_ISDIR(Etat.st_mode) ? EISDIR : EINVAL;
        ::close(Fd);
        return Erreur;
    }
    char Tampon[1 << 16];
    for (;;) {
        const ssize_t n = ::read(Fd, Tampon, sizeof Tampon);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int Erreur = errno;
            ::close(Fd);
            return Erreur;
        }
        if (n == 0)
            break;
        Texte.append(Tampon, static_cast<std::size_t>(n));
    }
    ::close(Fd);
    return 0;
}

int CreerDossier(const std::string& Dossier) {
    std::string Partiel;
    std::size_t Debut = 0;
    while (Debut <= Dossier.size()) {
        std::size_t Fin = Dossier.find('/', Debut);
        if (Fin == std::string::npos)
            Fin = Dossier.size();
        // For "/a/b" the prefixes are "", "/a" and "/a/b"; the empty one is skipped, and one that
        // already exists is no failure.
        Partiel = Dossier.substr(0, Fin);
        Debut = Fin + 1;
        if (Partiel.empty())
            continue;
        if (::mkdir(Partiel.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    // mkdir also gives EEXIST when a plain file holds the name, so the full path is checked to be
    // a folder.
    struct stat Etat {};
    if (::stat(Dossier.c_str(), &Etat) != 0)
        return errno;
    return S_ISDIR(Etat.st_mode) ? 0 : ENOTDIR;
}

TVerrou::TVerrou(const std::string& Chemin) {
    // Each object opens the file anew because flock belongs to the open file description: two
    // threads sharing one would not exclude each other.
    FFd = ::open(Chemin.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (FFd < 0) {
        FErreur = errno;
        return;
    }
    while (::flock(FFd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            FErreur = errno;
            return;
        }
    }
}

TVerrou::~TVerrou() {
    // Closing releases the lock. The lock file stays: were it removed, a newcomer could lock a
    // fresh file while another writer still held the old one.
    if (FFd >= 0)
        ::close(FFd);
}

TRemplacement::TRemplacement(const std::string& Dossier, const std::string& Nom,
                             std::string_view Texte)
    : FFinal(Dossier + "/" + Nom), FDossier(Dossier) {
    // Same folder as the final file, so that the rename stays within one file system. mkostemp
    // replaces the X's in place.
    std::string Modele = Dossier + "/." + Nom + ".XXXXXX";
    const int Fd = ::mkostemp(Modele.data(), O_CLOEXEC);
    if (Fd < 0) {
        FErreur = errno;
        return;
    }
    FTemporaire = std::move(Modele);
    Ecrire(Fd, Texte);
}

// The whole text, flushed to the disk, and the file closed.
void TRemplacement::Ecrire(int Fd, std::string_view Texte) {
    while (!Texte.empty()) {
        const ssize_t n = ::write(Fd, Texte.data(), Texte.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            FErreur = errno;
            ::close(Fd);
            return;
        }
        // write may take only part of the text; the loop goes on with the rest.
        Texte.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::fsync(Fd) != 0)
        FErreur = errno;
    if (::close(Fd) != 0 && FErreur == 0)
        FErreur = errno;
}

TRemplacement::~TRemplacement() {
    if (!FTemporaire.empty())
        ::unlink(FTemporaire.c_str());
}

int TRemplacement::Installer() {
    if (FErreur != 0)
        return FErreur;
    if (::rename(FTemporaire.c_str(), FFinal.c_str()) != 0)
        return FErreur = errno;
    // The name is gone after the rename; clearing it keeps the destructor from unlinking it.
    FTemporaire.clear();
    const int Fd = ::open(FDossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd >= 0) {
        ::fsync(Fd); // some file systems refuse it on a folder; the rename stands
        ::close(Fd);
    }
    return 0;
}

} // namespace quilby::apprentissage
