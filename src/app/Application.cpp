#include "Application.h"

#include "BoitesMessage.h"

#include <QIcon>
#include <QTranslator>

#include <exception>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitialiserRessourcesQuilby() {
    Q_INIT_RESOURCE(quilby);
}

namespace quilby {

void InitialiserRessources() {
    InitialiserRessourcesQuilby();
}

TApplicationQuilby::TApplicationQuilby(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplicationQuilby::notify(QObject* Destinataire, QEvent* Evenement) {
    try {
        return QApplication::notify(Destinataire, Evenement);
    } catch (const std::exception& Erreur) {
        TBoitesMessageQt().AfficherErreur(TexteRapportErreur(Erreur), applicationDisplayName());
    } catch (...) {
        TBoitesMessageQt().AfficherErreur(QStringLiteral("Erreur inconnue."),
                                          applicationDisplayName());
    }
    return false;
}

bool TraduireQtEnFrancais(const QString& Dossier) {
    auto* Traducteur = new QTranslator(QCoreApplication::instance());
    if (!Traducteur->load(QStringLiteral("qtbase_fr"), Dossier)) {
        delete Traducteur;
        return false;
    }
    QCoreApplication::installTranslator(Traducteur);
    return true;
}

QIcon IconeQuilby() {
    QIcon Icone;
    for (int Taille : {16, 32, 48, 64, 128, 256}) {
        Icone.addFile(QStringLiteral(":/quilby-%1.png").arg(Taille), QSize(Taille, Taille));
    }
    return Icone;
}

} // namespace quilby
