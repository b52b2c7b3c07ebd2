// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up time, from exec to the main window mapped: the real program, a bare
// Qt widget of the same size, and that widget holding an empty text area where
// the program has its own (what showing any text costs before the window
// maps: the font configuration is read and a font loaded), started turn about
// in one Xvfb of our own. The X server itself reports each mapping to a
// watcher selected on the root window (MapNotify), read as it comes; the
// window must be the child's (_NET_WM_PID) and of the background picture's
// size, or the run stops with an error. Also printed: the CPU time each
// process had used by then, which a busy machine disturbs less.
//
//   bench_demarrage [--quilby PROGRAMME] [--nue PROGRAMME] [--donnees DOSSIER]
//                   [--lancements N] [--echauffement N] [--detail] [--aussi PROGRAMME]...
//
// The real program starts in DOSSIER, which must hold Quilby.dico and Fond.bmp;
// `--nue` is the yardstick program (fenetre_nue). `--aussi` adds another build
// of the program to the same turns, started like it, to weigh a change against
// the same yardstick in one run. Children get the caller's environment on our
// display, through xcb.
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using THorloge = std::chrono::steady_clock;

// Thrown rather than exiting, so the server and the child are ended on the way out.
struct TEchec {
    std::string Message;
};

[[noreturn]] void Echouer(const std::string& Message) {
    throw TEchec{Message};
}

/// A started program; ended and reaped when it goes out of scope.
class TEnfant {
public:
    explicit TEnfant(pid_t Pid) : FPid(Pid) {}
    ~TEnfant() {
        if (!FFini) {
            kill(FPid, SIGTERM);
            waitpid(FPid, nullptr, 0);
        }
    }
    TEnfant(const TEnfant&) = delete;
    TEnfant& operator=(const TEnfant&) = delete;

    pid_t Pid() const { return FPid; }
    /// True once the process has ended (it is then reaped).
    bool Termine() {
        FFini = FFini || waitpid(FPid, nullptr, WNOHANG) == FPid;
        return FFini;
    }

private:
    pid_t FPid;
    bool FFini = false;
};

struct TTaille {
    int Largeur = 0;
    int Hauteur = 0;
};

std::uint32_t Lire(const std::string& Octets, std::size_t Position, int Nombre) {
    std::uint32_t Valeur = 0;
    for (int I = Nombre - 1; I >= 0; --I) {
        Valeur = (Valeur << 8) | static_cast<unsigned char>(Octets[Position + I]);
    }
    return Valeur;
}

// The window takes the picture's size: read it from the BMP header.
TTaille TailleBmp(const std::string& Chemin) {
    std::ifstream Flux(Chemin, std::ios::binary);
    std::string Entete(26, '\0');
    if (!Flux.read(Entete.data(), 26) || Entete.compare(0, 2, "BM") != 0) {
        Echouer(Chemin + " n'est pas un BMP lisible");
    }
    if (Lire(Entete, 14, 4) == 12) { // OS/2 header: 16-bit sides
        return {static_cast<int>(Lire(Entete, 18, 2)), static_cast<int>(Lire(Entete, 20, 2))};
    }
    const auto Hauteur = static_cast<std::int32_t>(Lire(Entete, 22, 4));
    return {static_cast<std::int32_t>(Lire(Entete, 18, 4)), Hauteur < 0 ? -Hauteur : Hauteur};
}

