// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// quilby --personnel: the pad reads with the user's own dictionary, takes a
// new one as soon as it is saved, and learns from the user's corrections.
#pragma once

#include "ApprentissageFond.h"
#include "ChoixDico.h"
#include "Correction.h"
#include "DicoPersonnel.h"
#include "VeilleDico.h"

#include <QObject>

#include <string>
#include <vector>

namespace quilby {

class IBoitesMessage;
class TFrmMain;

/// Wires the user's folder to a started window: the dictionary watcher
/// (TVeilleDico) feeds the window's recogniser, each correction (TCorrection)
/// is saved and trained in the background (TApprentissageFond) and the new
/// dictionary swapped in. Failures are shown in one box each; a sample that
/// could not be saved is kept and saved with the next correction.
class TModePersonnel final : public QObject {
    Q_OBJECT
public:
    /// Create once the window's start-up sequence has run; both must outlive
    /// the mode. `Lue`: the user's dictionary's stamp when start-up read it
    /// (TDemarrage::EmpreintePersonnelle). `DossierLivre`: where the shipped
    /// dictionary and its templates lie (the current directory), ending '/'.
    TModePersonnel(TFrmMain& Fenetre, IBoitesMessage& Boites,
                   apprentissage::TDicoPersonnel Personnel, apprentissage::TEmpreinteFichier Lue,
                   const std::string& DossierLivre);

    TVeilleDico& Veille() noexcept { return FVeille; }
    TApprentissageFond& Apprentissage() noexcept { return FApprentissage; }
    TCorrection& Correction() noexcept { return FCorrection; }

private:
    void Apprendre(const apprentissage::TGeste& Echantillon);
    void Appris(const TBilanApprentissage& Bilan);

    IBoitesMessage& FBoites;
    TVeilleDico FVeille;
    TApprentissageFond FApprentissage;
    TCorrection FCorrection;
    std::vector<apprentissage::TGeste> FEnReserve; // not saved yet
};

} // namespace quilby
