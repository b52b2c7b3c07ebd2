// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Application.h"

#include "BoitesMessage.h"
#include "Messages.h"

#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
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
        TBoitesMessageQt().AfficherErreur(QString::fromUtf8(MessageErreurInconnue),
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

std::vector<QImage> ImagesIconeQuilby() {
    std::vector<QImage> Images;
    // The sizes a window's own icon is drawn at, by title bars, task bars and
    // window lists, twice over for doubled screens. Every one is decoded, and
    // sent to the X server, before the window shows: the 128 and 256 pixel
    // ones cost more than the rest of the window's pictures, and the larger
    // sizes come from the icon theme through the desktop entry.
    for (int Taille : {16, 32, 48, 64}) {
        Images.push_back(LireImageInterne(QStringLiteral(":/quilby-%1.png").arg(Taille)));
    }
    return Images;
}

QIcon IconeQuilby(const std::vector<QImage>& Images) {
    QIcon Icone;
    for (const QImage& Image : Images) {
        Icone.addPixmap(QPixmap::fromImage(Image));
    }
    return Icone;
}

QIcon IconeQuilby() {
    return IconeQuilby(ImagesIconeQuilby());
}

QImage LireImageInterne(const QString& Chemin) {
    QImageReader Lecteur(Chemin, QFileInfo(Chemin).suffix().toLatin1());
    Lecteur.setAutoDetectImageFormat(false);
    return Lecteur.read();
}

} // namespace quilby
