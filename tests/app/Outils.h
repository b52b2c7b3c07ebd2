// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Shared by the window's Qt tests: boxes answered without a window system,
// pointer events sent straight to a widget, and tiny fixture files.
#pragma once

#include "BoitesMessage.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QString>
#include <QWidget>

#include <deque>
#include <vector>

namespace quilby::essais {

enum class TGenreBoite { Message, Confirmation, Erreur };

struct TBoiteVue {
    TGenreBoite Genre;
    QString Texte;
    QString Titre;
};

/// Records every box; a confirmation takes the next queued answer (Non when
/// none is queued). Returns at once: the box counts as closed on return.
/// With `Modales`, each box also opens a modal dialog while it is "open", which
/// blocks the other windows as a real box does.
class TBoitesFactices final : public IBoitesMessage {
public:
    std::vector<TBoiteVue> Vues;
    std::deque<bool> Reponses;
    bool Modales = false;

    void AfficherMessage(const QString& Texte, const QString& Titre) override {
        Ouvrir({TGenreBoite::Message, Texte, Titre});
    }
    bool Confirmer(const QString& Texte, const QString& Titre) override {
        Ouvrir({TGenreBoite::Confirmation, Texte, Titre});
        if (Reponses.empty()) {
            return false;
        }
        const bool Reponse = Reponses.front();
        Reponses.pop_front();
        return Reponse;
    }
    void AfficherErreur(const QString& Texte, const QString& Titre) override {
        Ouvrir({TGenreBoite::Erreur, Texte, Titre});
    }

private:
    void Ouvrir(TBoiteVue Vue) {
        Vues.push_back(std::move(Vue));
        if (Modales) {
            QDialog Boite;
            Boite.setModal(true);
            Boite.show();
        }
    }
};

/// Opens a box of kind `Genre` through `Boites`, with a text and title of no
/// importance, as the window would.
inline void OuvrirBoite(IBoitesMessage& Boites, TGenreBoite Genre) {
    switch (Genre) {
    case TGenreBoite::Message:
        Boites.AfficherMessage(QStringLiteral("texte"), QStringLiteral("Quilby"));
        break;
    case TGenreBoite::Confirmation:
        Boites.Confirmer(QStringLiteral("texte"), QStringLiteral("Confirmation"));
        break;
    case TGenreBoite::Erreur:
        Boites.AfficherErreur(QStringLiteral("texte"), QStringLiteral("Quilby"));
        break;
    }
}

inline void EnvoyerSouris(QWidget* Cible, QEvent::Type Type, QPoint Point, Qt::MouseButton Bouton,
                          Qt::MouseButtons Boutons, Qt::KeyboardModifiers Modificateurs = {}) {
    QMouseEvent Evenement(Type, QPointF(Point), Cible->mapToGlobal(QPointF(Point)), Bouton, Boutons,
                          Modificateurs);
    QCoreApplication::sendEvent(Cible, &Evenement);
}

/// Left press at the first point, moves through the others with `Boutons`
/// held and `Modificateurs`, then the left release at the last point.
inline void Tracer(QWidget* Pad, const std::vector<QPoint>& Points,
                   Qt::MouseButtons Boutons = Qt::LeftButton,
                   Qt::KeyboardModifiers Modificateurs = {}) {
    EnvoyerSouris(Pad, QEvent::MouseButtonPress, Points.front(), Qt::LeftButton, Boutons,
                  Modificateurs);
    for (std::size_t I = 1; I < Points.size(); ++I) {
        EnvoyerSouris(Pad, QEvent::MouseMove, Points[I], Qt::NoButton, Boutons, Modificateurs);
    }
    EnvoyerSouris(Pad, QEvent::MouseButtonRelease, Points.back(), Qt::LeftButton, Qt::NoButton,
                  Modificateurs);
}

// Strokes of one direction each, inside both pads (at least 107 by 99).
inline const std::vector<QPoint> TraitDroite{{10, 50}, {30, 50}, {60, 50}};              // "3"
inline const std::vector<QPoint> TraitBas{{50, 10}, {50, 30}, {50, 60}};                 // "5"
inline const std::vector<QPoint> TraitGauche{{90, 50}, {70, 50}, {40, 50}};              // "7"
inline const std::vector<QPoint> TraitHaut{{50, 90}, {50, 70}, {50, 40}};                // "1"
inline const std::vector<QPoint> TraitDroiteBas{{10, 10}, {40, 10}, {70, 10}, {70, 40}}; // "35"

inline void EcrireFichier(const QString& Chemin, const QByteArray& Octets) {
    QFile Fichier(Chemin);
    if (!Fichier.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        Fichier.write(Octets) != Octets.size()) {
        qFatal("écriture impossible : %s", qPrintable(Chemin));
    }
}

/// A background picture of the layout's size: magenta key at (0, 0), a
/// one-pixel cut-away column on the left, the rest in the window colour.
inline QImage ImageFondEssai() {
    QImage Image(321, 497, QImage::Format_RGB32);
    Image.fill(QColor(0, 110, 110));
    for (int Y = 0; Y < Image.height(); ++Y) {
        Image.setPixel(0, Y, qRgb(255, 0, 255));
    }
    return Image;
}

} // namespace quilby::essais