/// Our own Xvfb, on the display number it picks itself.
class TServeurX {
public:
    TServeurX() {
        int Tube[2];
        if (pipe2(Tube, O_CLOEXEC) != 0) {
            Echouer("pipe2");
        }
        FPid = fork();
        if (FPid < 0) {
            Echouer("fork");
        }
        if (FPid == 0) {
            dup2(Tube[1], 3);
            fcntl(3, F_SETFD, 0); // kept across exec, even when the pipe was already 3
            const int Nul = open("/dev/null", O_RDWR);
            dup2(Nul, 0);
            dup2(Nul, 1);
            dup2(Nul, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-dpi", "96",
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(Tube[1]);
        std::string Numero;
        char Octet = 0;
        while (read(Tube[0], &Octet, 1) == 1 && Octet != '\n') {
            Numero += Octet;
        }
        close(Tube[0]);
        if (Numero.empty()) {
            kill(FPid, SIGTERM);
            waitpid(FPid, nullptr, 0);
            Echouer("Xvfb n'a pas démarré (est-il installé ?)");
        }
        FAffichage = ":" + Numero;
    }
    ~TServeurX() {
        kill(FPid, SIGTERM);
        waitpid(FPid, nullptr, 0);
    }
    TServeurX(const TServeurX&) = delete;
    TServeurX& operator=(const TServeurX&) = delete;

    const std::string& Affichage() const { return FAffichage; }

private:
    pid_t FPid = -1;
    std::string FAffichage;
};

/// A connection that hears every top-level window of the screen being mapped.
class TGuetteur {
public:
    explicit TGuetteur(const std::string& Affichage) {
        FX = xcb_connect(Affichage.c_str(), nullptr);
        if (xcb_connection_has_error(FX)) {
            Echouer("connexion à " + Affichage + " impossible");
        }
        FRacine = xcb_setup_roots_iterator(xcb_get_setup(FX)).data->root;
        const std::uint32_t Masque = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(FX, FRacine, XCB_CW_EVENT_MASK, &Masque);
        const char Nom[] = "_NET_WM_PID";
        auto* Atome =
            xcb_intern_atom_reply(FX, xcb_intern_atom(FX, 0, sizeof Nom - 1, Nom), nullptr);
        FAtomePid = Atome->atom;
        std::free(Atome);
    }
    ~TGuetteur() { xcb_disconnect(FX); }
    TGuetteur(const TGuetteur&) = delete;
    TGuetteur& operator=(const TGuetteur&) = delete;

    /// Waits for a window of `Pid` to be mapped; returns the moment the server
    /// reported it. Stops the run if the process ends first or maps a window
    /// of another size (a message box: its start-up failed).
    THorloge::time_point AttendreFenetre(TEnfant& Enfant, TTaille Taille) {
        const auto Limite = THorloge::now() + std::chrono::seconds(30);
        while (true) {
            while (xcb_generic_event_t* Evenement = xcb_poll_for_event(FX)) {
                const auto Instant = THorloge::now();
                std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> Garde(Evenement,
                                                                                 &std::free);
                if ((Evenement->response_type & 0x7f) != XCB_MAP_NOTIFY) {
                    continue;
                }
                const auto* Carte = reinterpret_cast<xcb_map_notify_event_t*>(Evenement);
                if (Carte->override_redirect || PidDe(Carte->window) != Enfant.Pid()) {
                    continue;
                }
                const TTaille Vue = TailleDe(Carte->window);
                if (Vue.Largeur != Taille.Largeur || Vue.Hauteur != Taille.Hauteur) {
                    Echouer("le programme a montré une fenêtre de " + std::to_string(Vue.Largeur) +
                            "x" + std::to_string(Vue.Hauteur) + " au lieu de " +
                            std::to_string(Taille.Largeur) + "x" + std::to_string(Taille.Hauteur));
                }
                return Instant;
            }
            if (xcb_connection_has_error(FX)) {
                Echouer("connexion au serveur X perdue");
            }
            if (Enfant.Termine()) {
                Echouer("le programme s'est terminé sans montrer de fenêtre");
            }
            if (THorloge::now() > Limite) {
                Echouer("aucune fenêtre en 30 s");
            }
            pollfd Attente{xcb_get_file_descriptor(FX), POLLIN, 0};
            poll(&Attente, 1, 100);
        }
    }

    /// Drops what is queued: the events of a process already ended.
    void Vider() {
        Synchroniser();
        while (xcb_generic_event_t* Evenement = xcb_poll_for_event(FX)) {
            std::free(Evenement);
        }
    }

private:
    // One round trip: every event the server sent before it is in the queue.
    void Synchroniser() {
        std::free(xcb_get_input_focus_reply(FX, xcb_get_input_focus(FX), nullptr));
    }

    pid_t PidDe(xcb_window_t Fenetre) {
        auto* Reponse = xcb_get_property_reply(
            FX, xcb_get_property(FX, 0, Fenetre, FAtomePid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t Pid = -1;
        if (Reponse != nullptr && xcb_get_property_value_length(Reponse) == 4) {
            Pid = static_cast<pid_t>(*static_cast<std::uint32_t*>(xcb_get_property_value(Reponse)));
        }
        std::free(Reponse);
        return Pid;
    }

    TTaille TailleDe(xcb_window_t Fenetre) {
        auto* Reponse = xcb_get_geometry_reply(FX, xcb_get_geometry(FX, Fenetre), nullptr);
        TTaille Taille;
        if (Reponse != nullptr) {
            Taille = {Reponse->width, Reponse->height};
        }
        std::free(Reponse);
        return Taille;
    }

    xcb_connection_t* FX = nullptr;
    xcb_window_t FRacine = 0;
    xcb_atom_t FAtomePid = 0;
};

/// CPU time used so far by every thread of `Pid`, in milliseconds.
double TempsProcesseur(pid_t Pid) {
    const std::string Taches = "/proc/" + std::to_string(Pid) + "/task";
    DIR* Dossier = opendir(Taches.c_str());
    if (Dossier == nullptr) {
        Echouer("lecture de " + Taches + " impossible");
    }
    double Total = 0;
    while (const dirent* Entree = readdir(Dossier)) {
        if (Entree->d_name[0] == '.') {
            continue;
        }
        std::ifstream Flux(Taches + "/" + Entree->d_name + "/schedstat");
        unsigned long long Nanosecondes = 0;
        if (Flux >> Nanosecondes) {
            Total += static_cast<double>(Nanosecondes) / 1e6;
        }
    }
    closedir(Dossier);
    return Total;
}

/// The children's environment: the caller's, on our display, through xcb.
std::vector<std::string> Environnement(const std::string& Affichage) {
    std::vector<std::string> Variables;
    for (char** V = environ; *V != nullptr; ++V) {
        const std::string Variable = *V;
        if (Variable.rfind("DISPLAY=", 0) != 0 && Variable.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
            Variable.rfind("QT_QPA_PLATFORM=", 0) != 0) {
            Variables.push_back(Variable);
        }
    }
    Variables.push_back("DISPLAY=" + Affichage);
    Variables.push_back("QT_QPA_PLATFORM=xcb");
    return Variables;
}

struct TProgramme {
    std::string Nom;
    std::vector<std::string> Arguments; // the program first
    std::vector<double> Mesures;        // exec to mapped, milliseconds
    std::vector<double> Processeur;     // CPU time by then, milliseconds
};

struct TMesure {
    double Duree = 0;
    double Processeur = 0;
};

/// One start: exec, wait for the window, end the process.
TMesure Lancer(TGuetteur& Guetteur, const TProgramme& Programme, const std::string& Dossier,
               const std::vector<std::string>& Variables, TTaille Taille) {
    std::vector<char*> Argv;
    for (const std::string& A : Programme.Arguments) {
        Argv.push_back(const_cast<char*>(A.c_str()));
    }
    Argv.push_back(nullptr);
    std::vector<char*> Envp;
    for (const std::string& V : Variables) {
        Envp.push_back(const_cast<char*>(V.c_str()));
    }
    Envp.push_back(nullptr);

    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addchdir_np(&Actions, Dossier.c_str());
    posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);

    pid_t Pid = -1;
    const auto Debut = THorloge::now();
    const int Erreur = posix_spawn(&Pid, Argv[0], &Actions, nullptr, Argv.data(), Envp.data());
    posix_spawn_file_actions_destroy(&Actions);
    if (Erreur != 0) {
        Echouer(Programme.Arguments[0] + " : " + std::strerror(Erreur));
    }
    THorloge::time_point Fin;
    TMesure Mesure;
    {
        TEnfant Enfant(Pid);
        Fin = Guetteur.AttendreFenetre(Enfant, Taille);
        Mesure.Processeur = TempsProcesseur(Pid);
    }
    Guetteur.Vider();
    // Let the server tear the window down and the machine settle before the next start.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    Mesure.Duree = std::chrono::duration<double, std::milli>(Fin - Debut).count();
    return Mesure;
}

double Mediane(std::vector<double> Valeurs) {
    std::sort(Valeurs.begin(), Valeurs.end());
    const std::size_t N = Valeurs.size();
    return N % 2 == 1 ? Valeurs[N / 2] : (Valeurs[N / 2 - 1] + Valeurs[N / 2]) / 2;
}

// Nearest rank: the smallest value that at least 95 % of the values do not exceed.
double Centile95(std::vector<double> Valeurs) {
    std::sort(Valeurs.begin(), Valeurs.end());
    const auto Rang =
        static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(Valeurs.size())));
    return Valeurs[std::max<std::size_t>(Rang, 1) - 1];
}

int Mesurer(int argc, char** argv) {
    std::string Quilby = QUILBY_PROGRAMME;
    std::string Nue = QUILBY_FENETRE_NUE;
    std::string Dossier = QUILBY_DONNEES;
    int Lancements = 30;
    int Echauffement = 3;
    bool Detail = false;
    std::vector<std::string> Autres;
    for (int I = 1; I < argc; ++I) {
        const std::string Option = argv[I];
        if (Option == "--detail") {
            Detail = true;
            continue;
        }
        if (I + 1 >= argc) {
            Echouer("option incomplète : " + Option);
        }
        const std::string Valeur = argv[++I];
        if (Option == "--quilby") {
            Quilby = Valeur;
        } else if (Option == "--aussi") {
            Autres.push_back(Valeur);
        } else if (Option == "--nue") {
            Nue = Valeur;
        } else if (Option == "--donnees") {
            Dossier = Valeur;
        } else if (Option == "--lancements") {
            Lancements = std::max(1, std::atoi(Valeur.c_str()));
        } else if (Option == "--echauffement") {
            Echauffement = std::max(0, std::atoi(Valeur.c_str()));
        } else {
            Echouer("option inconnue : " + Option);
        }
    }

    // The children start in DOSSIER: a relative program path would be read from there.
    const auto Absolu = [](std::string& Chemin) {
        char Tampon[PATH_MAX];
        if (realpath(Chemin.c_str(), Tampon) == nullptr) {
            Echouer(Chemin + " : " + std::strerror(errno));
        }
        Chemin = Tampon;
    };
    Absolu(Quilby);
    Absolu(Nue);
    for (std::string& Autre : Autres) {
        Absolu(Autre);
    }
    const TTaille Taille = TailleBmp(Dossier + "/Fond.bmp");
    const std::string Largeur = std::to_string(Taille.Largeur);
    const std::string Hauteur = std::to_string(Taille.Hauteur);
    std::vector<TProgramme> Programmes{
        {"quilby", {Quilby}, {}, {}},
        {"widget nu", {Nue, Largeur, Hauteur}, {}, {}},
        {"widget + texte", {Nue, Largeur, Hauteur, "texte"}, {}, {}}};
    for (std::size_t I = 0; I < Autres.size(); ++I) {
        Programmes.push_back({"aussi " + std::to_string(I + 1), {Autres[I]}, {}, {}});
    }

    TServeurX Serveur;
    TGuetteur Guetteur(Serveur.Affichage());
    const std::vector<std::string> Variables = Environnement(Serveur.Affichage());

    // Turn about, each round starting one program further, so that none always
    // follows the same other.
    const std::size_t Nombre = Programmes.size();
    for (int Tour = 0; Tour < Echauffement + Lancements; ++Tour) {
        for (std::size_t J = 0; J < Nombre; ++J) {
            TProgramme& Programme = Programmes[(static_cast<std::size_t>(Tour) + J) % Nombre];
            const TMesure Mesure = Lancer(Guetteur, Programme, Dossier, Variables, Taille);
            if (Tour >= Echauffement) {
                Programme.Mesures.push_back(Mesure.Duree);
                Programme.Processeur.push_back(Mesure.Processeur);
            }
            if (Detail) {
                std::printf("%s%-14s %7.2f ms, processeur %7.2f ms\n",
                            Tour < Echauffement ? "(échauffement) " : "", Programme.Nom.c_str(),
                            Mesure.Duree, Mesure.Processeur);
            }
        }
    }

    std::printf("Démarrage, de l'exec à la fenêtre %dx%d affichée (MapNotify), Xvfb %s,\n"
                "%d lancements de chacun tour à tour après %d d'échauffement\n\n",
                Taille.Largeur, Taille.Hauteur, Serveur.Affichage().c_str(), Lancements,
                Echauffement);
    std::printf("%-16s   %-22s   %s\n", "", "durée", "temps processeur");
    for (const TProgramme& P : Programmes) {
        std::printf("%-16s : médiane %6.1f ms, p95 %6.1f ms ; médiane %6.1f ms, p95 %6.1f ms\n",
                    P.Nom.c_str(), Mediane(P.Mesures), Centile95(P.Mesures), Mediane(P.Processeur),
                    Centile95(P.Processeur));
    }
    const auto Rapport = [](const char* Nom, const TProgramme& A, const TProgramme& B) {
        std::printf("%-16s : médiane %6.2f,    p95 %6.2f    ; médiane %6.2f,    p95 %6.2f\n", Nom,
                    Mediane(A.Mesures) / Mediane(B.Mesures),
                    Centile95(A.Mesures) / Centile95(B.Mesures),
                    Mediane(A.Processeur) / Mediane(B.Processeur),
                    Centile95(A.Processeur) / Centile95(B.Processeur));
    };
    Rapport("quilby / nu", Programmes[0], Programmes[1]);
    Rapport("texte / nu", Programmes[2], Programmes[1]);
    for (std::size_t I = 3; I < Programmes.size(); ++I) {
        Rapport((Programmes[I].Nom + " / nu").c_str(), Programmes[I], Programmes[1]);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return Mesurer(argc, argv);
    } catch (const TEchec& Echec) {
        std::fprintf(stderr, "bench_demarrage : %s\n", Echec.Message.c_str());
        return 1;
    }
}
