// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up's slow reads, run beside the construction of the window once the
// application object exists: Qt's font database and the session bus, the
// icon, the background picture with its outline, and the dictionary.
#pragma once

#include "DicoPersonnel.h"
#include "FichiersDemarrage.h"

#include <QImage>

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quilby {

class TFrmMain;

/// Reads what TFichiersDemarrage holds, showing nothing: the window says what failed. Needs the
/// application object (the picture readers) but no window, so it may run in
/// any thread. Errors are those of ChargerImageFond and ChargerDico;
/// std::bad_alloc goes through. `Personnel`: the user's folder, or none.
TFichiersDemarrage
LireFichiersDemarrage(const std::string& TitreApplication,
                      const std::optional<apprentissage::TDicoPersonnel>& Personnel = {});

/// Fills Qt's font database, which the text area otherwise fills when it is
/// built, then connects to the session bus, which the accessibility bridge
/// otherwise does, and waits for, the first time a widget asks whether
/// anything listens (not when the bridge is given a bus of its own through
/// AT_SPI_BUS_ADDRESS). Without a session bus, does what Qt would do: try, and
/// give up. Call once the application object exists, in a thread of its own.
void PreparerServicesQt();

/// Runs `Tache(Arguments...)` in a thread of its own, or, where no thread can
/// be started, when its result is asked for (never, when nobody asks). The
/// future waits for the thread when it is destroyed: keep it in a scope that
/// ends before the application object's.
template <typename TTache, typename... TArguments>
auto LancerACote(TTache&& Tache, TArguments&&... Arguments) {
    return std::async(std::launch::async | std::launch::deferred, std::forward<TTache>(Tache),
                      std::forward<TArguments>(Arguments)...);
}

/// The program's start-up, one way for the program and its tests: built once
/// the application object has its display name, it starts reading beside
/// (PreparerServicesQt, the icon, LireFichiersDemarrage from the current
/// directory, with the user's folder `Personnel` when given); DemarrerFenetre
/// then runs the window's start-up sequence on what was read. Destroy it
/// before the application object: it waits for its threads.
class TDemarrage {
public:
    explicit TDemarrage(std::optional<apprentissage::TDicoPersonnel> Personnel = std::nullopt);
    ~TDemarrage();
    TDemarrage(const TDemarrage&) = delete;
    TDemarrage& operator=(const TDemarrage&) = delete;

    /// Gives the application its icon and `Fenetre` its title (the display
    /// name, which window lists and tools find it by), then runs
    /// Fenetre.Initialiser on the files. Returns false when the application
    /// must end. Call once.
    bool DemarrerFenetre(TFrmMain& Fenetre);
    /// After DemarrerFenetre: the stamp of the user's dictionary when it was read.
    const apprentissage::TEmpreinteFichier& EmpreintePersonnelle() const noexcept {
        return FEmpreinte;
    }

private:
    apprentissage::TEmpreinteFichier FEmpreinte;
    std::future<void> FServices;
    std::future<TFichiersDemarrage> FFichiers;
    std::future<std::vector<QImage>> FIcone;
};

} // namespace quilby
