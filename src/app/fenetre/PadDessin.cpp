// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PadDessin.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStringList>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <span>

// After every Qt header: xcb's names would clash with Qt's.
#include <xcb/xcb.h>

namespace quilby {

namespace {

// What the pads made of a stroke the pointer record could mend: off unless
// asked for (QT_LOGGING_RULES="quilby.pad.debug=true").
Q_LOGGING_CATEGORY(JournalPad, "quilby.pad", QtWarningMsg)

QString Decrire(const std::vector<TPositionDatee>& Positions) {
    QStringList Textes;
    for (const TPositionDatee& P : Positions) {
        Textes << QStringLiteral("%1:%2,%3").arg(P.Instant).arg(P.Point.x()).arg(P.Point.y());
    }
    return Textes.join(QLatin1Char(' '));
}

// The libxcb functions that read the pointer's record, from the copy Qt's
// X11 platform loaded: none when Qt runs elsewhere, and no link dependency.
struct TXcb {
    decltype(&xcb_get_setup) Installation = nullptr;
    decltype(&xcb_setup_roots_iterator) Racines = nullptr;
    decltype(&xcb_get_motion_events) Demande = nullptr;
    decltype(&xcb_get_motion_events_reply) Reponse = nullptr;
    decltype(&xcb_query_extension) Extension = nullptr;
    decltype(&xcb_query_extension_reply) ReponseExtension = nullptr;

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
        Extension =
            reinterpret_cast<decltype(Extension)>(dlsym(Bibliotheque, "xcb_query_extension"));
        ReponseExtension = reinterpret_cast<decltype(ReponseExtension)>(
            dlsym(Bibliotheque, "xcb_query_extension_reply"));
        dlclose(Bibliotheque); // gives back the reference dlopen took; Qt keeps its own
    }
    bool Complet() const {
        return Installation != nullptr && Racines != nullptr && Demande != nullptr &&
               Reponse != nullptr && Extension != nullptr && ReponseExtension != nullptr;
    }
    // Whether the X server is Xwayland: it has an extension named after itself
    // (since Xwayland 21). Its screens were named after it too, until Xwayland
    // 23 named them after the compositor's outputs.
    bool Xwayland(xcb_connection_t* Connexion, const QString& NomEcran) const {
        static constexpr char Nom[] = "XWAYLAND";
        if (NomEcran.startsWith(QLatin1String(Nom))) {
            return true;
        }
        xcb_query_extension_reply_t* Trouvee =
            ReponseExtension(Connexion, Extension(Connexion, sizeof Nom - 1, Nom), nullptr);
        const bool Present = Trouvee != nullptr && Trouvee->present != 0;
        std::free(Trouvee);
        return Present;
    }
};

// Closer than this on both axes, a position received stands for the recorded
// one: the coding leaves out moves within 10 pixels.
constexpr int EcartTolere = 10;

// Moves merged into one event hide the path between: a bend of a few pixels
// over a long stretch turns the directions the coding takes, so a merged
// stretch stands for the path only if it is straight, to a pixel's rounding.
constexpr int EcartFusionTolere = 2;

bool Ecarte(QPoint A, QPoint B) {
    return std::abs(A.x() - B.x()) > EcartTolere || std::abs(A.y() - B.y()) > EcartTolere;
}

// Where the record has the pointer at `Instant`: the first position filed
// after it (filed when a move left it). None when the pointer has not moved by
// the end of `Enregistrees`, or when the record does not reach back to
// `Instant` (it keeps a bounded number of positions: an older one may be gone).
std::optional<QPoint> PositionA(std::span<const TPositionDatee> Enregistrees, quint64 Instant) {
    if (Enregistrees.empty() || Enregistrees.front().Instant > Instant) {
        return std::nullopt;
    }
    const auto Apres = std::find_if(Enregistrees.begin(), Enregistrees.end(),
                                    [&](const TPositionDatee& P) { return P.Instant > Instant; });
    return Apres != Enregistrees.end() ? std::optional<QPoint>(Apres->Point) : std::nullopt;
}

// How many of the record's positions were filed by the release. A busy
// server handles the release and the moves after it in one go, under one
// time: of the positions filed at the release's time, the one at the release
// point (filed as the pointer left it) and those after it followed the stroke.
std::size_t ParLeRelachement(const std::vector<TPositionDatee>& Enregistrees,
                             TPositionDatee Relachement) {
    const auto Suite =
        std::find_if(Enregistrees.begin(), Enregistrees.end(), [&](const TPositionDatee& P) {
            return P.Instant > Relachement.Instant ||
                   (P.Instant == Relachement.Instant && P.Point == Relachement.Point);
        });
    return static_cast<std::size_t>(Suite - Enregistrees.begin());
}

TEtatSouris EtatDe(const QMouseEvent& Evenement) {
    return TEtatSouris{Evenement.button(), Evenement.buttons(), Evenement.modifiers(), false};
}

TPointPixel PointPixel(QPoint Point) {
    return {Point.x(), Point.y()};
}

} // namespace

