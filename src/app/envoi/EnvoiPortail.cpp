// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "EnvoiPortail.h"

#include "Messages.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace quilby {

namespace {

const QString InterfaceBureau = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString InterfaceDemande = QStringLiteral("org.freedesktop.portal.Request");
const QString InterfaceSession = QStringLiteral("org.freedesktop.portal.Session");

constexpr uint Clavier = 1;                     // device type bit of the keyboard
constexpr uint PersistanceJusquARevocation = 2; // persist_mode: until the user revokes it

// A missing entry arrives as an invalid variant and gives an empty string, which the session step
// takes as a failure.
QString CheminDe(const QVariant& Valeur) {
    if (Valeur.metaType() == QMetaType::fromType<QDBusObjectPath>()) {
        return Valeur.value<QDBusObjectPath>().path();
    }
    return Valeur.toString(); // portals before 1.0 answered a string
}

} // namespace

QString CheminJetonPortail() {
    QString Dossier = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(Dossier)) { // unset, or not to be used as the base says
        Dossier = QDir::homePath() + QStringLiteral("/.local/state");
    }
    return Dossier + QStringLiteral("/quilby/jeton-portail");
}

// A missing or unreadable file gives an empty string, which Choisir takes as no grant to offer.
// The read is capped at 4096 bytes, and surrounding white space is dropped.
QString LireJetonPortail() {
    QFile Fichier(CheminJetonPortail());
    if (!Fichier.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(Fichier.read(4096)).trimmed();
}

bool EcrireJetonPortail(const QString& Jeton) {
    const QFileInfo Chemin(CheminJetonPortail());
    if (!QDir().mkpath(Chemin.path())) {
        return false;
    }
    QFile::setPermissions(Chemin.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The bytes go to a temporary file that replaces the old one only on commit, so a failed write
    // leaves the earlier token as it was.
    QSaveFile Fichier(Chemin.filePath());
    // Before any byte is written: the token lets whoever reads it type into the desktop.
    if (!Fichier.open(QIODevice::WriteOnly) ||
        !Fichier.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        return false;
    }
    Fichier.write(Jeton.toUtf8());
    // A write error from the line above also makes commit return false, so the result of write
    // needs no test of its own.
    return Fichier.commit();
}

// Gives the portal a parent for its dialog, as "x11:" and the window id in hexadecimal: id
// 0x3a00007 gives "x11:3a00007". Outside X11, or before the native window exists, the result is
// empty and the dialog has no parent. The handle is tested first because winId would otherwise
// create the native window.
QString IdentifiantFenetre(const QWidget* Fenetre) {
    if (Fenetre == nullptr || Fenetre->windowHandle() == nullptr ||
        QGuiApplication::platformName() != QLatin1String("xcb")) {
        return {};
    }
    return QStringLiteral("x11:%1").arg(Fenetre->winId(), 0, 16);
}

TEnvoiPortail::TEnvoiPortail(QDBusConnection Bus, QObject* Parent,
                             std::chrono::milliseconds DelaiReponse)
    : TEnvoi(Parent), FBus(std::move(Bus)), FDelaiReponse(DelaiReponse) {}

// Stops listening before closing the session, then sends Close without waiting for a reply.
// Auto-start is off so that a portal that has gone away is not launched just to be told to close.
TEnvoiPortail::~TEnvoiPortail() {
    NePlusSuivre();
    if (!FSession.isEmpty() && FBus.isConnected()) {
        QDBusMessage Fermeture = QDBusMessage::createMethodCall(
            QLatin1String(ServicePortail), FSession, InterfaceSession, QStringLiteral("Close"));
        Fermeture.setAutoStartService(false);
        FBus.send(Fermeture);
    }
}

QDBusMessage TEnvoiPortail::Appel(const QString& Interface, const QString& Methode) const {
    return QDBusMessage::createMethodCall(QLatin1String(ServicePortail),
                                          QLatin1String(CheminPortail), Interface, Methode);
}

// Starts the chain, in which each reply triggers the next step: device types, interface version,
// CreateSession, SelectDevices, Start, then ready. The first step is queued, so a failure is
// signalled after the caller has returned and not from inside this call. The step changes at once,
// which makes a second call do nothing.
void TEnvoiPortail::Demarrer() {
    if (FEtape != TEtape::Arret) {
        return;
    }
    FEtape = TEtape::Types;
    QMetaObject::invokeMethod(this, &TEnvoiPortail::LireTypes, Qt::QueuedConnection);
}

// Asynchronous, so the interface does not freeze while the portal starts. The property comes back
// wrapped in a D-Bus variant, which the callers unwrap.
QDBusPendingCall TEnvoiPortail::LirePropriete(const QString& Nom) const {
    QDBusMessage Lecture = QDBusMessage::createMethodCall(
        QLatin1String(ServicePortail), QLatin1String(CheminPortail),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    Lecture.setArguments({InterfaceBureau, Nom});
    return FBus.asyncCall(Lecture);
}

void TEnvoiPortail::LireTypes() {
    if (!FBus.isConnected()) {
        Echouer(QString::fromUtf8(RaisonSansBusSession));
        return;
    }
    auto* Veilleur =
        new QDBusPendingCallWatcher(LirePropriete(QStringLiteral("AvailableDeviceTypes")), this);
    connect(Veilleur, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* W) {
        W->deleteLater();
        const QDBusPendingReply<QDBusVariant> Types = *W;
        // A reply that comes after sending has ended must not restart the chain.
        if (FEtape != TEtape::Types) {
            return;
        }
        if (Types.isError()) {
            EchecAppel(Types);
            return;
        }
        // The property is a bit set: 3 contains the keyboard bit and passes, 2 does not and ends
        // the start-up.
        if ((Types.value().variant().toUInt() & Clavier) == 0) {
            Echouer(QString::fromUtf8(RaisonSansClavier));
            return;
        }
        LireVersion();
    });
}

// Version 2 of the interface remembers a grant (persist_mode, restore_token);
// Debian 12's portal (1.16) has version 1.
void TEnvoiPortail::LireVersion() {
    auto* Veilleur = new QDBusPendingCallWatcher(LirePropriete(QStringLiteral("version")), this);
    connect(Veilleur, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* W) {
        W->deleteLater();
        const QDBusPendingReply<QDBusVariant> Version = *W;
        if (FEtape != TEtape::Types) {
            return;
        }
        // When the version cannot be read, 1 is assumed: the session is still requested, but
        // Choisir then neither asks for persistence nor offers a token.
        FVersion = Version.isError() ? 1 : Version.value().variant().toUInt();
        FEtape = TEtape::Creation;
        Demander(QStringLiteral("CreateSession"), {},
                 {{QStringLiteral("session_handle_token"), QStringLiteral("quilby")}});
    });
}

// Each request is answered by the Response signal of its own object, whose
// path the token fixes in advance: it is followed before the call goes out,
// so that no answer can come first.
void TEnvoiPortail::Demander(const QString& Methode, const QVariantList& Arguments,
                             QVariantMap Options) {
    // The counter gives each request its own token and so its own object path, which keeps a late
    // answer to an earlier request from being taken for this one.
    const QString Jeton = QStringLiteral("quilby%1").arg(++FJetons);
    Options.insert(QStringLiteral("handle_token"), Jeton);
    // The path uses the connection's unique name without its colon and with dots turned to
    // underscores: ":1.42" becomes "1_42", and a first request ends in "/request/1_42/quilby1".
    const QString Emetteur = FBus.baseService().mid(1).replace(u'.', u'_');
    const QString Attendu =
        QStringLiteral("%1/request/%2/%3").arg(QLatin1String(CheminPortail), Emetteur, Jeton);
    Suivre(Attendu);
    QDBusMessage Message = Appel(InterfaceBureau, Methode);
    Message.setArguments(QVariantList(Arguments) << Options);
    auto* Veilleur = new QDBusPendingCallWatcher(FBus.asyncCall(Message), this);
    connect(Veilleur, &QDBusPendingCallWatcher::finished, this,
            [this, Attendu](QDBusPendingCallWatcher* W) {
                W->deleteLater();
                const QDBusPendingReply<QDBusObjectPath> Demande = *W;
                if (FDemande != Attendu) {
                    return; // answered already, or given up
                }
                if (Demande.isError()) {
                    if (FEtape == TEtape::Choix && FJetonOffert) {
                        // A kept grant the portal refuses outright (GNOME's portal wants
                        // a token of its own form): it is forgotten, the user asked again.
                        QFile::remove(CheminJetonPortail());
                        // Choisir goes through Demander again, so the retry has a new token and
                        // path, and the refused request is no longer followed. With no token left
                        // to offer, a second refusal goes to EchecAppel.
                        Choisir();
                    } else {
                        EchecAppel(Demande);
                    }
                } else if (Demande.value().path() != Attendu) {
                    Suivre(Demande.value().path()); // a portal that ignores tokens
                }
            });
}

// Only one request is followed at a time, so the previous subscription goes first. The slot is
// bound by its text signature, which must match the declaration of Reponse.
void TEnvoiPortail::Suivre(const QString& Chemin) {
    NePlusSuivre();
    FDemande = Chemin;
    FBus.connect(QLatin1String(ServicePortail), FDemande, InterfaceDemande,
                 QStringLiteral("Response"), this, SLOT(Reponse(uint, QVariantMap)));
}

// An empty FDemande means that no answer is awaited. Clearing it also lets the reply handler in
// Demander recognise a request that is already settled.
void TEnvoiPortail::NePlusSuivre() {
    if (FDemande.isEmpty()) {
        return;
    }
    FBus.disconnect(QLatin1String(ServicePortail), FDemande, InterfaceDemande,
                    QStringLiteral("Response"), this, SLOT(Reponse(uint, QVariantMap)));
    FDemande.clear();
}

// Unsubscribes before acting on the answer: RepondreDemande may start the next request, and
// unsubscribing afterwards would cut off that new one.
void TEnvoiPortail::Reponse(uint Code, const QVariantMap& Resultats) {
    NePlusSuivre();
    RepondreDemande(Code, Resultats);
}

// Moves the chain on by one step. Code 0 is success and 1 a refusal by the user; any other code
// means the request ended some other way. A failure at any step ends sending for good through
// Echouer.
void TEnvoiPortail::RepondreDemande(uint Code, const QVariantMap& Resultats) {
    if (Code == 1) {
        Echouer(QString::fromUtf8(RaisonAutorisationRefusee));
        return;
    }
    if (Code != 0) {
        Echouer(QString::fromUtf8(RaisonDemandeInterrompue));
        return;
    }
    switch (FEtape) {
    case TEtape::Creation:
        FSession = CheminDe(Resultats.value(QStringLiteral("session_handle")));
        if (FSession.isEmpty()) {
            Echouer(QString::fromUtf8(RaisonSansSession));
            return;
        }
        // Followed from here on, before any devices are chosen, so a session closed while the user
        // is still being asked is noticed too.
        FBus.connect(QLatin1String(ServicePortail), FSession, InterfaceSession,
                     QStringLiteral("Closed"), this, SLOT(Fermee(QVariantMap)));
        FEtape = TEtape::Choix;
        Choisir();
        break;
    case TEtape::Choix:
        FEtape = TEtape::Lancement;
        // Emitted before the call goes out, so that listeners know about the question before the
        // desktop can show it.
        emit autorisationDemandee(true);
        Demander(QStringLiteral("Start"),
                 {QVariant::fromValue(QDBusObjectPath(FSession)), IdentifiantFenetre(FFenetre)},
                 {});
        break;
    case TEtape::Lancement:
        emit autorisationDemandee(false);
        // A successful answer does not prove that the keyboard was granted, so the granted devices
        // are tested as a bit set of their own.
        if ((Resultats.value(QStringLiteral("devices")).toUInt() & Clavier) == 0) {
            Echouer(QString::fromUtf8(RaisonClavierRefuse));
            return;
        }
        if (const QString Jeton = Resultats.value(QStringLiteral("restore_token")).toString();
            !Jeton.isEmpty()) {
            // The new token replaces the kept one for the next start. A failed write does not stop
            // this session, so the result is ignored.
            EcrireJetonPortail(Jeton);
        }
        // The step must change before the queue is run, since EnvoyerSuivant sends only in this
        // state. Symbols queued by Envoyer during start-up go out now.
        FEtape = TEtape::Pret;
        emit pret();
        EnvoyerSuivant();
        break;
    default:
        break;
    }
}

// Asks for the keyboard, offering the grant kept from an earlier start if any.
void TEnvoiPortail::Choisir() {
    QVariantMap Options{{QStringLiteral("types"), Clavier}};
    // Reset for each request, so that a refusal is blamed on a kept token only when this very
    // request carried one.
    FJetonOffert = false;
    if (FVersion >= 2) {
        Options.insert(QStringLiteral("persist_mode"), PersistanceJusquARevocation);
        if (const QString Jeton = LireJetonPortail(); !Jeton.isEmpty()) {
            Options.insert(QStringLiteral("restore_token"), Jeton);
            FJetonOffert = true;
        }
    }
    Demander(QStringLiteral("SelectDevices"), {QVariant::fromValue(QDBusObjectPath(FSession))},
             Options);
}

void TEnvoiPortail::Fermee(const QVariantMap&) {
    FSession.clear(); // closed already: nothing to close at the end
    Echouer(QString::fromUtf8(RaisonSessionFermee));
}

// Symbols are queued whatever the step, so what is written while the user is still being asked is
// typed once permission comes. After the end they are dropped, as nothing would empty the queue.
void TEnvoiPortail::Envoyer(const TActionReconnue& Action) {
    if (FEtape == TEtape::Fin) {
        return;
    }
    for (const std::uint32_t Symbole : SymbolesAction(Action)) {
        FFile.push_back(Symbole);
    }
    EnvoyerSuivant();
}

// Sends at most one symbol per call: Notifier sets FAppelEnCours, which ends the loop, and the
// reply to the release calls back here. For "ab" the order is press a, release a, press b, release
// b, each waiting for the reply before it. The loop goes round again only past symbols that cannot
// be typed.
void TEnvoiPortail::EnvoyerSuivant() {
    while (FEtape == TEtape::Pret && !FAppelEnCours && !FFile.empty()) {
        const std::uint32_t Symbole = FFile.front();
        FFile.pop_front();
        // With no FTapable set, every symbol is taken as typeable.
        if (!FTapable || FTapable(Symbole)) {
            Notifier(Symbole, true);
        } else {
            emit absentDuClavier(TexteSymbole(Symbole));
        }
    }
}

QDBusMessage TEnvoiPortail::MessageTouche(std::uint32_t Symbole, bool Enfonce) const {
    QDBusMessage Message = Appel(InterfaceBureau, QStringLiteral("NotifyKeyboardKeysym"));
    // The D-Bus signature depends on these C++ types: a signed 32-bit symbol and an unsigned
    // state, 1 for pressed and 0 for released. Unicode symbols such as 0x010020ac fit in the
    // signed type.
    Message.setArguments({QVariant::fromValue(QDBusObjectPath(FSession)), QVariantMap(),
                          static_cast<int>(Symbole), Enfonce ? 1u : 0u});
    return Message;
}

void TEnvoiPortail::Notifier(std::uint32_t Symbole, bool Enfonce) {
    FAppelEnCours = true;
    // The time limit turns a silent portal into an error reply; without one, FAppelEnCours could
    // stay set and hold up the queue.
    const auto Delai = static_cast<int>(FDelaiReponse.count());
    auto* Veilleur =
        new QDBusPendingCallWatcher(FBus.asyncCall(MessageTouche(Symbole, Enfonce), Delai), this);
    connect(Veilleur, &QDBusPendingCallWatcher::finished, this,
            [this, Symbole, Enfonce](QDBusPendingCallWatcher* W) {
                W->deleteLater();
                // Cleared before anything else, because EnvoyerSuivant sends nothing while it is
                // set.
                FAppelEnCours = false;
                if (FEtape != TEtape::Pret) {
                    return;
                }
                if (W->isError()) {
                    if (Enfonce) {
                        // Unanswered is not undone: the press may still reach the
                        // desktop, and its release goes behind it whatever happens.
                        QDBusMessage Relache = MessageTouche(Symbole, false);
                        Relache.setAutoStartService(false); // not for a portal that went away
                        FBus.send(Relache);
                    }
                    EchecAppel(*W);
                    return;
                }
                if (Enfonce) {
                    // The release waits for the reply to its press, so the two cannot be swapped
                    // and no other symbol comes between them.
                    Notifier(Symbole, false);
                } else {
                    EnvoyerSuivant();
                }
            });
}

// Sorts D-Bus errors into reasons the user can read, and ends sending in every case. An unknown
// method, interface, object or property, or refused arguments, mean that a portal answered but
// offers no usable remote desktop; errors outside these groups show the message from D-Bus.
void TEnvoiPortail::EchecAppel(const QDBusPendingCall& Appel) {
    const QDBusError Erreur = Appel.error();
    switch (Erreur.type()) {
    case QDBusError::ServiceUnknown:
        Echouer(QString::fromUtf8(RaisonPortailAbsent));
        break;
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
    case QDBusError::Disconnected:
        Echouer(QString::fromUtf8(RaisonPortailMuet));
        break;
    case QDBusError::UnknownMethod:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownObject:
    case QDBusError::UnknownProperty:
    case QDBusError::InvalidArgs:
        Echouer(QString::fromUtf8(RaisonSansBureauDistant));
        break;
    default:
        Echouer(QString::fromUtf8(RaisonErreurPortail).arg(Erreur.message()));
        break;
    }
}

// Ends sending for good: no step leads out of Fin, and only the first reason is reported. The
// state is set before the signal, so a listener that calls Envoyer gets an immediate return. A
// session still open stays so until the destructor closes it.
void TEnvoiPortail::Echouer(const QString& Raison) {
    if (FEtape == TEtape::Fin) {
        return;
    }
    FEtape = TEtape::Fin;
    NePlusSuivre();
    FFile.clear();
    emit interrompu(Raison);
}

} // namespace quilby
