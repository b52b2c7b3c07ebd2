#include "Demarrage.h"

#include "ImageFond.h"
#include "UMain.h"

#include <QDBusConnection>
#include <QFontDatabase>
#include <QString>

#ifdef QUILBY_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace quilby {

TFichiersDemarrage LireFichiersDemarrage(const std::string& TitreApplication) {
    TFichiersDemarrage Fichiers;
    if (!ChargerImageFond(QLatin1String(FichierImageFond), Fichiers.ImageFond)) {
        return Fichiers;
    }
    Fichiers.Skin = CalculerSkin(Fichiers.ImageFond, QColor::fromRgb(CouleurFenetre));
    Fichiers.Dico = std::make_unique<TListeDico>();
    Fichiers.Chargement = ChargerDico(*Fichiers.Dico, TitreApplication);
    return Fichiers;
}

void PreparerPolices() {
#ifdef QUILBY_FONTCONFIG
    // Qt's font database starts from the same default configuration, which
    // FcInit builds once for the whole process.
    FcInit();
#endif
}

void PreparerServicesQt() {
    // Both are Qt's own, shared by all threads, each filled once.
    QFontDatabase::families();
    QDBusConnection::sessionBus(); // kept, connected or not, for every later caller
}

} // namespace quilby