std::optional<std::vector<QPoint>>
CheminEnregistre(const std::vector<TPositionDatee>& Recus, TPositionDatee Relachement,
                 const std::vector<TPositionDatee>& Enregistrees) {
    if (Recus.empty() || Enregistrees.empty() ||
        Enregistrees.front().Instant > Recus.front().Instant) {
        return std::nullopt; // the record does not reach back to the press
    }
    // Only what the record filed by the release speaks for the stroke: read
    // late, it may have lost the positions that followed, and the next one
    // it kept is from a later stroke.
    const std::span<const TPositionDatee> Trait(Enregistrees.data(),
                                                ParLeRelachement(Enregistrees, Relachement));
    // Where the pointer was at the release: filed once it moved on; if it has
    // not, it is still where the release, late or not, was received.
    const QPoint Fin =
        Trait.size() < Enregistrees.size() ? Enregistrees[Trait.size()].Point : Relachement.Point;
    // Each move files one position: a record with fewer over the stroke than
    // the moves received lost some, and would place faithful events wrongly.
    const auto Pendant = std::count_if(Trait.begin(), Trait.end(), [&](const TPositionDatee& P) {
        return P.Instant > Recus.front().Instant;
    });
    if (static_cast<std::size_t>(Pendant) + 1 < Recus.size()) {
        return std::nullopt;
    }
    const auto EnRetard = [&](const TPositionDatee& Recu) {
        const std::optional<QPoint> Alors = PositionA(Trait, Recu.Instant);
        return Alors && Ecarte(*Alors, Recu.Point);
    };
    // Between two events received, the pointer went along the straight line
    // from one to the other, give or take the coding's 10 pixels; when the
    // record filed more than one position between them, moves were merged
    // into the second, and the line must hold to EcartFusionTolere.
    const auto Ecartee = [&](const TPositionDatee& A, const TPositionDatee& B) {
        const QPointF AB = B.Point - A.Point;
        const qreal Longueur2 = QPointF::dotProduct(AB, AB);
        qreal EcartMax = 0;
        int Classees = 0;
        for (const TPositionDatee& P : Trait) {
            if (P.Instant <= A.Instant || P.Instant > B.Instant) {
                continue;
            }
            ++Classees;
            const QPointF AP = P.Point - A.Point;
            const qreal t =
                Longueur2 > 0 ? std::clamp(QPointF::dotProduct(AP, AB) / Longueur2, 0.0, 1.0) : 0.0;
            const QPointF Ecart = AP - t * AB;
            EcartMax = std::max({EcartMax, std::abs(Ecart.x()), std::abs(Ecart.y())});
        }
        return EcartMax > (Classees > 1 ? EcartFusionTolere : EcartTolere);
    };
    bool Fidele = std::none_of(Recus.begin(), Recus.end(), EnRetard);
    for (std::size_t i = 0; Fidele && i < Recus.size(); ++i) {
        Fidele = !Ecartee(Recus[i], i + 1 < Recus.size() ? Recus[i + 1] : Relachement);
    }
    if (Fidele) {
        return std::nullopt;
    }
    std::vector<QPoint> Chemin;
    const auto Ajouter = [&](QPoint Point) {
        if (Chemin.empty() || Chemin.back() != Point) {
            Chemin.push_back(Point);
        }
    };
    const TPositionDatee& Appui = Recus.front();
    Ajouter(EnRetard(Appui) ? *PositionA(Trait, Appui.Instant) : Appui.Point);
    for (const TPositionDatee& P : Trait) {
        if (P.Instant > Appui.Instant) {
            Ajouter(P.Point);
        }
    }
    Ajouter(Fin);
    return Chemin;
}

