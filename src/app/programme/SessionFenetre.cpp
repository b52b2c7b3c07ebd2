// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SessionFenetre.h"

#include "Demarrage.h"
#include "ModePersonnel.h"
#include "UMain.h"

#include <QDir>

namespace quilby {

// Builds the start-up reader and the window, then adds the requested modes once start-up has
// succeeded. FOptions is filled before FDemarrage, which is built from it, and it keeps the
// sender's picker and the folder until Demarrer uses them.
TSessionFenetre::TSessionFenetre(IBoitesMessage& Boites, TOptionsSession Options)
    : FBoites(Boites), FOptions(std::move(Options)),
      FDemarrage(std::make_unique<TDemarrage>(FOptions.Personnel)),
      FFenetre(std::make_unique<TFrmMain>(Boites)) {}

TSessionFenetre::~TSessionFenetre() {
    // The modes first, while the window they changed still stands.
    FModePersonnel.reset();
    FModeEnvoi.reset();
}

bool TSessionFenetre::Demarrer() {
    if (!FDemarrage->DemarrerFenetre(*FFenetre)) {
        return false;
    }
    if (FOptions.Envoi) {
        FModeEnvoi = std::make_unique<TModeEnvoi>(*FFenetre, FBoites, FOptions.Envoi());
    }
    if (FOptions.Personnel) {
        // The folder is used as a plain prefix, so the default gets its final "/" here; a given
        // one must already end with it.
        const std::string Livre = FOptions.DossierLivre.empty()
                                      ? QDir::currentPath().toStdString() + "/"
                                      : FOptions.DossierLivre;
        // The start-up stamp lets the watcher skip a file unchanged since then.
        FModePersonnel = std::make_unique<TModePersonnel>(
            *FFenetre, FBoites, *FOptions.Personnel, FDemarrage->EmpreintePersonnelle(), Livre);
    }
    return true;
}

} // namespace quilby
