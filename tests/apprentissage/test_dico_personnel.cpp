// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The user's dictionary folder: where it is, what it writes, and that no
// failure (damaged files, a read-only folder, a full disk) loses a sample or
// leaves a file half written.
#include "DicoPersonnel.h"
#include "Execution.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <thread>

namespace quilby::tests {
namespace {

using namespace apprentissage;

// Exercises the user's folder through TDicoPersonnel, judging each step both by the TEchec it
// returns and by the bytes left on disk. Failures of the file system itself are staged by
// DansUnEspaceDeMontage: a forked child mounts a small tmpfs, runs the scenario, gathers its
// faults in a TConstat and sends them as text through a pipe, and the parent asserts on that text.
// Etat photographs the folder before a failure for comparison afterwards. Lire gives empty text
// for a file it cannot open, so the photograph also holds the file names, which tell a missing
// file from an empty one.
std::string Lire(const std::string& Chemin) {
    std::ifstream Flux(Chemin, std::ios::binary);
    return {std::istreambuf_iterator<char>(Flux), std::istreambuf_iterator<char>()};
}

// The temporary stream is closed at the end of the statement, so the bytes are written out before
// the function returns. Short texts leave the buffer in one write, which the /proc map files
// written below require.
void EcrireFichier(const std::string& Chemin, const std::string& Octets) {
    std::ofstream(Chemin, std::ios::binary) << Octets;
}

// The names in a folder.
std::set<std::string> Noms(const std::string& Dossier) {
    std::set<std::string> Resultat;
    std::error_code Code;
    // With an error code given, a folder that cannot be opened yields the end iterator instead of
    // an exception, hence an empty set.
    for (const auto& Entree : std::filesystem::directory_iterator(Dossier, Code))
        Resultat.insert(Entree.path().filename().string());
    return Resultat;
}

// A small alphabet: right, down, left, up.
const std::vector<TGeste> Modeles{{"a", {{10, 50}, {90, 50}}, 1},
                                  {"b", {{50, 10}, {50, 90}}, 2},
                                  {"c", {{90, 50}, {10, 50}}, 3},
                                  {"d", {{50, 90}, {50, 10}}, 4}};
// The same four gestures as Modeles, in the file's form. The two must be changed together: one
// test compares a dictionary trained from each, another their number of gestures.
const std::string TexteModeles = "a\t10,50 90,50\nb\t50,10 50,90\nc\t90,50 10,50\nd\t50,90 50,10\n";

// Fewer redrawings keep the repeated trainings short. The test that compares with the command
// passes it the same 200, as the two dictionaries must be equal to the byte.
TOptionsApprentissage Rapide() {
    TOptionsApprentissage Options;
    Options.Variantes = 200;
    return Options;
}

// Sets a variable, or removes it when Valeur is null, and puts the former state back on
// destruction. It has to be a named object: a temporary would restore the variable at the end of
// its own statement.
class VariableEnvironnement {
public:
    VariableEnvironnement(const char* Nom, const char* Valeur) : FNom(Nom) {
        // Copied before the change, because setenv and unsetenv may invalidate the pointer that
        // getenv returned.
        if (const char* Avant = std::getenv(Nom))
            FAvant = Avant;
        if (Valeur)
            ::setenv(Nom, Valeur, 1);
        else
            ::unsetenv(Nom);
    }
    ~VariableEnvironnement() {
        if (FAvant)
            ::setenv(FNom, FAvant->c_str(), 1);
        else
            ::unsetenv(FNom);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* FNom;
    // Empty when the variable was not set, which is not the same as set to an empty text: the
    // first is restored by unsetenv.
    std::optional<std::string> FAvant;
};

TEST(DossierPersonnel, XdgDataHomeAbsoluOuLeDossierParDefaut) {
    // A fixed HOME makes the default folder the same on every machine. It is declared first, so it
    // is restored last, after each XDG_DATA_HOME.
    const VariableEnvironnement Maison("HOME", "/home/essai");
    {
        const VariableEnvironnement Xdg("XDG_DATA_HOME", "/donnees");
        EXPECT_EQ(DossierPersonnel(), "/donnees/quilby");
    }
    {
        // A relative path would mean another folder for each working directory; the XDG convention
        // has it ignored.
        const VariableEnvironnement Xdg("XDG_DATA_HOME", "relatif/donnees"); // ignored
        EXPECT_EQ(DossierPersonnel(), "/home/essai/.local/share/quilby");
    }
    const VariableEnvironnement Xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(DossierPersonnel(), "/home/essai/.local/share/quilby");
}

class DicoPersonnel : public TestAvecDossier {
protected:
    // Two levels below the fixture's folder, neither made in advance, so that creating the missing
    // parents is tested too.
    std::string Dossier() const { return FDossier + "/donnees/quilby"; }
};

TEST_F(DicoPersonnel, LeDossierEstCreeAuPremierTraitEtLesTraitsSeRelisent) {
    const TDicoPersonnel Perso(Dossier());
    // Starts with a stale gesture, to show that loading empties the list even when there is no
    // file.
    std::vector<TGeste> Lus{{"x", {{1, 1}}, 1}};
    ASSERT_TRUE(Perso.ChargerEchantillons(Lus)); // no file yet: no sample, no fault
    EXPECT_TRUE(Lus.empty());
    // Reading creates nothing on disk; the folder comes with the first sample.
    EXPECT_FALSE(std::filesystem::exists(FDossier + "/donnees"));

    const TGeste Premier{"o", {{44, 17}, {48, 16}, {60, 15}, {80, 40}}, 0};
    const TGeste Second{"#", {{10, 10}, {40, 12}}, 0}; // written "=23"
    ASSERT_TRUE(Perso.AjouterEchantillon(Premier));
    ASSERT_TRUE(Perso.AjouterEchantillon(Second));
    EXPECT_EQ(Lire(Perso.CheminEchantillons()), EcrireGeste(Premier) + EcrireGeste(Second));
    // Mode 0700: the owner alone may enter the folder.
    EXPECT_EQ(std::filesystem::status(Dossier()).permissions(), std::filesystem::perms::owner_all);

    ASSERT_TRUE(Perso.ChargerEchantillons(Lus));
    ASSERT_EQ(Lus.size(), 2u);
    EXPECT_EQ(Lus[0].Valeur, "o");
    EXPECT_EQ(Lus[0].Points, Premier.Points);
    EXPECT_EQ(Lus[1].Valeur, "#");
    // Nothing but the samples and the lock beside them.
    EXPECT_EQ(Noms(Dossier()), (std::set<std::string>{"echantillons.txt", ".verrou-echantillons"}));
}

TEST_F(DicoPersonnel, UnTraitQuAucunDictionnaireNeGardeEstRefuseSansRienEcrire) {
    const TDicoPersonnel Perso(Dossier());
    // "ab" is neither one character nor a number. An "=" inside a value would clash with the one
    // that parts value and chain in a dictionary line. A stroke without points has no shape to
    // learn.
    const std::pair<TGeste, TCause> Cas[] = {
        {{"ab", {{1, 1}, {40, 1}}, 0}, TCause::ValeurNonEntiere},
        {{"a=", {{1, 1}}, 0}, TCause::ValeurAvecEgal},
        {{"a", {}, 0}, TCause::AucunPoint}};
    for (const auto& [Trait, Cause] : Cas) {
        const TEchec R = Perso.AjouterEchantillon(Trait);
        EXPECT_EQ(R.Genre, TGenreEchec::TraitInvalide) << Trait.Valeur;
        EXPECT_EQ(R.Operation, TOperation::AjoutEchantillon) << Trait.Valeur;
        EXPECT_EQ(R.Cause, Cause) << Trait.Valeur;
    }
    // The stroke is checked before the folder is made, so a refusal leaves no trace.
    EXPECT_FALSE(std::filesystem::exists(Dossier()));
}

TEST_F(DicoPersonnel, UneLigneAbimeeEstGardeeTelleQuelleEtLesAutresServent) {
    const TDicoPersonnel Perso(Dossier());
    std::filesystem::create_directories(Dossier());
    // As the last line has no line feed, the next addition must write one first; otherwise the new
    // sample would be glued to the line of "b" and both would be lost.
    const std::string Avant = "a\t10,50 90,50\nune ligne abîmée\nb\t50,10 50,90"; // no last LF
    EcrireFichier(Perso.CheminEchantillons(), Avant);

    std::vector<TGeste> Lus;
    const TEchec R = Perso.ChargerEchantillons(Lus);
    EXPECT_EQ(R.Genre, TGenreEchec::Abime);
    EXPECT_EQ(R.Operation, TOperation::LectureEchantillons);
    EXPECT_EQ(R.Chemin, Perso.CheminEchantillons());
    EXPECT_EQ(R.Ligne, 2u);
    EXPECT_EQ(R.Cause, TCause::SansTabulation);
    // The failure tells of the damaged line, yet the two good ones are still delivered.
    EXPECT_EQ(Lus.size(), 2u);

    const TGeste Nouveau{"c", {{90, 50}, {10, 50}}, 0};
    ASSERT_TRUE(Perso.AjouterEchantillon(Nouveau));
    EXPECT_EQ(Lire(Perso.CheminEchantillons()), Avant + "\n" + EcrireGeste(Nouveau));

    const TReapprentissage Appris = Perso.Reapprendre(Modeles, Rapide());
    ASSERT_TRUE(Appris.Resultat) << static_cast<int>(Appris.Resultat.Genre);
    // "a", "b" and the added "c". The damaged line is reported beside a training that succeeds,
    // instead of stopping it.
    EXPECT_EQ(Appris.Echantillons, 3u);
    ASSERT_EQ(Appris.LignesAbimees.size(), 1u);
    EXPECT_EQ(Appris.LignesAbimees[0].Ligne, 2u);
}

// The folder's dictionary is what `quilby-dico apprendre` makes of the same
// templates and samples, and each training keeps the one before it.
TEST_F(DicoPersonnel, ReapprendreEcritCeQueLaCommandeEcritEtGardeLePrecedent) {
    const TDicoPersonnel Perso(Dossier());
    EXPECT_FALSE(Perso.DicoAUtiliser());
    ASSERT_TRUE(Perso.AjouterEchantillon({"o", {{10, 60}, {90, 31}}, 0})); // the chain of a
    const TReapprentissage Premier = Perso.Reapprendre(Modeles, Rapide());
    ASSERT_TRUE(Premier.Resultat) << static_cast<int>(Premier.Resultat.Genre);
    ASSERT_EQ(Premier.Dico.Cessions.size(), 1u);
    EXPECT_EQ(Premier.Dico.Cessions[0].Cedante, "a");
    EXPECT_EQ(Perso.DicoAUtiliser(), Perso.CheminDico());
    // The first training has no earlier dictionary to keep.
    EXPECT_FALSE(std::filesystem::exists(Perso.CheminPrecedent()));

    const std::string g = Ecrire("g.txt", TexteModeles);
    // Nothing but the number of redrawings is given, so the command's defaults must match those of
    // TOptionsApprentissage for the outputs to be equal.
    const TResultat Commande = Executer(
        {"apprendre", "--variantes=200", g, "--echantillons=" + Perso.CheminEchantillons()});
    ASSERT_EQ(Commande.Code, 0) << Commande.Erreur;
    const std::string DicoUn = Lire(Perso.CheminDico());
    EXPECT_TRUE(DicoUn == Commande.Sortie);

    ASSERT_TRUE(Perso.AjouterEchantillon({"e", {{10, 10}, {90, 90}}, 0}));
    ASSERT_TRUE(Perso.Reapprendre(Modeles, Rapide()).Resultat);
    // The file kept is the first dictionary to the byte, moved aside by the second training.
    EXPECT_TRUE(Lire(Perso.CheminPrecedent()) == DicoUn);
    EXPECT_NE(Lire(Perso.CheminDico()), DicoUn);

    TListeDico Liste;
    ASSERT_TRUE(Perso.ChargerDico(Liste));
    EXPECT_FALSE(Liste.EstVide());
}

// The shipped templates the window trains with: a file gone or damaged is
// told, with its name, and never taken for an empty alphabet.
TEST_F(DicoPersonnel, LesModelesLivresAbsentsOuAbimesSontSignales) {
    // A stale gesture again: a failed reading must not leave it to be taken for a template.
    std::vector<TGeste> Lus{{"x", {{1, 1}}, 1}};
    const TEchec Absent = LireModeles(Chemin("gestes.txt"), Lus);
    EXPECT_EQ(Absent.Genre, TGenreEchec::Absent);
    EXPECT_EQ(Absent.Operation, TOperation::LectureModeles);
    EXPECT_EQ(Absent.Chemin, Chemin("gestes.txt"));
    EXPECT_TRUE(Lus.empty());
    // The bad line is the fifth, after four good ones. They are delivered all the same, with the
    // failure to say that the alphabet is not complete.
    const TEchec Abime = LireModeles(Ecrire("gestes.txt", TexteModeles + "z 1,1\n"), Lus);
    EXPECT_EQ(Abime.Genre, TGenreEchec::Abime);
    EXPECT_EQ(Abime.Operation, TOperation::LectureModeles);
    EXPECT_EQ(Abime.Ligne, 5u);
    EXPECT_EQ(Abime.Cause, TCause::SansTabulation);
    EXPECT_EQ(Lus.size(), Modeles.size());
    EXPECT_TRUE(LireModeles(Ecrire("gestes.txt", TexteModeles), Lus));
}

struct TCasDicoAbime {
    const char* Nom;
    std::string Octets;
    TCause Cause;
    // Counted from 1, and 0 when the fault is not that of one entry, as for an empty file or a cut
    // last line.
    std::size_t Rang; // of the entry that cannot serve
};

void PrintTo(const TCasDicoAbime& Cas, std::ostream* Flux) {
    *Flux << Cas.Nom;
}

// WithParamInterface rather than TestWithParam: the fixture already brings gtest's Test base,
// which TestWithParam would add a second time.
class DicoPersonnelAbime : public TestAvecDossier,
                           public ::testing::WithParamInterface<TCasDicoAbime> {};

// A dictionary that would fail, or read nothing, is refused whole, with why
// (the window then says the shipped one serves).
TEST_P(DicoPersonnelAbime, EstRefuseAvecSaCause) {
    const TDicoPersonnel Perso(FDossier);
    EcrireFichier(Perso.CheminDico(), GetParam().Octets);
    TListeDico Liste;
    // An entry from before, to show that a refused file leaves the list empty and not with its old
    // content.
    Liste.Ajouter("z", "1");
    const TEchec R = Perso.ChargerDico(Liste);
    EXPECT_EQ(R.Genre, TGenreEchec::Abime);
    EXPECT_EQ(R.Operation, TOperation::LectureDicoPersonnel);
    EXPECT_EQ(R.Chemin, Perso.CheminDico());
    EXPECT_EQ(R.Cause, GetParam().Cause);
    EXPECT_EQ(R.Ligne, GetParam().Rang);
    EXPECT_TRUE(Liste.EstVide());
}

// In "b=39" the 9 is no direction. A last line without a line feed is refused even though "b=5"
// reads well, because the rest of its chain may be missing. The last case gives its length, 5,
// since its first byte is zero and would otherwise end the text at once.
INSTANTIATE_TEST_SUITE_P(
    Fichiers, DicoPersonnelAbime,
    ::testing::Values(
        TCasDicoAbime{"Vide", "", TCause::DicoVide, 0},
        TCasDicoAbime{"SansEntree", "rien\n", TCause::DicoVide, 0},
        TCasDicoAbime{"ChaineQuiNEstPasUneDirection", "a=3\nb=39\n", TCause::EntreeInutilisable, 2},
        TCasDicoAbime{"ChaineVide", "a=3\nb=\n", TCause::EntreeInutilisable, 2},
        TCasDicoAbime{"ValeurQuiNEstPasUnNombre", "a=3\nab=5\n", TCause::EntreeInutilisable, 2},
        TCasDicoAbime{"DerniereLigneCoupee", "a=3\nb=5", TCause::DerniereLigneCoupee, 0},
        TCasDicoAbime{"OctetsQuelconques", std::string("\x00\xff=\x01\n", 5),
                      TCause::EntreeInutilisable, 1}),
    [](const auto& Info) { return std::string(Info.param.Nom); });

TEST_F(DicoPersonnel, SansDictionnaireOuIlliblePasDeDictionnairePersonnel) {
    const TDicoPersonnel Perso(FDossier);
    TListeDico Liste;
    const TEchec Absent = Perso.ChargerDico(Liste);
    EXPECT_EQ(Absent.Genre, TGenreEchec::Absent);
    EXPECT_EQ(Absent.Operation, TOperation::LectureDicoPersonnel);
    // Something exists at the path but it is no file. It counts as absent, and the system's own
    // error stays available in Erreur.
    std::filesystem::create_directory(Perso.CheminDico()); // a folder of that name
    EXPECT_FALSE(Perso.DicoAUtiliser());
    const TEchec R = Perso.ChargerDico(Liste);
    EXPECT_EQ(R.Genre, TGenreEchec::Absent); // a folder is no file
    EXPECT_EQ(R.Erreur, EISDIR);
    EXPECT_TRUE(Liste.EstVide());
}

// Two threads add samples while a third trains again and again: every sample
// is in the file at the end, and the dictionary is whole.
TEST_F(DicoPersonnel, DesAjoutsEtDesApprentissagesEnParallelleNePerdentRien) {
    const TDicoPersonnel Perso(Dossier());
    constexpr int Nombre = 40;
    auto Ajouter = [&](const char* Valeur) {
        // The ordinate changes with i, so the samples of one thread are all different strokes.
        for (int i = 0; i < Nombre; ++i)
            EXPECT_TRUE(Perso.AjouterEchantillon({Valeur, {{10, 10 + i}, {90, 50}}, 0}));
    };
    // The trainings read the samples and replace the dictionary while both other threads are
    // adding, so a reading that met a half-written line would show up as a failure here.
    std::thread Apprentissage([&] {
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(Perso.Reapprendre(Modeles, Rapide()).Resultat);
    });
    std::thread Un(Ajouter, "x"), Deux(Ajouter, "y");
    // All three are joined before anything is asserted: an ASSERT that returned earlier would
    // destroy a running std::thread, which ends the program.
    Un.join();
    Deux.join();
    Apprentissage.join();
    std::vector<TGeste> Lus;
    ASSERT_TRUE(Perso.ChargerEchantillons(Lus));
    EXPECT_EQ(Lus.size(), 2u * Nombre);
    TListeDico Liste;
    EXPECT_TRUE(Perso.ChargerDico(Liste));
    // Any other name is a leftover, such as a working file that was never moved into place. The
    // two locks stay on purpose.
    const std::set<std::string> Attendus{"echantillons.txt", "Quilby.dico", "Quilby.dico.precedent",
                                         ".verrou-echantillons", ".verrou-dico"};
    for (const std::string& Nom : Noms(Dossier()))
        EXPECT_TRUE(Attendus.count(Nom)) << "laissé : " << Nom;
}

// Runs `Scenario` in a child process with a mount namespace of its own (and a
// user namespace when not root), where it may mount a small file system over
// a folder. Returns the child's report, empty when all its checks held, or
// nothing when this machine gives no such namespace.
std::optional<std::string> DansUnEspaceDeMontage(const std::function<std::string()>& Scenario) {
    int Tube[2];
    if (::pipe(Tube) != 0)
        return "pipe: " + std::string(std::strerror(errno));
    // The child has a single thread, which unshare demands for a new user namespace, and its
    // mounts cannot touch the test process.
    const pid_t Enfant = ::fork();
    if (Enfant == 0) {
        ::close(Tube[0]);
        // Sends the report and ends the child without returning. _exit skips destructors and exit
        // handlers, so the copy of the fixture does not delete the parent's folder and buffered
        // output is not printed twice.
        auto Dire = [&](const std::string& Texte) {
            (void)!::write(Tube[1], Texte.data(), Texte.size());
            ::_exit(0);
        };
        // Read before unshare, because in a new user namespace the ids show as the overflow id
        // until the maps are written.
        const uid_t Uid = ::getuid();
        const gid_t Gid = ::getgid();
        const bool Root = ::geteuid() == 0;
        // The "|" binds tighter than "?:", so root asks for a mount namespace alone and an
        // ordinary user for both: the user namespace is what gives the right to mount.
        if (::unshare(Root ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0)
            Dire("\x01");
        if (!Root) {
            // The kernel wants setgroups denied before an ordinary user may write gid_map. Each
            // map line makes the caller root inside: for uid 1000 it is "0 1000 1", meaning id 0
            // here is 1000 outside, for one id.
            EcrireFichier("/proc/self/setgroups", "deny");
            EcrireFichier("/proc/self/uid_map", "0 " + std::to_string(Uid) + " 1\n");
            EcrireFichier("/proc/self/gid_map", "0 " + std::to_string(Gid) + " 1\n");
        }
        // Made private before the scenario mounts anything, so that its mounts do not spread to
        // the namespace outside.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            Dire("\x01");
        std::string Rapport;
        // An exception that left this function would reach gtest's code in the child, which would
        // then carry on with the tests as a second process.
        try {
            Rapport = Scenario();
        } catch (const std::exception& e) {
            Rapport = std::string("exception : ") + e.what();
        }
        // Success has a mark of its own, so that an empty report can only mean a child that died
        // before speaking. The other mark, sent above, says that no namespace could be had.
        Dire(Rapport.empty() ? std::string("\x02") : Rapport);
    }
    ::close(Tube[1]);
    std::string Rapport;
    char Tampon[4096];
    // read gives 0 only when every write end is closed, which is why the parent closes its own
    // first. Reading to the end before waitpid matters too: a child blocked on a full pipe would
    // never finish.
    for (ssize_t n; (n = ::read(Tube[0], Tampon, sizeof Tampon)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        Rapport.append(Tampon, static_cast<std::size_t>(n));
    }
    ::close(Tube[0]);
    int Statut = 0;
    ::waitpid(Enfant, &Statut, 0);
    if (Rapport == "\x01")
        return std::nullopt;
    if (Rapport == "\x02")
        return std::string();
    // The child ended without a word, for instance by a crash; the raw wait status goes into the
    // message.
    return Rapport.empty() ? "l'enfant n'a rien dit (statut " + std::to_string(Statut) + ")"
                           : Rapport;
}

// Checks gathered in the child process, where gtest's cannot report.
struct TConstat {
    std::string Rapport;
    // A false check adds a line and the scenario goes on, so one run reports every fault; an empty
    // report means that all held.
    void operator()(bool Vrai, const std::string& Quoi) {
        if (!Vrai)
            Rapport += Quoi + "\n";
    }
};

// The state of the folder that a failure must leave as it is.
struct TEtatDossier {
    std::string Echantillons, Dico, Precedent;
    std::set<std::string> Noms;
    // Compares the three contents and the set of names, so a leftover working file counts as a
    // change even when the contents are intact.
    bool operator==(const TEtatDossier&) const = default;
};

TEtatDossier Etat(const TDicoPersonnel& Perso) {
    return {Lire(Perso.CheminEchantillons()), Lire(Perso.CheminDico()),
            Lire(Perso.CheminPrecedent()), Noms(Perso.Dossier())};
}

// Fills two samples and two trainings, so that every file is there.
void Remplir(const TDicoPersonnel& Perso, TConstat& Constat) {
    // A TEchec converts to true when the operation succeeded, and the conversion has to be asked
    // for when passing it as an argument.
    Constat(bool(Perso.AjouterEchantillon({"o", {{10, 60}, {90, 31}}, 0})), "premier ajout");
    Constat(bool(Perso.Reapprendre(Modeles, Rapide()).Resultat), "premier apprentissage");
    Constat(bool(Perso.AjouterEchantillon({"e", {{10, 10}, {90, 90}}, 0})), "second ajout");
    Constat(bool(Perso.Reapprendre(Modeles, Rapide()).Resultat), "second apprentissage");
}

TEST_F(DicoPersonnel, DossierEnLectureSeuleRienNeChangeEtLeMessageLeDit) {
    const auto Rapport = DansUnEspaceDeMontage([&] {
        TConstat Constat;
        const TDicoPersonnel Perso(Dossier());
        // The folder must exist to be mounted on. The tmpfs covers it in the child's namespace
        // alone and goes away with the child.
        std::filesystem::create_directories(Dossier());
        if (::mount("tmpfs", Dossier().c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0)
            return "mount tmpfs : " + std::string(std::strerror(errno));
        // Filled while it can still be written, so that there are samples and two dictionaries to
        // lose.
        Remplir(Perso, Constat);
        // A read-only mount stops root as well, and the child is root in its namespace; taking
        // away the permission bits would not stop it.
        if (::mount(nullptr, Dossier().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return "remount ro : " + std::string(std::strerror(errno));
        const TEtatDossier Avant = Etat(Perso);

        const TEchec Ajout = Perso.AjouterEchantillon({"u", {{1, 1}, {50, 50}}, 0});
        Constat(Ajout.Genre == TGenreEchec::LectureSeule, "ajout : pas LectureSeule");
        // The failure names the folder, not a file in it, as it is the folder that cannot be
        // written.
        Constat(Ajout.Operation == TOperation::AjoutEchantillon && Ajout.Chemin == Dossier(),
                "ajout : " + Ajout.Chemin);
        const TReapprentissage Appris = Perso.Reapprendre(Modeles, Rapide());
        Constat(Appris.Resultat.Genre == TGenreEchec::LectureSeule,
                "apprentissage : pas LectureSeule");
        Constat(Appris.Resultat.Operation == TOperation::Apprentissage &&
                    Appris.Resultat.Chemin == Dossier(),
                "apprentissage : " + Appris.Resultat.Chemin);
        Constat(Etat(Perso) == Avant, "le dossier a changé");
        std::vector<TGeste> Lus;
        // Reading has to work without writing anything, so the samples and the dictionary still
        // serve from a read-only folder.
        Constat(Perso.ChargerEchantillons(Lus) && Lus.size() == 2, "traits perdus");
        TListeDico Liste;
        Constat(bool(Perso.ChargerDico(Liste)), "dictionnaire illisible");
        return Constat.Rapport;
    });
    // No value means that the scenario never ran, which is a skip and not a success.
    if (!Rapport)
        GTEST_SKIP() << "pas d'espace de montage à soi sur cette machine";
    EXPECT_EQ(*Rapport, "");
}

TEST_F(DicoPersonnel, DisquePleinRienNeChangeEtLeMessageLeDit) {
    const auto Rapport = DansUnEspaceDeMontage([&] {
        TConstat Constat;
        const TDicoPersonnel Perso(Dossier());
        std::filesystem::create_directories(Dossier());
        if (::mount("tmpfs", Dossier().c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0)
            return "mount tmpfs : " + std::string(std::strerror(errno));
        Remplir(Perso, Constat);
        // Fill what is left.
        const int Fd = ::open((Dossier() + "/remplissage").c_str(), O_WRONLY | O_CREAT, 0600);
        const std::string Bloc(4096, 'x');
        // Whole blocks first, for speed, until one is refused; the loop of single bytes then takes
        // up any space that a shorter last write left.
        while (::write(Fd, Bloc.data(), Bloc.size()) > 0) {
        }
        while (::write(Fd, Bloc.data(), 1) > 0) {
        }
        // Looks at errno before close can change it, and makes sure that the loops ended for want
        // of space and not on a bad descriptor.
        Constat(errno == ENOSPC, "le remplissage finit sur " + std::string(std::strerror(errno)));
        ::close(Fd);
        // Taken after the filling, so that the filler file is in both photographs and does not
        // count as a change.
        const TEtatDossier Avant = Etat(Perso);

        const TEchec Ajout = Perso.AjouterEchantillon({"u", {{1, 1}, {50, 50}}, 0});
        Constat(Ajout.Genre == TGenreEchec::DisquePlein, "ajout : pas DisquePlein");
        // The system's error number is kept beside the kind of failure.
        Constat(Ajout.Operation == TOperation::AjoutEchantillon && Ajout.Erreur == ENOSPC,
                "ajout : erreur " + std::to_string(Ajout.Erreur));
        const TReapprentissage Appris = Perso.Reapprendre(Modeles, Rapide());
        Constat(Appris.Resultat.Genre == TGenreEchec::DisquePlein,
                "apprentissage : pas DisquePlein");
        // Neither attempt may leave a shortened file, a working file or a moved dictionary behind.
        Constat(Etat(Perso) == Avant, "le dossier a changé");

        // Room again: the next addition and training go through.
        ::unlink((Dossier() + "/remplissage").c_str());
        // Nothing was done but to free the space, so the failed attempts must not have left a lock
        // held or a state that hinders the next one.
        Constat(bool(Perso.AjouterEchantillon({"u", {{1, 1}, {50, 50}}, 0})), "ajout après");
        Constat(bool(Perso.Reapprendre(Modeles, Rapide()).Resultat), "apprentissage après");
        // The dictionary kept is the one in use before the failure: the failed training did not
        // push it aside.
        Constat(Lire(Perso.CheminPrecedent()) == Avant.Dico, "précédent après");
        return Constat.Rapport;
    });
    if (!Rapport)
        GTEST_SKIP() << "pas d'espace de montage à soi sur cette machine";
    EXPECT_EQ(*Rapport, "");
}

// A parent folder that cannot be written: the user's folder cannot be made.
TEST_F(DicoPersonnel, DossierImpossibleACreer) {
    const auto Rapport = DansUnEspaceDeMontage([&] {
        TConstat Constat;
        const std::string Parent = FDossier + "/donnees";
        std::filesystem::create_directories(Parent);
        // Mounted read-only from the start on the parent, which hides its content, so the user's
        // folder is missing and cannot be made.
        if (::mount("tmpfs", Parent.c_str(), "tmpfs", MS_RDONLY, "size=16k") != 0)
            return "mount tmpfs : " + std::string(std::strerror(errno));
        const TDicoPersonnel Perso(Dossier());
        const TEchec R = Perso.AjouterEchantillon({"u", {{1, 1}, {50, 50}}, 0});
        Constat(R.Genre == TGenreEchec::LectureSeule, "pas LectureSeule");
        // The path told is that of the folder wanted, not of the parent that refused it.
        Constat(R.Chemin == Dossier(), "chemin " + R.Chemin);
        Constat(!Perso.Reapprendre(Modeles, Rapide()).Resultat, "apprentissage réussi");
        return Constat.Rapport;
    });
    if (!Rapport)
        GTEST_SKIP() << "pas d'espace de montage à soi sur cette machine";
    EXPECT_EQ(*Rapport, "");
}

} // namespace
} // namespace quilby::tests
