// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "UGestionDico.h"

#include "RechercheTrace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <new>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quilby {

TListeDico::TListeDico() = default;
TListeDico::~TListeDico() = default;

TListeDico::TListeDico(TListeDico&& Autre) noexcept {
    *this = std::move(Autre);
}

TListeDico& TListeDico::operator=(TListeDico&& Autre) noexcept {
    if (this != &Autre) {
        // An index refers to the list it was built from: both are rebuilt on demand.
        FIndex.reset();
        Autre.FIndex.reset();
        std::swap(FOctets, Autre.FOctets);
        std::swap(FDebuts, Autre.FDebuts);
        Autre.Vider();
    }
    return *this;
}

void TListeDico::Vider() {
    FIndex.reset();
    FOctets.clear();
    FDebuts.clear();
}

void TListeDico::Ajouter(std::string_view Valeur, std::string_view Directions) {
    // Entries are numbered in 32 bits by the search index.
    if (Nombre() >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("dictionnaire trop grand");
    if (FDebuts.empty())
        FDebuts.push_back(0);
    const std::size_t Avant = FOctets.size();
    try {
        std::uint64_t Longueur = Valeur.size();
        for (; Longueur >= 0x80; Longueur >>= 7)
            FOctets.push_back(static_cast<char>(0x80 | (Longueur & 0x7F)));
        FOctets.push_back(static_cast<char>(Longueur));
        FOctets.append(Valeur).append(Directions);
        FDebuts.push_back(FOctets.size());
    } catch (...) {
        FOctets.resize(Avant); // the list as it was
        throw;
    }
    FIndex.reset();
}

void TListeDico::Prevoir(std::size_t Octets) {
    try {
        FOctets.reserve(Octets);
    } catch (const std::bad_alloc&) {
        // Only a hint: the entries may still fit as they come.
    }
}

void TListeDico::Compacter() {
    // Room made from a file's size is about what its entries take: a copy
    // would cost more than the little it gives back.
    if (FOctets.capacity() - FOctets.size() > FOctets.size() / 8)
        FOctets.shrink_to_fit();
    FDebuts.shrink_to_fit();
}

std::string_view TListeDico::Valeur(std::size_t Index) const {
    const char* p = FOctets.data() + FDebuts[Index];
    std::uint64_t Longueur = 0;
    for (unsigned Decalage = 0;; Decalage += 7) {
        const auto Octet = static_cast<unsigned char>(*p++);
        Longueur |= std::uint64_t{Octet & 0x7Fu} << Decalage;
        if (Octet < 0x80)
            break;
    }
    return std::string_view(p, Longueur);
}

std::string_view TListeDico::Directions(std::size_t Index) const {
    const std::string_view V = Valeur(Index);
    const char* Debut = V.data() + V.size();
    return std::string_view(Debut,
                            static_cast<std::size_t>(FOctets.data() + FDebuts[Index + 1] - Debut));
}

TDico TListeDico::Entree(std::size_t Index) const {
    return TDico{std::string(Valeur(Index)), std::string(Directions(Index))};
}

const TIndexRecherche& TListeDico::Index() const {
    if (!FIndex)
        FIndex = std::make_unique<TIndexRecherche>(*this);
    return *FIndex;
}

TChargementDico LireLignesDico(int Fd, const std::function<void(const TLigneDico&)>& Recevoir) {
    constexpr char LF = 10, CR = 13, CtrlZ = 26;
    std::string Ligne;
    TLigneDico Courante;
    Courante.Numero = 1;
    bool CrEnAttente = false; // a CR whose follower is not read yet
    bool Entamee = false;     // some byte of the current line was read, dropped CRs included

    const auto Emettre = [&] {
        Courante.Texte = Ligne;
        Recevoir(Courante);
        Ligne.clear();
        Courante.CrIsole = false;
        Courante.CoupeeParCtrlZ = false;
        Entamee = false;
    };

    char Tampon[1 << 16];
    for (;;) {
        const ssize_t Lus = ::read(Fd, Tampon, sizeof Tampon);
        if (Lus < 0) {
            if (errno == EINTR)
                continue;
            return {TEchecDico::ErreurLecture, errno};
        }
        if (Lus == 0)
            break;
        const char* p = Tampon;
        const char* const Fin = Tampon + Lus;
        while (p < Fin) {
            if (CrEnAttente) {
                CrEnAttente = false;
                if (*p == LF) {
                    ++p;
                    Emettre();
                    ++Courante.Numero;
                    continue;
                }
                Courante.CrIsole = true;
            }
            // Copy the plain bytes up to the next special one in one go.
            const char* q = p;
            while (q < Fin && *q != LF && *q != CR && *q != CtrlZ)
                ++q;
            if (q > p) {
                Ligne.append(p, static_cast<std::size_t>(q - p));
                Entamee = true;
            }
            p = q;
            if (p == Fin)
                break;
            const char Special = *p++;
            if (Special == LF) {
                Emettre();
                ++Courante.Numero;
            } else if (Special == CR) {
                CrEnAttente = true;
                Entamee = true;
            } else { // byte 26: the end of the text
                if (!Ligne.empty()) {
                    Courante.CoupeeParCtrlZ = true;
                    Emettre();
                }
                return {};
            }
        }
    }
    if (CrEnAttente)
        Courante.CrIsole = true;
    if (Entamee)
        Emettre();
    return {};
}

TFichierDico::TFichierDico(const std::string& Chemin, bool OrdinaireSeul) {
    FOuverture = Ouvrir(Chemin, OrdinaireSeul);
    if (!FOuverture && FFd >= 0) {
        ::close(FFd);
        FFd = -1;
    }
}

TChargementDico TFichierDico::Ouvrir(const std::string& Chemin, bool OrdinaireSeul) {
    struct stat Etat {};
    if (::stat(Chemin.c_str(), &Etat) != 0)
        return {TEchecDico::Absent, errno};
    if (S_ISDIR(Etat.st_mode))
        return {TEchecDico::Absent, EISDIR};
    // Non-blocking open so that a FIFO without a writer cannot hang start-up.
    FFd = ::open(Chemin.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (FFd < 0)
        return {TEchecDico::Illisible, errno};
    if (OrdinaireSeul && (::fstat(FFd, &Etat) != 0 || !S_ISREG(Etat.st_mode)))
        return {TEchecDico::NonOrdinaire, 0};
    if (::flock(FFd, LOCK_SH | LOCK_NB) != 0)
        return {errno == EWOULDBLOCK ? TEchecDico::Verrouille : TEchecDico::Illisible, errno};
    const int Drapeaux = ::fcntl(FFd, F_GETFL);
    if (Drapeaux < 0 || ::fcntl(FFd, F_SETFL, Drapeaux & ~O_NONBLOCK) != 0)
        return {TEchecDico::Illisible, errno};
    return {};
}

TFichierDico::~TFichierDico() {
    if (FFd >= 0)
        ::close(FFd);
}

TChargementDico ChargerFichierDico(const std::string& Chemin, TListeDico& Liste,
                                   bool OrdinaireSeul) {
    const TFichierDico Fichier(Chemin, OrdinaireSeul);
    if (Fichier.Ouverture().Echec == TEchecDico::Absent)
        return Fichier.Ouverture();
    Liste.Vider();
    if (!Fichier.Ouverture())
        return Fichier.Ouverture();
    TChargementDico Chargement;
    try {
        struct stat Etat {};
        if (::fstat(Fichier.Fd(), &Etat) == 0 && S_ISREG(Etat.st_mode))
            Liste.Prevoir(static_cast<std::size_t>(Etat.st_size));
        Chargement = LireLignesDico(Fichier.Fd(), [&](const TLigneDico& Ligne) {
            const std::size_t Egal = Ligne.Texte.find('=');
            if (Egal != std::string_view::npos)
                Liste.Ajouter(Ligne.Texte.substr(0, Egal), Ligne.Texte.substr(Egal + 1));
        });
    } catch (const std::bad_alloc&) {
        Chargement = {TEchecDico::TropGrand, ENOMEM};
    } catch (const std::length_error&) {
        Chargement = {TEchecDico::TropGrand, 0};
    }
    Liste.Compacter();
    return Chargement;
}

TChargementDico ChargerDico(TListeDico& ListeDico, std::string_view TitreApplication) {
    // Start-up reads a regular file only: a FIFO with a writer that stays, or
    // a device such as /dev/zero behind a link, would block the window or
    // fill the memory before it shows.
    return ChargerFichierDico(std::string(TitreApplication) + ".dico", ListeDico, true);
}

bool ChargerFichierDico(const std::string& Chemin, TListeDico* ListeDico,
                        std::string_view TitreApplication, IRapportDico& Rapport) {
    TChargementDico Chargement{TEchecDico::Absent, 0};
    if (ListeDico != nullptr)
        Chargement = ChargerFichierDico(Chemin, *ListeDico);
    if (Chargement.Echec == TEchecDico::Absent)
        Rapport.AfficherMessage(MessageDicoAbsent, TitreApplication);
    return static_cast<bool>(Chargement);
}

} // namespace quilby
