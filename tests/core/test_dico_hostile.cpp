// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Dictionary files nobody should write: empty, huge, binary, with odd bytes or
// line ends, or not readable. Each must load by the reading rules (or fail as
// the loader's contract says) and leave the recogniser answering.
#include "UGestionDico.h"
#include "UGestionOCR.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quilby {
namespace {

namespace fs = std::filesystem;

// What a recognition gives: the action, or the text the conversion error names.
struct Issue {
    std::optional<TActionReconnue> Action;
    std::string Erreur;
    friend bool operator==(const Issue&, const Issue&) = default;
};

Issue Reconnaitre(std::string_view Chaine, const TListeDico& Dico) {
    try {
        return {ReconnaitreTrace(Chaine, Dico, false), {}};
    } catch (const EConvertError& e) {
        return {std::nullopt, e.Texte()};
    }
}

Issue Rien() {
    return {TActionReconnue{}, {}};
}
Issue Texte(std::string T) {
    return {TActionReconnue{arTexte, std::move(T), 0}, {}};
}
Issue Erreur(std::string T) {
    return {std::nullopt, std::move(T)};
}

std::vector<TDico> Contenu(const TListeDico& Liste) {
    std::vector<TDico> Entrees;
    for (std::size_t i = 0; i < Liste.Nombre(); ++i)
        Entrees.push_back(Liste.Entree(i));
    return Entrees;
}

class DicoHostile : public ::testing::Test {
protected:
    void SetUp() override {
        // A parameterised test's name holds a '/': one folder for it, not a folder in a folder
        // that the tear-down would leave behind.
        std::string Nom = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(Nom.begin(), Nom.end(), '/', '-');
        Racine = fs::temp_directory_path() /
                 ("quilby-hostile-" + std::to_string(::getpid()) + "-" + Nom);
        fs::create_directories(Racine);
        Chemin = (Racine / "Quilby.dico").string();
    }
    void TearDown() override {
        std::error_code Ignore;
        fs::remove_all(Racine, Ignore);
    }

    void Ecrire(const std::string& Octets) {
        std::ofstream Fichier(Chemin, std::ios::binary);
        Fichier.write(Octets.data(), static_cast<std::streamsize>(Octets.size()));
        ASSERT_TRUE(Fichier.good());
    }

    TEchec Charger() { return ChargerFichierDico(Chemin, Liste); }

