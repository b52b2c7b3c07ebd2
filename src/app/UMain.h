// The main window: the text area, the two drawing pads, the picture buttons,
// the start-up sequence, and what a finished stroke does.
#pragma once

#include "Skin.h"
#include "UGestionDico.h"
#include "UGestionOCR.h"

#include <QWidget>

#include <memory>
#include <string>

class QLabel;
class QPlainTextEdit;

namespace quilby {

class IBoitesMessage;
class TEnvoi;
class TFormeSeparation;
class TGlissementFenetre;
class TImageBouton;
class TPadDessin;
struct TEtatSouris;
struct TFichiersDemarrage;

/// Texts shown by the window.
inline constexpr char MessageImageFond[] =
    "Problème lors du chargement de l'image de fond, vérifez votre installation !!!";
inline constexpr char MessageQuitter[] = "Voulez vous quitter l'application ?";
inline constexpr char TitreConfirmation[] = "Confirmation";
/// The background picture, read from the current directory.
inline constexpr char FichierImageFond[] = "Fond.bmp";
/// The window colour, also the colour that wipes a pad.
inline constexpr QRgb CouleurFenetre = 0x006E6E;

/// The frameless main window. Its components are its children, named as in
/// the layout (ImgFond, ImgFermer, ImgReduire, PbDessinMaj, PbDessinMin,
/// ShSeparation, MmText) and stacked in that order, MmText on top.
/// The boxes go through `Boites`, which must outlive the window.
class TFrmMain final : public QWidget {
    Q_OBJECT
public:
    explicit TFrmMain(IBoitesMessage& Boites, QWidget* Parent = nullptr);
    ~TFrmMain() override;

    /// The start-up sequence: loads FichierImageFond from the current
    /// directory (on failure: the picture message, and nothing else runs),
    /// prepares the pads, then loads "<display name>.dico" (the loader shows
    /// its own message for a missing file). Returns false when the
    /// application must end. Call once, before showing the window.
    bool Initialiser();
    /// The same sequence on files LireFichiersDemarrage already read, with the
    /// display name as title: the same messages, in the same order.
    bool Initialiser(TFichiersDemarrage Fichiers);

    /// The direction chain of the stroke being drawn.
    const std::string& Trace() const noexcept { return FTrait.Trace(); }
    /// The gesture dictionary; null before start-up loaded it and after a
    /// confirmed quit released it. Owned by the window.
    const TListeDico* ListeDico() const noexcept { return FListeDico.get(); }

    /// Hands every recognised character and key also to `Envoi` (not owned),
    /// the text area still showing them; the text area then never takes the
    /// focus. Null, as at start, writes only into the text area.
    void DefinirEnvoi(TEnvoi* Envoi);

public slots:
    /// Quit after confirmation: on Oui, releases the dictionary and asks for
    /// termination (terminaisonDemandee(0)). `Sender` is not used.
    void ImgFermerClick(QObject* Sender);
    /// Minimises the window.
    void ImgReduireClick(QObject* Sender);

    // The pads' handlers, shared by both pads.
    void PbDessinMouseDown(quilby::TPadDessin* Sender, const quilby::TEtatSouris& Etat,
                           QPoint Point);
    void PbDessinMouseMove(quilby::TPadDessin* Sender, const quilby::TEtatSouris& Etat,
                           QPoint Point);
    void PbDessinMouseUp(quilby::TPadDessin* Sender, const quilby::TEtatSouris& Etat, QPoint Point);

signals:
    /// The application should end with `Statut` once the current event is handled.
    void terminaisonDemandee(int Statut);

protected:
    void showEvent(QShowEvent* Evenement) override;
    bool event(QEvent* Evenement) override;

private:
    void Disposer();
    void AppliquerCurseurStylo();
    void TerminerTrait(TPadDessin* Pad);
    void AjouterTexte(const std::string& Texte);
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
    TTrait FTrait; // the stroke being drawn, on the pad pressed last
    TAngles FAngles{};
    std::unique_ptr<TListeDico> FListeDico;
    bool FDejaMontree = false;
    bool FRelachementEnCours = false;
    TEnvoi* FEnvoi = nullptr;
};

} // namespace quilby
