// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "InjecteurTouches.h"

#include "Annulation.h"
#include "Touches.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace quilby {

namespace {

// Where a key typed into `Cible` acts; null when it is no text editor.
QTextCursor CurseurDe(QWidget* Cible) {
    if (auto* Texte = qobject_cast<QPlainTextEdit*>(Cible)) {
        return Texte->textCursor();
    }
    if (auto* Texte = qobject_cast<QTextEdit*>(Cible)) {
        return Texte->textCursor();
    }
    return {};
}

} // namespace

bool InjecterTouche(QWidget* Cible, std::uint8_t Code) {
    const auto Touche = ToucheVirtuelle(Code);
    if (!Touche || Cible == nullptr) {
        return false;
    }
    // Queued behind the current event; dropped if the target is gone by then.
    QMetaObject::invokeMethod(
        Cible,
        [Cible, Code, Touche = *Touche] {
            // Scan code 0 and the virtual-key code as the native key, like a
            // key-down sent through the system's input stream.
            QKeyEvent Appui(QEvent::KeyPress, Touche.ToucheQt, Touche.Modificateurs, 0, Code, 0,
                            Touche.Texte);
            const TEtapeAnnulation Etape(CurseurDe(Cible));
            QCoreApplication::sendEvent(Cible, &Appui);
        },
        Qt::QueuedConnection);
    return true;
}

} // namespace quilby
