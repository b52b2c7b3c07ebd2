// Sending on Wayland: the desktop portal's remote desktop interface
// (org.freedesktop.portal.RemoteDesktop) over the session bus. The portal
// asks the user once, when the session starts, whether Quilby may use the
// keyboard; GNOME and KDE Plasma offer it.
#pragma once

#include "Envoi.h"

#include <QDBusConnection>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <vector>

class QDBusMessage;
class QDBusPendingCall;

namespace quilby {

/// The portal's well-known name and object.
inline constexpr char ServicePortail[] = "org.freedesktop.portal.Desktop";
inline constexpr char CheminPortail[] = "/org/freedesktop/portal/desktop";

/// A remote desktop session with the keyboard only, through which each symbol
/// is sent as NotifyKeyboardKeysym, pressed then released. Demarrer asks the
/// portal: CreateSession, SelectDevices (keyboard), Start; each request's
/// answer comes as the Response signal of its request object. Symbols sent
/// before the session has started wait and go once it has.
class TEnvoiPortail final : public TEnvoi {
    Q_OBJECT
public:
    explicit TEnvoiPortail(QDBusConnection Bus = QDBusConnection::sessionBus(),
                           QObject* Parent = nullptr);
    /// Closes the session.
    ~TEnvoiPortail() override;

    /// Starts the session; ends in pret(), or in interrompu() with the reason
    /// (no portal, no remote desktop or keyboard, refused by the user, closed
    /// by the desktop). Never emits before returning.
    void Demarrer();
    bool Pret() const noexcept { return FEtape == TEtape::Pret; }
    void Envoyer(const TActionReconnue& Action) override;

signals:
    void pret();

private:
    enum class TEtape { Arret, Types, Creation, Choix, Lancement, Pret, Fin };

    void LireTypes();
    void Demander(const QString& Methode, const QVariantList& Arguments, QVariantMap Options);
    void RepondreDemande(uint Code, const QVariantMap& Resultats);
    void Suivre(const QString& Chemin);
    void NePlusSuivre();
    void EnvoyerSymbole(std::uint32_t Symbole);
    void Echouer(const QString& Raison);
    void EchecAppel(const QDBusPendingCall& Appel);
    QDBusMessage Appel(const QString& Interface, const QString& Methode) const;

    QDBusConnection FBus;
    TEtape FEtape = TEtape::Arret;
    QString FDemande; // the request object whose Response is awaited
    QString FSession;
    int FJetons = 0;
    std::vector<std::uint32_t> FEnAttente;

private slots:
    void Reponse(uint Code, const QVariantMap& Resultats);
    void Fermee(const QVariantMap& Details);
};

} // namespace quilby
