#include "Demarrage.h"

#include "ImageFond.h"
#include "UMain.h"

#include <QDBusConnection>
#include <QFontDatabase>
#include <QString>

#include <dlfcn.h>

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

bool PreparerPolices() {
    // Qt's font database reads the system's configuration through fontconfig,
    // loaded with Qt's GUI library; FcInit builds that configuration once for
    // the whole process. Nothing is loaded that Qt does not load itself.
    void* Fontconfig = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (Fontconfig == nullptr) {
        return false;
    }
    using TFcInit = int (*)(); // FcBool FcInit(void), unchanged since fontconfig 2.0
    const auto FcInit = reinterpret_cast<TFcInit>(dlsym(Fontconfig, "FcInit"));
    const bool Lue = FcInit != nullptr && FcInit() != 0;
    dlclose(Fontconfig); // gives back the reference dlopen took
    return Lue;
}

void PreparerServicesQt() {
    // Both are Qt's own, shared by all threads, each filled once.
    QFontDatabase::families();
    QDBusConnection::sessionBus(); // kept, connected or not, for every later caller
}

} // namespace quilby
