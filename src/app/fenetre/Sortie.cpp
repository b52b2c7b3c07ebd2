// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Sortie.h"

#include "Annulation.h"
#include "InjecteurTouches.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace quilby {

void TSortie::Executer(const TActionReconnue& Action, const TTraitFini& Trait) {
    if (Action.Genre != arTexte && Action.Genre != arTouche) {
        return;
    }
    FEcriture->Ecrire(Action);
    FHistorique.push_back({Action, Trait});
    if (FHistorique.size() > HistoriqueMax) {
        FHistorique.pop_front();
    }
}

bool TSortie::Reprendre() {
    if (FHistorique.empty() || !FEcriture->Retirer(FHistorique.back().Action)) {
        return false;
    }
    FHistorique.pop_back();
    return true;
}

// Inserted at the end through a cursor rather than by rewriting the whole
// text, so the user's own editing history is kept; each gesture is one undo step.
void TEcritureTexte::Ecrire(const TActionReconnue& Action) {
    FRevisionApres = -1;
    if (Action.Genre == arTouche) {
        InjecterTouche(&FTexte, Action.Touche);
        return;
    }
    if (Action.Texte.empty()) {
        return;
    }
    QTextCursor Curseur(FTexte.document());
    Curseur.movePosition(QTextCursor::End);
    {
        const TEtapeAnnulation Etape(Curseur);
        Curseur.insertText(
            QString::fromLatin1(Action.Texte.data(), static_cast<qsizetype>(Action.Texte.size())));
    }
    FRevisionApres = FTexte.document()->revision();
}

// Our append is the document's last undo step exactly while its revision is
// the one it left.
bool TEcritureTexte::Retirer(const TActionReconnue& Action) {
    QTextDocument* Document = FTexte.document();
    if (Action.Genre != arTexte || FRevisionApres < 0 || Document->revision() != FRevisionApres ||
        !Document->isUndoAvailable()) {
        return false;
    }
    Document->undo();
    FRevisionApres = -1;
    QTextCursor Curseur = FTexte.textCursor();
    Curseur.movePosition(QTextCursor::End);
    FTexte.setTextCursor(Curseur);
    return true;
}

} // namespace quilby
