// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Lancements.h"

#include "Application.h"
#include "BoitesMessage.h"
#include "DonneesLivrees.h"
#include "Enregistrement.h"
#include "FenetreApprentissage.h"
#include "Messages.h"
#include "PadDessin.h"
#include "Planche.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>

namespace quilby {

namespace ap = apprentissage;

// Prepares the input of one window, opens it and stays in the event loop until the program quits.
// The teaching window and the chart need the gesture file, so a failed read ends them with 1
// before the loop starts. The recording window can only fail while it runs, so its status is
// settled after the loop. The teaching and recording windows are locals, as are the boxes and the
// write callback they use, and live until exec has returned.
int ExecuterApprentissage(const std::vector<std::string>& Marques,
                          const ILecteurPointeur* Lecteur) {
    TBoitesMessageQt Boites;
    const QString Dossier = DossierDonnees(QString::fromLatin1(FichierGestes));
    const std::string CheminModeles = (Dossier + QString::fromLatin1(FichierGestes)).toStdString();
    std::vector<ap::TGeste> Modeles;
    if (const TEchec Lecture = ap::LireModelesNonVides(CheminModeles, Modeles); !Lecture) {
        Boites.AfficherMessage(QString::fromStdString(MessageEchec(Lecture)),
                               QGuiApplication::applicationDisplayName());
        return 1;
    }
    QGuiApplication::setWindowIcon(IconeQuilby());
    // The dictionary is expected in the folder found for the gesture file: with the display name
    // "Quilby", the path ends in "Quilby.dico".
    const std::string CheminLivre =
        (Dossier + QGuiApplication::applicationDisplayName() + QStringLiteral(".dico"))
            .toStdString();
    TFenetreApprentissage Fenetre(std::move(Modeles), ap::TDicoPersonnel(), CheminLivre,
                                  CheminModeles, Marques, Boites);
    Fenetre.Pad()->DefinirLecteurPointeur(Lecteur);
    // Boites has to exist before the window, to report a failed read, so its parent can only be
    // set here.
    Boites.DefinirParent(&Fenetre);
    Fenetre.show();
    return QCoreApplication::exec();
}

int ExecuterEnregistrement(const std::vector<std::string>& Valeurs,
                           const ILecteurPointeur* Lecteur) {
    QStringList Liste;
    for (const std::string& Valeur : Valeurs) {
        // Values are dictionary bytes: each byte stands for itself.
        Liste.append(QString::fromLatin1(Valeur.data(), static_cast<qsizetype>(Valeur.size())));
    }
    bool EchecEcriture = false;
    // The flag is set and never cleared: one failed line gives status 2 even when later lines are
    // written. The flush after each line also brings a write error out at once.
    auto Ecrire = [&](const std::string& Ligne) {
        if (std::fwrite(Ligne.data(), 1, Ligne.size(), stdout) != Ligne.size() ||
            std::fflush(stdout) != 0) {
            EchecEcriture = true;
        }
    };
    QGuiApplication::setWindowIcon(IconeQuilby());
    TFenetreEnregistrement Fenetre(Liste, Ecrire);
    Fenetre.Pad()->DefinirLecteurPointeur(Lecteur);
    // Queued, so that quit runs from the event loop once the emitting code has returned; a direct
    // call made before exec would have no effect.
    QObject::connect(&Fenetre, &TFenetreEnregistrement::termine, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    Fenetre.show();
    QCoreApplication::exec();
    if (EchecEcriture) {
        std::fputs(MessageEcritureTraces, stderr);
        return 2;
    }
    return 0;
}

int ExecuterPlanche() {
    TBoitesMessageQt Boites;
    const QString Fichier = QString::fromLatin1(FichierGestes);
    QString Erreur;
    QGuiApplication::setWindowIcon(IconeQuilby());
    // The file name serves twice: to find the folder, then to complete the path.
    if (!OuvrirPlanche(nullptr, DossierDonnees(Fichier) + Fichier, &Erreur)) {
        Boites.AfficherMessage(Erreur, QGuiApplication::applicationDisplayName());
        return 1;
    }
    return QCoreApplication::exec();
}

} // namespace quilby
