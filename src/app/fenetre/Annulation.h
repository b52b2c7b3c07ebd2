// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Undo in the text area, one gesture at a time: Qt merges neighbouring
// insertions into one undo step, so a word drawn letter by letter would vanish
// at once under Ctrl+Z. What a gesture does is made a step of its own; what is
// typed on the keyboard keeps Qt's own grouping.
#pragma once

#include <QTextCursor>

class QPlainTextEdit;

namespace quilby {

/// While alive, every change made to the document of `Curseur` belongs to one
/// undo step, which Qt merges with neither the steps before nor those after.
/// `Curseur` should stand where the change happens: undoing the step puts the
/// caret back there. A step that changes nothing leaves no undo step. The
/// document must outlive the guard; a null cursor does nothing.
class TEtapeAnnulation final {
public:
    explicit TEtapeAnnulation(QTextCursor Curseur);
    ~TEtapeAnnulation();
    TEtapeAnnulation(const TEtapeAnnulation&) = delete;
    TEtapeAnnulation& operator=(const TEtapeAnnulation&) = delete;

private:
    QTextCursor FCurseur;
    int FEtapesAvant = 0;
};

/// Redo on both Ctrl+Shift+Z and Ctrl+Y in `Texte`, whichever of the two the
/// desktop's key bindings lack. The filter is a child of `Texte` and ends with it.
void ActiverRetablissement(QPlainTextEdit* Texte);

} // namespace quilby
