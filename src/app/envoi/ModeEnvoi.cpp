// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ModeEnvoi.h"

#include "BoitesMessage.h"
#include "EnvoiPortail.h"
#include "EnvoiX11.h"
#include "PadDessin.h"
#include "SortieEnvoi.h"
#include "UMain.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QTimer>

namespace quilby {

// Picks a way to type into the focused application and runs the window on it.
// ChoisirPlateformeEnvoi acts through the environment, so it must run before the application
// object exists; ChoisirEnvoi then looks at the platform Qt really got and builds the XTEST or
// portal sender. TModeEnvoi gives the window a writer on that sender and listens to its signals. A
// null FEnvoi means the default mode, which eventFilter, Interrompre and the destructor test for.
QString TexteEnvoiImpossible(const QString& Raison) {
    return QString::fromUtf8(MessageEnvoiImpossible).arg(Raison);
}

bool SessionWayland() {
    const QByteArray Type = qgetenv("XDG_SESSION_TYPE");
    if (Type == "wayland") {
        return true;
    }
    if (Type == "x11") {
        return false;
    }
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void ChoisirPlateformeEnvoi() {
    if (!SessionWayland() || qEnvironmentVariableIsEmpty("DISPLAY")) {
        return;
    }
    const QByteArray Choisie = qgetenv("QT_QPA_PLATFORM");
    // "wayland" and "wayland-egl" are replaced below, while "offscreen" is kept.
    if (!Choisie.isEmpty() && !Choisie.startsWith("wayland")) {
        return;
    }
    qputenv("QT_QPA_PLATFORM", "xcb;wayland");
}

TChoixEnvoi ChoisirEnvoi() {
    const QString Plateforme = QGuiApplication::platformName();
    const bool X11 = Plateforme == QLatin1String("xcb");
    TChoixEnvoi Choix;
    // Qt on xcb inside a Wayland session fails this test and goes to the portal below.
    if (X11 && !SessionWayland()) {
        Choix.Envoi = TEnvoiX11::Ouvrir(Choix.Raison);
    } else if (X11 || Plateforme.startsWith(QLatin1String("wayland"))) {
        auto Portail = std::make_unique<TEnvoiPortail>();
        Portail->DefinirDisposition(DispositionX11()); // unknown on Wayland
        Portail->Demarrer();
        Choix.Envoi = std::move(Portail);
    } else {
        Choix.Raison = QString::fromUtf8(RaisonPlateformeInconnue).arg(Plateforme);
    }
    return Choix;
}

TModeEnvoi::TModeEnvoi(TFrmMain& Fenetre, IBoitesMessage& Boites, TChoixEnvoi Choix)
    : FFenetre(Fenetre), FBoites(Boites), FEnvoi(std::move(Choix.Envoi)) {
    if (!FEnvoi) {
        FBoites.AfficherMessage(TexteEnvoiImpossible(Choix.Raison),
                                QGuiApplication::applicationDisplayName());
        // The window keeps its own writer and no event filter is installed.
        return;
    }
    // Queued: the box opens from the event loop, never inside a stroke's handling.
    connect(FEnvoi.get(), &TEnvoi::interrompu, this, &TModeEnvoi::Interrompre,
            Qt::QueuedConnection);
    connect(FEnvoi.get(), &TEnvoi::autorisationDemandee, this,
            [this](bool EnCours) { FFenetre.GarderAuDessus(!EnCours); });
    connect(FEnvoi.get(), &TEnvoi::absentDuClavier, this, &TModeEnvoi::SignalerAbsent);
    connect(&FFenetre, &TFrmMain::traitCommence, this, [this](TPadDessin* Pad) {
        FDernierPad = Pad;
        if (FAvis) {
            FAvis->hide();
        }
    });
    FEnvoi->DefinirFenetre(&FFenetre);
    FEcriture = std::make_unique<TEcritureEnvoi>(*FEnvoi, FFenetre.EcritureTexte());
    FFenetre.DefinirEcriture(FEcriture.get());
    FFenetre.AdapterALaSortie();
    // On the application object the filter sees the events of every widget, so a dialog needs no
    // announcement to be noticed.
    qApp->installEventFilter(this);
}

// Only watches: it returns false on every path, so dialogs still get their events.
bool TModeEnvoi::eventFilter(QObject* Objet, QEvent* Evenement) {
    const auto Type = Evenement->type();
    if ((Type != QEvent::Show && Type != QEvent::Hide) || !FEnvoi ||
        qobject_cast<QDialog*>(Objet) == nullptr) {
        return false;
    }
    if (Type == QEvent::Show) {
        FEnvoi->RetenirFocus();
    } else {
        // Once the box's own hiding is done with.
        QTimer::singleShot(0, this, [this] {
            // Interrompre may have dropped the sender between the hiding and this call.
            if (FEnvoi) {
                FEnvoi->RendreFocus();
            }
        });
    }
    return false;
}

TModeEnvoi::~TModeEnvoi() {
    if (FEnvoi) {
        // The window must let go of the writer before the members are destroyed.
        FFenetre.DefinirEcriture(nullptr);
    }
}

QString MessageAbsentDuClavier(const QString& Caractere) {
    return QString::fromUtf8(AvisAbsentDuClavier).arg(Caractere);
}

// Over the pad of the stroke, until the next stroke starts or a few seconds
// have passed; the pointer goes through it to the pad.
void TModeEnvoi::SignalerAbsent(const QString& Caractere) {
    QWidget* Pad = FDernierPad;
    if (Pad == nullptr) {
        return;
    }
    // The label is a child of its pad, so it is reused there and made anew for another pad.
    // Deleting the old one also ends its timer connection.
    if (FAvis == nullptr || FAvis->parentWidget() != Pad) {
        delete FAvis;
        FAvis = new QLabel(Pad);
        FAvis->setObjectName(QStringLiteral("AvisAbsent"));
        FAvis->setAttribute(Qt::WA_TransparentForMouseEvents);
        FAvis->setWordWrap(true);
        FAvis->setAlignment(Qt::AlignCenter);
        FAvis->setAutoFillBackground(true);
        FAvis->setStyleSheet(QStringLiteral("background: #fff3c4; color: #000; padding: 2px"));
        FAvis->setGeometry(Pad->rect());
        FDelaiAvis.setSingleShot(true);
        connect(&FDelaiAvis, &QTimer::timeout, FAvis.data(), &QWidget::hide);
    }
    FAvis->setText(MessageAbsentDuClavier(Caractere));
    FAvis->show();
    FAvis->raise();
    // Starting again restarts the delay, so a second notice after 3 s stays its own full 4 s.
    FDelaiAvis.start(DureeAvisAbsent);
}

void TModeEnvoi::Interrompre(const QString& Raison) {
    // A second interruption may already be queued; it stops here and shows no other box.
    if (!FEnvoi) {
        return;
    }
    // Strokes drawn from now on, while the box is open included, stay in the window.
    FFenetre.DefinirEcriture(nullptr);
    // The writer holds a reference to the sender, so it goes first. With both gone, the filter
    // ignores the box opened below.
    FEcriture.reset();
    FEnvoi.reset();
    delete FAvis;
    FBoites.AfficherMessage(TexteEnvoiImpossible(Raison),
                            QGuiApplication::applicationDisplayName());
    FFenetre.AdapterALaSortie();
}

} // namespace quilby
