#include "PadDessin.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <iterator>
#include <optional>
#include <utility>

// After every Qt header: xcb's names would clash with Qt's.
#include <xcb/xcb.h>

namespace quilby {

namespace {

// The libxcb functions that read the pointer's record, from the copy Qt's
// X11 platform loaded: none when Qt runs elsewhere.
struct TXcb {
    decltype(&xcb_get_setup) Installation = nullptr;
    decltype(&xcb_setup_roots_iterator) Racines = nullptr;
    decltype(&xcb_get_motion_events) Demande = nullptr;
    decltype(&xcb_get_motion_events_reply) Reponse = nullptr;

    TXcb() {
        void* Bibliotheque = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
        if (Bibliotheque == nullptr) {
            return;
        }
        Installation =
            reinterpret_cast<decltype(Installation)>(dlsym(Bibliotheque, "xcb_get_setup"));
        Racines =
            reinterpret_cast<decltype(Racines)>(dlsym(Bibliotheque, "xcb_setup_roots_iterator"));
        Demande = reinterpret_cast<decltype(Demande)>(dlsym(Bibliotheque, "xcb_get_motion_events"));
        Reponse =
            reinterpret_cast<decltype(Reponse)>(dlsym(Bibliotheque, "xcb_get_motion_events_reply"));
        dlclose(Bibliotheque); // gives back the reference dlopen took; Qt keeps its own
    }
    bool Complet() const {
        return Installation != nullptr && Racines != nullptr && Demande != nullptr &&
               Reponse != nullptr;
    }
};

// A move may stand for others when it comes farther than this from the
// previous event on an axis (closer, it hides nothing the coding would see:
// AjouterSegment leaves out moves within 10 pixels), or later than this after
// it (a pointer reports every few milliseconds while it moves).
constexpr int EcartSuspect = 10;
constexpr quint64 IntervalleSuspect = 20;
// How far back the record is read before the previous event.
constexpr quint64 ReculEnregistrement = 60000;

TEtatSouris EtatDe(const QMouseEvent& Evenement) {
    return TEtatSouris{Evenement.button(), Evenement.buttons(), Evenement.modifiers(), false};
}

TPointPixel PointPixel(QPoint Point) {
    return {Point.x(), Point.y()};
}

using TIterateur = std::vector<TPositionDatee>::const_iterator;

bool Proche(QPoint A, QPoint B) {
    return std::abs(A.x() - B.x()) <= 1 && std::abs(A.y() - B.y()) <= 1;
}

// The first record after `Moment`: where the pointer was then, as the X
// server files each position under the time of the move that leaves it.
TIterateur Apres(const std::vector<TPositionDatee>& Enregistrees, TIterateur Debut,
                 quint64 Moment) {
    return std::find_if(Debut, Enregistrees.end(),
                        [&](const TPositionDatee& P) { return P.Instant > Moment; });
}

} // namespace

std::optional<QPoint> AppuiEnRetard(QPoint Point, quint64 Instant,
                                    const std::vector<TPositionDatee>& Enregistrees) {
    const TIterateur Alors = Apres(Enregistrees, Enregistrees.begin(), Instant);
    if (Alors == Enregistrees.end() || Proche(Alors->Point, Point)) {
        return std::nullopt;
    }
    return Alors->Point;
}

TSuiteDeplacement SuiteDeplacement(QPoint Avant, quint64 Depuis, QPoint Point, quint64 Instant,
                                   bool Relachement,
                                   const std::vector<TPositionDatee>& Enregistrees) {
    const auto Fin = Enregistrees.end();
    // The previous event's place in the record, from the last record at or
    // before its time on (a server may file a position under its own move's
    // time too).
    TIterateur Debut = Apres(Enregistrees, Enregistrees.begin(), Depuis);
    if (Debut != Enregistrees.begin()) {
        --Debut;
    }
    const TIterateur Depart =
        std::find_if(Debut, Fin, [&](const TPositionDatee& P) { return Proche(P.Point, Avant); });
    if (Depart == Fin) {
        return {{Point}, false};
    }
    const TIterateur Alors = Apres(Enregistrees, std::next(Depart), Instant);
    TIterateur Arrivee = Alors;
    QPoint Dernier = Alors != Fin ? Alors->Point : Point;
    if (!Relachement) {
        // On time when the record has the pointer at `Point` then: in the
        // first record after `Instant`, or in the last at `Instant` for a
        // server that files a position under its own move's time.
        const TIterateur AuMoment = Alors != std::next(Depart) ? std::prev(Alors) : Fin;
        if (Alors != Fin && Proche(Alors->Point, Point)) {
            Dernier = Point;
        } else if (AuMoment != Fin && AuMoment->Instant == Instant &&
                   Proche(AuMoment->Point, Point)) {
            Arrivee = AuMoment;
            Dernier = Point;
        } else if (Alors != Fin) {
            return {{}, true}; // the record has the pointer elsewhere then
        }
    } else if (Alors == Fin || (std::abs(Dernier.x() - Point.x()) <= EcartSuspect &&
                                std::abs(Dernier.y() - Point.y()) <= EcartSuspect)) {
        Dernier = Point;
    }
    TSuiteDeplacement Suite;
    for (auto Etape = std::next(Depart); Etape != Arrivee; ++Etape) {
        if (Etape->Point != (Suite.Points.empty() ? Avant : Suite.Points.back())) {
            Suite.Points.push_back(Etape->Point);
        }
    }
    Suite.Points.push_back(Dernier);
    return Suite;
}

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

// The pen moves to the press point, the last accepted point of the stroke's
// first move; the chain is left as it is.
void TPadDessin::Appuyer(QPoint Point, Qt::MouseButton Bouton) {
    if (Bouton == Qt::LeftButton) {
        FMaintien = true;
    }
    DeplacerPlume(Point);
    FDernierRecu = Point;
    FRetard = false;
    FTrait.Appuyer(PointPixel(Point));
    FPoints.assign(1, FTrait.Appui());
    emit appui(this, Point);
}

// The coding step: a move more than 10 pixels from the last accepted point on
// an axis is accepted, its direction appended, and the line inked from there.
void TPadDessin::PbDessinMouseMove(const TEtatSouris& Etat, QPoint Point) {
    if (!DeplacementRetenu(Etat)) {
        return;
    }
    FPoints.push_back(PointPixel(Point));
    if (FTrait.Ajouter(FPoints.back(), AnglesReference)) {
        TracerLigne(Point);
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
    Effacer();
}

// The X server's record of the pointer on the root window, from a while
// before `Depuis` to now, in pad coordinates given by `Evenement`, an event
// of now (Qt's idea of where the window is may lag behind); what the server
// files for a button, at (0, 0), is no position. Empty off X11 or when the
// server keeps no record.
std::vector<TPositionDatee> TPadDessin::PositionsEnregistrees(quint64 Depuis,
                                                              const QMouseEvent& Evenement) const {
    static const TXcb Xcb;
    auto* X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* Connexion = X11 != nullptr ? X11->connection() : nullptr;
    if (Connexion == nullptr || !Xcb.Complet()) {
        return {};
    }
    const xcb_window_t Racine = Xcb.Racines(Xcb.Installation(Connexion)).data->root;
    const auto Debut = static_cast<xcb_timestamp_t>(
        Depuis > ReculEnregistrement ? Depuis - ReculEnregistrement : 1);
    xcb_get_motion_events_reply_t* Reponse =
        Xcb.Reponse(Connexion, Xcb.Demande(Connexion, Racine, Debut, XCB_CURRENT_TIME), nullptr);
    if (Reponse == nullptr) {
        return {};
    }
    // Qt scales the screen about its top left corner.
    const QPointF Origine = screen()->geometry().topLeft();
    const QPointF Decalage = Evenement.globalPosition() - Evenement.position();
    const qreal Rapport = devicePixelRatioF();
    const auto* Releves = reinterpret_cast<const xcb_timecoord_t*>(Reponse + 1);
    std::vector<TPositionDatee> Positions;
    Positions.reserve(Reponse->events_len);
    for (std::uint32_t i = 0; i < Reponse->events_len; ++i) {
        if (Releves[i].x == 0 && Releves[i].y == 0) {
            continue; // a button's entry, not a position
        }
        const QPointF Ecran = Origine + (QPointF(Releves[i].x, Releves[i].y) - Origine) / Rapport;
        Positions.push_back({Releves[i].time, (Ecran - Decalage).toPoint()});
    }
    free(Reponse);
    return Positions;
}

void TPadDessin::mousePressEvent(QMouseEvent* Evenement) {
    Appuyer(*Evenement);
}

void TPadDessin::mouseDoubleClickEvent(QMouseEvent* Evenement) {
    Appuyer(*Evenement);
}

// A press that came late, behind another held by a window manager, carries
// the pointer's position of the moment the server let it go.
void TPadDessin::Appuyer(const QMouseEvent& Evenement) {
    const quint64 Instant = Evenement.timestamp();
    const std::optional<QPoint> Retard = AppuiEnRetard(Evenement.position().toPoint(), Instant,
                                                       PositionsEnregistrees(Instant, Evenement));
    Appuyer(Retard.value_or(Evenement.position().toPoint()), Evenement.button());
    FInstant = Instant;
    FRetard = Retard.has_value();
}

// A move that jumps or comes late during a hold may stand for others, and
// one that came late stands for none: the record tells (SuiteDeplacement).
void TPadDessin::mouseMoveEvent(QMouseEvent* Evenement) {
    const TEtatSouris Etat = EtatDe(*Evenement);
    const QPoint Point = Evenement->position().toPoint();
    const quint64 Instant = Evenement->timestamp();
    const QPoint Ecart = Point - FDernierRecu;
    const bool Suspect = FRetard || std::abs(Ecart.x()) > EcartSuspect ||
                         std::abs(Ecart.y()) > EcartSuspect ||
                         Instant > FInstant + IntervalleSuspect;
    if (!FMaintien || !Suspect || Instant <= FInstant) {
        FDernierRecu = Point;
        FInstant = std::max(FInstant, Instant);
        PbDessinMouseMove(Etat, Point);
        return;
    }
    const TSuiteDeplacement Suite = SuiteDeplacement(FDernierRecu, FInstant, Point, Instant, false,
                                                     PositionsEnregistrees(FInstant, *Evenement));
    FRetard = Suite.EnRetard;
    if (!FRetard) {
        FDernierRecu = Point;
        FInstant = Instant;
    }
    for (const QPoint& Etape : Suite.Points) {
        PbDessinMouseMove(Etat, Etape);
    }
}

void TPadDessin::mouseReleaseEvent(QMouseEvent* Evenement) {
    if (Evenement->button() == Qt::LeftButton && FMaintien && FRetard) {
        // The last moves came late: where they went is in the record alone.
        const TEtatSouris Etat{Qt::NoButton, Qt::LeftButton, Evenement->modifiers(), false};
        for (const QPoint& Etape :
             SuiteDeplacement(FDernierRecu, FInstant, Evenement->position().toPoint(),
                              Evenement->timestamp(), true,
                              PositionsEnregistrees(FInstant, *Evenement))
                 .Points) {
            PbDessinMouseMove(Etat, Etape);
        }
    }
    FRetard = false;
    if (Evenement->button() == Qt::LeftButton) {
        FMaintien = false;
    }
    Relacher(Evenement->button());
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
