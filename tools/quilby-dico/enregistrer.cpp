// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// enregistrer: the recording window belongs to the quilby program (quilby
// --enregistrer); this command checks its arguments, points quilby's standard
// output at the file, and hands over to it.
#include "commandes.h"
#include "commun.h"

#include "Messages.h"

#include "Gestes.h"
#include "Options.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace quilby::outils {

namespace {

constexpr TOptionLongue Options[] = {{"valeurs", true}};

// quilby beside this program (both are installed in one folder and built in
// one), else the first on the PATH.
std::string ProgrammeQuilby() {
    char Chemin[PATH_MAX];
    const ssize_t Longueur = readlink("/proc/self/exe", Chemin, sizeof Chemin - 1);
    if (Longueur > 0) {
        std::string Voisin(Chemin, static_cast<std::size_t>(Longueur));
        Voisin.erase(Voisin.rfind('/') + 1);
        Voisin += "quilby";
        if (access(Voisin.c_str(), X_OK) == 0) {
            return Voisin;
        }
    }
    return "quilby";
}

} // namespace

int CommandeEnregistrer(TArguments Arguments) {
    const TArgumentsAnalyses Analyse = AnalyserArguments(Arguments);
    std::string Valeurs;
    for (const std::string_view Option : Analyse.Options) {
        const TOptionLue Lue = LireOptionLongue(Option, Options);
        if (Lue.Etat != TOptionLue::TEtat::Reconnue) {
            return ErreurUsage("enregistrer : option inconnue ou mal formée « " + Citer(Option) +
                               " »");
        }
        std::vector<std::string> Liste;
        if (const TEchec Lecture = apprentissage::LireListeValeurs(Lue.Valeur, Liste); !Lecture) {
            return ErreurUsage(MessageEchec(Lecture));
        }
        Valeurs = Lue.Valeur;
    }
    if (Analyse.Operandes.size() > 1) {
        return ErreurUsage("enregistrer prend au plus un FICHIER");
    }
    if (!Analyse.Operandes.empty() && Analyse.Operandes[0] != "-") {
        const std::string Chemin(Analyse.Operandes[0]);
        const int Fd = open(Chemin.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (Fd < 0 || dup2(Fd, STDOUT_FILENO) < 0) {
            Signaler("« " + Citer(Chemin, 200) + " » : " + std::strerror(errno));
            return 2;
        }
        close(Fd);
    }
    const std::string Programme = ProgrammeQuilby();
    std::vector<std::string> Texte{Programme, "--enregistrer"};
    if (!Valeurs.empty()) {
        Texte.push_back("--valeurs=" + Valeurs);
    }
    std::vector<char*> Argv;
    for (std::string& Argument : Texte) {
        Argv.push_back(Argument.data());
    }
    Argv.push_back(nullptr);
    std::fflush(stdout);
    execvp(Programme.c_str(), Argv.data());
    Signaler("enregistrer : impossible de lancer « " + Citer(Programme, 200) +
             " », qui ouvre la fenêtre d'enregistrement : " + std::strerror(errno));
    return 2;
}

} // namespace quilby::outils
