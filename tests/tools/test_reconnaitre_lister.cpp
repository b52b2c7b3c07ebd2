// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// quilby-dico reconnaitre and lister, on small dictionary files.
#include "Execution.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Checks the subcommands that read a dictionary file, mostly reconnaitre and lister. Most tests
// write a small dictionary into their own temporary folder, run the program through Executer and
// compare its outputs and status. One test spawns the program itself, because it must hold a
// dialogue over open pipes, which needs the environment declared here. Another checks that
// unreadable files are refused alike by three subcommands.
extern char** environ;

namespace quilby::tests {
namespace {

// "@" in Arguments stands for the dictionary file's path.
struct TCasReconnaitre {
    const char* Nom;
    std::string Dico;
    // The folder gets its name only when the test runs, so the table cannot contain the path
    // itself.
    std::vector<std::string> Arguments;
    std::string Entree;
    std::string Sortie;
    int Code;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const TCasReconnaitre& Cas, std::ostream* Flux) {
    *Flux << Cas.Nom;
}

// The folder fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Reconnaitre : public TestAvecDossier,
                    public ::testing::WithParamInterface<TCasReconnaitre> {};

TEST_P(Reconnaitre, UneLigneParChaine) {
    const TCasReconnaitre& Cas = GetParam();
    const std::string Fichier = Ecrire("essai.dico", Cas.Dico);
    std::vector<std::string> Arguments{"reconnaitre"};
    for (const std::string& a : Cas.Arguments)
        Arguments.push_back(a == "@" ? Fichier : a);
    const TResultat R = Executer(Arguments, Cas.Entree);
    EXPECT_EQ(R.Sortie, Cas.Sortie);
    EXPECT_EQ(R.Code, Cas.Code);
    // A chain that fails is reported as a line on standard output, in its place among the answers,
    // and standard error stays empty.
    EXPECT_EQ(R.Erreur, "");
}

const std::string Erreur(const std::string& Texte) {
    return "erreur\t'" + Texte + "' n'est pas une valeur entière correcte\n";
}

// The trace 35 is at distance 1 from both 34 and 36, so the earlier entry wins. Value 355 gives
// key 355 - 256 = 99 and does not quit, unlike the value 99 itself; -1 wraps to 255. A malformed
// chain fails the search even after an exact match, but an empty trace converts nothing and finds
// nothing within reach. A value is converted only when its entry is chosen: "ab" does no harm
// until the trace 5 selects it. In EntreeStandard, the final 4 picks a=3 at distance 1, against 3
// for 99=1.
INSTANTIATE_TEST_SUITE_P(
    Tables, Reconnaitre,
    ::testing::Values(
        TCasReconnaitre{"Minuscule", "a=3\nb=37\n", {"@", "3"}, "", "texte\ta\n", 0},
        TCasReconnaitre{
            "Majuscule", "a=3\nb=37\n", {"--majuscules", "@", "37"}, "", "texte\tB\n", 0},
        TCasReconnaitre{
            "OptionApresFichier", "e=3\n", {"@", "3", "--majuscules"}, "", "texte\tE\n", 0},
        TCasReconnaitre{"PlusTotGagne", "a=34\nb=36\n", {"@", "35"}, "", "texte\ta\n", 0},
        TCasReconnaitre{"Quitter", "99=1\n", {"@", "1"}, "", "quitter\n", 0},
        TCasReconnaitre{"Touche", "13=5\n", {"@", "5"}, "", "touche\t13\n", 0},
        TCasReconnaitre{"ToucheNegative", "-1=5\n", {"@", "5"}, "", "touche\t255\n", 0},
        TCasReconnaitre{"ToucheHuitBitsBas", "355=5\n", {"@", "5"}, "", "touche\t99\n", 0},
        TCasReconnaitre{"DictionnaireVide", "", {"@", "3"}, "", "aucune\n", 0},
        TCasReconnaitre{"ChaineVideArgument", "a=3\nb=\n", {"@", ""}, "", "texte\tb\n", 0},
        TCasReconnaitre{"ValeurVide", "=3\n", {"@", "3"}, "", "texte\t\n", 0},
        TCasReconnaitre{"OctetsBruts",
                        "\xe9=3\n\x01\xff=4\n",
                        {"@"},
                        "3\n4\n",
                        "texte\t\xe9\n" + Erreur("\x01\xff"),
                        1},
        TCasReconnaitre{"ChaineMalformee", "a=3\nb=3x\n", {"@", "3"}, "", Erreur("x"), 1},
        TCasReconnaitre{"ChaineMalformeeTraceVide", "a=3\nb=3x\n", {"@", ""}, "", "aucune\n", 0},
        TCasReconnaitre{"ValeurJamaisConvertie", "ab=5\nc=3\n", {"@", "3"}, "", "texte\tc\n", 0},
        TCasReconnaitre{"ValeurMalformeeChoisie", "ab=5\nc=3\n", {"@", "5"}, "", Erreur("ab"), 1},
        TCasReconnaitre{"TraceApresDoubleTiret", "a=3\n", {"@", "--", "-"}, "", Erreur("-"), 1},
        // Each line is one chain; an empty line is the empty chain; the last needs no end.
        TCasReconnaitre{"EntreeStandard",
                        "a=3\nb=\n99=1\n",
                        {"@"},
                        "3\r\n\n1\r\n4",
                        "texte\ta\ntexte\tb\nquitter\ntexte\ta\n",
                        0},
        TCasReconnaitre{"EntreeVide", "a=3\n", {"@"}, "", "", 0},
        // Recognition goes on after a failing chain; the status still reports it.
        TCasReconnaitre{
            "ErreurPuisSuite", "a=3\nab=5\n", {"@"}, "5\n3\n", Erreur("ab") + "texte\ta\n", 1},
        TCasReconnaitre{"CrSeulFaitPartieDeLaChaine", "a=3\n", {"@"}, "3\r3\n", Erreur("\r"), 1}),
    [](const auto& Info) { return std::string(Info.param.Nom); });

// The dictionary file is read by the loader's rules (CR LF, lone CR, byte 26).
TEST_F(TestAvecDossier, ReconnaitreLitParLesReglesDuDictionnaire) {
    // The lone CR vanishes, making b's chain 23, and byte 26 ends the text before c. The last
    // trace proves it: 5 is at distance 4 from 1 and 3 + 2 = 5 from 23, so a wins, where a loaded
    // c=5 would match exactly. The literal is split because the c would otherwise be read as a
    // further hexadecimal digit of \x1a.
    const std::string Fichier = Ecrire("regles.dico", "a=1\r\nb=2\r3\n\x1a"
                                                      "c=5\n");
    const TResultat R = Executer({"reconnaitre", Fichier}, "1\n23\n5\n");
    EXPECT_EQ(R.Sortie, "texte\ta\ntexte\tb\ntexte\ta\n");
    EXPECT_EQ(R.Code, 0);
}

// A program driving the command through pipes gets each answer before it sends
// the next chain.
TEST_F(TestAvecDossier, ReconnaitreRepondAChaqueLigneSansAttendreLaFin) {
    const std::string Fichier = Ecrire("a.dico", "a=3\nb=7\n");
    // Executer cannot serve here, as it returns only once the command has ended. The test writes
    // to Entree[1] and reads from Sortie[0]; close-on-exec keeps those ends out of the command,
    // which could otherwise never see its input end.
    int Entree[2], Sortie[2];
    ASSERT_EQ(::pipe2(Entree, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(Sortie, O_CLOEXEC), 0);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_adddup2(&Actions, Entree[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&Actions, Sortie[1], STDOUT_FILENO);
    // The argument array needs writable characters, so the words are held in strings that outlive
    // the spawn.
    std::string Programme = QUILBY_DICO, Sous = "reconnaitre", Chemin = Fichier;
    char* Argv[] = {Programme.data(), Sous.data(), Chemin.data(), nullptr};
    pid_t Pid = -1;
    ASSERT_EQ(::posix_spawn(&Pid, QUILBY_DICO, &Actions, nullptr, Argv, environ), 0);
    posix_spawn_file_actions_destroy(&Actions);
    ::close(Entree[0]);
    ::close(Sortie[1]);

    std::string Recu;
    // The second question goes out only after the first answer has arrived in full, so a command
    // that kept its answers until the end of input would fail at the first one.
    for (const auto& [Question, Reponse] :
         {std::pair<std::string, std::string>{"3\n", "texte\ta\n"}, {"7\n", "texte\tb\n"}}) {
        ASSERT_EQ(::write(Entree[1], Question.data(), Question.size()),
                  static_cast<ssize_t>(Question.size()));
        Recu.clear();
        // A pipe may deliver an answer in pieces, so reading goes on until the expected length is
        // reached.
        while (Recu.size() < Reponse.size()) {
            // Only a guard against hanging: the answer must come while stdin stays open.
            pollfd Attente{Sortie[0], POLLIN, 0};
            ASSERT_EQ(::poll(&Attente, 1, 60000), 1) << "pas de réponse à " << Question;
            char Tampon[64];
            const ssize_t n = ::read(Sortie[0], Tampon, sizeof Tampon);
            // A read of 0 would mean the command closed its output before answering.
            ASSERT_GT(n, 0);
            Recu.append(Tampon, static_cast<std::size_t>(n));
        }
        EXPECT_EQ(Recu, Reponse);
    }
    ::close(Entree[1]);
    int Etat = 0;
    // Closing the input is what ends the command; this wait would otherwise not return.
    ASSERT_EQ(::waitpid(Pid, &Etat, 0), Pid);
    EXPECT_TRUE(WIFEXITED(Etat) && WEXITSTATUS(Etat) == 0);
    ::close(Sortie[0]);
}

// Missing, a folder, or held open for writing by another program: status 2 and a message.
class FichierIllisible : public TestAvecDossier,
                         public ::testing::WithParamInterface<std::string> {};

TEST_P(FichierIllisible, AbsentDossierOuVerrouilleDonnentCode2) {
    const std::string& Sous = GetParam();
    const std::string Message = "Problème lors du chargement du dictionnaire, vérifez votre "
                                "installation !!!";
    ASSERT_EQ(::mkdir(Chemin("dossier.dico").c_str(), 0755), 0);
    const std::string Verrouille = Ecrire("verrou.dico", "a=3\n");
    const int Fd = ::open(Verrouille.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(Fd, 0);
    // The lock belongs to this opening of the file and lasts until Fd is closed after the loop.
    // flock is advisory: it does not stop a plain open or read, only another request for a lock.
    ASSERT_EQ(::flock(Fd, LOCK_EX), 0);

    struct TCas {
        std::string Fichier;
        std::string Attendu;
    };
    for (const TCas& Cas :
         {TCas{Chemin("absent.dico"), Message}, TCas{Chemin("dossier.dico"), Message},
          TCas{Verrouille, "impossible de lire"}}) {
        std::vector<std::string> Arguments{Sous, Cas.Fichier};
        // Only reconnaitre is given a chain to recognise; the other subcommands get the path
        // alone.
        if (Sous == "reconnaitre")
            Arguments.push_back("3");
        const TResultat R = Executer(Arguments);
        // The three files share the same checks, so the trace tells which one a failure is about.
        SCOPED_TRACE(Cas.Fichier);
        EXPECT_EQ(R.Code, 2);
        EXPECT_EQ(R.Sortie, "");
        EXPECT_NE(R.Erreur.find(Cas.Attendu), std::string::npos) << R.Erreur;
        // The message must also name the file, whichever reason it gives.
        EXPECT_NE(R.Erreur.find(Cas.Fichier), std::string::npos) << R.Erreur;
    }
    ::close(Fd);
}

INSTANTIATE_TEST_SUITE_P(Sous, FichierIllisible,
                         ::testing::Values("reconnaitre", "lister", "verifier"));

struct TCasLister {
    const char* Nom;
    std::string Dico;
    std::string Sortie;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const TCasLister& Cas, std::ostream* Flux) {
    *Flux << Cas.Nom;
}

class Lister : public TestAvecDossier, public ::testing::WithParamInterface<TCasLister> {};

TEST_P(Lister, UneLigneParEntreeEchappee) {
    const TResultat R = Executer({"lister", Ecrire("essai.dico", GetParam().Dico)});
    EXPECT_EQ(R.Sortie, GetParam().Sortie);
    EXPECT_EQ(R.Code, 0);
    EXPECT_EQ(R.Erreur, "");
}

// The first equals sign separates, so 8=5=3 lists 8 and 5=3, and a line with none is left out. A
// tab inside a field becomes \t and a backslash is doubled, so the raw tab in the output can only
// be the separator. Control bytes, 7F and those from 80 up appear as \x and two digits, while
// space and ~ stay as they are. The string starting with a zero byte needs its length, 9, or it
// would be empty. With the CRs dropped, a=1, 2 and b=3 join into one entry, 12b=3.
INSTANTIATE_TEST_SUITE_P(
    Tables, Lister,
    ::testing::Values(
        TCasLister{"Simples", "a=123\n8=5=3\n=\n13=\n=34\n", "a\t123\n8\t5=3\n\t\n13\t\n\t34\n"},
        TCasLister{"RienNEstRogne", " a = 12 \n", " a \t 12 \n"},
        TCasLister{"LignesSansEgalOmises", "titre\n\na=3\nremarque\nb=4", "a\t3\nb\t4\n"},
        TCasLister{"DoublonsGardesDansLOrdre", "b=2\na=1\nb=2\n", "b\t2\na\t1\nb\t2\n"},
        TCasLister{"BarreEtTabulation", "\\=\t1\\\n", "\\\\\t\\t1\\\\\n"},
        TCasLister{"OctetsDeControleEtHauts", std::string("\x00\x1f\x7f=\x80\xff \x7e\n", 9),
                   "\\x00\\x1f\\x7f\t\\x80\\xff ~\n"},
        TCasLister{"FinsCrLf", "a=1\r\nb=2\r\n", "a\t1\nb\t2\n"},
        TCasLister{"CrSeulIgnore", "a=1\r2\rb=3\n", "a\t12b=3\n"},
        TCasLister{"CtrlZTermineLeTexte",
                   "a=12\x1a"
                   "3\nb=4\n",
                   "a\t12\n"}),
    [](const auto& Info) { return std::string(Info.param.Nom); });

} // namespace
} // namespace quilby::tests
