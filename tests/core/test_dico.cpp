// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The dictionary file: reading rules and the loader's outcomes.
#include "UGestionDico.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace quilby {
namespace {

namespace fs = std::filesystem;

// Checks how a dictionary file becomes an ordered list of entries, and what the loader reports
// when it can't read one. The fixture gives each test its own temporary folder, named from the
// process id and the test so that parallel runs don't collide, and removes it afterwards. The
// reading tests write raw bytes there, load them and compare the entries. The tests for a missing
// or a locked file first put an entry in the list, since the former must leave it alone and the
// latter must empty it.
class Dossier : public ::testing::Test {
protected:
    void SetUp() override {
        // A parameterised test's name holds a '/': one folder for it, not a folder in a folder
        // that the tear-down would leave behind.
        std::string Nom = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(Nom.begin(), Nom.end(), '/', '-');
        Racine =
            fs::temp_directory_path() / ("quilby-dico-" + std::to_string(::getpid()) + "-" + Nom);
        fs::create_directories(Racine);
    }
    void TearDown() override { fs::remove_all(Racine); }

    std::string Ecrire(const std::string& Nom, const std::string& Octets) {
        const fs::path Chemin = Racine / Nom;
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before its path is handed to the loader. Binary mode keeps the CR and LF bytes
        // as given.
        std::ofstream(Chemin, std::ios::binary) << Octets;
        return Chemin.string();
    }

    // Without Resultat a failed load fails the test; with it the outcome is handed back for the
    // caller to judge. The entries are copied out because the list dies with this call.
    std::vector<TDico> Charger(const std::string& Octets, bool* Resultat = nullptr) {
        TListeDico Liste;
        const bool Ok = static_cast<bool>(ChargerFichierDico(Ecrire("Quilby.dico", Octets), Liste));
        if (Resultat)
            *Resultat = Ok;
        else
            EXPECT_TRUE(Ok);
        std::vector<TDico> Entrees;
        for (std::size_t i = 0; i < Liste.Nombre(); ++i)
            Entrees.push_back(Liste.Entree(i));
        return Entrees;
    }