    fs::path Racine;
    std::string Chemin;
    TListeDico Liste;
};

using Entrees = std::vector<TDico>;
using std::string_literals::operator""s;

// Small files: what the list holds, then what two strokes give with it.
struct CasHostile {
    const char* Nom;
    std::string Octets;
    Entrees Attendu;
    Issue TraceVide; // the stroke without any move
    Issue Trace3;    // the stroke "3"
};

class Petits : public DicoHostile, public ::testing::WithParamInterface<CasHostile> {};

TEST_P(Petits, LoadByTheRulesAndRecogniseAsTheyGive) {
    const CasHostile& Cas = GetParam();
    Ecrire(Cas.Octets);
    EXPECT_TRUE(Charger());
    EXPECT_EQ(Contenu(Liste), Cas.Attendu);
    EXPECT_EQ(Reconnaitre("", Liste), Cas.TraceVide);
    EXPECT_EQ(Reconnaitre("3", Liste), Cas.Trace3);
}

INSTANTIATE_TEST_SUITE_P(
    Fichiers, Petits,
    ::testing::Values(
        CasHostile{"vide", "", {}, Rien(), Rien()},
        CasHostile{"sansEgal", "rien\nà voir\n", {}, Rien(), Rien()},
        // NUL bytes are ordinary bytes: a NUL in a chain is a non-digit.
        CasHostile{"octetsNuls",
                   "a=3\n\0=\0\nb\0=\n"s,
                   {{"a", "3"}, {"\0"s, "\0"s}, {"b\0"s, ""}},
                   Erreur("b\0"s),
                   Erreur("\0"s)},
        // A byte-order mark is three bytes of the first value, which then
        // reads as a number and fails when chosen.
        CasHostile{"marqueUtf8",
                   "\xef\xbb\xbf"
                   "a=3\nb=5\n",
                   {{"\xef\xbb\xbf"
                     "a",
                     "3"},
                    {"b", "5"}},
                   Rien(),
                   Erreur("\xef\xbb\xbf"
                          "a")},
        CasHostile{"marqueUtf16",
                   "\xff\xfe"
                   "a\0=\0003\0\n\0"s,
                   {{"\xff\xfe"
                     "a\0"s,
                     "\0003\0"s}},
                   Rien(),
                   Erreur("\0"s)},
        // Lone CRs are dropped: the whole file is one line.
        CasHostile{"finsCrSeules", "a=3\rb=5\rc=7\r", {{"a", "3b=5c=7"}}, Rien(), Erreur("b")},
        CasHostile{"ctrlZEnTete",
                   "\x1a"
                   "a=3\n",
                   {},
                   Rien(),
                   Rien()},
        CasHostile{"ctrlZSansFinDeLigne", "a=3\x1a", {{"a", "3"}}, Rien(), Texte("a")},
        CasHostile{"ctrlZApresCr",
                   "a=3\r\x1a"
                   "b=\n",
                   {{"a", "3"}},
                   Rien(),
                   Texte("a")}),
    [](const auto& Info) { return std::string(Info.param.Nom); });

// Random bytes with no byte 26: every byte read, lines split by the rules.
TEST_F(DicoHostile, BinaryGarbageLoadsLineByLine) {
    std::mt19937 Alea(20240611);
    std::string Octets(1 << 18, '\0');
    for (char& C : Octets) {
        C = static_cast<char>(Alea() & 0xFF);
        if (C == '\x1a')
            C = '\x1b';
    }
    Ecrire(Octets);
    EXPECT_TRUE(Charger());

    Entrees Attendu;
    std::istringstream Flux(Octets);
    for (std::string Ligne; std::getline(Flux, Ligne, '\n');) {
        std::erase(Ligne, '\r');
        const auto Egal = Ligne.find('=');
        if (Egal != std::string::npos)
            Attendu.push_back({Ligne.substr(0, Egal), Ligne.substr(Egal + 1)});
    }
    ASSERT_GT(Attendu.size(), 100u);
    EXPECT_EQ(Contenu(Liste), Attendu);

    // A non-empty stroke fails on the first non-digit of the first chain holding one.
    std::string Fautif;
    for (const TDico& E : Attendu) {
        const auto p = E.Directions.find_first_not_of("0123456789");
        if (p != std::string::npos) {
            Fautif = E.Directions.substr(p, 1);
            break;
        }
    }
    EXPECT_EQ(Reconnaitre("3", Liste), Erreur(Fautif));
}

// Byte 26 in garbage ends the text there, whatever follows.
TEST_F(DicoHostile, ByteTwentySixInGarbageEndsTheText) {
    std::string Octets = "a=1\nb=2\n\x1a";
    std::mt19937 Alea(7);
    for (int i = 0; i < 4096; ++i)
        Octets += static_cast<char>(Alea() & 0xFF);
    Ecrire(Octets);
    EXPECT_TRUE(Charger());
    EXPECT_EQ(Contenu(Liste), (Entrees{{"a", "1"}, {"b", "2"}}));
}

// Files of a hundred megabytes or a million lines: seconds and memory, so
// their own label (volume), out of the quick one.
class DicoVolumineux : public DicoHostile {};

// One line of 100 MB: kept whole, and measured like any other entry. The
// empty stroke needs no measuring; a one-code stroke costs one pass over it.
TEST_F(DicoVolumineux, AHundredMegabyteLineIsOneWholeEntry) {
    constexpr std::size_t Taille = 100'000'000;
    {
        std::string Octets = "a=";
        Octets.append(Taille, '3');
        Octets += "\nb=3\nv=\nc=7\n";
        Ecrire(Octets);
    }
    ASSERT_TRUE(Charger());
    ASSERT_EQ(Liste.Nombre(), 4u);
    EXPECT_EQ(Liste.Valeur(0), "a");
    EXPECT_EQ(Liste.Directions(0).size(), Taille);
    EXPECT_EQ(Liste.Directions(0).find_first_not_of('3'), std::string_view::npos);
    EXPECT_EQ(Liste.Entree(1), (TDico{"b", "3"}));
    EXPECT_EQ(Liste.Entree(3), (TDico{"c", "7"}));

    EXPECT_EQ(Reconnaitre("", Liste), Texte("v"));
    // Distance 0 for the long entry, which wins over "b" by coming first...
    EXPECT_EQ(Reconnaitre("3", Liste), Texte("a"));
    // ...and at the unreachable mark or beyond against an opposite code.
    EXPECT_EQ(Reconnaitre("7", Liste), Texte("c"));
}

// A million lines: every one an entry, in order, and every one measured.
TEST_F(DicoVolumineux, AMillionLinesAreAMillionEntries) {
    constexpr std::size_t Nombre = 1'000'000, Elue = 654'321;
    {
        std::string Octets;
        Octets.reserve(Nombre * 6);
        for (std::size_t i = 0; i < Nombre; ++i)
            Octets += i == Elue ? "y=5\n" : (i + 1 == Nombre ? "z=\n" : "k=12\r\n");
        Ecrire(Octets);
    }
    ASSERT_TRUE(Charger());
    ASSERT_EQ(Liste.Nombre(), Nombre);
    EXPECT_EQ(Liste.Entree(0), (TDico{"k", "12"}));
    EXPECT_EQ(Liste.Entree(Elue - 1), (TDico{"k", "12"}));
    EXPECT_EQ(Liste.Entree(Elue), (TDico{"y", "5"}));
    EXPECT_EQ(Liste.Entree(Nombre - 1), (TDico{"z", ""}));

    EXPECT_EQ(Reconnaitre("5", Liste), Texte("y"));
    EXPECT_EQ(Reconnaitre("12", Liste), Texte("k"));
    EXPECT_EQ(Reconnaitre("", Liste), Texte("z"));
}

// Start-up reads only a regular file: a FIFO with a writer that never closes
// it, or a device that never ends (/dev/zero), fails at once with an empty
// list, instead of blocking start-up or filling the memory.
TEST_F(DicoHostile, StartUpReadsNoFifoAndNoDevice) {
    const std::string Fifo = (Racine / "fifo").string();
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
    const int Ecrivain = ::open(Fifo.c_str(), O_RDWR); // a writer that stays
    ASSERT_GE(Ecrivain, 0);
    const fs::path Avant = fs::current_path();
    fs::current_path(Racine);
    for (const std::string& Cible : {Fifo, std::string("/dev/zero")}) {
        SCOPED_TRACE(Cible);
        fs::remove(Chemin);
        fs::create_symlink(Cible, Chemin);
        Liste.Ajouter("z", "1");
        EXPECT_EQ(ChargerDico(Liste, "Quilby").Genre, TGenreEchec::NonOrdinaire);
        EXPECT_TRUE(Liste.EstVide());
    }
    fs::current_path(Avant);
    ::close(Ecrivain);
}

// A named file may be a stream, as for the command's "/dev/stdin": a pipe is
// read to its end.
TEST_F(DicoHostile, ANamedPipeIsReadToItsEnd) {
    int Tube[2];
    ASSERT_EQ(::pipe(Tube), 0);
    ASSERT_EQ(::write(Tube[1], "a=3\nb=5", 7), 7);
    ::close(Tube[1]);
    EXPECT_TRUE(ChargerFichierDico("/proc/self/fd/" + std::to_string(Tube[0]), Liste));
    ::close(Tube[0]);
    EXPECT_EQ(Contenu(Liste), (Entrees{{"a", "3"}, {"b", "5"}}));
}

// Names that lead nowhere count as no file, and the list is kept.
TEST_F(DicoHostile, DanglingAndLoopingLinksCountAsMissing) {
    for (const char* Cible : {"absent", "Quilby.dico"}) {
        SCOPED_TRACE(Cible);
        fs::remove(Chemin);
        fs::create_symlink(Racine / Cible, Chemin);
        TListeDico Gardee;
        Gardee.Ajouter("z", "1");
        EXPECT_EQ(ChargerFichierDico(Chemin, Gardee).Genre, TGenreEchec::Absent);
        EXPECT_EQ(Gardee.Nombre(), 1u);
    }
}

// A read that fails (reading /proc/self/mem from address 0) stops the load.
TEST_F(DicoHostile, AReadErrorIsReportedWithItsCause) {
    const TEchec Chargement = ChargerFichierDico("/proc/self/mem", Liste);
    EXPECT_EQ(Chargement.Genre, TGenreEchec::ErreurLecture);
    EXPECT_EQ(Chargement.Operation, TOperation::ChargementDico);
    EXPECT_EQ(Chargement.Chemin, "/proc/self/mem");
    EXPECT_EQ(Chargement.Erreur, EIO);
}

// A line longer than the memory left stops the load, too large, with the
// entries read before it kept. The loader runs in a child whose address space
// is capped a little above what it holds.
TEST_F(DicoHostile, ALineBeyondTheMemoryLeftIsTooLarge) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's reservations exceed any cap";
#endif
    {
        std::string Octets = "a=1\nb=";
        Octets.append(std::size_t{16} << 20, '3');
        Ecrire(Octets);
    }
    long Pages = 0;
    std::ifstream("/proc/self/statm") >> Pages;
    ASSERT_GT(Pages, 0);
    const pid_t Enfant = ::fork();
    ASSERT_GE(Enfant, 0);
    if (Enfant == 0) {
        const rlim_t Cap = static_cast<rlim_t>(Pages * ::sysconf(_SC_PAGESIZE)) + (rlim_t{8} << 20);
        const rlimit Limite{Cap, Cap};
        if (::setrlimit(RLIMIT_AS, &Limite) != 0)
            ::_exit(2);
        const bool Ok =
            Charger().Genre == TGenreEchec::TropGrand && Contenu(Liste) == Entrees{{"a", "1"}};
        ::_exit(Ok ? 0 : 1);
    }
    int Statut = 0;
    ASSERT_EQ(::waitpid(Enfant, &Statut, 0), Enfant);
    ASSERT_TRUE(WIFEXITED(Statut));
    ASSERT_NE(WEXITSTATUS(Statut), 2) << "cannot cap the address space";
    EXPECT_EQ(WEXITSTATUS(Statut), 0);
}

