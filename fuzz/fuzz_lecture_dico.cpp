// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The dictionary reader and loader against the written-out reading rules. The
// first input byte is a read size: the reader gets the rest through a packet
// socket, so each of its reads stops where a packet does and a CR LF pair, for
// one, can be split between two reads. The loader reads the same bytes as a
// file in memory.
#include "Modeles.h"
#include "UGestionDico.h"
#include "Verifier.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace quilby;

namespace {

// Bounded so that every packet fits the socket's buffer without a reader.
constexpr std::size_t PaquetsMax = 64;

std::vector<modele::Ligne> LireParPaquets(std::string_view Octets, std::size_t Paquet) {
    int Paire[2];
    fuzz::Exiger(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, Paire) == 0,
                 "socketpair failed");
    Paquet = std::max(Paquet, (Octets.size() + PaquetsMax - 1) / PaquetsMax);
    for (std::size_t i = 0; i < Octets.size(); i += Paquet) {
        const std::string_view Morceau = Octets.substr(i, Paquet);
        fuzz::Exiger(::write(Paire[1], Morceau.data(), Morceau.size()) ==
                         static_cast<ssize_t>(Morceau.size()),
                     "short packet write");
    }
    ::close(Paire[1]);
    std::vector<modele::Ligne> Lues;
    const bool Lu = static_cast<bool>(LireLignesDico(Paire[0], [&](const TLigneDico& L) {
        fuzz::Exiger(L.Texte.find_first_of("\n\r\x1a") == std::string_view::npos,
                     "line end or byte 26 inside a line", L.Texte);
        Lues.push_back({std::string(L.Texte), L.Numero, L.CrIsole});
    }));
    ::close(Paire[0]);
    fuzz::Exiger(Lu, "reading from a socket failed");
    return Lues;
}

void EcrireTout(int Fd, std::string_view Octets) {
    while (!Octets.empty()) {
        const ssize_t n = ::write(Fd, Octets.data(), Octets.size());
        fuzz::Exiger(n > 0, "cannot write the memory file");
        Octets.remove_prefix(static_cast<std::size_t>(n));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Donnees, std::size_t Taille) {
    if (Taille == 0)
        return 0;
    const std::size_t Paquet = Donnees[0] == 0 ? 65536 : Donnees[0];
    const std::string_view Octets(reinterpret_cast<const char*>(Donnees + 1), Taille - 1);

    // The reader, line by line.
    const auto Lues = LireParPaquets(Octets, Paquet);
    const auto Attendues = modele::Lignes(Octets);
    fuzz::Exiger(Lues.size() == Attendues.size(), "wrong number of lines", Octets);
    for (std::size_t i = 0; i < Lues.size(); ++i) {
        fuzz::Exiger(Lues[i].Texte == Attendues[i].Texte, "wrong line text", Lues[i].Texte);
        fuzz::Exiger(Lues[i].Numero == Attendues[i].Numero, "wrong line number", Lues[i].Texte);
        fuzz::Exiger(Lues[i].CrIsole == Attendues[i].CrIsole, "wrong lone-CR flag", Lues[i].Texte);
    }

    // The loader, through the file's name, over a list that held something.
    // One memory file for the whole run, rewritten for each input.
    static const int Fd = ::memfd_create("quilby-dico", MFD_CLOEXEC);
    fuzz::Exiger(Fd >= 0, "memfd_create failed");
    fuzz::Exiger(::ftruncate(Fd, 0) == 0 && ::lseek(Fd, 0, SEEK_SET) == 0, "cannot empty the file");
    EcrireTout(Fd, Octets);
    TListeDico Liste;
    Liste.Ajouter("avant", "1");
    const bool Charge =
        static_cast<bool>(ChargerFichierDico("/proc/self/fd/" + std::to_string(Fd), Liste));
    fuzz::Exiger(Charge, "loading a memory file failed");
    const auto Entrees = modele::Entrees(Octets);
    fuzz::Exiger(Liste.Nombre() == Entrees.size(), "wrong number of entries", Octets);
    for (std::size_t i = 0; i < Entrees.size(); ++i) {
        fuzz::Exiger(Liste.Valeur(i) == Entrees[i].Valeur, "wrong value", Liste.Valeur(i));
        fuzz::Exiger(Liste.Directions(i) == Entrees[i].Directions, "wrong chain",
                     Liste.Directions(i));
    }
    return 0;
}
