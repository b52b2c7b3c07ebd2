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

namespace {

constexpr char LF = 10, CR = 13, CtrlZ = 26;

// A failure of loading a dictionary file.
TEchec EchecChargement(TGenreEchec Genre, int Erreur, const std::string& Chemin = {}) {
    return Echec(Genre, TOperation::ChargementDico, Erreur, Chemin);
}

// The reading rules applied to a file's bytes, a buffer at a time: each line
// goes to `Recevoir` as soon as it ends.
class TDecoupeLignes {
public:
    explicit TDecoupeLignes(const std::function<void(const TLigneDico&)>& Recevoir)
        : FRecevoir(Recevoir) {
        FCourante.Numero = 1;
    }

    // Takes the bytes from `p` to `Fin`; false once a byte 26 has ended the text.
    bool Prendre(const char* p, const char* const Fin) {
        while (p < Fin) {
            if (FCrEnAttente) {
                FCrEnAttente = false;
                if (*p == LF) {
                    ++p;
                    FinDeLigne();
                    continue;
                }
                FCourante.CrIsole = true;
            }
            // Copy the plain bytes up to the next special one in one go.
            const char* q = p;
            while (q < Fin && *q != LF && *q != CR && *q != CtrlZ)
                ++q;
            if (q > p) {
                FLigne.append(p, static_cast<std::size_t>(q - p));
                FEntamee = true;
            }
            p = q;
            if (p == Fin)
                break;
            if (!Special(*p++))
                return false;
        }
        return true;
    }

    // The end of the file: the line it cuts, if any byte of it was read.
    void Terminer() {
        if (FCrEnAttente)
            FCourante.CrIsole = true;
        if (FEntamee)
            Emettre();
    }

private:
    // A LF, a CR or a byte 26; false for the byte 26, the end of the text.
    bool Special(char Octet) {
        if (Octet == LF) {
            FinDeLigne();
        } else if (Octet == CR) {
            FCrEnAttente = true;
            FEntamee = true;
        } else {
            if (!FLigne.empty()) {
                FCourante.CoupeeParCtrlZ = true;
                Emettre();
            }
            return false;
        }
        return true;
    }

    void FinDeLigne() {
        Emettre();
        ++FCourante.Numero;
    }

    void Emettre() {
        FCourante.Texte = FLigne;
        FRecevoir(FCourante);
        FLigne.clear();
        FCourante.CrIsole = false;
        FCourante.CoupeeParCtrlZ = false;
        FEntamee = false;
    }

    const std::function<void(const TLigneDico&)>& FRecevoir;
    std::string FLigne;
    TLigneDico FCourante;
    bool FCrEnAttente = false; // a CR whose follower is not read yet
    bool FEntamee = false;     // some byte of the current line was read, dropped CRs included
};

} // namespace

TEchec LireLignesDico(int Fd, const std::function<void(const TLigneDico&)>& Recevoir) {
    TDecoupeLignes Decoupe(Recevoir);
    char Tampon[1 << 16];
    for (;;) {
        const ssize_t Lus = ::read(Fd, Tampon, sizeof Tampon);
        if (Lus < 0) {
            if (errno == EINTR)
                continue;
            return EchecChargement(TGenreEchec::ErreurLecture, errno);
        }
        if (Lus == 0)
            break;
        if (!Decoupe.Prendre(Tampon, Tampon + Lus))
            return {};
    }
    Decoupe.Terminer();
    return {};
}

TFichierDico::TFichierDico(const std::string& Chemin, bool OrdinaireSeul) {
    FOuverture = Ouvrir(Chemin, OrdinaireSeul);
    if (!FOuverture && FFd >= 0) {
        ::close(FFd);
        FFd = -1;
    }
}

TEchec TFichierDico::Ouvrir(const std::string& Chemin, bool OrdinaireSeul) {
    using enum TGenreEchec;
    struct stat Etat {};
    if (::stat(Chemin.c_str(), &Etat) != 0)
        return EchecChargement(Absent, errno, Chemin);
    if (S_ISDIR(Etat.st_mode))
        return EchecChargement(Absent, EISDIR, Chemin);
    // Non-blocking open so that a FIFO without a writer cannot hang start-up.
    FFd = ::open(Chemin.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (FFd < 0)
        return EchecChargement(Illisible, errno, Chemin);
    if (OrdinaireSeul && (::fstat(FFd, &Etat) != 0 || !S_ISREG(Etat.st_mode)))
        return EchecChargement(NonOrdinaire, 0, Chemin);
    if (::flock(FFd, LOCK_SH | LOCK_NB) != 0)
        return EchecChargement(errno == EWOULDBLOCK ? Verrouille : Illisible, errno, Chemin);
    const int Drapeaux = ::fcntl(FFd, F_GETFL);
    if (Drapeaux < 0 || ::fcntl(FFd, F_SETFL, Drapeaux & ~O_NONBLOCK) != 0)
        return EchecChargement(Illisible, errno, Chemin);
    return {};
}

TFichierDico::~TFichierDico() {
    if (FFd >= 0)
        ::close(FFd);
}

TEchec ChargerFichierDico(const std::string& Chemin, TListeDico& Liste, bool OrdinaireSeul) {
    const TFichierDico Fichier(Chemin, OrdinaireSeul);
    if (Fichier.Ouverture().Genre == TGenreEchec::Absent)
        return Fichier.Ouverture();
    Liste.Vider();
    if (!Fichier.Ouverture())
        return Fichier.Ouverture();
    TEchec Chargement;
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
        Chargement = EchecChargement(TGenreEchec::TropGrand, ENOMEM);
    } catch (const std::length_error&) {
        Chargement = EchecChargement(TGenreEchec::TropGrand, 0);
    }
    if (!Chargement)
        Chargement.Chemin = Chemin;
    Liste.Compacter();
    return Chargement;
}

TEchec ChargerDico(TListeDico& ListeDico, std::string_view TitreApplication) {
    // Start-up reads a regular file only: a FIFO with a writer that stays, or
    // a device such as /dev/zero behind a link, would block the window or
    // fill the memory before it shows.
    return ChargerFichierDico(std::string(TitreApplication) + ".dico", ListeDico, true);
}

} // namespace quilby
