// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Glissement.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace quilby {

TGlissementFenetre::TGlissementFenetre(QWidget& Fenetre) : QObject(&Fenetre), FFenetre(Fenetre) {
    FFenetre.installEventFilter(this);
}

bool TGlissementFenetre::eventFilter(QObject* Objet, QEvent* Evenement) {
    if (Objet != &FFenetre) {
        return false;
    }
    switch (Evenement->type()) {
    case QEvent::MouseButtonPress: {
        auto* Souris = static_cast<QMouseEvent*>(Evenement);
        const QPoint Point = Souris->position().toPoint();
        if (Souris->button() != Qt::LeftButton ||
            !TesterZoneTitre(Point.x(), Point.y(), FFenetre.width())) {
            return false;
        }
        // The window manager is told where the move starts from Qt's own idea
        // of where the window is, which can lag behind the window manager's
        // (right after the window is first placed): then move by hand.
        const QPoint Global = Souris->globalPosition().toPoint();
        QWindow* Fenetre = FFenetre.windowHandle();
        if (Fenetre != nullptr && Fenetre->mapToGlobal(Point) == Global &&
            Fenetre->startSystemMove()) {
            return true;
        }
        FManuel = true;
        FDecalage = Point; // the event's own coordinates, whatever Qt believes
        return true;
    }
    case QEvent::MouseMove:
        if (FManuel) {
            auto* Souris = static_cast<QMouseEvent*>(Evenement);
            // A release lost elsewhere must not leave the window stuck to the pointer.
            if (!(Souris->buttons() & Qt::LeftButton)) {
                FManuel = false;
                return false;
            }
            FFenetre.move(Souris->globalPosition().toPoint() - FDecalage);
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (FManuel && static_cast<QMouseEvent*>(Evenement)->button() == Qt::LeftButton) {
            FManuel = false;
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace quilby
