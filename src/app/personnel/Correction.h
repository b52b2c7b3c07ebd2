// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Correcting a misread (quilby --personnel): the user says what the last
// stroke meant; what it wrote is replaced, and the stroke becomes a sample.
#pragma once

#include "ChoixCorrection.h"
#include "Gestes.h"
#include "Messages.h"
#include "Sortie.h"

#include <QObject>
#include <QPointer>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class QMenu;
class QPoint;

namespace quilby {

class IBoitesMessage;
class TFrmMain;
class TListeDico;

/// The values of `Dico` once each, as the chooser lists them: letters a to z,
/// other letters, digits, other signs, then keys; not the quit gesture's, nor
/// any that recognition could not use.
std::vector<std::string> ValeursAffichees(const TListeDico& Dico);

/// The text area's context menu gains TexteCorriger, enabled while the last
/// stroke wrote text; it opens a TChoixCorrection for that stroke, with the
/// nearest other readings first, then every value of the dictionary in use.
/// The choice takes the stroke's text back through the window's output
/// (undone in the text area; backspaces in the sending mode) and carries out
/// the chosen value's action in its place; then echantillon() hands the
/// stroke on as a sample of the chosen value.
class TCorrection final : public QObject {
    Q_OBJECT
public:
    /// Both must outlive the correction.
    TCorrection(TFrmMain& Fenetre, IBoitesMessage& Boites, QObject* Parent = nullptr);

    /// The text area's own menu at `Position` (viewport coordinates) with
    /// the entry; the caller owns it.
    QMenu* MenuContextuel(QPoint Position);
    /// Opens the chooser for the last stroke; null when none can be corrected.
    TChoixCorrection* Ouvrir();
    /// The open chooser, if any.
    TChoixCorrection* Choix() const noexcept { return FChoix; }
    /// The last stroke meant `Valeur`.
    void Corriger(const std::string& Valeur);

    static constexpr std::size_t NombreProches = 5;

signals:
    /// The stroke the user corrected, as a sample of what was meant.
    void echantillon(const quilby::apprentissage::TGeste& Echantillon);

protected:
    bool eventFilter(QObject* Objet, QEvent* Evenement) override;

private:
    /// The last action, when it wrote text from a stroke.
    const TActionFaite* DerniereCorrigeable() const;

    TFrmMain& FFenetre;
    IBoitesMessage& FBoites;
    QPointer<TChoixCorrection> FChoix;
    std::optional<TActionFaite> FCible; // the stroke the chooser is about
};

} // namespace quilby
