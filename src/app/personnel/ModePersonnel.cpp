// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ModePersonnel.h"

#include "BoitesMessage.h"
#include "DonneesLivrees.h"
#include "Messages.h"
#include "UMain.h"

#include <QGuiApplication>

namespace quilby {

// Passes each corrected sample, with those still unsaved, to background training and looks at the
// dictionary again when training reports back. Corrections come in through Apprendre and their
// outcome through Appris; the two share FEnReserve, where samples the report lists as not saved
// wait for the next correction. Training failures and the watcher's warnings both end in a message
// box.
TModePersonnel::TModePersonnel(TFrmMain& Fenetre, IBoitesMessage& Boites,
                               apprentissage::TDicoPersonnel Personnel,
                               apprentissage::TEmpreinteFichier Lue,
                               const std::string& DossierLivre)
    : FBoites(Boites),
      FVeille(Fenetre.Reconnaisseur(), Personnel,
              DossierLivre + QGuiApplication::applicationDisplayName().toStdString() + ".dico",
              Lue),
      FApprentissage(Personnel, DossierLivre + FichierGestes), FCorrection(Fenetre, Boites) {
    connect(&FCorrection, &TCorrection::echantillon, this, &TModePersonnel::Apprendre);
    connect(&FApprentissage, &TApprentissageFond::termine, this, &TModePersonnel::Appris);
    connect(&FVeille, &TVeilleDico::avertissement, this, [this](const QString& Message) {
        FBoites.AfficherMessage(Message, QGuiApplication::applicationDisplayName());
    });
}

void TModePersonnel::Apprendre(const apprentissage::TGeste& Echantillon) {
    FEnReserve.push_back(Echantillon);
    FApprentissage.Apprendre(std::move(FEnReserve));
    // A moved-from vector may hold anything, so it is emptied before Appris or the next correction
    // adds to it.
    FEnReserve.clear();
}

void TModePersonnel::Appris(const TBilanApprentissage& Bilan) {
    // Put ahead of whatever already waits; the next Apprendre adds its own sample after them.
    FEnReserve.insert(FEnReserve.begin(), Bilan.NonEnregistres.begin(), Bilan.NonEnregistres.end());
    if (!Bilan.Resultat) {
        FBoites.AfficherMessage(QString::fromStdString(MessageEchec(Bilan.Resultat)),
                                QGuiApplication::applicationDisplayName());
    }
    // Without waiting for the folder's change to come through.
    FVeille.Verifier();
}

} // namespace quilby
