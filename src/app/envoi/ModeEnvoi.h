// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// quilby --envoyer: the window writes into the application that has the
// keyboard focus, through the sender the platform allows.
#pragma once

#include "Envoi.h"
#include "SortieEnvoi.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>

#include <memory>

namespace quilby {

class IBoitesMessage;
class TFrmMain;
class TPadDessin;

/// The sender the platform allows, or why there is none.
struct TChoixEnvoi {
    std::unique_ptr<TEnvoi> Envoi;
    QString Raison; ///< for the user, in French, when Envoi is null
};

/// True in a Wayland desktop session, whatever platform Qt runs on:
/// XDG_SESSION_TYPE says "wayland", or says neither that nor "x11" and
/// WAYLAND_DISPLAY is set.
bool SessionWayland();

/// For quilby --envoyer, before the application object exists: in a Wayland
/// session that has XWayland (DISPLAY set), Qt runs on X11. There the window
/// can refuse the keyboard focus, which no Wayland shell lets a window do,
/// while the keys still go through the desktop portal. The Wayland platform
/// stays the fallback; a platform the user chose other than Wayland is kept.
void ChoisirPlateformeEnvoi();

/// XTEST in an X11 session (null when the server lacks it), where it reaches
/// every application; the desktop portal in a Wayland session (whose answer
/// comes later), whether Qt runs on Wayland or through XWayland, whose XTEST
/// reaches X11 applications alone; nothing elsewhere.
TChoixEnvoi ChoisirEnvoi();

/// The sending mode: the window's output writes through the sender, with the
/// text area as its echo, and the window adapts to it (TFrmMain::
/// DefinirEcriture, AdapterALaSortie): it never takes the keyboard focus and
/// stays above the others, except while the desktop asks the user whether
/// Quilby may type (GarderAuDessus): its question then shows above the
/// window, which hides nothing of it. When nothing can send, at start-up or
/// later, one plain box says why and the window goes back to the default
/// mode, writing into its own text area; the text is kept. A box of the
/// program (the quit confirmation) takes the focus while it is open, then
/// gives it back to the application that had it.
class TModeEnvoi final : public QObject {
    Q_OBJECT
public:
    /// Create after the start-up sequence, before the window is first shown.
    /// Both must outlive the mode.
    TModeEnvoi(TFrmMain& Fenetre, IBoitesMessage& Boites, TChoixEnvoi Choix = ChoisirEnvoi());
    ~TModeEnvoi() override;

    /// The sender in use; null in the default mode.
    TEnvoi* Envoi() const noexcept { return FEnvoi.get(); }

protected:
    bool eventFilter(QObject* Objet, QEvent* Evenement) override;

private:
    void Interrompre(const QString& Raison);
    void SignalerAbsent(const QString& Caractere);

    TFrmMain& FFenetre;
    IBoitesMessage& FBoites;
    std::unique_ptr<TEnvoi> FEnvoi;
    std::unique_ptr<TEcritureEnvoi> FEcriture; // the window writes through it
    QPointer<TPadDessin> FDernierPad;          // the pad of the last stroke
    QPointer<QLabel> FAvis;                    // what the layout could not type
    QTimer FDelaiAvis;
};

/// The text of the box shown when nothing can send: what happens, `Raison`,
/// and where the text goes now.
QString TexteEnvoiImpossible(const QString& Raison);

/// The notice shown over the pad when `Caractere`, written in the text area,
/// could not be sent: the keyboard layout cannot type it.
QString MessageAbsentDuClavier(const QString& Caractere);
/// How long that notice stays, unless a stroke starts sooner.
inline constexpr std::chrono::milliseconds DureeAvisAbsent{4000};

} // namespace quilby