std::vector<TPositionDatee>
JoindreEnregistrements(const std::vector<TPositionDatee>& AuAppui,
                       const std::vector<TPositionDatee>& AuRelachement) {
    std::vector<TPositionDatee> Jointes;
    for (const TPositionDatee& P : AuAppui) {
        if (AuRelachement.empty() || P.Instant < AuRelachement.front().Instant) {
            Jointes.push_back(P);
        }
    }
    Jointes.insert(Jointes.end(), AuRelachement.begin(), AuRelachement.end());
    return Jointes;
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
    FTrait.Appuyer(PointPixel(Point));
    FTraitAppui = FTrait;
    FPoints.assign(1, FTrait.Appui());
    FInstants.assign(1, 0);
    FDeplacementsEcartes = false;
    emit appui(this, Point);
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

// The X server's record of the pointer on the root window, from a while
// before `Depuis` to now, in pad coordinates given by `Evenement`, an event of
// now (Qt's idea of where the window is may lag behind); what the server files
// for a button, at (0, 0), is no position. Empty off X11, on Xwayland, or
// when the server keeps no record.
std::vector<TPositionDatee> TPadDessin::PositionsEnregistrees(quint64 Depuis,
                                                              const QMouseEvent& Evenement) const {
    static const TXcb Xcb;
    auto* X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* Connexion = X11 != nullptr ? X11->connection() : nullptr;
    if (Connexion == nullptr || !Xcb.Complet()) {
        return {};
    }
    // Xwayland keeps a record too, but leaves out the positions around each
    // press and release: where a stroke started and ended, and where the
    // pointer went next, it has wrong.
    static const bool Xwayland = Xcb.Xwayland(Connexion, screen()->name());
    if (Xwayland) {
        return {};
    }
    const xcb_window_t Racine = Xcb.Racines(Xcb.Installation(Connexion)).data->root;
    // Time 0 would read as "now"; the record reaches back a few seconds at most.
    constexpr quint64 Recul = 60000;
    const auto Debut = static_cast<xcb_timestamp_t>(Depuis > Recul ? Depuis - Recul : 1);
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
            continue;
        }
        const QPointF Ecran = Origine + (QPointF(Releves[i].x, Releves[i].y) - Origine) / Rapport;
        Positions.push_back({Releves[i].time, (Ecran - Decalage).toPoint()});
    }
    free(Reponse);
    return Positions;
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
        Recus.push_back({FInstants[i], QPoint(FPoints[i].X, FPoints[i].Y)});
    }
    const std::vector<TPositionDatee> Enregistrees = JoindreEnregistrements(
        FEnregistrees, PositionsEnregistrees(FInstants.front(), Relachement));
    const TPositionDatee Fin{Relachement.timestamp(), Relachement.position().toPoint()};
    const std::optional<std::vector<QPoint>> Chemin = CheminEnregistre(Recus, Fin, Enregistrees);
    qCDebug(JournalPad).noquote() << "reçus" << Decrire(Recus) << "| relâché" << Decrire({Fin})
                                  << "| enregistrées" << Decrire(Enregistrees) << "|"
                                  << (Chemin ? "rétabli" : "tel que reçu");
    if (!Chemin) {
        return;
    }
    FTrait = FTraitAppui;
    FTrait.Appuyer(PointPixel(Chemin->front()));
    FPoints.assign(1, FTrait.Appui());
    for (auto Point = std::next(Chemin->begin()); Point != Chemin->end(); ++Point) {
        FPoints.push_back(PointPixel(*Point));
        FTrait.Ajouter(FPoints.back(), AnglesReference);
    }
}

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

void TPadDessin::mouseMoveEvent(QMouseEvent* Evenement) {
    PbDessinMouseMove(EtatDe(*Evenement), Evenement->position().toPoint(), Evenement->timestamp());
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
