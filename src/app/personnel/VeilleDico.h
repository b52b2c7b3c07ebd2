// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Keeps a recogniser reading with the user's latest dictionary: the user's
// folder is watched, and a dictionary saved there (by the teaching window,
// by a correction, by `quilby-dico apprendre`) is read in a thread of its own
// and swapped in for the next stroke.
#pragma once

#include "ChoixDico.h"
#include "DicoPersonnel.h"

#include <QObject>
#include <QString>

#include <optional>
#include <string>
#include <thread>

class QFileSystemWatcher;
class QTimer;

namespace quilby {

class TReconnaisseur;

/// Watches the user's folder (or, until it exists, the nearest folder above
/// it) and the dictionary in it, and, a moment after the last change (a file
/// copied in place is written in several goes), whenever the user's
/// dictionary is another file than the one last read, reads ChoisirDico in a
/// thread and hands the result to `Reconnaisseur` on the window's thread. A personal dictionary
/// that does not read is told once (avertissement) and the dictionary in use stays; one that went
/// away gives way to the shipped one. Reads one at a time: a change seen during a read is looked at
/// once it is over.
class TVeilleDico final : public QObject {
    Q_OBJECT
public:
    /// `Reconnaisseur` must outlive the watcher. `Lue`: the stamp of the
    /// user's dictionary when the recogniser's was chosen (Existe false when
    /// there was none); none when the recogniser holds nothing yet, and the
    /// first Verifier reads.
    TVeilleDico(TReconnaisseur& Reconnaisseur, apprentissage::TDicoPersonnel Personnel,
                std::string CheminLivre, std::optional<apprentissage::TEmpreinteFichier> Lue,
                QObject* Parent = nullptr);
    /// Waits for a read in progress.
    ~TVeilleDico() override;

    /// Looks at the user's dictionary now (the folder's changes call it).
    void Verifier();
    /// True while a read is in progress.
    bool LectureEnCours() const noexcept { return FLecture.joinable(); }

signals:
    /// The recogniser reads with a new dictionary from the next stroke on:
    /// the user's (`Personnel`) or the shipped one.
    void remplace(bool Personnel);
    /// The user's dictionary could not serve; `Message` says why (a box's text).
    void avertissement(const QString& Message);

private:
    void Surveiller();
    void Recevoir(apprentissage::TDicoChoisi Choix);

    TReconnaisseur& FReconnaisseur;
    const apprentissage::TDicoPersonnel FPersonnel;
    const std::string FCheminLivre;
    std::optional<apprentissage::TEmpreinteFichier> FLue; // the user's file last read
    QFileSystemWatcher* FSurveillance = nullptr;
    QTimer* FAttente = nullptr; // the changes settle
    std::thread FLecture;
    bool FEncore = false; // changed during a read
};

} // namespace quilby
