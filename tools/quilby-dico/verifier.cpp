// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// verifier: reads a dictionary file line by line, by the loader's rules, and
// reports what would make recognition fail and what is probably a mistake.
#include "commandes.h"
#include "commun.h"

#include "UGestionDico.h"
#include "UGestionOCR.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quilby::outils {

namespace {

constexpr char CtrlZ = 26;

// Chains already met, each with the line of its first entry: an open-addressing
// table over one byte arena, since a large dictionary has a million chains (on
// such a file std::unordered_map takes twice the time and a third more memory).
class TChainesVues {
public:
    // The line of the first entry with `Chaine`, or 0 after recording it with `Ligne`.
    std::uint64_t PremiereOuNoter(std::string_view Chaine, std::uint64_t Ligne) {
        if (2 * (FChaines.size() + 1) > FCases.size())
            Agrandir();
        const std::uint64_t Hache = Hacher(Chaine);
        const auto Empreinte = static_cast<std::uint32_t>(Hache >> 32);
        const std::size_t Masque = FCases.size() - 1;
        for (std::size_t i = Hache & Masque;; i = (i + 1) & Masque) {
            TCase& Case = FCases[i];
            if (Case.Rang == 0) {
                // Past 2^32 - 1 chains (more entries than the loader takes) new ones go unrecorded.
                if (FChaines.size() < std::numeric_limits<std::uint32_t>::max()) {
                    FChaines.push_back({FOctets.size(), Chaine.size(), Ligne});
                    FOctets.append(Chaine);
                    Case = {Empreinte, static_cast<std::uint32_t>(FChaines.size())};
                }
                return 0;
            }
            if (Case.Empreinte == Empreinte && Texte(FChaines[Case.Rang - 1]) == Chaine)
                return FChaines[Case.Rang - 1].Ligne;
        }
    }

private:
    struct TChaine {
        std::size_t Debut = 0;
        std::size_t Longueur = 0;
        std::uint64_t Ligne = 0;
    };
    struct TCase {
        std::uint32_t Empreinte = 0; // high bits of the hash
        std::uint32_t Rang = 0;      // 1 + index in FChaines; 0 for a free slot
    };

    static std::uint64_t Hacher(std::string_view Chaine) {
        std::uint64_t h = 0xcbf29ce484222325u; // FNV-1a, then a final mix for the low bits
        for (const char c : Chaine)
            h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
        h ^= h >> 32;
        h *= 0xd6e8feb86659fd93u;
        return h ^ (h >> 32);
    }

    std::string_view Texte(const TChaine& Chaine) const {
        return std::string_view(FOctets).substr(Chaine.Debut, Chaine.Longueur);
    }

    void Agrandir() {
        std::vector<TCase> Anciennes(FCases.empty() ? 1024 : 2 * FCases.size());
        Anciennes.swap(FCases);
        const std::size_t Masque = FCases.size() - 1;
        for (const TCase& Case : Anciennes) {
            if (Case.Rang == 0)
                continue;
            std::size_t i = Hacher(Texte(FChaines[Case.Rang - 1])) & Masque;
            while (FCases[i].Rang != 0)
                i = (i + 1) & Masque;
            FCases[i] = Case;
        }
    }

    std::string FOctets;           // every distinct chain, one after the other
    std::vector<TChaine> FChaines; // in order of first appearance
    std::vector<TCase> FCases;     // size a power of two, at most half full
};

class TVerificateur {
public:
    void Ligne(const TLigneDico& Ligne) {
        const std::string_view Texte = Ligne.Texte;
        // A mark alone on the first line is reported once, not also as a line without '='.
        std::size_t Marque = 0;
        if (Ligne.Numero == 1)
            Marque = VerifierMarque(Texte);
        if (Ligne.CrIsole)
            Attention(Ligne.Numero, "fin de ligne CR seule : le CR est ignoré et ne termine pas la "
                                    "ligne, qui se poursuit avec la suivante");
        if (Ligne.CoupeeParCtrlZ)
            FCoupeeParCtrlZ = Ligne.Numero;

        const std::size_t Egal = Texte.find('=');
        if (Egal == std::string_view::npos) {
            if (Texte.find_first_not_of(" \t", Marque) != std::string_view::npos)
                Attention(Ligne.Numero, "ligne sans '=' : elle ne donne aucune entrée");
            return;
        }
        VerifierDirections(Ligne.Numero, Texte.substr(Egal + 1));
        VerifierValeur(Ligne.Numero, Texte.substr(0, Egal));
    }

    // Reports a byte 26 that hides something from the loader. `Fd` is the
    // file's descriptor, read again from the start when it is a regular file.
    void VerifierCtrlZ(int Fd) {
        struct stat Etat {};
        if (::fstat(Fd, &Etat) != 0 || !S_ISREG(Etat.st_mode)) {
            // No second reading: a cut inside a line is all that is known.
            if (FCoupeeParCtrlZ != 0)
                SignalerCtrlZ(FCoupeeParCtrlZ);
            return;
        }
        std::vector<char> Tampon(1 << 16);
        std::uint64_t Numero = 1;
        bool Trouve = false;
        for (off_t Position = 0;;) {
            const ssize_t Lus = ::pread(Fd, Tampon.data(), Tampon.size(), Position);
            if (Lus < 0 && errno == EINTR)
                continue;
            if (Lus <= 0)
                return;
            for (ssize_t i = 0; i < Lus; ++i) {
                const char c = Tampon[static_cast<std::size_t>(i)];
                if (!Trouve) {
                    if (c == '\n')
                        ++Numero;
                    else if (c == CtrlZ)
                        Trouve = true;
                } else if (c != '\n' && c != '\r' && c != CtrlZ) {
                    // Line ends after the byte 26 lose nothing; anything else is dropped text.
                    SignalerCtrlZ(Numero);
                    return;
                }
            }
            Position += Lus;
        }
    }

