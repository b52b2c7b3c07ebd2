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
#include "Lancements.h"
#include "LecteurPointeurX11.h"
#include "LigneCommande.h"
#include "ModeEnvoi.h"
#include "SessionFenetre.h"
#include "UMain.h"

#include <utility>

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
    quilby::TOptionsSession Session;
    if (Options.Personnel) {
        Session.Personnel.emplace();
    }
    if (Options.Envoyer) {
        Session.Envoi = [] { return quilby::ChoisirEnvoi(); };
    }
    quilby::TBoitesMessageQt Boites;
    // What start-up reads goes beside what it builds, on the other cores.
    quilby::TSessionFenetre Fenetre(Boites, std::move(Session));
    Application.setDesktopFileName(QStringLiteral("io.github.quilby.Quilby"));
    quilby::TraduireQtEnFrancais(); // when missing, Qt's own texts stay in English

    quilby::TFrmMain& FrmMain = Fenetre.Fenetre();
    FrmMain.DefinirLecteurPointeur(&LecteurPointeur);
    Boites.DefinirParent(&FrmMain);
    QObject::connect(&FrmMain, &quilby::TFrmMain::terminaisonDemandee, &Application,
                     [](int Statut) { QCoreApplication::exit(Statut); });
    if (!Fenetre.Demarrer()) {
        return 1;
    }
    FrmMain.show();
    return Application.exec();
}
