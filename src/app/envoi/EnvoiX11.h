// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Sending on X11: XTEST key events on the connection Qt already has.
#pragma once

#include "Envoi.h"

#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct _XDisplay;
struct _XkbDesc;
struct xcb_connection_t;

namespace quilby {

/// Whether the keyboard layout of Qt's X11 display types a key symbol: some
/// key holds it in the current group, alone, with Shift or with AltGr, the
/// levels a compositor reaches when it types a symbol on its own keys. In a
/// Wayland session that display is XWayland, whose layout is the
/// compositor's. Empty when Qt does not run on X11.
std::function<bool(std::uint32_t)> DispositionX11();

/// How long a spare keycode keeps the symbol it was bound to after its last
/// key. A receiver reads the new keyboard map only when it handles the change,
/// maybe after the key events are already queued behind it: a map restored
/// sooner could be the one it reads, and the key would type nothing.
inline constexpr std::chrono::milliseconds DelaiRestaurationClavier{1000};

/// Types each symbol as a key press and release with XTEST. A symbol of the
/// current map is typed on its key, with Shift pressed around it when its
/// level or Caps Lock asks for it; any other symbol on a spare keycode (one
/// without symbols) bound to it for the time being, and unbound once no spare
/// keycode has been used for DelaiRestaurationClavier, or when the sender ends.
/// The layout, its group and Caps Lock are read before every key, so the
/// same symbol arrives whatever they are; no modifier is left pressed.
class TEnvoiX11 final : public TEnvoi {
    Q_OBJECT
public:
    /// A sender on Qt's X11 display; null, with the reason for the user in
    /// `Raison`, when Qt does not run on X11 or the server lacks XTEST.
    static std::unique_ptr<TEnvoiX11> Ouvrir(QString& Raison);
    ~TEnvoiX11() override;

    void Envoyer(const TActionReconnue& Action) override;
    void RetenirFocus() override;
    void RendreFocus() override;

    /// Spare keycodes bound now.
    std::size_t NombreLiaisons() const noexcept { return FLiaisons.size(); }
    /// Unbinds every spare keycode now, whatever its age.
    void RestaurerLiaisons();

private:
    struct TLiaison {
        unsigned Code = 0;
        unsigned long Symbole = 0;
        qint64 DernierUsage = 0; // FHorloge's milliseconds
    };

    TEnvoiX11(_XDisplay* Affichage, xcb_connection_t* Connexion);
    bool Taper(std::uint32_t Symbole);
    TLiaison* Lier(_XkbDesc* Clavier, unsigned long Symbole);

    _XDisplay* FAffichage;
    xcb_connection_t* FConnexion;   // the same connection, for the focus
    unsigned long FFocusRetenu = 0; // the window that had the focus before a box
    std::vector<TLiaison> FLiaisons;
    QTimer FRestauration;
    QElapsedTimer FHorloge;
};

} // namespace quilby
