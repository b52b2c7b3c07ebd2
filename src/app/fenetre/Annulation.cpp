// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Annulation.h"

#include <QAbstractUndoItem>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <utility>

namespace quilby {

namespace {

// Closes a gesture's step: Qt would merge typing that follows into a step that
// ends with an insertion, never into one that ends with an item of its own.
class TFinEtape final : public QAbstractUndoItem {
public:
    void undo() override {}
    void redo() override {}
};

} // namespace

TEtapeAnnulation::TEtapeAnnulation(QTextCursor Curseur) : FCurseur(std::move(Curseur)) {
    if (!FCurseur.isNull()) {
        FEtapesAvant = FCurseur.document()->availableUndoSteps();
        FCurseur.beginEditBlock();
    }
}

TEtapeAnnulation::~TEtapeAnnulation() {
    if (FCurseur.isNull()) {
        return;
    }
    QTextDocument* Document = FCurseur.document();
    if (Document->availableUndoSteps() != FEtapesAvant) {
        Document->appendUndoItem(new TFinEtape);
    }
    FCurseur.endEditBlock();
}

namespace {

class TFiltreRetablissement final : public QObject {
public:
    explicit TFiltreRetablissement(QPlainTextEdit* Texte) : QObject(Texte), FTexte(Texte) {}

protected:
    bool eventFilter(QObject*, QEvent* Evenement) override {
        const auto Type = Evenement->type();
        if (Type != QEvent::ShortcutOverride && Type != QEvent::KeyPress) {
            return false;
        }
        const auto* Touche = static_cast<QKeyEvent*>(Evenement);
        const auto Mods = Touche->modifiers() & ~Qt::KeypadModifier;
        const bool Retablir =
            (Touche->key() == Qt::Key_Y && Mods == Qt::ControlModifier) ||
            (Touche->key() == Qt::Key_Z && Mods == (Qt::ControlModifier | Qt::ShiftModifier));
        if (!Retablir || FTexte->isReadOnly()) {
            return false;
        }
        Evenement->accept(); // ours, not a window shortcut's
        if (Type == QEvent::KeyPress) {
            FTexte->redo();
        }
        return true;
    }

private:
    QPlainTextEdit* FTexte;
};

} // namespace

void ActiverRetablissement(QPlainTextEdit* Texte) {
    Texte->installEventFilter(new TFiltreRetablissement(Texte));
}

} // namespace quilby
