#include "Application.h"

#include "BoitesMessage.h"

#include <QIcon>

#include <exception>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitialiserRessourcesQuilby() {
    Q_INIT_RESOURCE(quilby);
}

namespace quilby {

void InitialiserRessources() {
    InitialiserRessourcesQuilby();
}

TApplicationQuilby::TApplicationQuilby(int& argc, char** argv) : QApplication(argc, argv) {
    // Every pointer move must reach the pads: merged moves change the chain,
    // and so the letter, whenever the program falls behind. Set here, not
    // before: the X11 platform turns merging on while the application starts.
    setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
}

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

QIcon IconeQuilby() {
    QIcon Icone;
    for (int Taille : {16, 32, 48, 64, 128, 256}) {
        Icone.addFile(QStringLiteral(":/quilby-%1.png").arg(Taille), QSize(Taille, Taille));
    }
    return Icone;
}

} // namespace quilby