    fs::path Racine;
};

using Entrees = std::vector<TDico>;

struct CasLecture {
    const char* Nom;
    std::string Octets;
    Entrees Attendu;
};

class Lecture : public Dossier, public ::testing::WithParamInterface<CasLecture> {};

TEST_P(Lecture, GivesTheEntriesOfTheRules) {
    EXPECT_EQ(Charger(GetParam().Octets), GetParam().Attendu);
}

const std::string Long300(300, '3');

// A line splits at its first '=', so 8=5=3 gives 8 and 5=3. CR is dropped wherever it stands,
// which turns a file with CR ends alone into one line. Byte 26 ends the file but keeps what comes
// before it on its line: a=12 survives, while ab, cut before its '=', is no entry. Some literals
// are split after an escape so that the next character isn't read as part of it, and the length 8
// is given because the text holds a NUL.
INSTANTIATE_TEST_SUITE_P(
    Regles, Lecture,
    ::testing::Values(
        CasLecture{"premierEgalSepare",
                   "a=123\n8=5=3\n=\n13=\n=34\n",
                   {{"a", "123"}, {"8", "5=3"}, {"", ""}, {"13", ""}, {"", "34"}}},
        CasLecture{
            "rienNestRogne", " a = 12 \n\tb\t=\t5\t\n", {{" a ", " 12 "}, {"\tb\t", "\t5\t"}}},
        CasLecture{"lignesSansEgalIgnorees",
                   "titre\n\na=1\nune remarque\n\nb=2\n",
                   {{"a", "1"}, {"b", "2"}}},
        CasLecture{"finsCrLf", "a=1\r\nb=2\r\n", {{"a", "1"}, {"b", "2"}}},
        CasLecture{"finsLf", "a=1\nb=2\n", {{"a", "1"}, {"b", "2"}}},
        CasLecture{"derniereLigneSansFin", "a=1\nb=2", {{"a", "1"}, {"b", "2"}}},
        CasLecture{"crIsoleSupprime", "a=1\r2\n", {{"a", "12"}}},
        CasLecture{"finsCrSeulesFontUneLigne", "a=1\rb=2\rc=3\r", {{"a", "1b=2c=3"}}},
        CasLecture{"crAvantCrLf", "a=1\r\r\nb=2\n", {{"a", "1"}, {"b", "2"}}},
        CasLecture{"ctrlZEnDebutDeLigneTermine",
                   "a=1\n\x1a"
                   "b=2\n",
                   {{"a", "1"}}},
        CasLecture{"ctrlZApresLaDerniereFin", "a=1\nb=2\n\x1a", {{"a", "1"}, {"b", "2"}}},
        CasLecture{"ctrlZDansUneLigneLaCoupe",
                   "a=12\x1a"
                   "34\nb=2\n",
                   {{"a", "12"}}},
        CasLecture{"ctrlZAvantLEgal", "ab\x1a=3\n", {}},
        CasLecture{"pasDeLimiteA255", "a=" + Long300 + "\n", {{"a", Long300}}},
        CasLecture{"doublonsGardes", "a=1\na=1\n", {{"a", "1"}, {"a", "1"}}},
        CasLecture{"fichierVide", "", {}},
        CasLecture{"octetsTelsQuels",
                   std::string("\xef\xbb\xbf"
                               "\xe9=\0"
                               "1\n",
                               8),
                   {{"\xef\xbb\xbf\xe9", std::string("\0"
                                                     "1",
                                                     2)}}}),
    [](const auto& Info) { return std::string(Info.param.Nom); });

TEST_F(Dossier, ReadsLinesLongerThanTheReadBuffer) {
    const std::string Chaine(200000, '5');
    // The last line ends in a lone CR with no LF, and must still come out whole and without it.
    const std::string Octets = "a=" + Chaine + "\r\nb=" + Chaine + "\r";
    EXPECT_EQ(Charger(Octets), (Entrees{{"a", Chaine}, {"b", Chaine}}));
}

TEST_F(Dossier, NumbersLinesAndFlagsOddEnds) {
    const std::string Chemin = Ecrire("lignes", "a\r\n\nb\rc\nd\x1a"
                                                "e\n");
    const int Fd = ::open(Chemin.c_str(), O_RDONLY);
    ASSERT_GE(Fd, 0);
    std::vector<std::tuple<std::string, std::uint64_t, bool, bool>> Lignes;
    EXPECT_TRUE(LireLignesDico(Fd, [&](const TLigneDico& L) {
        Lignes.emplace_back(std::string(L.Texte), L.Numero, L.CrIsole, L.CoupeeParCtrlZ);
    }));
    ::close(Fd);
    const decltype(Lignes) Attendu = {{"a", 1, false, false},
                                      {"", 2, false, false},
                                      {"bc", 3, true, false},
                                      {"d", 4, false, true}};
    EXPECT_EQ(Lignes, Attendu);
}

TEST_F(Dossier, AMissingFileOrAFolderIsAbsentAndTheListKept) {
    fs::create_directory(Racine / "dossier.dico");
    for (const char* Nom : {"absent.dico", "dossier.dico"}) {
        SCOPED_TRACE(Nom);
        TListeDico Liste;
        Liste.Ajouter("z", "1");
        const TEchec Chargement = ChargerFichierDico((Racine / Nom).string(), Liste);
        EXPECT_EQ(Chargement.Genre, TGenreEchec::Absent);
        EXPECT_EQ(Chargement.Operation, TOperation::ChargementDico);
        EXPECT_EQ(Chargement.Chemin, (Racine / Nom).string());
        ASSERT_EQ(Liste.Nombre(), 1u);
        EXPECT_EQ(Liste.Entree(0), (TDico{"z", "1"}));
    }
}

TEST_F(Dossier, AFileHeldForWritingIsLockedWithAnEmptyList) {
    const std::string Chemin = Ecrire("Quilby.dico", "a=1\n");
    const int Ecrivain = ::open(Chemin.c_str(), O_RDWR);
    ASSERT_GE(Ecrivain, 0);
    // The lock belongs to this open file, not to the process, so the loader's own open of the same
    // path meets it. The loader must give up at once: waiting would hang the test, as the release
    // comes only after it returns.
    ASSERT_EQ(::flock(Ecrivain, LOCK_EX), 0);
    TListeDico Liste;
    Liste.Ajouter("z", "1");
    EXPECT_EQ(ChargerFichierDico(Chemin, Liste).Genre, TGenreEchec::Verrouille);
    EXPECT_TRUE(Liste.EstVide());
    ::close(Ecrivain);
    // Closing the descriptor released the lock, so the same list can now be filled.
    EXPECT_TRUE(ChargerFichierDico(Chemin, Liste));
    EXPECT_EQ(Liste.Nombre(), 1u);
}

TEST_F(Dossier, AFileWithoutReadRightIsUnreadable) {
    const std::string Chemin = Ecrire("Quilby.dico", "a=1\n");
    fs::permissions(Chemin, fs::perms::none);
    if (::access(Chemin.c_str(), R_OK) == 0)
        GTEST_SKIP() << "running with the right to read any file";
    TListeDico Liste;
    const TEchec Chargement = ChargerFichierDico(Chemin, Liste);
    EXPECT_EQ(Chargement.Genre, TGenreEchec::Illisible);
    EXPECT_EQ(Chargement.Erreur, EACCES);
}

TEST_F(Dossier, ChargerDicoReadsTheTitledFileInTheCurrentDirectory) {
    Ecrire("Essai.dico", "a=3\n");
    const fs::path Avant = fs::current_path();
    fs::current_path(Racine);
    TListeDico Liste;
    const TEchec Chargement = ChargerDico(Liste, "Essai");
    // Put back before the checks, since a failed ASSERT returns at once and would leave the
    // process in a folder that TearDown deletes.
    fs::current_path(Avant);
    EXPECT_TRUE(Chargement);
    ASSERT_EQ(Liste.Nombre(), 1u);
    EXPECT_EQ(Liste.Entree(0), (TDico{"a", "3"}));
}

TEST(TListeDico, KeepsEntriesInOrderAndEmptiesOnRequest) {
    TListeDico Liste;
    Liste.Ajouter("ab", "12");
    // An entry with both sides empty still takes a place, so the one after it has index 2.
    Liste.Ajouter("", "");
    Liste.Ajouter("c", "");
    ASSERT_EQ(Liste.Nombre(), 3u);
    EXPECT_EQ(Liste.Valeur(0), "ab");
    EXPECT_EQ(Liste.Directions(0), "12");
    EXPECT_EQ(Liste.Entree(1), (TDico{"", ""}));
    EXPECT_EQ(Liste.Entree(2), (TDico{"c", ""}));
    Liste.Vider();
    EXPECT_TRUE(Liste.EstVide());
    Liste.Ajouter("d", "5");
    EXPECT_EQ(Liste.Entree(0), (TDico{"d", "5"}));
}

} // namespace
} // namespace quilby
