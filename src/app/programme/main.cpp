// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Quilby: a pen-gesture text-entry pad. Reads "Quilby.dico" and "Fond.bmp"
// from the current directory. Ends with 0 after a confirmed quit, 1 when
// start-up failed. quilby --envoyer types into the focused application;
// quilby --personnel reads with the user's own dictionary; quilby
// --apprendre teaches it; quilby --planche shows the gesture chart; quilby
// --enregistrer records sample strokes.
#include "Application.h"
#include "BoitesMessage.h"
#include "Demarrage.h"
#include "Enregistrement.h"
#include "FenetreApprentissage.h"
#include "LecteurPointeurX11.h"
#include "LigneCommande.h"
#include "ModeEnvoi.h"
#include "ModePersonnel.h"
#include "Planche.h"
#include "UMain.h"

#include <QDir>

#include <memory>
#include <optional>

int main(int argc, char** argv) {
    const quilby::TLigneCommande Options = quilby::LireLigneCommande(argc, argv);
    if (Options.Statut) {
        return *Options.Statut; // --help, --version, usage error
    }
    if (Options.Envoyer) {
        quilby::ChoisirPlateformeEnvoi(); // before Qt picks one
    }
    quilby::TApplicationQuilby Application(argc, argv);
    quilby::InitialiserRessources();
    Application.setApplicationName(QStringLiteral("quilby"));
    Application.setApplicationDisplayName(QStringLiteral("Quilby"));
    // Every pad mends its late strokes from the X server's record of the
    // pointer; off X11 and on Xwayland it reads nothing.
    const quilby::TLecteurPointeurX11 LecteurPointeur;
    if (Options.Enregistrer) {
        return quilby::ExecuterEnregistrement(Options.ListeValeurs, &LecteurPointeur);
    }
    if (Options.Apprendre) {
        quilby::TraduireQtEnFrancais();
        return quilby::ExecuterApprentissage(Options.ListeValeurs, &LecteurPointeur);
    }
    if (Options.Planche) {
        quilby::TraduireQtEnFrancais();
        return quilby::ExecuterPlanche();
    }
    std::optional<quilby::apprentissage::TDicoPersonnel> Personnel;
    if (Options.Personnel) {
        Personnel.emplace();
    }
    // What start-up reads goes beside what it builds, on the other cores.
    quilby::TDemarrage Demarrage(Personnel);
    Application.setDesktopFileName(QStringLiteral("io.github.quilby.Quilby"));
    quilby::TraduireQtEnFrancais(); // when missing, Qt's own texts stay in English

    quilby::TBoitesMessageQt Boites;
    quilby::TFrmMain FrmMain(Boites);
    FrmMain.DefinirLecteurPointeur(&LecteurPointeur);
    Boites.DefinirParent(&FrmMain);
    QObject::connect(&FrmMain, &quilby::TFrmMain::terminaisonDemandee, &Application,
                     [](int Statut) { QCoreApplication::exit(Statut); });
    if (!Demarrage.DemarrerFenetre(FrmMain)) {
        return 1;
    }
    const auto Envoi =
        Options.Envoyer ? std::make_unique<quilby::TModeEnvoi>(FrmMain, Boites) : nullptr;
    const auto ModePersonnel =
        Personnel
            ? std::make_unique<quilby::TModePersonnel>(FrmMain, Boites, *Personnel,
                                                       Demarrage.EmpreintePersonnelle(),
                                                       QDir::currentPath().toStdString() + "/")
            : nullptr;
    FrmMain.show();
    return Application.exec();
}
