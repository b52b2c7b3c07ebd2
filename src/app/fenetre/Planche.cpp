// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Planche.h"

#include "Application.h"
#include "BoitesMessage.h"
#include "DessinPlanche.h"
#include "DicoPersonnel.h"
#include "Disposition.h"
#include "DonneesLivrees.h"
#include "Messages.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace quilby {

namespace {

using namespace apprentissage;

// Draws gesture strokes and shows them as a chart or one at a time. PeindreGeste turns the
// geometry from DessinerGeste into painter calls, and both widgets rely on it, so a stroke looks
// the same in each. TPlanche lays its strokes out once at construction to fix its size and pad
// rectangles, then again at each paint to place the texts. OuvrirPlanche reads the gesture file,
// puts a TPlanche in a scroll area and finds an already open chart again by its object name.
constexpr int Haut = 10;    // room above the first heading
constexpr int HautBas = 20; // and below the last row
const char* const NomFenetre = "Planche";

QPointF EnQt(TPointPlanche P) {
    return {P.X, P.Y};
}

} // namespace

// The painter is saved and restored around the drawing, so callers get back the pen, brush and
// font they had set.
TDessinGeste PeindreGeste(QPainter& Peintre, const TGeste& Geste, QPoint Origine) {
    const QColor CouleurTrait = QColor::fromRgb(CouleurFenetre);
    const QColor CouleurDepart(0xd9, 0x48, 0x0f);
    Peintre.save();
    Peintre.setPen(QColor(0xb8, 0xb2, 0xa2));
    Peintre.setBrush(QColor(0xf6, 0xf3, 0xea));
    Peintre.drawRoundedRect(QRectF(Origine, QSizeF(LargeurPavePlanche, HauteurPavePlanche)), 6, 6);
    const TDessinGeste Dessin =
        DessinerGeste(Geste, {static_cast<double>(Origine.x()), static_cast<double>(Origine.y())});
    // A path needs two points to give a line; with fewer, only the pad and the dot are drawn.
    if (Dessin.Chemin.size() > 1) {
        QPainterPath Chemin(EnQt(Dessin.Chemin.front()));
        for (std::size_t i = 1; i < Dessin.Chemin.size(); ++i)
            Chemin.lineTo(EnQt(Dessin.Chemin[i]));
        Peintre.setPen(QPen(CouleurTrait, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // An open path is still filled when a brush is set, so the pad's brush has to go before
        // the path is drawn.
        Peintre.setBrush(Qt::NoBrush);
        Peintre.drawPath(Chemin);
        // Arrowheads are filled only: the 3-pixel pen would thicken their outline.
        Peintre.setPen(Qt::NoPen);
        Peintre.setBrush(CouleurTrait);
        for (const TFlechePlanche& f : Dessin.Fleches) {
            const QPointF Triangle[3] = {EnQt(f.Pointe), EnQt(f.Base1), EnQt(f.Base2)};
            Peintre.drawPolygon(Triangle, 3);
        }
    }
    // Set here too, because without a path the pen is still the pad's border pen, which would ring
    // the dot. Drawn last, the dot stays on top of the path.
    Peintre.setPen(Qt::NoPen);
    Peintre.setBrush(CouleurDepart);
    Peintre.drawEllipse(EnQt(Dessin.Depart), 5.0, 5.0);
    Peintre.restore();
    return Dessin;
}

TPlanche::TPlanche(std::vector<TGeste> Gestes, QWidget* Parent)
    : QWidget(Parent), FGestes(std::move(Gestes)) {
    // Laid out from the member, since the parameter has been moved from. The layout points at the
    // strokes in FGestes, which must therefore keep its elements in place while a layout is in
    // use.
    const TMiseEnPlanche Mise = MettreEnPlanche(FGestes, Haut);
    FPaves.resize(FGestes.size());
    // Cells come group by group, while FPaves follows file order: the distance of a cell's stroke
    // from the start of FGestes is its index. A cell pointing at the fourth stroke fills
    // FPaves[3].
    for (const TGroupeMisEnPlanche& Groupe : Mise.Groupes)
        for (const TCasePlanche& Place : Groupe.Cases)
            FPaves[static_cast<std::size_t>(Place.Geste - FGestes.data())] =
                QRect(static_cast<int>(Place.Pave.X), static_cast<int>(Place.Pave.Y),
                      LargeurPavePlanche, HauteurPavePlanche);
    FTaille = QSize(Mise.Largeur, Mise.Bas + HautBas);
    setMinimumSize(FTaille);
    setAutoFillBackground(true);
    QPalette Palette = palette();
    Palette.setColor(QPalette::Window, Qt::white);
    setPalette(Palette);
}

QRect TPlanche::PaveDe(std::size_t Indice) const {
    return Indice < FPaves.size() ? FPaves[Indice] : QRect();
}

QSize TPlanche::sizeHint() const {
    return FTaille;
}

void TPlanche::paintEvent(QPaintEvent*) {
    QPainter Peintre(this);
    Peintre.setRenderHint(QPainter::Antialiasing);
    QFont Titre = font(), Nom = font(), Chaine(QStringLiteral("monospace"));
    Titre.setPixelSize(16);
    Nom.setPixelSize(18);
    Chaine.setStyleHint(QFont::Monospace);
    Chaine.setPixelSize(11);

    // Measures with the painter's current font, so the font must be set before each call. Dividing
    // by 2.0 keeps the half pixel: a text 31 wide centred on 100 starts at 84.5.
    auto Centre = [&](TPointPlanche Base, const QString& Texte) {
        const int Largeur = Peintre.fontMetrics().horizontalAdvance(Texte);
        Peintre.drawText(QPointF(Base.X - Largeur / 2.0, Base.Y), Texte);
    };
    // Must use the same strokes and the same top margin as the constructor, or the titles and
    // names would drift away from the pads kept in FPaves.
    const TMiseEnPlanche Mise = MettreEnPlanche(FGestes, Haut);
    for (const TGroupeMisEnPlanche& Groupe : Mise.Groupes) {
        Peintre.setFont(Titre);
        Peintre.setPen(QColor(0x22, 0x22, 0x22));
        Peintre.drawText(EnQt(Groupe.Titre), QString::fromUtf8(NomGroupePlanche(Groupe.Groupe)));
        for (const TCasePlanche& Place : Groupe.Cases) {
            const TDessinGeste Dessin = PeindreGeste(
                Peintre, *Place.Geste,
                FPaves[static_cast<std::size_t>(Place.Geste - FGestes.data())].topLeft());
            // Set again for each cell, as the previous one left the grey pen and the chain's font.
            Peintre.setPen(QColor(0x22, 0x22, 0x22));
            Peintre.setFont(Nom);
            Centre(Place.Nom, QString::fromUtf8(Dessin.Nom));
            Peintre.setPen(QColor(0x77, 0x77, 0x77));
            Peintre.setFont(Chaine);
            Centre(Place.Chaine, QString::fromLatin1(Dessin.Chaine));
        }
    }
}

TModeleGeste::TModeleGeste(QWidget* Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("Modele"));
    // On the chart's white, so that the pad looks the same in both.
    setAutoFillBackground(true);
    QPalette Palette = palette();
    Palette.setColor(QPalette::Window, Qt::white);
    setPalette(Palette);
}

// Keeps its own copy of the stroke; the repaint is only queued, so after several calls in a row
// the last stroke is the one shown.
void TModeleGeste::DefinirGeste(const TGeste& Geste) {
    FGeste = Geste;
    update();
}

QRect TModeleGeste::Pave() const {
    return QRect((width() - LargeurPavePlanche) / 2, (height() - HauteurPavePlanche) / 2,
                 LargeurPavePlanche, HauteurPavePlanche);
}

QSize TModeleGeste::sizeHint() const {
    // Leaves 6 pixels on the left and right of the pad and 10 above and below, once Pave has
    // centred it.
    return {LargeurPavePlanche + 12, HauteurPavePlanche + 20};
}

void TModeleGeste::paintEvent(QPaintEvent*) {
    if (!FGeste) {
        return;
    }
    QPainter Peintre(this);
    Peintre.setRenderHint(QPainter::Antialiasing);
    PeindreGeste(Peintre, *FGeste, Pave().topLeft());
}

QWidget* OuvrirPlanche(QWidget* Parent, const QString& CheminGestes, QString* Erreur) {
    // The sending mode's window keeps the focus where the user types: so does its chart.
    const bool SansFocus =
        Parent && Parent->window()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
    // An open chart is reused as it stands: the file is not read again, even if the path differs.
    // Without a parent there is nowhere to search, so each call opens another window.
    if (Parent) {
        if (QWidget* Ouverte =
                Parent->findChild<QWidget*>(NomFenetre, Qt::FindDirectChildrenOnly)) {
            Ouverte->show();
            Ouverte->raise();
            if (!SansFocus)
                Ouverte->activateWindow();
            return Ouverte;
        }
    }
    std::vector<TGeste> Gestes;
    const std::string Chemin = QFile::encodeName(CheminGestes).toStdString();
    // Read before any widget is created, so a failure leaves nothing to clean up.
    if (const TEchec Lecture = LireModelesNonVides(Chemin, Gestes); !Lecture) {
        if (Erreur)
            *Erreur = QString::fromStdString(MessageEchec(Lecture));
        return nullptr;
    }
    auto* Fenetre = new QWidget(Parent, Parent ? Qt::Tool : Qt::Window);
    Fenetre->setObjectName(NomFenetre);
    Fenetre->setAttribute(Qt::WA_DeleteOnClose);
    // Both are set before the first show: the flag refuses focus on later clicks, the attribute
    // keeps the opening itself from activating the window.
    if (SansFocus) {
        Fenetre->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
        Fenetre->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    Fenetre->setWindowTitle(QString::fromUtf8(TitrePlanche));
    auto* Defilement = new QScrollArea(Fenetre);
    auto* Planche = new TPlanche(std::move(Gestes));
    // The scroll area takes ownership of the chart, which is thus deleted along with the window.
    Defilement->setWidget(Planche);
    Defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* Disposition = new QVBoxLayout(Fenetre);
    Disposition->setContentsMargins(0, 0, 0, 0);
    Disposition->addWidget(Defilement);
    // The width leaves room for the frame and the vertical bar, since no horizontal bar would
    // reveal a hidden edge. The height stops at 600: with a 1-pixel frame, a chart 450 high gives
    // 452, one 900 high gives 600 and scrolls.
    const int Cadre = 2 * Defilement->frameWidth();
    Fenetre->resize(Planche->sizeHint().width() + Cadre +
                        Defilement->verticalScrollBar()->sizeHint().width(),
                    std::min(Planche->sizeHint().height() + Cadre, 600));
    Fenetre->show();
    return Fenetre;
}

} // namespace quilby
