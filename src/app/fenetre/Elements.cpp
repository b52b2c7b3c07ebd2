// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Elements.h"

#include <QMouseEvent>
#include <QPainter>

namespace quilby {

TImageBouton::TImageBouton(QWidget* Parent) : QWidget(Parent) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void TImageBouton::DefinirImage(const QImage& Image) {
    QImage Transparente = Image.convertToFormat(QImage::Format_ARGB32);
    // A null image has no lower-left pixel to read: its row would be -1.
    if (!Transparente.isNull()) {
        // RGB_MASK drops the alpha byte, so pixels match on colour alone, wherever they lie in the
        // picture, not just around its edge.
        const QRgb Cle = Transparente.pixel(0, Transparente.height() - 1) & RGB_MASK;
        for (int Y = 0; Y < Transparente.height(); ++Y) {
            auto* Ligne = reinterpret_cast<QRgb*>(Transparente.scanLine(Y));
            for (int X = 0; X < Transparente.width(); ++X) {
                if ((Ligne[X] & RGB_MASK) == Cle) {
                    Ligne[X] = qRgba(0, 0, 0, 0);
                }
            }
        }
    }
    FImage = QPixmap::fromImage(Transparente);
    setFixedSize(Image.size());
    update();
}

void TImageBouton::paintEvent(QPaintEvent*) {
    QPainter Peintre(this);
    Peintre.drawPixmap(0, 0, FImage);
}

void TImageBouton::mousePressEvent(QMouseEvent* Evenement) {
    if (Evenement->button() == Qt::LeftButton) {
        FAppuye = true;
    }
}

void TImageBouton::mouseReleaseEvent(QMouseEvent* Evenement) {
    if (Evenement->button() != Qt::LeftButton || !FAppuye) {
        return;
    }
    // Cleared before the position is tested, so a release outside the button cancels the click; Qt
    // still delivers it here, since the press grabbed the mouse.
    FAppuye = false;
    if (rect().contains(Evenement->position().toPoint())) {
        emit clique(this);
    }
}

void TFormeSeparation::paintEvent(QPaintEvent*) {
    QPainter Peintre(this);
    QPen Plume(Qt::black, 1, Qt::CustomDashLine);
    // Lengths count in pen widths, here 1 pixel: the pattern repeats every 13 pixels.
    Plume.setDashPattern({6, 3, 1, 3}); // dash, gap, dot, gap
    Plume.setCosmetic(true);
    Peintre.setPen(Plume);
    // x = 0.5 is the middle of the first pixel column, so the pen covers 0 to 1.
    Peintre.drawLine(QPointF(0.5, 0), QPointF(0.5, height()));
}

} // namespace quilby
