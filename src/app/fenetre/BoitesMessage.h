// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The modal boxes of the window, behind a small interface so that tests can
// answer them without a window system and without waiting.
#pragma once

#include "UGestionOCR.h"

#include <QString>

#include <exception>
#include <string_view>

class QWidget;

namespace quilby {

/// The three modal boxes the program shows. Every call returns once the user
/// has closed the box.
class IBoitesMessage {
public:
    virtual ~IBoitesMessage() = default;
    /// Plain box: caption `Titre`, no icon, one "OK" button.
    virtual void AfficherMessage(const QString& Texte, const QString& Titre) = 0;
    /// Confirmation: caption `Titre`, question icon, "&Oui" (the default) then
    /// "&Non". Returns true for Oui; Escape or closing the box gives false.
    virtual bool Confirmer(const QString& Texte, const QString& Titre) = 0;
    /// Error report: caption `Titre`, error icon, one "OK" button.
    virtual void AfficherErreur(const QString& Texte, const QString& Titre) = 0;
};

/// The real boxes (QMessageBox), application-modal, centred over the window
/// given to DefinirParent while it is visible (else over the active window).
class TBoitesMessageQt final : public IBoitesMessage {
public:
    /// `Parent` is not owned; it must outlive the boxes or be reset first.
    void DefinirParent(QWidget* Parent) noexcept { FParent = Parent; }
    void AfficherMessage(const QString& Texte, const QString& Titre) override;
    bool Confirmer(const QString& Texte, const QString& Titre) override;
    void AfficherErreur(const QString& Texte, const QString& Titre) override;

private:
    QWidget* Parent() const;
    QWidget* FParent = nullptr;
};

/// True when an error report adds a full stop to `Message`: its last byte
/// sorts after '.' (bytes compared unsigned). False for an empty message.
bool FautPointFinal(std::string_view Message) noexcept;

/// The text of the error report for a conversion error: the message template
/// decoded as UTF-8, the offending dictionary bytes as Latin-1, then "." by
/// FautPointFinal.
QString TexteRapportErreur(const EConvertError& Erreur);

/// The text of the error report for any exception: a conversion error's as
/// above, any other's what() as UTF-8, then "." by FautPointFinal.
QString TexteRapportErreur(const std::exception& Erreur);

} // namespace quilby
