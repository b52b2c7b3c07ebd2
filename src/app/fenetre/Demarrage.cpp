// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Demarrage.h"

#include "Application.h"
#include "Disposition.h"
#include "ImageFond.h"
#include "Messages.h"
#include "UMain.h"

#include <QGuiApplication>

#include <QDBusConnection>
#include <QFontDatabase>
#include <QImage>
#include <QString>

namespace quilby {

TFichiersDemarrage
LireFichiersDemarrage(const std::string& TitreApplication,
                      const std::optional<apprentissage::TDicoPersonnel>& Personnel) {
    TFichiersDemarrage Fichiers;
    QImage ImageFond;
    if (!ChargerImageFond(QLatin1String(FichierImageFond), ImageFond)) {
        return Fichiers;
    }
    Fichiers.ImageLue = true;
    Fichiers.Skin = CalculerSkin(ImageFond, QColor::fromRgb(CouleurFenetre));
    if (Personnel) {
        apprentissage::TDicoChoisi Choix = ChoisirDico(*Personnel, TitreApplication + ".dico");
        Fichiers.Dico = std::move(Choix.Dico);
        Fichiers.Chargement = Choix.Personnel ? TEchec{} : Choix.Livre;
        Fichiers.MessagePersonnel = MessageEchec(Choix.Resultat);
        Fichiers.EmpreintePersonnelle = Choix.Empreinte;
        return Fichiers;
    }
    Fichiers.Dico = std::make_unique<TListeDico>();
    Fichiers.Chargement = ChargerDico(*Fichiers.Dico, TitreApplication);
    return Fichiers;
}

void PreparerServicesQt() {
    // Both are Qt's own, shared by all threads and filled once. The bus
    // connection made here hands incoming messages on at once rather than
    // from the first turn of the event loop: nothing in the program offers a
    // service on the bus, and replies to its own calls wait for that loop.
    QFontDatabase::families();
    if (qEnvironmentVariableIsEmpty("AT_SPI_BUS_ADDRESS")) {
        QDBusConnection::sessionBus(); // kept, connected or not, for every later caller
    }
}

TDemarrage::TDemarrage(std::optional<apprentissage::TDicoPersonnel> Personnel)
    : FServices(LancerACote(PreparerServicesQt)),
      FFichiers(LancerACote(LireFichiersDemarrage,
                            QGuiApplication::applicationDisplayName().toStdString(),
                            std::move(Personnel))),
      FIcone(LancerACote(ImagesIconeQuilby)) {}

TDemarrage::~TDemarrage() = default;

bool TDemarrage::DemarrerFenetre(TFrmMain& Fenetre) {
    QGuiApplication::setWindowIcon(IconeQuilby(FIcone.get()));
    Fenetre.setWindowTitle(QGuiApplication::applicationDisplayName());
    TFichiersDemarrage Fichiers = FFichiers.get();
    FEmpreinte = Fichiers.EmpreintePersonnelle;
    return Fenetre.Initialiser(std::move(Fichiers));
}

} // namespace quilby
