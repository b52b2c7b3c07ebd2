#include "PadDessin.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>

namespace quilby {

namespace {

TEtatSouris EtatDe(const QMouseEvent& Evenement) {
    return TEtatSouris{Evenement.button(), Evenement.buttons(), Evenement.modifiers(), false};
}

TPointPixel PointPixel(QPoint Point) {
    return {Point.x(), Point.y()};
}

} // namespace

bool DeplacementRetenu(const TEtatSouris& Etat) noexcept {
    constexpr Qt::KeyboardModifiers Touches =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    return Etat.Boutons == Qt::LeftButton && (Etat.Modificateurs & Touches) == 0;
}

TPadDessin::TPadDessin(TRolePad Role, QWidget* Parent) : QWidget(Parent), FRole(Role) {
    setFocusPolicy(Qt::NoFocus);
}

void TPadDessin::TracerLigne(QPoint Point) {
    AjusterEncre();
    {
        QPainter Peintre(&FEncre);
        Peintre.setPen(QPen(Qt::black, FLargeurPlume, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        Peintre.drawLine(FPlume, Point);
    }
    const int Marge = FLargeurPlume + 1;
    update(QRect(FPlume, Point).normalized().adjusted(-Marge, -Marge, Marge, Marge) & rect());
    FPlume = Point;
}

void TPadDessin::Effacer() {
    AjusterEncre();
    FEncre.fill(palette().color(QPalette::Window));
    update();
}

void TPadDessin::AnnulerMaintien() {
    if (!FMaintien) {
        return;
    }
    FMaintien = false;
    Relacher(Qt::LeftButton);
}

// The pen moves to the press point, the last accepted point of the stroke's
// first move; the chain is left as it is.
void TPadDessin::Appuyer(QPoint Point, Qt::MouseButton Bouton) {
    if (Bouton == Qt::LeftButton) {
        FMaintien = true;
    }
    DeplacerPlume(Point);
    FTrait.Appuyer(PointPixel(Point));
    FPoints.assign(1, FTrait.Appui());
    emit appui(this, Point);
}

// The coding step: a move more than 10 pixels from the last accepted point on
// an axis is accepted, its direction appended, and the line inked from there.
void TPadDessin::PbDessinMouseMove(const TEtatSouris& Etat, QPoint Point) {
    if (!DeplacementRetenu(Etat)) {
        return;
    }
    FPoints.push_back(PointPixel(Point));
    if (FTrait.Ajouter(FPoints.back(), AnglesReference)) {
        TracerLigne(Point);
    }
}

void TPadDessin::Relacher(Qt::MouseButton Bouton) {
    if (FReportEnCours) {
        return; // a box opened while reporting took the hold: the same stroke
    }
    {
        const QScopedValueRollback Garde(FReportEnCours, true);
        emit termine(this, TTraitFini{FRole, FTrait.Trace(), FPoints, Bouton});
    }
    FTrait.Vider();
    FPoints.clear();
    Effacer();
}

void TPadDessin::mousePressEvent(QMouseEvent* Evenement) {
    Appuyer(Evenement->position().toPoint(), Evenement->button());
}

void TPadDessin::mouseDoubleClickEvent(QMouseEvent* Evenement) {
    Appuyer(Evenement->position().toPoint(), Evenement->button());
}

void TPadDessin::mouseMoveEvent(QMouseEvent* Evenement) {
    PbDessinMouseMove(EtatDe(*Evenement), Evenement->position().toPoint());
}

void TPadDessin::mouseReleaseEvent(QMouseEvent* Evenement) {
    if (Evenement->button() == Qt::LeftButton) {
        FMaintien = false;
    }
    Relacher(Evenement->button());
}

void TPadDessin::paintEvent(QPaintEvent* Evenement) {
    AjusterEncre();
    QPainter Peintre(this);
    Peintre.drawImage(Evenement->rect(), FEncre, Evenement->rect());
}

void TPadDessin::resizeEvent(QResizeEvent*) {
    AjusterEncre();
}

// A hidden widget gets its resize event only when shown, so the layer follows
// the pad's size wherever it is used.
void TPadDessin::AjusterEncre() {
    if (FEncre.size() == size()) {
        return;
    }
    QImage Nouvelle(size(), QImage::Format_ARGB32_Premultiplied);
    Nouvelle.fill(Qt::transparent);
    if (!FEncre.isNull()) {
        QPainter Peintre(&Nouvelle);
        Peintre.drawImage(0, 0, FEncre);
    }
    FEncre = std::move(Nouvelle);
}

} // namespace quilby
