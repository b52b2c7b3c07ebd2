// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Correction.h"

#include "BoitesMessage.h"
#include "ChoixCorrection.h"
#include "Disposition.h"
#include "UGestionDico.h"
#include "UMain.h"
#include "ValeursProches.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

namespace quilby {

namespace {

// A value a stroke can be corrected to: one recognition can use, that writes
// or presses a key (quitting is no writing to put in a stroke's place).
bool Corrigeable(std::string_view Valeur) {
    return apprentissage::ProblemeValeur(Valeur) == TCause::Aucune &&
           ActionDepuisValeur(Valeur, false).Genre != arQuitter;
}

// Where a value comes in the chooser's list.
int Rang(const std::string& Valeur) {
    if (Valeur.size() != 1) {
        return 4; // keys
    }
    const auto C = static_cast<unsigned char>(Valeur[0]);
    if (C >= 'a' && C <= 'z') {
        return 0;
    }
    if (C >= 0xC0) {
        return 1; // Latin-1 letters
    }
    if (C >= '0' && C <= '9') {
        return 2;
    }
    return 3;
}

// Beside the window where the screen leaves room (right, else left), its
// top at the window's; else over the text area, ending above the pads.
QPoint PlaceChoix(const QRect& Ecran, const QRect& Fenetre, const QSize& Taille, int HautPads) {
    constexpr int Marge = 8;
    if (Fenetre.right() + Marge + Taille.width() <= Ecran.right()) {
        return {Fenetre.right() + Marge, std::max(Ecran.top(), Fenetre.top())};
    }
    if (Fenetre.left() - Marge - Taille.width() >= Ecran.left()) {
        return {Fenetre.left() - Marge - Taille.width(), std::max(Ecran.top(), Fenetre.top())};
    }
    const int X = std::clamp(Fenetre.center().x() - Taille.width() / 2, Ecran.left(),
                             std::max(Ecran.left(), Ecran.right() - Taille.width()));
    // Not framed yet: room for a title bar.
    constexpr int Cadre = 24;
    return {X, std::max(Ecran.top(), HautPads - Marge - Cadre - Taille.height())};
}

bool MemeTrait(const TTraitFini& A, const TTraitFini& B) {
    return A.Role == B.Role && A.Chaine == B.Chaine && A.Points == B.Points;
}

} // namespace

std::vector<std::string> ValeursAffichees(const TListeDico& Dico) {
    std::set<std::string> Distinctes;
    for (std::size_t I = 0; I < Dico.Nombre(); ++I) {
        // A value recognition could not use cannot be meant either.
        if (Corrigeable(Dico.Valeur(I))) {
            Distinctes.emplace(Dico.Valeur(I));
        }
    }
    std::vector<std::string> Valeurs(Distinctes.begin(), Distinctes.end());
    std::stable_sort(Valeurs.begin(), Valeurs.end(), [](const auto& A, const auto& B) {
        const auto Octets = [](const std::string& V) {
            return std::vector<unsigned char>(V.begin(), V.end());
        };
        return std::make_tuple(Rang(A), A.size(), Octets(A)) <
               std::make_tuple(Rang(B), B.size(), Octets(B));
    });
    return Valeurs;
}

TCorrection::TCorrection(TFrmMain& Fenetre, IBoitesMessage& Boites, QObject* Parent)
    : QObject(Parent), FFenetre(Fenetre), FBoites(Boites) {
    FFenetre.ZoneTexte()->viewport()->installEventFilter(this);
}

const TActionFaite* TCorrection::DerniereCorrigeable() const {
    const auto& Historique = FFenetre.Sortie().Historique();
    if (Historique.empty() || Historique.back().Action.Genre != arTexte ||
        Historique.back().Trait.Points.empty()) {
        return nullptr;
    }
    return &Historique.back();
}

QMenu* TCorrection::MenuContextuel(QPoint Position) {
    QMenu* Menu = FFenetre.ZoneTexte()->createStandardContextMenu(Position);
    Menu->addSeparator();
    QAction* Corriger = Menu->addAction(QString::fromUtf8(TexteCorriger));
    Corriger->setObjectName(QStringLiteral("Corriger"));
    Corriger->setEnabled(DerniereCorrigeable() != nullptr);
    // Queued: the chooser opens once the menu is gone.
    connect(
        Corriger, &QAction::triggered, this, [this] { Ouvrir(); }, Qt::QueuedConnection);
    return Menu;
}

bool TCorrection::eventFilter(QObject*, QEvent* Evenement) {
    if (Evenement->type() != QEvent::ContextMenu) {
        return false;
    }
    // Opened as the text area opens its own: no nested event loop.
    auto* Contexte = static_cast<QContextMenuEvent*>(Evenement);
    QMenu* Menu = MenuContextuel(Contexte->pos());
    Menu->setAttribute(Qt::WA_DeleteOnClose);
    Menu->popup(Contexte->globalPos());
    return true;
}

TChoixCorrection* TCorrection::Ouvrir() {
    const TActionFaite* Derniere = DerniereCorrigeable();
    const TListeDico* Dico = FFenetre.ListeDico();
    if (Derniere == nullptr || Dico == nullptr) {
        return nullptr;
    }
    if (FChoix) {
        FChoix->close();
    }
    FCible = *Derniere;
    const bool Majuscules = FCible->Trait.Role == TRolePad::Majuscules;
    std::vector<std::string> Proches;
    // Two more: the one read and the quit gesture's are left out.
    for (TValeurProche& Proche : ValeursProches(FCible->Trait.Chaine, *Dico, NombreProches + 2)) {
        if (Corrigeable(Proche.Valeur) &&
            ActionDepuisValeur(Proche.Valeur, Majuscules) != FCible->Action &&
            Proches.size() < NombreProches) {
            Proches.push_back(std::move(Proche.Valeur));
        }
    }
    const std::string& Lu = FCible->Action.Texte;
    const bool SansFocus = FFenetre.Sortie().VersAutreApplication();
    FChoix = new TChoixCorrection(Lu, Proches, ValeursAffichees(*Dico), Majuscules, SansFocus,
                                  &FFenetre);
    connect(FChoix, &TChoixCorrection::choisi, this, &TCorrection::Corriger);
    FChoix->adjustSize();
    FChoix->move(PlaceChoix(FFenetre.screen()->availableGeometry(), FFenetre.frameGeometry(),
                            FChoix->frameGeometry().size(),
                            FFenetre.mapToGlobal(QPoint(0, PlacePbDessinMaj.Haut)).y()));
    FChoix->show();
    return FChoix;
}

void TCorrection::Corriger(const std::string& Valeur) {
    if (!FCible) {
        return;
    }
    const TActionFaite Cible = std::move(*FCible);
    FCible.reset();
    const bool Majuscules = Cible.Trait.Role == TRolePad::Majuscules;
    const TActionReconnue Nouvelle = ActionDepuisValeur(Valeur, Majuscules);
    TSortie& Sortie = FFenetre.Sortie();
    const auto& Historique = Sortie.Historique();
    const bool Derniere = !Historique.empty() && Historique.back().Action == Cible.Action &&
                          MemeTrait(Historique.back().Trait, Cible.Trait);
    if (Derniere && Sortie.Reprendre()) {
        Sortie.Executer(Nouvelle, Cible.Trait);
    } else {
        FBoites.AfficherMessage(
            QString::fromUtf8(MessageTexteChange).arg(NomAffiche(Valeur, Majuscules)),
            QGuiApplication::applicationDisplayName());
    }
    emit echantillon({Valeur, Cible.Trait.Points, 0});
}

} // namespace quilby
