// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Sending on Wayland: the desktop portal's remote desktop interface
// (org.freedesktop.portal.RemoteDesktop) over the session bus. The portal
// asks the user once, when the session starts, whether Quilby may use the
// keyboard; GNOME and KDE Plasma offer it.
#pragma once

#include "Envoi.h"

#include <QDBusConnection>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>

class QDBusMessage;
class QDBusPendingCall;

namespace quilby {

/// The portal's well-known name and object.
inline constexpr char ServicePortail[] = "org.freedesktop.portal.Desktop";
inline constexpr char CheminPortail[] = "/org/freedesktop/portal/desktop";

/// Where the portal's restore token is kept: $XDG_STATE_HOME/quilby/
/// jeton-portail, ~/.local/state/quilby/jeton-portail without it.
QString CheminJetonPortail();
/// The token kept there; empty without one.
QString LireJetonPortail();
/// Keeps `Jeton` there, in a file only its owner may read (mode 600), in a
/// folder only its owner may enter; false when it could not be written.
bool EcrireJetonPortail(const QString& Jeton);

/// The handle of `Fenetre` that the portal takes as the parent of its dialog:
/// "x11:" and the window's id in hexadecimal on X11, empty elsewhere (a
/// Wayland window would need an exported xdg-foreign handle).
QString IdentifiantFenetre(const QWidget* Fenetre);

/// How long a key call may wait for the portal's reply before sending counts
/// as impossible. A desktop answers within milliseconds; a busy one may take
/// a second or two.
inline constexpr std::chrono::milliseconds DelaiReponsePortail{5000};

/// A remote desktop session with the keyboard only, through which each symbol
/// is sent as NotifyKeyboardKeysym, pressed then released. Demarrer asks the
/// portal: CreateSession, SelectDevices (keyboard), Start; each request's
/// answer comes as the Response signal of its request object. Symbols sent
/// before the session has started wait and go once it has.
///
/// Start names the window as the parent of the portal's dialog. A portal of
/// version 2 or later is asked to remember the grant until the user revokes
/// it; the restore token it gives is kept (CheminJetonPortail) and offered at
/// the next start, so that the dialog is not shown again.
///
/// One call at a time: each waits for the portal's reply before the next one
/// goes, since the portal handles the calls it holds on threads of its own and
/// may pass them on in any order. A press is always followed by its release,
/// even when the press failed or went unanswered: a key is never left down.
class TEnvoiPortail final : public TEnvoi {
    Q_OBJECT
public:
    explicit TEnvoiPortail(QDBusConnection Bus = QDBusConnection::sessionBus(),
                           QObject* Parent = nullptr,
                           std::chrono::milliseconds DelaiReponse = DelaiReponsePortail);
    /// Closes the session.
    ~TEnvoiPortail() override;

    /// Starts the session; ends in pret(), or in interrompu() with the reason
    /// (no portal, no remote desktop or keyboard, refused by the user, closed
    /// by the desktop). Never emits before returning.
    void Demarrer();
    bool Pret() const noexcept { return FEtape == TEtape::Pret; }
    void Envoyer(const TActionReconnue& Action) override;
    void DefinirFenetre(QWidget* Fenetre) override { FFenetre = Fenetre; }
    /// Tells which symbols the keyboard layout types: the desktop types a
    /// symbol only on a key of its layout and drops any other without a word,
    /// so those are not sent, and absentDuClavier() says so. Without it every
    /// symbol is sent.
    void DefinirDisposition(std::function<bool(std::uint32_t)> Tapable) {
        FTapable = std::move(Tapable);
    }

signals:
    void pret();

private:
    enum class TEtape { Arret, Types, Creation, Choix, Lancement, Pret, Fin };

    void LireTypes();
    void LireVersion();
    QDBusPendingCall LirePropriete(const QString& Nom) const;
    void Choisir();
    void Demander(const QString& Methode, const QVariantList& Arguments, QVariantMap Options);
    void RepondreDemande(uint Code, const QVariantMap& Resultats);
    void Suivre(const QString& Chemin);
    void NePlusSuivre();
    void EnvoyerSuivant();
    void Notifier(std::uint32_t Symbole, bool Enfonce);
    QDBusMessage MessageTouche(std::uint32_t Symbole, bool Enfonce) const;
    void Echouer(const QString& Raison);
    void EchecAppel(const QDBusPendingCall& Appel);
    QDBusMessage Appel(const QString& Interface, const QString& Methode) const;

    QDBusConnection FBus;
    TEtape FEtape = TEtape::Arret;
    QString FDemande; // the request object whose Response is awaited
    QString FSession;
    int FJetons = 0;
    uint FVersion = 1;         // of the portal's interface
    bool FJetonOffert = false; // the devices were asked for with a kept grant
    QPointer<QWidget> FFenetre;
    std::chrono::milliseconds FDelaiReponse;
    std::function<bool(std::uint32_t)> FTapable;
    std::deque<std::uint32_t> FFile; // symbols still to type, in order
    bool FAppelEnCours = false;      // a key call awaits its reply

private slots:
    void Reponse(uint Code, const QVariantMap& Resultats);
    void Fermee(const QVariantMap& Details);
};

} // namespace quilby