    bool ErreurVue() const noexcept { return FErreurVue; }

private:
    void Rapporter(std::uint64_t Numero, std::string_view Genre, std::string_view Message) {
        std::string Sortie = "ligne " + std::to_string(Numero) + ": ";
        Sortie.append(Genre).append(": ").append(Message).push_back('\n');
        Ecrire(Sortie);
    }
    void Attention(std::uint64_t Numero, std::string_view Message) {
        Rapporter(Numero, "attention", Message);
    }
    void Erreur(std::uint64_t Numero, std::string_view Message) {
        FErreurVue = true;
        Rapporter(Numero, "erreur", Message);
    }

    void SignalerCtrlZ(std::uint64_t Numero) {
        Attention(Numero,
                  "un octet 26 (Ctrl-Z) termine le texte : la suite du fichier est ignorée");
    }

    // Reports a byte-order mark at the start of `Texte`; returns its length (0 if none).
    std::size_t VerifierMarque(std::string_view Texte) {
        static constexpr std::string_view Marques[] = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
        for (const std::string_view Marque : Marques) {
            if (Texte.starts_with(Marque)) {
                Attention(1, "marque d'ordre des octets (BOM) « " + Echapper(Marque) +
                                 " » en tête du fichier : ses octets font partie de la première "
                                 "ligne");
                return Marque.size();
            }
        }
        return 0;
    }

    void VerifierDirections(std::uint64_t Numero, std::string_view Directions) {
        const std::size_t Intrus = Directions.find_first_not_of("0123456789");
        if (Intrus != std::string_view::npos)
            Erreur(Numero,
                   "la chaîne « " + Citer(Directions) + " » contient « " +
                       (Directions[Intrus] == ' ' ? std::string("\\x20")
                                                  : Echapper(Directions.substr(Intrus, 1))) +
                       " », qui n'est pas un chiffre : tout tracé non vide échouera");
        if (Directions.empty())
            Attention(Numero, "chaîne vide : seul un tracé sans mouvement (un simple clic) peut "
                              "choisir cette entrée");
        if (Directions.find_first_of("09") != std::string_view::npos)
            Attention(Numero, "la chaîne « " + Citer(Directions) +
                                  " » contient le chiffre 0 ou 9, qui n'est pas une direction "
                                  "(codes 1 à 8)");
        if (const std::uint64_t Premiere = FChaines.PremiereOuNoter(Directions, Numero);
            Premiere != 0)
            Attention(Numero, "la ligne " + std::to_string(Premiere) + " a déjà la chaîne « " +
                                  Citer(Directions) +
                                  " » et l'emporte toujours : cette entrée ne peut jamais être "
                                  "choisie");
    }

    void VerifierValeur(std::uint64_t Numero, std::string_view Valeur) {
        if (Valeur.size() < 2)
            return; // text to append, whatever the byte
        std::int32_t Entier = 0;
        try {
            Entier = ConvertirEntier(Valeur);
        } catch (const EConvertError&) {
            Erreur(Numero, "la valeur « " + Citer(Valeur) +
                               " » n'est pas un entier : la reconnaissance échouera chaque fois "
                               "que cette entrée sera la plus proche");
            return;
        }
        if (Entier == 99 || (Entier >= 1 && Entier <= 254))
            return;
        const auto Touche = static_cast<std::uint8_t>(static_cast<std::uint32_t>(Entier) & 0xFF);
        Attention(Numero, "la valeur « " + Citer(Valeur) + " » donne le code de touche " +
                              std::to_string(Entier) +
                              ", hors de 1 à 254 : la touche pressée sera " +
                              std::to_string(unsigned{Touche}) + " (ses 8 bits de poids faible)");
    }

    TChainesVues FChaines;
    std::uint64_t FCoupeeParCtrlZ = 0; // line cut inside by a byte 26, if any
    bool FErreurVue = false;
};

} // namespace

int CommandeVerifier(TArguments Arguments) {
    const TArgumentsAnalyses Analyse = AnalyserArguments(Arguments);
    if (const int Statut = UnFichierSansOption(Analyse, "verifier"))
        return Statut;
    const std::string Chemin(Analyse.Operandes[0]);
    const std::string Nom = "« " + Citer(Chemin, 200) + " »";

    // Opened as the loader opens it, so that what it cannot read is reported here.
    const TFichierDico Fichier(Chemin, false);
    const TEchec& Ouverture = Fichier.Ouverture();
    if (Ouverture.Genre == TGenreEchec::Absent) {
        SignalerDicoAbsent(Ouverture);
        return 2;
    }
    if (Ouverture.Genre == TGenreEchec::Verrouille) {
        Signaler("impossible de lire " + Nom + " : un autre programme le tient ouvert en écriture");
        return 2;
    }
    if (!Ouverture) {
        Signaler("impossible d'ouvrir " + Nom + " : " + std::strerror(Ouverture.Erreur));
        return 2;
    }

    TVerificateur Verificateur;
    const TEchec Lu =
        LireLignesDico(Fichier.Fd(), [&](const TLigneDico& L) { Verificateur.Ligne(L); });
    if (!Lu) {
        std::fflush(stdout);
        Signaler("erreur de lecture de " + Nom + " : " + std::strerror(Lu.Erreur));
        return 2;
    }
    Verificateur.VerifierCtrlZ(Fichier.Fd());
    return TerminerSortie(Verificateur.ErreurVue() ? 1 : 0);
}

} // namespace quilby::outils
