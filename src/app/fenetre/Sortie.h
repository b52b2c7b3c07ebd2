// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the recognised actions go: the window's text area, or another
// application through a sender with the text area as its echo. The window
// keeps one output, which remembers which stroke produced each action and can
// take the last one back, whichever way of writing was current.
#pragma once

#include "PadDessin.h"
#include "UGestionOCR.h"

#include <cstddef>
#include <deque>

class QPlainTextEdit;

namespace quilby {

/// One action carried out, with the stroke that produced it.
struct TActionFaite {
    TActionReconnue Action;
    TTraitFini Trait;
};

/// A way of writing the actions: into the text area, or into another
/// application. Runs on the window's thread.
class TEcriture {
public:
    virtual ~TEcriture() = default;
    /// Writes an arTexte or arTouche action.
    virtual void Ecrire(const TActionReconnue& Action) = 0;
    /// Undoes `Action`, the last one written. False, changing nothing, when
    /// it cannot be undone.
    virtual bool Retirer(const TActionReconnue& Action) = 0;
    /// True when the actions go to another application: the window then
    /// never takes the keyboard focus, its boxes included.
    virtual bool VersAutreApplication() const noexcept { return false; }
};

/// Writing into the window's text area: a character is appended at the end as
/// one undo step of its own; a key is posted to the text area and acts once
/// the stroke's handling has returned. Takes back a text it appended while
/// nothing has changed the text since.
class TEcritureTexte final : public TEcriture {
public:
    /// `Texte` is not owned and must outlive the writer.
    explicit TEcritureTexte(QPlainTextEdit& Texte) noexcept : FTexte(Texte) {}
    void Ecrire(const TActionReconnue& Action) override;
    bool Retirer(const TActionReconnue& Action) override;

private:
    QPlainTextEdit& FTexte;
    int FRevisionApres = -1; // the document's revision after our last append
};

/// The window's output: the actions carried out, through the current writer.
class TSortie {
public:
    /// `Texte`, the writer used when no other is set, is not owned and must
    /// outlive the output.
    explicit TSortie(TEcriture& Texte) noexcept : FTexte(Texte), FEcriture(&Texte) {}

    /// Carries out an arTexte or arTouche action produced by `Trait` and
    /// remembers both; other kinds do nothing.
    void Executer(const TActionReconnue& Action, const TTraitFini& Trait);
    /// Takes the last action carried out back, when the writer still can
    /// (see Retirer). Returns false, changing nothing, when it cannot.
    bool Reprendre();
    /// The last actions carried out, oldest first, at most HistoriqueMax.
    const std::deque<TActionFaite>& Historique() const noexcept { return FHistorique; }
    static constexpr std::size_t HistoriqueMax = 64;

    /// Where actions are written from now on: `Ecriture` (not owned, must
    /// outlive its use), or the text area when null. The history is kept.
    void DefinirEcriture(TEcriture* Ecriture) noexcept {
        FEcriture = Ecriture != nullptr ? Ecriture : &FTexte;
    }
    /// True when the current writer writes into another application.
    bool VersAutreApplication() const noexcept { return FEcriture->VersAutreApplication(); }

private:
    TEcriture& FTexte;
    TEcriture* FEcriture;
    std::deque<TActionFaite> FHistorique;
};

} // namespace quilby
