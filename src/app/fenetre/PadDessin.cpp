// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PadDessin.h"

#include "LecteurPointeur.h"

#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStringList>

#include <iterator>

namespace quilby {

namespace {

// What the pads made of a stroke the pointer record could mend: off unless
// asked for (QT_LOGGING_RULES="quilby.pad.debug=true").
Q_LOGGING_CATEGORY(JournalPad, "quilby.pad", QtWarningMsg)

QString Decrire(const std::vector<TPositionDatee>& Positions) {
    QStringList Textes;
    for (const TPositionDatee& P : Positions) {
        Textes << QStringLiteral("%1:%2,%3").arg(P.Instant).arg(P.Point.X).arg(P.Point.Y);
    }
    return Textes.join(QLatin1Char(' '));
}

TEtatSouris EtatDe(const QMouseEvent& Evenement) {
    return TEtatSouris{Evenement.button(), Evenement.buttons(), Evenement.modifiers(), false};
}

TPointPixel PointPixel(QPoint Point) {
    return {Point.x(), Point.y()};
}

} // namespace

bool DeplacementRetenu(const TEtatSouris& Etat) noexcept {
    constexpr Qt::KeyboardModifiers Touches =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    return Etat.Boutons == Qt::LeftButton && (Etat.Modificateurs & Touches) == 0;
}

TPadDessin::TPadDessin(TRolePad Role, QWidget* Parent) : QWidget(Parent), FRole(Role) {
    setFocusPolicy(Qt::NoFocus);
}

void TPadDessin::TracerLigne(QPoint Point) {
    AjusterEncre();
    {
        QPainter Peintre(&FEncre);
        Peintre.setPen(QPen(Qt::black, FLargeurPlume, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        Peintre.drawLine(FPlume, Point);
    }
    const int Marge = FLargeurPlume + 1;
    update(QRect(FPlume, Point).normalized().adjusted(-Marge, -Marge, Marge, Marge) & rect());
    FPlume = Point;
}

void TPadDessin::Effacer() {
    AjusterEncre();
    FEncre.fill(palette().color(QPalette::Window));
    update();
}

void TPadDessin::AnnulerMaintien() {
    if (!FMaintien) {
        return;
    }
    FMaintien = false;
    Relacher(Qt::LeftButton);
}

// The window system's record of the pointer from a while before `Depuis` to
// now, in pad coordinates given by `Evenement`, an event of now (Qt's idea of
// where the window is may lag behind). Empty without a reader.
std::vector<TPositionDatee> TPadDessin::PositionsEnregistrees(quint64 Depuis,
                                                              const QMouseEvent& Evenement) const {
    if (FLecteur == nullptr) {
        return {};
    }
    return FLecteur->Positions(Depuis, *this, Evenement.globalPosition() - Evenement.position());
}

// One stroke, in the order it comes: the press, the moves, the release, which
// mends the path when the events came late, then reports the stroke.

void TPadDessin::mousePressEvent(QMouseEvent* Evenement) {
    Appuyer(*Evenement);
}

void TPadDessin::mouseDoubleClickEvent(QMouseEvent* Evenement) {
    Appuyer(*Evenement);
}

// The record is read at the press too: it keeps a bounded number of
// positions, and by the release, on a busy machine, the first ones of the
// stroke may be gone.
void TPadDessin::Appuyer(const QMouseEvent& Evenement) {
    Appuyer(Evenement.position().toPoint(), Evenement.button());
    FInstants.front() = Evenement.timestamp();
    FEnregistrees = PositionsEnregistrees(Evenement.timestamp(), Evenement);
}

// The pen moves to the press point, the last accepted point of the stroke's
// first move; the chain is left as it is.
void TPadDessin::Appuyer(QPoint Point, Qt::MouseButton Bouton) {
    if (Bouton == Qt::LeftButton) {
        FMaintien = true;
    }
    DeplacerPlume(Point);
    FTrait.Appuyer(PointPixel(Point));
    FTraitAppui = FTrait;
    FPoints.assign(1, FTrait.Appui());
    FInstants.assign(1, 0);
    FDeplacementsEcartes = false;
    emit appui(this, Point);
}

void TPadDessin::mouseMoveEvent(QMouseEvent* Evenement) {
    PbDessinMouseMove(EtatDe(*Evenement), Evenement->position().toPoint(), Evenement->timestamp());
}

// The coding step: a move more than 10 pixels from the last accepted point on
// an axis is accepted, its direction appended, and the line inked from there.
void TPadDessin::PbDessinMouseMove(const TEtatSouris& Etat, QPoint Point, quint64 Instant) {
    if (!DeplacementRetenu(Etat)) {
        FDeplacementsEcartes = true;
        return;
    }
    FPoints.push_back(PointPixel(Point));
    FInstants.push_back(Instant);
    if (FTrait.Ajouter(FPoints.back(), AnglesReference)) {
        TracerLigne(Point);
    }
}

void TPadDessin::mouseReleaseEvent(QMouseEvent* Evenement) {
    if (Evenement->button() == Qt::LeftButton && FMaintien) {
        RetablirChemin(*Evenement);
    }
    if (Evenement->button() == Qt::LeftButton) {
        FMaintien = false;
    }
    Relacher(Evenement->button());
}

// The moves of a hold that came late stand for nothing: the stroke is coded
// again along the path the record kept (CheminEnregistre). The record does
// not tell the moves that do not count (a key held, another button) from the
// others: a stroke with some is read as received.
void TPadDessin::RetablirChemin(const QMouseEvent& Relachement) {
    if (FPoints.empty() || FInstants.size() != FPoints.size() || FDeplacementsEcartes) {
        qCDebug(JournalPad) << "trait lu tel que reçu : points" << FPoints.size() << "instants"
                            << FInstants.size() << "déplacements écartés" << FDeplacementsEcartes;
        return;
    }
    std::vector<TPositionDatee> Recus;
    Recus.reserve(FPoints.size());
    for (std::size_t i = 0; i < FPoints.size(); ++i) {
        Recus.push_back({FInstants[i], FPoints[i]});
    }
    const std::vector<TPositionDatee> Enregistrees = JoindreEnregistrements(
        FEnregistrees, PositionsEnregistrees(FInstants.front(), Relachement));
    const TPositionDatee Fin{Relachement.timestamp(), PointPixel(Relachement.position().toPoint())};
    const std::optional<std::vector<TPointPixel>> Chemin =
        CheminEnregistre(Recus, Fin, Enregistrees);
    qCDebug(JournalPad).noquote() << "reçus" << Decrire(Recus) << "| relâché" << Decrire({Fin})
                                  << "| enregistrées" << Decrire(Enregistrees) << "|"
                                  << (Chemin ? "rétabli" : "tel que reçu");
    if (!Chemin) {
        return;
    }
    FTrait = FTraitAppui;
    FTrait.Appuyer(Chemin->front());
    FPoints.assign(Chemin->begin(), Chemin->end());
    for (auto Point = std::next(FPoints.begin()); Point != FPoints.end(); ++Point) {
        FTrait.Ajouter(*Point, AnglesReference);
    }
}

void TPadDessin::Relacher(Qt::MouseButton Bouton) {
    if (FReportEnCours) {
        return; // a box opened while reporting took the hold: the same stroke
    }
    {
        const QScopedValueRollback Garde(FReportEnCours, true);
        emit termine(this, TTraitFini{FRole, FTrait.Trace(), FPoints, Bouton});
    }
    FTrait.Vider();
    FPoints.clear();
    FInstants.clear();
    FEnregistrees.clear();
    Effacer();
}

void TPadDessin::paintEvent(QPaintEvent* Evenement) {
    AjusterEncre();
    QPainter Peintre(this);
    Peintre.drawImage(Evenement->rect(), FEncre, Evenement->rect());
}

void TPadDessin::resizeEvent(QResizeEvent*) {
    AjusterEncre();
}

// A hidden widget gets its resize event only when shown, so the layer follows
// the pad's size wherever it is used.
void TPadDessin::AjusterEncre() {
    if (FEncre.size() == size()) {
        return;
    }
    QImage Nouvelle(size(), QImage::Format_ARGB32_Premultiplied);
    Nouvelle.fill(Qt::transparent);
    if (!FEncre.isNull()) {
        QPainter Peintre(&Nouvelle);
        Peintre.drawImage(0, 0, FEncre);
    }
    FEncre = std::move(Nouvelle);
}

} // namespace quilby