// A file without the right to read it fails with an empty list. As root the
// permission bits deny nothing, so the loader then runs in a child that has
// given up root for the "nobody" user.
TEST_F(DicoHostile, AFileWithoutReadRightFailsEvenForRoot) {
    Ecrire("a=1\n");
    fs::permissions(Chemin, fs::perms::owner_write);
    const auto Essayer = [&] {
        TListeDico Liste;
        Liste.Ajouter("z", "1");
        return ChargerFichierDico(Chemin, Liste).Genre == TGenreEchec::Illisible && Liste.EstVide();
    };
    if (::geteuid() != 0) {
        ASSERT_NE(::access(Chemin.c_str(), R_OK), 0);
        EXPECT_TRUE(Essayer());
        return;
    }
    const pid_t Enfant = ::fork();
    ASSERT_GE(Enfant, 0);
    if (Enfant == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        if (::access(Chemin.c_str(), R_OK) == 0)
            ::_exit(3);
        ::_exit(Essayer() ? 0 : 1);
    }
    int Statut = 0;
    ASSERT_EQ(::waitpid(Enfant, &Statut, 0), Enfant);
    ASSERT_TRUE(WIFEXITED(Statut));
    ASSERT_NE(WEXITSTATUS(Statut), 2) << "cannot become nobody";
    ASSERT_NE(WEXITSTATUS(Statut), 3) << "nobody can still read the file";
    EXPECT_EQ(WEXITSTATUS(Statut), 0);
}

} // namespace
} // namespace quilby
