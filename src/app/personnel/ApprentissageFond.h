// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Training the user's dictionary away from the window's thread: the samples
// are saved, then the dictionary is trained and saved (about a second), while
// the pads go on reading with the dictionary in use.
#pragma once

#include "DicoPersonnel.h"

#include <QObject>

#include <string>
#include <thread>
#include <vector>

namespace quilby {

/// What one training gave.
struct TBilanApprentissage {
    /// The first failure (saving a sample, reading the templates, training),
    /// or Aucun once the dictionary is saved.
    TEchec Resultat;
    /// Samples saved to the user's file, the first ones given, in order.
    std::size_t Enregistres = 0;
    /// The samples that could not be saved, the last ones given, in order:
    /// the caller keeps them, nothing is lost.
    std::vector<apprentissage::TGeste> NonEnregistres;
    std::size_t Echantillons = 0;      ///< samples the dictionary was trained on
    std::vector<std::string> Cessions; ///< MessageCession of each (UTF-8)
};

/// Saves samples and trains the user's dictionary in a thread of its own,
/// one training at a time: samples given meanwhile wait, and the next training
/// takes them all. The shipped templates are read from `CheminModeles` each
/// time (the user's samples train together with them).
class TApprentissageFond final : public QObject {
    Q_OBJECT
public:
    TApprentissageFond(apprentissage::TDicoPersonnel Personnel, std::string CheminModeles,
                       QObject* Parent = nullptr);
    /// Waits for the training in progress (its result is not reported).
    ~TApprentissageFond() override;

    /// Appends `Echantillons` (possibly none) to the user's samples, then
    /// trains and saves the user's dictionary; termine() follows on this
    /// object's thread.
    void Apprendre(std::vector<apprentissage::TGeste> Echantillons);
    bool EnCours() const noexcept { return FTravail.joinable(); }

    const apprentissage::TDicoPersonnel& Personnel() const noexcept { return FPersonnel; }

signals:
    /// A training is over, saved or failed.
    void termine(const quilby::TBilanApprentissage& Bilan);

private:
    void Lancer();
    void Recevoir(TBilanApprentissage Bilan);

    const apprentissage::TDicoPersonnel FPersonnel;
    const std::string FCheminModeles;
    std::vector<apprentissage::TGeste> FEnAttente;
    bool FDemande = false; // a training was asked for during the one in progress
    std::thread FTravail;
};

/// The training itself, on the calling thread: saves `Echantillons`, reads
/// the templates, trains and saves.
TBilanApprentissage ApprendreMaintenant(const apprentissage::TDicoPersonnel& Personnel,
                                        const std::string& CheminModeles,
                                        std::vector<apprentissage::TGeste> Echantillons);

} // namespace quilby

Q_DECLARE_METATYPE(quilby::TBilanApprentissage)
