// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "UMain.h"

#include "Annulation.h"
#include "Application.h"
#include "BoitesMessage.h"
#include "Disposition.h"
#include "DonneesLivrees.h"
#include "Elements.h"
#include "FichiersDemarrage.h"
#include "Glissement.h"
#include "PadDessin.h"
#include "Planche.h"
#include "Skin.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextCursor>
#include <QWindow>

namespace quilby {

namespace {

// "MS Sans Serif" 8 points at 96 pixels per inch is 11 pixels high; Linux has
// no such font, so the nearest plain sans faces stand in, in order of likeness.
QFont PoliceFenetre() {
    QFont Police;
    Police.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                        QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                        QStringLiteral("Nimbus Sans"), QStringLiteral("Arial"),
                        QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans")});
    Police.setStyleHint(QFont::SansSerif);
    Police.setPixelSize(11);
    return Police;
}

void Placer(QWidget* Composant, const char* Nom, const TPlace& Place) {
    Composant->setObjectName(QLatin1String(Nom));
    Composant->setGeometry(Place.Gauche, Place.Haut, Place.Largeur, Place.Hauteur);
}

} // namespace

TFrmMain::TFrmMain(IBoitesMessage& Boites, QWidget* Parent)
    : QWidget(Parent, Qt::Window | Qt::FramelessWindowHint), FBoites(Boites) {
    Disposer();
    FGlissement = new TGlissementFenetre(*this);
    connect(ImgFermer, &TImageBouton::clique, this, &TFrmMain::ImgFermerClick);
    connect(ImgReduire, &TImageBouton::clique, this, &TFrmMain::ImgReduireClick);
    for (TPadDessin* Pad : {PbDessinMaj, PbDessinMin}) {
        connect(Pad, &TPadDessin::appui, this, &TFrmMain::PbDessinMouseDown);
        connect(Pad, &TPadDessin::termine, this, &TFrmMain::PbDessinMouseUp);
    }
    FEcritureTexte = std::make_unique<TEcritureTexte>(*MmText);
    FSortie = std::make_unique<TSortie>(*FEcritureTexte);
}

TFrmMain::~TFrmMain() = default;

// The layout: children created in painting order, so each lies above the ones
// before it and MmText above them all.
void TFrmMain::Disposer() {
    setObjectName(QStringLiteral("FrmMain"));
    resize(PlaceFrmMain.Largeur, PlaceFrmMain.Hauteur);
    setFont(PoliceFenetre());
    setFocusPolicy(Qt::NoFocus);

    ImgFond = new QLabel(this);
    Placer(ImgFond, "ImgFond", PlaceImgFond);
    ImgFond->setAttribute(Qt::WA_TransparentForMouseEvents); // the band belongs to the form

    ImgFermer = new TImageBouton(this);
    Placer(ImgFermer, "ImgFermer", PlaceImgFermer);
    ImgFermer->DefinirImage(LireImageInterne(QStringLiteral(":/fermer.bmp")));

    ImgReduire = new TImageBouton(this);
    Placer(ImgReduire, "ImgReduire", PlaceImgReduire);
    ImgReduire->DefinirImage(LireImageInterne(QStringLiteral(":/reduire.bmp")));

    PbDessinMaj = new TPadDessin(TRolePad::Majuscules, this);
    Placer(PbDessinMaj, "PbDessinMaj", PlacePbDessinMaj);
    PbDessinMin = new TPadDessin(TRolePad::Minuscules, this);
    Placer(PbDessinMin, "PbDessinMin", PlacePbDessinMin);
    for (TPadDessin* Pad : {PbDessinMaj, PbDessinMin}) {
        Pad->setCursor(Qt::PointingHandCursor);
    }

    ShSeparation = new TFormeSeparation(this);
    Placer(ShSeparation, "ShSeparation", PlaceShSeparation);

    MmText = new QPlainTextEdit(this);
    Placer(MmText, "MmText", PlaceMmText);
    MmText->setFrameShape(QFrame::NoFrame);
    MmText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    MmText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MmText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MmText->document()->setDocumentMargin(2);
    MmText->document()->clearUndoRedoStacks(); // the margin is no edit of the user's
    QPalette PaletteTexte = MmText->palette();
    PaletteTexte.setColor(QPalette::Base, QColor(0, 255, 255));
    PaletteTexte.setColor(QPalette::Text, Qt::black);
    MmText->setPalette(PaletteTexte);
    MmText->setFocusPolicy(Qt::StrongFocus);
    ActiverRetablissement(MmText);
    setFocusProxy(MmText);
}

bool TFrmMain::Initialiser(TFichiersDemarrage Fichiers) {
    const QString Titre = QGuiApplication::applicationDisplayName();
    if (!Fichiers.ImageLue) {
        FBoites.AfficherMessage(QString::fromUtf8(MessageImageFond), Titre);
        return false;
    }
    FSkin = std::move(Fichiers.Skin);
    PreparerSkin(*this, *ImgFond, FSkin);

    PbDessinMaj->DefinirLargeurPlume(2);
    PbDessinMin->DefinirLargeurPlume(2);

    QPalette Palette = palette();
    Palette.setColor(QPalette::Window, QColor::fromRgb(CouleurFenetre));
    setPalette(Palette);

    AppliquerCurseurStylo();
    FReconnaisseur.Remplacer(std::move(Fichiers.Dico));
    if (!Fichiers.MessagePersonnel.empty()) {
        FBoites.AfficherMessage(QString::fromStdString(Fichiers.MessagePersonnel), Titre);
    }
    if (const std::string Message = MessageEchec(Fichiers.Chargement); !Message.empty()) {
        FBoites.AfficherMessage(QString::fromStdString(Message), Titre);
    }
    return static_cast<bool>(Fichiers.Chargement);
}

void TFrmMain::AppliquerCurseurStylo() {
    const QPixmap Stylo = QPixmap::fromImage(LireImageInterne(QStringLiteral(":/stylo.png")));
    for (TPadDessin* Pad : {PbDessinMaj, PbDessinMin}) {
        if (Stylo.isNull()) {
            Pad->unsetCursor(); // the platform's default cursor
        } else {
            Pad->setCursor(QCursor(Stylo, 2, 2));
        }
    }
}

void TFrmMain::DefinirLecteurPointeur(const ILecteurPointeur* Lecteur) noexcept {
    PbDessinMaj->DefinirLecteurPointeur(Lecteur);
    PbDessinMin->DefinirLecteurPointeur(Lecteur);
}

void TFrmMain::showEvent(QShowEvent* Evenement) {
    QWidget::showEvent(Evenement);
    if (Evenement->spontaneous()) {
        return; // restored from the taskbar: already sized, shaped and placed
    }
    AppliquerSkin(*this, FSkin.Taille, FSkin.Region);
    if (!FDejaMontree) {
        FDejaMontree = true;
        const QRect Ecran = screen()->geometry();
        move(Ecran.x() + (Ecran.width() - width()) / 2,
             Ecran.y() + (Ecran.height() - height()) / 2);
    }
    if (MmText->focusPolicy() != Qt::NoFocus) {
        MmText->setFocus();
    }
}

bool TFrmMain::event(QEvent* Evenement) {
    switch (Evenement->type()) {
    case QEvent::WindowBlocked: // a modal box took the pointer
    case QEvent::Hide:
        PbDessinMaj->AnnulerMaintien();
        PbDessinMin->AnnulerMaintien();
        break;
    default:
        break;
    }
    return QWidget::event(Evenement);
}

// The text area leaves F1 alone, so it comes here; in the sending mode, where
// the window takes no focus, only when the desktop hands it a key anyway.
void TFrmMain::keyPressEvent(QKeyEvent* Evenement) {
    if (Evenement->key() != Qt::Key_F1 || Evenement->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(Evenement);
        return;
    }
    const QString Fichier = QString::fromLatin1(FichierGestes);
    QString Erreur;
    if (!OuvrirPlanche(this, DossierDonnees(Fichier) + Fichier, &Erreur)) {
        FBoites.AfficherMessage(Erreur, QGuiApplication::applicationDisplayName());
    }
}

void TFrmMain::ImgFermerClick(QObject*) {
    if (!FBoites.Confirmer(QString::fromUtf8(MessageQuitter),
                           QString::fromUtf8(TitreConfirmation))) {
        return;
    }
    FReconnaisseur.Liberer();
    emit terminaisonDemandee(0);
}

void TFrmMain::ImgReduireClick(QObject*) {
    showMinimized();
}

const std::string& TFrmMain::Trace() const noexcept {
    return PbDessinMaj->Trace().empty() ? PbDessinMin->Trace() : PbDessinMaj->Trace();
}

void TFrmMain::DefinirEcriture(TEcriture* Ecriture) {
    FSortie->DefinirEcriture(Ecriture);
    const bool Ailleurs = FSortie->VersAutreApplication();
    MmText->setFocusPolicy(Ailleurs ? Qt::NoFocus : Qt::StrongFocus);
    if (Ailleurs) {
        MmText->clearFocus();
    }
}

void TFrmMain::AdapterALaSortie() {
    const bool Ailleurs = FSortie->VersAutreApplication();
    const bool Visible = isVisible();
    setWindowFlag(Qt::WindowDoesNotAcceptFocus, Ailleurs);
    setWindowFlag(Qt::WindowStaysOnTopHint, Ailleurs);
    setAttribute(Qt::WA_ShowWithoutActivating, Ailleurs);
    if (Visible) { // changing the flags hid it
        show();
        if (!Ailleurs) {
            activateWindow();
        }
    }
}

// On the window already shown, through its native window alone: the widget's
// own flags would hide it and show it again.
void TFrmMain::GarderAuDessus(bool AuDessus) {
    QWindow* Fenetre = windowHandle();
    if (Fenetre == nullptr || !FSortie->VersAutreApplication()) {
        return;
    }
    Fenetre->setFlag(Qt::WindowStaysOnTopHint, AuDessus);
}

void TFrmMain::PbDessinMouseDown(TPadDessin* Sender, QPoint) {
    (Sender == PbDessinMin ? PbDessinMaj : PbDessinMin)->hide();
    emit traitCommence(Sender);
}

void TFrmMain::PbDessinMouseUp(TPadDessin* Sender, const TTraitFini& Trait) {
    TActionReconnue Action;
    try {
        // After a confirmed quit the dictionary is gone: a late stroke does nothing.
        Action = FReconnaisseur.Reconnaitre(Trait.Chaine, Trait.Role == TRolePad::Majuscules);
    } catch (const std::exception& Erreur) {
        FBoites.AfficherErreur(TexteRapportErreur(Erreur),
                               QGuiApplication::applicationDisplayName());
    }
    if (Action.Genre == arQuitter) {
        ImgFermerClick(Sender);
    } else {
        FSortie->Executer(Action, Trait);
    }
    if (Action.Genre != arAucune) {
        CaretALaFin();
    }
    // The pad empties the chain and wipes its ink once this returns; a failed
    // stroke does not leak into the next one.
    PbDessinMaj->show();
    PbDessinMin->show();
}

void TFrmMain::CaretALaFin() {
    QTextCursor Curseur = MmText->textCursor();
    Curseur.movePosition(QTextCursor::End);
    MmText->setTextCursor(Curseur);
}

} // namespace quilby
