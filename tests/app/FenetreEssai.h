// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window tests' one fixture: the main window started as quilby starts it,
// with boxes that answer without a window system.
#pragma once

#include "Outils.h"
#include "PadDessin.h"
#include "SessionFenetre.h"
#include "UMain.h"

#include <QPlainTextEdit>
#include <QTest>

#include <utility>

namespace quilby::essais {

/// Built in the folder the test made current (Quilby.dico, Fond.bmp, ...):
/// start-up's reads begin at once, as in the program.
class TFenetreEssai {
public:
    explicit TFenetreEssai(TOptionsSession Options = {}) : FSession(Boites, std::move(Options)) {}

    /// Start-up's answer (TSessionFenetre::Demarrer). When it started and
    /// `Montrer`, the window is shown and waited for until exposed.
    bool Demarrer(bool Montrer = true) {
        if (!FSession.Demarrer()) {
            return false;
        }
        if (Montrer) {
            Fenetre().show();
            return QTest::qWaitForWindowExposed(&Fenetre());
        }
        return true;
    }

    TFrmMain& Fenetre() noexcept { return FSession.Fenetre(); }
    TSessionFenetre& Session() noexcept { return FSession; }
    TPadDessin* Pad(const char* Nom) { return Fenetre().findChild<TPadDessin*>(Nom); }
    QPlainTextEdit* Texte() { return Fenetre().ZoneTexte(); }

    TBoitesFactices Boites; // before the session, which holds it

private:
    TSessionFenetre FSession;
};

} // namespace quilby::essais
