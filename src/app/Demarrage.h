// Start-up's slow reads, run beside the construction of the window, in threads
// of their own: the system's font configuration while the application object
// starts; Qt's font database, the session bus, the icon, the background
// picture, its outline and the dictionary while the window is built.
#pragma once

#include "Skin.h"
#include "UGestionDico.h"

#include <QImage>

#include <memory>
#include <string>

namespace quilby {

/// What start-up reads from the current directory, in its order: the
/// background picture (FichierImageFond) with its outline on the window
/// colour, then, only when the picture was read, "<title>.dico".
struct TFichiersDemarrage {
    QImage ImageFond; ///< Null when the picture could not be read; then nothing else was.
    TSkin Skin;
    std::unique_ptr<TListeDico> Dico; ///< Null when the picture could not be read.
    TChargementDico Chargement;       ///< How reading the dictionary went.
};

/// Reads them, showing nothing: the window says what failed. Needs the
/// application object (the picture readers) but no window, so it may run in
/// any thread. Errors are those of ChargerImageFond and ChargerDico;
/// std::bad_alloc goes through.
TFichiersDemarrage LireFichiersDemarrage(const std::string& TitreApplication);

/// Reads the system's font configuration, which the text area otherwise reads
/// when it is built. Call before the application object exists, in a thread
/// of its own: nothing reads fonts while that object starts. Returns true
/// once the configuration is read; false, having done nothing, where Qt's GUI
/// library does not use fontconfig, or when fontconfig could not read it.
bool PreparerPolices();

/// Once the application object exists, in a thread of its own: fills Qt's
/// font database, which the text area otherwise fills when it is built, then
/// connects to the session bus, which the accessibility bridge otherwise does,
/// and waits for, the first time a widget asks whether anything listens.
/// Without a session bus, does what Qt would do: try, and give up.
void PreparerServicesQt();

} // namespace quilby
