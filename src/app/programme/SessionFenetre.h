// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window with the modes the command line asks for, started as
// quilby starts it: one way for the program and its window tests.
#pragma once

#include "DicoPersonnel.h"
#include "ModeEnvoi.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quilby {

class IBoitesMessage;
class TDemarrage;
class TFrmMain;
class TModePersonnel;

/// The modes of a session.
struct TOptionsSession {
    /// quilby --personnel: the user's folder.
    std::optional<apprentissage::TDicoPersonnel> Personnel;
    /// quilby --envoyer: picks the sender once the window has started
    /// (ChoisirEnvoi in the program). Empty: the default mode.
    std::function<TChoixEnvoi()> Envoi;
    /// Where the shipped dictionary lies, for --personnel's watcher; empty:
    /// the current directory, as at start-up.
    std::string DossierLivre;
};

/// Built once the application object has its display name: starts start-up's
/// reads beside (TDemarrage), then builds the window, whose boxes go through
/// `Boites` (not owned, must outlive the session). Destroy it before the
/// application object.
class TSessionFenetre {
public:
    TSessionFenetre(IBoitesMessage& Boites, TOptionsSession Options);
    ~TSessionFenetre();
    TSessionFenetre(const TSessionFenetre&) = delete;
    TSessionFenetre& operator=(const TSessionFenetre&) = delete;

    /// Runs the window's start-up sequence, then sets up the modes asked for.
    /// Returns false, with no mode set up, when the application must end.
    /// Call once, before showing the window.
    bool Demarrer();

    TFrmMain& Fenetre() noexcept { return *FFenetre; }
    /// Null before Demarrer, and without the mode.
    TModeEnvoi* ModeEnvoi() noexcept { return FModeEnvoi.get(); }
    TModePersonnel* ModePersonnel() noexcept { return FModePersonnel.get(); }

private:
    IBoitesMessage& FBoites;
    TOptionsSession FOptions;
    std::unique_ptr<TDemarrage> FDemarrage; // first: its reads start before the window is built
    std::unique_ptr<TFrmMain> FFenetre;
    // The modes go before the window they change.
    std::unique_ptr<TModeEnvoi> FModeEnvoi;
    std::unique_ptr<TModePersonnel> FModePersonnel;
};

} // namespace quilby
