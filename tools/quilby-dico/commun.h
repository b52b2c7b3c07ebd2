// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Helpers shared by the subcommands of quilby-dico: messages, escaping, line
// reading from a descriptor, output and the dictionary loader's report.
#pragma once

#include "UGestionDico.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quilby::outils {

/// The program's name, as it prefixes every message on standard error.
inline constexpr std::string_view NomProgramme = "quilby-dico";

/// Writes "quilby-dico: " then `Message` and a newline on standard error.
void Signaler(std::string_view Message);

/// Reports a usage error (`Message`, then a pointer to --help) on standard
/// error. Returns the exit status 2 for the caller to return.
int ErreurUsage(std::string_view Message);

/// `Octets` with a backslash written \\, a tab \t and every other byte below
/// 32 or from 127 up written \xHH (two lowercase hex digits). Never fails
/// beyond std::bad_alloc.
std::string Echapper(std::string_view Octets);

/// Like Echapper, cut to at most `Limite` bytes of `Octets` with "..." added
/// when longer: for quoting user text inside a message.
std::string Citer(std::string_view Octets, std::size_t Limite = 60);

/// Writes `Octets` unchanged on standard output (buffered).
void Ecrire(std::string_view Octets);

/// Flushes standard output and, if any write failed, reports it on standard
/// error. Returns `Code` when all went out, else 2.
int TerminerSortie(int Code);

/// Splits a subcommand's arguments: the options (arguments beginning with '-',
/// other than "-" alone, up to a "--") and the rest, in order. "--" itself is
/// dropped; everything after it is an operand.
struct TArgumentsAnalyses {
    std::vector<std::string_view> Options;
    std::vector<std::string_view> Operandes;
};
TArgumentsAnalyses AnalyserArguments(std::span<const std::string_view> Arguments);

/// For a subcommand that takes exactly one FICHIER and no option: 0 when
/// `Analyse` is that, else the usage error reported (status 2).
int UnFichierSansOption(const TArgumentsAnalyses& Analyse, std::string_view SousCommande);

/// Reads lines from a file descriptor it does not own. A line ends at LF or at
/// CR LF (neither is part of it); the last line needs no end. Before each read
/// that may block it flushes standard output, so that a program driving the
/// command through pipes gets each answer as soon as its question is read.
class TLecteurLignes {
public:
    /// `LongueurMax`: a longer line is an error (0: no limit).
    explicit TLecteurLignes(int Fd, std::size_t LongueurMax = 0)
        : FFd(Fd), FLongueurMax(LongueurMax) {}

    /// Puts the next line in `Ligne`. Returns false at the end of the input or
    /// on an error (see Erreur()).
    bool Suivante(std::string& Ligne);

    /// After Suivante returned false: empty at the plain end of the input,
    /// else what went wrong (a read error or a line over the limit).
    const std::string& Erreur() const noexcept { return FErreur; }

private:
    bool Remplir();

    int FFd = 0;
    std::size_t FLongueurMax = 0;
    std::vector<char> FTampon = std::vector<char>(1 << 16);
    std::size_t FDebut = 0;
    std::size_t FFin = 0;
    bool FFinAtteinte = false;
    std::string FErreur;
};

/// The window's message for a dictionary that is not there (MessageEchec of
/// `Absent`), on standard error with the file's name.
void SignalerDicoAbsent(const TEchec& Absent);

/// Loads the dictionary file `Chemin` into `Liste` with the program's own
/// loader. On failure reports why on standard error (the window's message for
/// a missing file, the system's reason for one that cannot be opened or read)
/// and returns false.
bool ChargerPourCommande(const std::string& Chemin, TListeDico& Liste);

} // namespace quilby::outils
