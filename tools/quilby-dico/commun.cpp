// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "commun.h"

#include "Messages.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace quilby::outils {

namespace {

// Carries the subcommands' common input and output. Diagnostics go straight to standard error,
// while results pass through stdio's buffer until TerminerSortie flushes it and turns a failed
// write into status 2. The line reader keeps one growing buffer in which FDebut to FFin marks the
// bytes read but not yet given out. Suivante takes lines from that range and calls Remplir when it
// holds no complete one.
void EcrireErreur(std::string_view Octets) {
    std::fwrite(Octets.data(), 1, Octets.size(), stderr);
}

} // namespace

void Signaler(std::string_view Message) {
    std::string Ligne;
    Ligne.reserve(NomProgramme.size() + 2 + Message.size() + 1);
    Ligne.append(NomProgramme).append(": ").append(Message).push_back('\n');
    EcrireErreur(Ligne);
}

int ErreurUsage(std::string_view Message) {
    Signaler(Message);
    EcrireErreur("Essayez « quilby-dico --help » pour plus d'informations.\n");
    return 2;
}

std::string Echapper(std::string_view Octets) {
    static constexpr char Hexa[] = "0123456789abcdef";
    std::string Resultat;
    Resultat.reserve(Octets.size());
    for (const char c : Octets) {
        // Plain char may be signed, and the range tests and the two table indexes need 0 to 255.
        // Byte 0xE9 is 233: 233 >> 4 is 14 and 233 & 15 is 9, which gives \xe9.
        const auto Octet = static_cast<unsigned char>(c);
        if (Octet == '\\') {
            Resultat += "\\\\";
        } else if (Octet == '\t') {
            Resultat += "\\t";
        } else if (Octet < 32 || Octet >= 127) {
            Resultat += "\\x";
            Resultat.push_back(Hexa[Octet >> 4]);
            Resultat.push_back(Hexa[Octet & 15]);
        } else {
            Resultat.push_back(c);
        }
    }
    return Resultat;
}

std::string Citer(std::string_view Octets, std::size_t Limite) {
    if (Octets.size() <= Limite)
        return Echapper(Octets);
    // The limit counts bytes before escaping, so the result can be longer: 60 bytes of value 1
    // give 240 characters, plus the three dots.
    return Echapper(Octets.substr(0, Limite)) + "...";
}

void Ecrire(std::string_view Octets) {
    std::fwrite(Octets.data(), 1, Octets.size(), stdout);
}

int TerminerSortie(int Code) {
    // fflush answers for what it writes now; ferror also catches a write that failed earlier, when
    // the buffer filled up.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        Signaler("erreur d'écriture sur la sortie standard");
        return 2;
    }
    return Code;
}

TArgumentsAnalyses AnalyserArguments(std::span<const std::string_view> Arguments) {
    TArgumentsAnalyses Resultat;
    bool FinOptions = false;
    for (const std::string_view Argument : Arguments) {
        // Only the first "--" is dropped: in "-- -- -x" the second one and -x are both operands.
        if (!FinOptions && Argument == "--")
            FinOptions = true;
        else if (!FinOptions && Argument.size() > 1 && Argument[0] == '-')
            Resultat.Options.push_back(Argument);
        else
            Resultat.Operandes.push_back(Argument);
    }
    return Resultat;
}

bool TLecteurLignes::Remplir() {
    if (FDebut > 0) {
        // Keep the unfinished line at the front of the buffer.
        std::memmove(FTampon.data(), FTampon.data() + FDebut, FFin - FDebut);
        FFin -= FDebut;
        FDebut = 0;
    }
    // With the pending bytes already at the front, a full buffer means that one unfinished line
    // fills it. Without the doubling, read would be asked for 0 bytes and its result of 0 would
    // pass for the end of the input.
    if (FFin == FTampon.size())
        FTampon.resize(FTampon.size() * 2);
    std::fflush(stdout);
    for (;;) {
        const ssize_t Lus = ::read(FFd, FTampon.data() + FFin, FTampon.size() - FFin);
        if (Lus > 0) {
            FFin += static_cast<std::size_t>(Lus);
            return true;
        }
        if (Lus == 0) {
            FFinAtteinte = true;
            return false;
        }
        if (errno != EINTR) {
            FErreur = std::string("erreur de lecture de l'entrée : ") + std::strerror(errno);
            return false;
        }
    }
}

