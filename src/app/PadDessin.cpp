#include "PadDessin.h"

#include <QMouseEvent>
#include <QPainter>

namespace quilby {

namespace {

TEtatSouris EtatDe(const QMouseEvent& Evenement, bool Double = false) {
    return TEtatSouris{Evenement.button(), Evenement.buttons(), Evenement.modifiers(), Double};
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
    emit relachement(this, TEtatSouris{Qt::LeftButton, Qt::NoButton, Qt::NoModifier, false},
                     QPoint(-1, -1));
}

void TPadDessin::Appui(QMouseEvent* Evenement, bool Double) {
    if (Evenement->button() == Qt::LeftButton) {
        FMaintien = true;
    }
    emit appui(this, EtatDe(*Evenement, Double), Evenement->position().toPoint());
}

void TPadDessin::mousePressEvent(QMouseEvent* Evenement) {
    Appui(Evenement, false);
}

void TPadDessin::mouseDoubleClickEvent(QMouseEvent* Evenement) {
    Appui(Evenement, true);
}

void TPadDessin::mouseMoveEvent(QMouseEvent* Evenement) {
    emit deplacement(this, EtatDe(*Evenement), Evenement->position().toPoint());
}

void TPadDessin::mouseReleaseEvent(QMouseEvent* Evenement) {
    if (Evenement->button() == Qt::LeftButton) {
        FMaintien = false;
    }
    emit relachement(this, EtatDe(*Evenement), Evenement->position().toPoint());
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
