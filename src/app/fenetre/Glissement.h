// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Dragging the window by its top band, as a caption bar would.
#pragma once

#include "Disposition.h"

#include <QObject>
#include <QPoint>

class QWidget;

namespace quilby {

/// True when the client point (X, Y) lies in the band of a form `LargeurClient`
/// pixels wide: 0 <= X < LargeurClient and 0 <= Y < HauteurBandeTitre.
constexpr bool TesterZoneTitre(int X, int Y, int LargeurClient) noexcept {
    return X >= 0 && X < LargeurClient && Y >= 0 && Y < HauteurBandeTitre;
}

/// Watches left presses on the form itself (including those its children let
/// through) and, in the band, hands the move to the window manager; where it
/// refuses (no window manager), moves the window by hand until the release.
/// The form owns it.
class TGlissementFenetre final : public QObject {
public:
    explicit TGlissementFenetre(QWidget& Fenetre);

protected:
    bool eventFilter(QObject* Objet, QEvent* Evenement) override;

private:
    QWidget& FFenetre;
    bool FManuel = false;
    QPoint FDecalage; // where the pointer took the window, in window coordinates
};

} // namespace quilby
