// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window: the text area, the two drawing pads, the picture buttons,
// the start-up sequence, and what a finished stroke does.
#pragma once

#include "Messages.h"
#include "Reconnaisseur.h"
#include "Skin.h"
#include "Sortie.h"

#include <QWidget>

#include <memory>
#include <string>

class QLabel;
class QPlainTextEdit;

namespace quilby {

class IBoitesMessage;
class ILecteurPointeur;
class TFormeSeparation;
class TGlissementFenetre;
class TImageBouton;
class TPadDessin;
struct TFichiersDemarrage;
struct TTraitFini;

/// The frameless main window. Its components are its children, named as in
/// the layout (ImgFond, ImgFermer, ImgReduire, PbDessinMaj, PbDessinMin,
/// ShSeparation, MmText) and stacked in that order, MmText on top.
/// The boxes go through `Boites`, which must outlive the window. F1 opens the
/// gesture chart (OuvrirPlanche) over it, drawn from the shipped gesture file
/// (DossierDonnees), or says why it cannot.
class TFrmMain final : public QWidget {
    Q_OBJECT
public:
    explicit TFrmMain(IBoitesMessage& Boites, QWidget* Parent = nullptr);
    ~TFrmMain() override;

    /// The start-up sequence on the files TDemarrage read (see there), the
    /// display name as title: on a picture that could not be read, its
    /// message and nothing else; then the pads, the colour, the cursor and
    /// the dictionary, whose absence is shown (after why the user's own could
    /// not serve, when it could not). Returns false when the
    /// application must end. Call once, before showing the window.
    bool Initialiser(TFichiersDemarrage Fichiers);
    /// Where both pads read the window system's record of the pointer
    /// (TPadDessin::DefinirLecteurPointeur); not owned, it must outlive the
    /// window. None at first: the pads read strokes as received.
    void DefinirLecteurPointeur(const ILecteurPointeur* Lecteur) noexcept;

    /// The direction chain of the stroke being drawn, on whichever pad.
    const std::string& Trace() const noexcept;
    /// The gesture dictionary; null before start-up loaded it and after a
    /// confirmed quit released it. Owned by the window's recogniser.
    const TListeDico* ListeDico() const noexcept { return FReconnaisseur.Dico(); }
    TReconnaisseur& Reconnaisseur() noexcept { return FReconnaisseur; }

    /// The text area, shown in both modes.
    QPlainTextEdit* ZoneTexte() const noexcept { return MmText; }
    /// Writing into the text area: the default writer, and the echo of the
    /// others.
    TEcriture& EcritureTexte() noexcept { return *FEcritureTexte; }
    /// The one output finished strokes' actions go to, with their history.
    TSortie& Sortie() noexcept { return *FSortie; }
    /// Where finished strokes' actions are written from now on: `Ecriture`
    /// (not owned, must outlive its use), or the text area when null, as at
    /// start. A writer into another application takes the keyboard focus
    /// from the text area, so that keys a compositor delivers to it anyway do
    /// not write a second time.
    void DefinirEcriture(TEcriture* Ecriture);
    /// Makes the window what its output needs: one that never takes the
    /// keyboard focus and stays above the others, shown without activation,
    /// while it writes into another application; an ordinary one otherwise.
    /// A visible window is shown again, and an ordinary one activated.
    void AdapterALaSortie();
    /// While it writes into another application: whether the window stays
    /// above the others. Off while the desktop asks the user whether Quilby
    /// may type, so that its question shows above the window.
    void GarderAuDessus(bool AuDessus);

public slots:
    /// Quit after confirmation: on Oui, releases the dictionary and asks for
    /// termination (terminaisonDemandee(0)). `Sender` is not used.
    void ImgFermerClick(QObject* Sender);
    /// Minimises the window.
    void ImgReduireClick(QObject* Sender);

    // The pads' handlers, shared by both pads.
    /// A press: the other pad hides until the stroke is finished.
    void PbDessinMouseDown(quilby::TPadDessin* Sender, QPoint Point);
    /// A finished stroke: recognised, and its action carried out.
    void PbDessinMouseUp(quilby::TPadDessin* Sender, const quilby::TTraitFini& Trait);

signals:
    /// A stroke started on `Pad`: before the window handles its end.
    void traitCommence(quilby::TPadDessin* Pad);
    /// The application should end with `Statut` once the current event is handled.
    void terminaisonDemandee(int Statut);

protected:
    void showEvent(QShowEvent* Evenement) override;
    bool event(QEvent* Evenement) override;
    void keyPressEvent(QKeyEvent* Evenement) override;

private:
    void Disposer();
    void AppliquerCurseurStylo();
    void CaretALaFin();

    IBoitesMessage& FBoites;
    QLabel* ImgFond = nullptr;
    TImageBouton* ImgFermer = nullptr;
    TImageBouton* ImgReduire = nullptr;
    TPadDessin* PbDessinMaj = nullptr;
    TPadDessin* PbDessinMin = nullptr;
    TFormeSeparation* ShSeparation = nullptr;
    QPlainTextEdit* MmText = nullptr;
    TGlissementFenetre* FGlissement = nullptr;

    TSkin FSkin;
    TReconnaisseur FReconnaisseur;
    std::unique_ptr<TEcritureTexte> FEcritureTexte;
    std::unique_ptr<TSortie> FSortie;
    bool FDejaMontree = false;
};

} // namespace quilby
