// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LecteurPointeurX11.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>

// After every Qt header: xcb's names would clash with Qt's.
#include <xcb/xcb.h>

namespace quilby {

namespace {

// Whether the X server is Xwayland: it has an extension named after itself
// (since Xwayland 21). Its screens were named after it too, until Xwayland
// 23 named them after the compositor's outputs.
bool Xwayland(xcb_connection_t* Connexion, const QString& NomEcran) {
    static constexpr char Nom[] = "XWAYLAND";
    if (NomEcran.startsWith(QLatin1String(Nom))) {
        return true;
    }
    xcb_query_extension_reply_t* Trouvee = xcb_query_extension_reply(
        Connexion, xcb_query_extension(Connexion, sizeof Nom - 1, Nom), nullptr);
    const bool Present = Trouvee != nullptr && Trouvee->present != 0;
    std::free(Trouvee);
    return Present;
}

} // namespace

std::vector<TPositionDatee> TLecteurPointeurX11::Positions(std::uint64_t Depuis, const QWidget& Pad,
                                                           QPointF Decalage) const {
    auto* X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* Connexion = X11 != nullptr ? X11->connection() : nullptr;
    if (Connexion == nullptr) {
        return {};
    }
    // Xwayland keeps a record too, but leaves out the positions around each
    // press and release: where a stroke started and ended, and where the
    // pointer went next, it has wrong.
    if (!FXwayland) {
        FXwayland = Xwayland(Connexion, Pad.screen()->name());
    }
    if (*FXwayland) {
        return {};
    }
    const xcb_window_t Racine = xcb_setup_roots_iterator(xcb_get_setup(Connexion)).data->root;
    constexpr std::uint64_t Recul = 60000;
    const auto Debut = static_cast<xcb_timestamp_t>(Depuis > Recul ? Depuis - Recul : 1);
    xcb_get_motion_events_reply_t* Reponse = xcb_get_motion_events_reply(
        Connexion, xcb_get_motion_events(Connexion, Racine, Debut, XCB_CURRENT_TIME), nullptr);
    if (Reponse == nullptr) {
        return {};
    }
    // Qt scales the screen about its top left corner.
    const QPointF Origine = Pad.screen()->geometry().topLeft();
    const qreal Rapport = Pad.devicePixelRatioF();
    const xcb_timecoord_t* Releves = xcb_get_motion_events_events(Reponse);
    std::vector<TPositionDatee> Positions;
    Positions.reserve(Reponse->events_len);
    for (std::uint32_t i = 0; i < Reponse->events_len; ++i) {
        if (Releves[i].x == 0 && Releves[i].y == 0) {
            continue; // what the server files for a button is no position
        }
        const QPointF Ecran = Origine + (QPointF(Releves[i].x, Releves[i].y) - Origine) / Rapport;
        const QPoint Point = (Ecran - Decalage).toPoint();
        Positions.push_back({Releves[i].time, {Point.x(), Point.y()}});
    }
    std::free(Reponse);
    return Positions;
}

} // namespace quilby
