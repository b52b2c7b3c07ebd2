// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "VeilleDico.h"

#include "Messages.h"
#include "Reconnaisseur.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <memory>
#include <utility>

namespace quilby {

// Turns bursts of file changes into single checks, and each check that finds another stamp into
// one background read. A change starts FAttente, whose timeout renews the watch list and calls
// Verifier; the thread this starts queues Recevoir back onto the object's own thread. FLecture
// doubles as the busy flag: it stays joinable from the start of a read until Recevoir joins it.
TVeilleDico::TVeilleDico(TReconnaisseur& Reconnaisseur, apprentissage::TDicoPersonnel Personnel,
                         std::string CheminLivre,
                         std::optional<apprentissage::TEmpreinteFichier> Lue, QObject* Parent)
    : QObject(Parent), FReconnaisseur(Reconnaisseur), FPersonnel(std::move(Personnel)),
      FCheminLivre(std::move(CheminLivre)), FLue(Lue), FSurveillance(new QFileSystemWatcher(this)),
      FAttente(new QTimer(this)) {
    FAttente->setSingleShot(true);
    FAttente->setInterval(200);
    connect(FAttente, &QTimer::timeout, this, [this] {
        // Renewed first: QFileSystemWatcher drops a file that was removed or replaced, and the
        // folder may only now exist.
        Surveiller();
        Verifier();
    });
    // Starting a running timer resets it: changes at 0, 150 and 300 ms give one check, at about
    // 500 ms.
    connect(FSurveillance, &QFileSystemWatcher::directoryChanged, FAttente,
            qOverload<>(&QTimer::start));
    connect(FSurveillance, &QFileSystemWatcher::fileChanged, FAttente, qOverload<>(&QTimer::start));
    Surveiller();
}

TVeilleDico::~TVeilleDico() {
    if (FLecture.joinable()) {
        FLecture.join(); // what it posts goes with this object
    }
}

// The folder itself once it exists, and the dictionary, which a copy
// rewrites in place; before, the nearest folder above it, whose change may be
// the folder's creation.
void TVeilleDico::Surveiller() {
    QString Dossier = QDir::cleanPath(QString::fromStdString(FPersonnel.Dossier()));
    while (!QFileInfo(Dossier).isDir()) {
        const QString Parent = QFileInfo(Dossier).path();
        // The root is its own parent; without this test the climb would never end there.
        if (Parent == Dossier) {
            break;
        }
        Dossier = Parent;
    }
    QStringList Voulus{Dossier};
    const QString Dico = QString::fromStdString(FPersonnel.CheminDico());
    if (QFileInfo(Dico).isFile()) {
        Voulus << Dico;
    }
    const QStringList Surveilles = FSurveillance->directories() + FSurveillance->files();
    // Directories come before files here as in Voulus, so an unchanged pair compares equal and its
    // watches are left alone.
    if (Surveilles == Voulus) {
        return;
    }
    if (!Surveilles.isEmpty()) {
        FSurveillance->removePaths(Surveilles);
    }
    FSurveillance->addPaths(Voulus);
}

void TVeilleDico::Verifier() {
    if (FLecture.joinable()) {
        FEncore = true;
        return;
    }
    if (FLue && apprentissage::EmpreinteFichier(FPersonnel.CheminDico()) == *FLue) {
        return;
    }
    // The thread reads only the two const members; FLue, FEncore and the recogniser are left to
    // Recevoir.
    FLecture = std::thread([this] {
        auto Choix =
            std::make_shared<apprentissage::TDicoChoisi>(ChoisirDico(FPersonnel, FCheminLivre));
        QMetaObject::invokeMethod(
            this, [this, Choix] { Recevoir(std::move(*Choix)); }, Qt::QueuedConnection);
    });
}

void TVeilleDico::Recevoir(apprentissage::TDicoChoisi Choix) {
    // Posting is the thread's last step, so this wait is short; it also lets Verifier start
    // another read.
    FLecture.join();
    // Taken before FLue is set, since only a first read may put the shipped dictionary in place of
    // a damaged personal one.
    const bool Premiere = !FLue;
    FLue = Choix.Empreinte;
    const bool Abime = !Choix.Personnel && Choix.Empreinte.Existe;
    if (Abime) {
        const QString Message = QString::fromStdString(MessageEchec(Choix.Resultat));
        if (!Message.isEmpty()) {
            emit avertissement(Message);
        }
    }
    // A dictionary in use is better than the shipped one: it stays when the
    // user's does not read.
    if (Choix.Utilisable() && (!Abime || Premiere)) {
        FReconnaisseur.Remplacer(std::move(Choix.Dico));
        emit remplace(Choix.Personnel);
    }
    if (FEncore) {
        FEncore = false;
        Verifier();
    }
}

} // namespace quilby
