// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A drawing pad: it owns the stroke drawn on it, from the press to the
// release. It codes every move that counts, inks the accepted ones, and
// reports the finished stroke; what the stroke means is decided by whoever
// listens.
#pragma once

#include "CheminEnregistre.h"
#include "UGestionOCR.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <string>
#include <vector>

namespace quilby {

class ILecteurPointeur;

/// The buttons and keys of one pointer event, as the pads see them.
struct TEtatSouris {
    Qt::MouseButton Bouton = Qt::NoButton;   ///< the button pressed or released (none for a move)
    Qt::MouseButtons Boutons = Qt::NoButton; ///< the buttons held after the event
    Qt::KeyboardModifiers Modificateurs = Qt::NoModifier;
    bool Double = false; ///< second press of a double click
};

/// True when a move counts for a stroke: the left button alone is held and
/// none of Shift, Ctrl or Alt.
bool DeplacementRetenu(const TEtatSouris& Etat) noexcept;

/// What a pad's strokes write.
enum class TRolePad { Majuscules, Minuscules };

/// One finished stroke, as its pad reports it.
struct TTraitFini {
    TRolePad Role = TRolePad::Minuscules;
    std::string Chaine; ///< the direction chain
    /// The press point, then every move that counted (DeplacementRetenu),
    /// accepted by the coding or not: what a sample of the stroke records.
    std::vector<TPointPixel> Points;
    Qt::MouseButton Bouton = Qt::NoButton; ///< the button whose release ended it
};

/// A pad: transparent until first wiped, inked with a solid black pen.
/// A press of any button starts a stroke at the press point (the chain is
/// kept: only a finished stroke empties it); a move with the left button
/// alone held goes through the direction coding, and an accepted move is
/// inked from the pen, the last accepted point. The release of any button
/// reports the stroke (termine), then empties the chain and wipes the ink.
/// While the left button that pressed it is held the pad holds the pointer,
/// and moves and the release reach it wherever the pointer is, in pad
/// coordinates. When the window system let the events of a stroke go late or
/// merged them (a window manager holding the pointer), the stroke is coded
/// again at its release along the path the window system recorded
/// (CheminEnregistre), before it is reported: with a reader of that record
/// only (DefinirLecteurPointeur), without one the stroke is read as received.
class TPadDessin final : public QWidget {
    Q_OBJECT
public:
    explicit TPadDessin(TRolePad Role, QWidget* Parent = nullptr);

    TRolePad Role() const noexcept { return FRole; }

    /// The chain of the stroke in progress; empty between strokes.
    const std::string& Trace() const noexcept { return FTrait.Trace(); }
    /// The pen position: the point the next line starts from; (0, 0) at first.
    QPoint PositionPlume() const noexcept { return FPlume; }
    /// Sets the pen position without drawing.
    void DeplacerPlume(QPoint Point) noexcept { FPlume = Point; }
    /// Draws a line from the pen position to `Point`, clipped to the pad, and
    /// leaves the pen there. Repaints only the part of the pad it touched.
    void TracerLigne(QPoint Point);
    /// Fills the whole pad with its brush, the window colour: the ink vanishes.
    void Effacer();
    void DefinirLargeurPlume(int Largeur) noexcept { FLargeurPlume = Largeur; }
    int LargeurPlume() const noexcept { return FLargeurPlume; }

    /// True between a left press and its release.
    bool MaintienEnCours() const noexcept { return FMaintien; }
    /// Ends a hold the window system took away (a modal box opened, the window
    /// went away): a left release at (-1, -1) with nothing held, which
    /// finishes the stroke. Does nothing when no hold is in progress.
    void AnnulerMaintien();

    /// Where the pad reads the window system's record of the pointer, at each
    /// press and left release; none (null) at first. Not owned: it must
    /// outlive the pad, or be taken back with null.
    void DefinirLecteurPointeur(const ILecteurPointeur* Lecteur) noexcept { FLecteur = Lecteur; }

    /// The pad's ink layer, for tests and screenshots.
    const QImage& Encre() const noexcept { return FEncre; }

signals:
    /// A button was pressed: the stroke has started at `Point`.
    void appui(quilby::TPadDessin* Pad, QPoint Point);
    /// The stroke is finished. Once every receiver has returned, the pad
    /// empties its chain and wipes its ink. A box opened by a receiver may
    /// take the hold away: that release is the one being reported, and the
    /// pad reports nothing more for it.
    void termine(quilby::TPadDessin* Pad, const quilby::TTraitFini& Trait);

protected:
    void mousePressEvent(QMouseEvent* Evenement) override;
    void mouseDoubleClickEvent(QMouseEvent* Evenement) override;
    void mouseMoveEvent(QMouseEvent* Evenement) override;
    void mouseReleaseEvent(QMouseEvent* Evenement) override;
    void paintEvent(QPaintEvent* Evenement) override;
    void resizeEvent(QResizeEvent* Evenement) override;

private:
    void Appuyer(QPoint Point, Qt::MouseButton Bouton);
    void Appuyer(const QMouseEvent& Evenement);
    void PbDessinMouseMove(const TEtatSouris& Etat, QPoint Point, quint64 Instant);
    void Relacher(Qt::MouseButton Bouton);
    void RetablirChemin(const QMouseEvent& Relachement);
    std::vector<TPositionDatee> PositionsEnregistrees(quint64 Depuis,
                                                      const QMouseEvent& Evenement) const;
    void AjusterEncre();

    TRolePad FRole;
    TTrait FTrait;                    // press point, last accepted point, chain
    std::vector<TPointPixel> FPoints; // the press, then every move that counted
    QImage FEncre;                    // transparent until wiped; what the pad shows over the window
    QPoint FPlume{0, 0};
    int FLargeurPlume = 1;
    bool FMaintien = false;
    bool FReportEnCours = false;
    // The window system's time of each of FPoints, and the stroke as the
    // press left it: what the path is coded again from when events came late.
    std::vector<quint64> FInstants;
    TTrait FTraitAppui;
    const ILecteurPointeur* FLecteur = nullptr; // the window system's record, when it has one
    std::vector<TPositionDatee> FEnregistrees;  // the record as the press found it
    bool FDeplacementsEcartes = false;          // a move since the press did not count
};

} // namespace quilby
