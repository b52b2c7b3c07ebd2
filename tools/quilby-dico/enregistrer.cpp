// enregistrer: a small window with one pad for recording sample strokes.
#include "commandes.h"
#include "commun.h"

#ifdef QUILBY_AVEC_FENETRE
#include "Application.h"
#include "Enregistrement.h"
#include "Gestes.h"

#include <QStringList>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace quilby::outils {

#ifdef QUILBY_AVEC_FENETRE

namespace {

constexpr std::string_view OptionValeurs = "--valeurs=";

} // namespace

int CommandeEnregistrer(TArguments Arguments) {
    const TArgumentsAnalyses Analyse = AnalyserArguments(Arguments);
    QStringList Valeurs;
    for (const std::string_view Option : Analyse.Options) {
        if (Option.starts_with(OptionValeurs)) {
            std::string_view Liste = Option.substr(OptionValeurs.size());
            // Written as in a gesture file, so "=2C" gives the comma that
            // separates the list and "=23" the '#'.
            Valeurs.clear();
            while (!Liste.empty()) {
                const std::size_t Virgule = std::min(Liste.find(','), Liste.size());
                const std::string_view Champ = Liste.substr(0, Virgule);
                Liste.remove_prefix(std::min(Virgule + 1, Liste.size()));
                std::string Valeur;
                if (Champ.empty()) {
                    continue;
                }
                if (!apprentissage::LireValeur(Champ, Valeur)) {
                    return ErreurUsage("valeur illisible « " + Citer(Champ) +
                                       " » : après '=', deux chiffres hexadécimaux par octet");
                }
                // Values are dictionary bytes: each byte stands for itself.
                Valeurs.append(
                    QString::fromLatin1(Valeur.data(), static_cast<qsizetype>(Valeur.size())));
            }
            if (Valeurs.isEmpty()) {
                return ErreurUsage("--valeurs demande au moins une valeur");
            }
        } else {
            return ErreurUsage("option inconnue « " + Citer(Option) + " »");
        }
    }
    if (Analyse.Operandes.size() > 1) {
        return ErreurUsage("enregistrer prend au plus un FICHIER");
    }

    std::FILE* Sortie = stdout;
    std::string Chemin;
    if (!Analyse.Operandes.empty() && Analyse.Operandes[0] != "-") {
        Chemin = Analyse.Operandes[0];
        Sortie = std::fopen(Chemin.c_str(), "ab");
        if (Sortie == nullptr) {
            Signaler("« " + Citer(Chemin, 200) + " » : " + std::strerror(errno));
            return 2;
        }
    }
    bool EchecEcriture = false;
    auto Ecrire = [&](const std::string& Ligne) {
        // One line at a time, flushed, so that nothing is lost if the window is killed.
        if (std::fwrite(Ligne.data(), 1, Ligne.size(), Sortie) != Ligne.size() ||
            std::fflush(Sortie) != 0) {
            EchecEcriture = true;
        }
    };

    int argc = 1;
    char Nom[] = "quilby-dico";
    char* argv[] = {Nom, nullptr};
    TApplicationQuilby Application(argc, argv);
    InitialiserRessources();
    Application.setApplicationDisplayName(QStringLiteral("Quilby"));
    Application.setWindowIcon(IconeQuilby());
    TFenetreEnregistrement Fenetre(Valeurs, Ecrire);
    QObject::connect(&Fenetre, &TFenetreEnregistrement::termine, &Application,
                     &QCoreApplication::quit, Qt::QueuedConnection);
    Fenetre.show();
    Application.exec();

    if (Sortie != stdout && std::fclose(Sortie) != 0) {
        EchecEcriture = true;
    }
    if (EchecEcriture) {
        Signaler("erreur d'écriture des tracés");
        return 2;
    }
    return 0;
}

#else

int CommandeEnregistrer(TArguments) {
    Signaler("enregistrer : construit sans la fenêtre Qt (QUILBY_BUILD_APP=OFF)");
    return 2;
}

#endif

} // namespace quilby::outils
