// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the recognised actions go: the window's text area, or another
// application through a sender with the text area as its echo. Each output
// remembers which stroke produced each action, and can take the last one back.
#pragma once

#include "PadDessin.h"
#include "UGestionOCR.h"

#include <cstddef>
#include <deque>

class QPlainTextEdit;

namespace quilby {

class TEnvoi;

/// One action carried out, with the stroke that produced it.
struct TActionFaite {
    TActionReconnue Action;
    TTraitFini Trait;
};

/// An output. Executer and Reprendre run on the window's thread.
class TSortie {
public:
    virtual ~TSortie() = default;

    /// Carries out an arTexte or arTouche action produced by `Trait` and
    /// remembers both; other kinds do nothing.
    void Executer(const TActionReconnue& Action, const TTraitFini& Trait);
    /// Takes the last action carried out back, when the output still can
    /// (see Retirer). Returns false, changing nothing, when it cannot.
    bool Reprendre();
    /// The last actions carried out, oldest first, at most HistoriqueMax.
    const std::deque<TActionFaite>& Historique() const noexcept { return FHistorique; }
    static constexpr std::size_t HistoriqueMax = 64;

protected:
    virtual void Ecrire(const TActionReconnue& Action) = 0;
    /// Undoes `Action`, the last one written. False when it cannot be undone.
    virtual bool Retirer(const TActionReconnue& Action) = 0;

private:
    std::deque<TActionFaite> FHistorique;
};

/// The window's own output: a character is appended at the end of the text
/// area as one undo step of its own; a key is posted to the text area and
/// acts once the stroke's handling has returned. Takes back a text it
/// appended while nothing has changed the text since.
class TSortieTexte final : public TSortie {
public:
    /// `Texte` is not owned and must outlive the output.
    explicit TSortieTexte(QPlainTextEdit& Texte) noexcept : FTexte(Texte) {}

protected:
    void Ecrire(const TActionReconnue& Action) override;
    bool Retirer(const TActionReconnue& Action) override;

private:
    QPlainTextEdit& FTexte;
    int FRevisionApres = -1; // the document's revision after our last append
};

/// quilby --envoyer's output: the action is shown by `Echo`, then typed into
/// the focused application by `Envoi`. Takes a text back by as many
/// backspaces, sent and echoed. Defined in the sending library.
class TSortieEnvoi final : public TSortie {
public:
    /// Neither is owned; both must outlive the output.
    TSortieEnvoi(TEnvoi& Envoi, TSortie& Echo) noexcept : FEnvoi(Envoi), FEcho(Echo) {}

protected:
    void Ecrire(const TActionReconnue& Action) override;
    bool Retirer(const TActionReconnue& Action) override;

private:
    TEnvoi& FEnvoi;
    TSortie& FEcho;
};

} // namespace quilby