bool TLecteurLignes::Suivante(std::string& Ligne) {
    std::size_t Cherche = FDebut; // bytes before this one hold no LF
    for (;;) {
        const void* Lf =
            FFin > Cherche ? std::memchr(FTampon.data() + Cherche, '\n', FFin - Cherche) : nullptr;
        if (Lf != nullptr) {
            const auto Position =
                static_cast<std::size_t>(static_cast<const char*>(Lf) - FTampon.data());
            std::size_t Fin = Position;
            if (Fin > FDebut && FTampon[Fin - 1] == '\r')
                --Fin;
            if (FLongueurMax != 0 && Fin - FDebut > FLongueurMax)
                break;
            Ligne.assign(FTampon.data() + FDebut, Fin - FDebut);
            FDebut = Position + 1;
            return true;
        }
        // The extra byte leaves room for a CR whose LF has not arrived yet: with a limit of 5,
        // "12345\r" waits for more, but a seventh byte without an LF is too long. Stopping here
        // also keeps an endless line from growing the buffer without bound.
        if (FLongueurMax != 0 && FFin - FDebut > FLongueurMax + 1)
            break;
        if (FFinAtteinte || !FErreur.empty())
            return false;
        // Kept as a length, not a position, because Remplir moves the line to the front; the next
        // search then covers just the new bytes.
        const std::size_t DejaVus = FFin - FDebut;
        if (!Remplir()) {
            if (!FErreur.empty())
                return false;
            if (FFin == FDebut)
                return false;
            // The last line has no end.
            if (FLongueurMax != 0 && FFin - FDebut > FLongueurMax)
                break;
            // A CR in last position stays in the line here, since no LF follows it.
            Ligne.assign(FTampon.data() + FDebut, FFin - FDebut);
            FDebut = FFin;
            return true;
        }
        Cherche = FDebut + DejaVus;
    }
    FErreur = "ligne trop longue (plus de " + std::to_string(FLongueurMax) + " octets)";
    return false;
}

void SignalerDicoAbsent(const TEchec& Absent) {
    Signaler("« " + Citer(Absent.Chemin, 200) + " » : " + MessageEchec(Absent));
}

bool ChargerPourCommande(const std::string& Chemin, TListeDico& Liste) {
    const TEchec Chargement = ChargerFichierDico(Chemin, Liste);
    if (Chargement)
        return true;
    if (Chargement.Genre == TGenreEchec::Absent) {
        SignalerDicoAbsent(Chargement);
        return false;
    }
    std::string Message = "impossible de lire le dictionnaire « " + Citer(Chemin, 200) + " »";
    if (Chargement.Genre == TGenreEchec::Verrouille)
        Message += " : un autre programme le tient ouvert en écriture";
    else if (Chargement.Erreur != 0)
        Message += std::string(" : ") + std::strerror(Chargement.Erreur);
    Signaler(Message);
    return false;
}

int UnFichierSansOption(const TArgumentsAnalyses& Analyse, std::string_view SousCommande) {
    const std::string Nom(SousCommande);
    if (!Analyse.Options.empty())
        return ErreurUsage(Nom + " : option inconnue « " + Citer(Analyse.Options.front()) + " »");
    if (Analyse.Operandes.size() != 1)
        return ErreurUsage(Nom + " : il faut exactement un FICHIER");
    // Zero tells the caller that Operandes[0] exists and can be read.
    return 0;
}

} // namespace quilby::outils
