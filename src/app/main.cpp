// Quilby: a pen-gesture text-entry pad. Reads "Quilby.dico" and "Fond.bmp"
// from the current directory. Ends with 0 after a confirmed quit, 1 when
// start-up failed.
#include "Application.h"
#include "BoitesMessage.h"
#include "UMain.h"

int main(int argc, char** argv) {
    quilby::TApplicationQuilby Application(argc, argv);
    quilby::InitialiserRessources();
    Application.setApplicationName(QStringLiteral("quilby"));
    Application.setApplicationDisplayName(QStringLiteral("Quilby"));
    Application.setDesktopFileName(QStringLiteral("io.github.quilby.Quilby"));
    Application.setWindowIcon(quilby::IconeQuilby());
    quilby::TraduireQtEnFrancais(); // when missing, Qt's own texts stay in English

    quilby::TBoitesMessageQt Boites;
    quilby::TFrmMain FrmMain(Boites);
    // Window lists and tools find the window by this name (WM_NAME on X11).
    FrmMain.setWindowTitle(Application.applicationDisplayName());
    Boites.DefinirParent(&FrmMain);
    QObject::connect(&FrmMain, &quilby::TFrmMain::terminaisonDemandee, &Application,
                     [](int Statut) { QCoreApplication::exit(Statut); });
    if (!FrmMain.Initialiser()) {
        return 1;
    }
    FrmMain.show();
    return Application.exec();
}
