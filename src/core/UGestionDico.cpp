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
TListeDico::TListeDico(TListeDico&&) noexcept = default;
TListeDico& TListeDico::operator=(TListeDico&&) noexcept = default;

void TListeDico::Vider() {
    FIndex.reset();
    FOctets.clear();
    FDebuts.assign(1, 0);
    FLongueursValeur.clear();
}

void TListeDico::Ajouter(std::string_view Valeur, std::string_view Directions) {
    if (Valeur.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("valeur trop longue");
    FIndex.reset();
    // Reserve every vector first so that a failure leaves the list as it was.
    FDebuts.reserve(FDebuts.size() + 1);
    FLongueursValeur.reserve(FLongueursValeur.size() + 1);
    FOctets.reserve(FOctets.size() + Valeur.size() + Directions.size());
    FOctets.append(Valeur).append(Directions);
    FDebuts.push_back(FOctets.size());
    FLongueursValeur.push_back(static_cast<std::uint32_t>(Valeur.size()));
}

void TListeDico::Compacter() {
    FOctets.shrink_to_fit();
    FDebuts.shrink_to_fit();
    FLongueursValeur.shrink_to_fit();
}

std::string_view TListeDico::Valeur(std::size_t Index) const {
    return std::string_view(FOctets).substr(FDebuts[Index], FLongueursValeur[Index]);
}

std::string_view TListeDico::Directions(std::size_t Index) const {
    const std::uint64_t Debut = FDebuts[Index] + FLongueursValeur[Index];
    return std::string_view(FOctets).substr(Debut, FDebuts[Index + 1] - Debut);
}

TDico TListeDico::Entree(std::size_t Index) const {
    return TDico{std::string(Valeur(Index)), std::string(Directions(Index))};
}

const TIndexRecherche& TListeDico::Index() const {
    if (!FIndex)
        FIndex = std::make_unique<TIndexRecherche>(*this);
    return *FIndex;
}

bool LireLignesDico(int Fd, const std::function<void(const TLigneDico&)>& Recevoir) {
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
            return false;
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
                return true;
            }
        }
    }
    if (CrEnAttente)
        Courante.CrIsole = true;
    if (Entamee)
        Emettre();
    return true;
}

bool ChargerDico(TListeDico* ListeDico, std::string_view TitreApplication, IRapportDico& Rapport) {
    return ChargerFichierDico(std::string(TitreApplication) + ".dico", ListeDico, TitreApplication,
                              Rapport);
}

bool ChargerFichierDico(const std::string& Chemin, TListeDico* ListeDico,
                        std::string_view TitreApplication, IRapportDico& Rapport) {
    struct stat Etat {};
    if (ListeDico == nullptr || ::stat(Chemin.c_str(), &Etat) != 0 || S_ISDIR(Etat.st_mode)) {
        Rapport.AfficherMessage(MessageDicoAbsent, TitreApplication);
        return false;
    }
    ListeDico->Vider();

    // Non-blocking open so that a FIFO without a writer cannot hang start-up.
    const int Fd = ::open(Chemin.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (Fd < 0)
        return false;
    bool Resultat = ::flock(Fd, LOCK_SH | LOCK_NB) == 0;
    if (Resultat) {
        const int Drapeaux = ::fcntl(Fd, F_GETFL);
        Resultat = Drapeaux >= 0 && ::fcntl(Fd, F_SETFL, Drapeaux & ~O_NONBLOCK) == 0;
    }
    if (Resultat) {
        try {
            Resultat = LireLignesDico(Fd, [&](const TLigneDico& Ligne) {
                const std::size_t Egal = Ligne.Texte.find('=');
                if (Egal != std::string_view::npos)
                    ListeDico->Ajouter(Ligne.Texte.substr(0, Egal), Ligne.Texte.substr(Egal + 1));
            });
        } catch (const std::bad_alloc&) {
            Resultat = false;
        } catch (const std::length_error&) {
            Resultat = false;
        }
    }
    ::close(Fd); // also drops the lock
    ListeDico->Compacter();
    return Resultat;
}

} // namespace quilby
