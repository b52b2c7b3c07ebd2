// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Execution.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts the program under test with pipes on its three standard streams and turns the run into a
// TResultat, and gives tests a temporary folder. A run goes in a fixed order: open the pipes,
// spawn, drop this process's copies of the command's ends, exchange bytes until both outputs reach
// end of file, then wait for the exit status. Pipe ends close themselves on an early return. The
// environment declared here is handed on to the command.
extern char** environ;

namespace quilby::tests {

namespace {

// Closes the descriptors it holds.
struct TTube {
    // -1 means nothing to close, so the early returns may destroy pipes that were never opened.
    int Fd[2] = {-1, -1};
    ~TTube() {
        for (int& f : Fd)
            Fermer(f);
    }
    static void Fermer(int& f) {
        if (f >= 0)
            ::close(f);
        // Forgetting the number prevents a second close from the destructor, which could hit a
        // descriptor reused since. The polling loop also relies on -1 to know which ends are
        // finished.
        f = -1;
    }
};

} // namespace

TResultat Executer(const std::vector<std::string>& Arguments, const std::string& Entree,
                   const std::string& Dossier) {
    TResultat Resultat;
    // The command writes into a closed pipe only when it is broken; keep this process alive then.
    ::signal(SIGPIPE, SIG_IGN);
    TTube Entrant, Sortant, Erreurs;
    // With O_CLOEXEC the command does not inherit this process's ends. Otherwise it would hold the
    // write end of its own input and never see end of file there. The copies made by dup2 lose the
    // flag and stay open in the command.
    if (::pipe2(Entrant.Fd, O_CLOEXEC) != 0 || ::pipe2(Sortant.Fd, O_CLOEXEC) != 0 ||
        ::pipe2(Erreurs.Fd, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe2: " << std::strerror(errno);
        return Resultat;
    }

    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_adddup2(&Actions, Entrant.Fd[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&Actions, Sortant.Fd[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&Actions, Erreurs.Fd[1], STDERR_FILENO);
    if (!Dossier.empty())
        posix_spawn_file_actions_addchdir_np(&Actions, Dossier.c_str());

    std::vector<std::string> Tous{QUILBY_DICO};
    Tous.insert(Tous.end(), Arguments.begin(), Arguments.end());
    // These pointers lead into the strings of Tous, which must not change or go away before the
    // spawn.
    std::vector<char*> Argv;
    for (std::string& a : Tous)
        Argv.push_back(a.data());
    Argv.push_back(nullptr);

    pid_t Pid = -1;
    // posix_spawn returns the error number instead of setting errno, hence strerror(Echec) below.
    const int Echec = ::posix_spawn(&Pid, QUILBY_DICO, &Actions, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    if (Echec != 0) {
        ADD_FAILURE() << "posix_spawn: " << std::strerror(Echec);
        return Resultat;
    }
    // While this process kept a write end of an output open, reading that output would never give
    // end of file and the loop below would not finish.
    TTube::Fermer(Entrant.Fd[0]);
    TTube::Fermer(Sortant.Fd[1]);
    TTube::Fermer(Erreurs.Fd[1]);
    ::fcntl(Entrant.Fd[1], F_SETFL, O_NONBLOCK);

    // Feed the input and drain both outputs together, so that no pipe fills up and blocks.
    std::size_t Ecrits = 0;
    if (Entree.empty())
        TTube::Fermer(Entrant.Fd[1]);
    while (Sortant.Fd[0] >= 0 || Erreurs.Fd[0] >= 0) {
        // poll ignores an entry whose descriptor is negative and leaves its revents at 0, so a
        // closed pipe drops out by itself.
        pollfd Attentes[3] = {
            {Sortant.Fd[0], POLLIN, 0}, {Erreurs.Fd[0], POLLIN, 0}, {Entrant.Fd[1], POLLOUT, 0}};
        if (::poll(Attentes, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            ADD_FAILURE() << "poll: " << std::strerror(errno);
            break;
        }
        // An error event counts too: when the reader is gone, write fails with EPIPE and the rest
        // of the input is given up. A partial write only advances Ecrits, and the next round
        // resumes there.
        if (Attentes[2].revents != 0) {
            const ssize_t n =
                ::write(Entrant.Fd[1], Entree.data() + Ecrits, Entree.size() - Ecrits);
            if (n > 0)
                Ecrits += static_cast<std::size_t>(n);
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                Ecrits = Entree.size(); // the command stopped reading
            if (Ecrits == Entree.size())
                TTube::Fermer(Entrant.Fd[1]);
        }
        for (int i = 0; i < 2; ++i) {
            // A hang-up without data also leads to read, whose 0 closes the descriptor and brings
            // the loop nearer its end.
            if (Attentes[i].revents == 0)
                continue;
            int& Fd = i == 0 ? Sortant.Fd[0] : Erreurs.Fd[0];
            std::string& Cible = i == 0 ? Resultat.Sortie : Resultat.Erreur;
            char Tampon[65536];
            const ssize_t n = ::read(Fd, Tampon, sizeof Tampon);
            if (n > 0)
                Cible.append(Tampon, static_cast<std::size_t>(n));
            else if (n == 0 || errno != EINTR)
                TTube::Fermer(Fd);
        }
    }
    // The outputs may end before the whole input is written. Closing here lets a command still
    // reading see end of file before the wait.
    TTube::Fermer(Entrant.Fd[1]);

    int Etat = 0;
    while (::waitpid(Pid, &Etat, 0) < 0 && errno == EINTR) {
    }
    // A command killed by SIGABRT, signal 6, gives 134.
    Resultat.Code = WIFEXITED(Etat) ? WEXITSTATUS(Etat) : 128 + WTERMSIG(Etat);
    return Resultat;
}

void TestAvecDossier::SetUp() {
    std::string Modele =
        (std::filesystem::temp_directory_path() / "quilby-dico-outil-XXXXXX").string();
    // mkdtemp replaces the X's in place, so Modele then holds the real name. On failure the
    // assertion leaves SetUp with FDossier empty, and TearDown removes nothing.
    ASSERT_NE(::mkdtemp(Modele.data()), nullptr) << std::strerror(errno);
    FDossier = Modele;
}

void TestAvecDossier::TearDown() {
    if (!FDossier.empty())
        std::filesystem::remove_all(FDossier);
}

std::string TestAvecDossier::Ecrire(const std::string& Nom, const std::string& Octets) {
    const std::string Plein = Chemin(Nom);
    // Binary mode keeps CR, LF and byte 26 as given. The stream closes on return, before the
    // caller uses the path.
    std::ofstream Flux(Plein, std::ios::binary);
    Flux << Octets;
    EXPECT_TRUE(Flux.good()) << Plein;
    return Plein;
}

} // namespace quilby::tests
