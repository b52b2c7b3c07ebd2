// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ApprentissageFond.h"

#include "Messages.h"

#include <memory>
#include <utility>

namespace quilby {

namespace ap = apprentissage;

// Stores stroke samples, then retrains the user's dictionary on a worker thread. Apprendre queues
// samples, Lancer hands the queue to a thread that runs ApprendreMaintenant, and the report
// returns as a queued call to Recevoir, which joins the thread and emits termine. The queue, the
// flag and the thread handle have no lock, so Apprendre must be called on the object's own thread.
TBilanApprentissage ApprendreMaintenant(const ap::TDicoPersonnel& Personnel,
                                        const std::string& CheminModeles,
                                        std::vector<ap::TGeste> Echantillons) {
    TBilanApprentissage Bilan;
    for (std::size_t I = 0; I < Echantillons.size(); ++I) {
        const TEchec Ajout = Personnel.AjouterEchantillon(Echantillons[I]);
        if (Ajout.Genre == TGenreEchec::TraitInvalide) {
            continue; // a click teaches nothing, and is no loss
        }
        // With five samples and a failure at index 2, samples 2 to 4 go back to the caller and no
        // training runs.
        if (!Ajout) {
            Bilan.Resultat = Ajout;
            Bilan.NonEnregistres.assign(std::make_move_iterator(Echantillons.begin() + I),
                                        std::make_move_iterator(Echantillons.end()));
            return Bilan;
        }
        ++Bilan.Enregistres;
    }
    std::vector<ap::TGeste> Modeles;
    Bilan.Resultat = ap::LireModeles(CheminModeles, Modeles);
    // The samples are already stored here, so a template failure leaves NonEnregistres empty.
    if (!Bilan.Resultat) {
        return Bilan;
    }
    ap::TReapprentissage Appris = Personnel.Reapprendre(Modeles);
    Bilan.Resultat = Appris.Resultat;
    Bilan.Echantillons = Appris.Echantillons;
    for (const ap::TCession& Cession : Appris.Dico.Cessions) {
        Bilan.Cessions.push_back(MessageCession(Cession));
    }
    return Bilan;
}

TApprentissageFond::TApprentissageFond(ap::TDicoPersonnel Personnel, std::string CheminModeles,
                                       QObject* Parent)
    : QObject(Parent), FPersonnel(std::move(Personnel)), FCheminModeles(std::move(CheminModeles)) {}

TApprentissageFond::~TApprentissageFond() {
    // Destroying a joinable std::thread ends the program, and the worker still uses this object's
    // fields.
    if (FTravail.joinable()) {
        FTravail.join();
    }
}

void TApprentissageFond::Apprendre(std::vector<ap::TGeste> Echantillons) {
    FEnAttente.insert(FEnAttente.end(), std::make_move_iterator(Echantillons.begin()),
                      std::make_move_iterator(Echantillons.end()));
    // A thread stays joinable after its function returns, until Recevoir joins it, so requests in
    // that gap wait too.
    if (FTravail.joinable()) {
        FDemande = true;
        return;
    }
    Lancer();
}

void TApprentissageFond::Lancer() {
    FTravail = std::thread([this, Echantillons = std::move(FEnAttente)]() mutable {
        auto Bilan = std::make_shared<TBilanApprentissage>(
            ApprendreMaintenant(FPersonnel, FCheminModeles, std::move(Echantillons)));
        QMetaObject::invokeMethod(
            this, [this, Bilan] { Recevoir(std::move(*Bilan)); }, Qt::QueuedConnection);
    });
    // A moved-from vector has an unspecified content.
    FEnAttente.clear();
}

void TApprentissageFond::Recevoir(TBilanApprentissage Bilan) {
    FTravail.join();
    emit termine(Bilan);
    if (FDemande) {
        FDemande = false;
        Lancer();
    }
}

} // namespace quilby
