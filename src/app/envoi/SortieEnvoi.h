// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// quilby --envoyer's way of writing: into the focused application, through a
// sender, with the window's text area as its echo.
#pragma once

#include "Sortie.h"

namespace quilby {

class TEnvoi;

/// The action is shown by `Echo`, then typed into the focused application by
/// `Envoi`. Takes a text back by as many backspaces, sent and echoed.
class TEcritureEnvoi final : public TEcriture {
public:
    /// Neither is owned; both must outlive the writer.
    TEcritureEnvoi(TEnvoi& Envoi, TEcriture& Echo) noexcept : FEnvoi(Envoi), FEcho(Echo) {}
    void Ecrire(const TActionReconnue& Action) override;
    bool Retirer(const TActionReconnue& Action) override;
    bool VersAutreApplication() const noexcept override { return true; }

private:
    TEnvoi& FEnvoi;
    TEcriture& FEcho;
};

} // namespace quilby
