// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A drawing pad: it owns the stroke drawn on it, from the press to the
// release. It codes every move that counts, inks the accepted ones, and
// reports the finished stroke; what the stroke means is decided by whoever
// listens.
#pragma once

#include "UGestionOCR.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

namespace quilby {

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

/// A pointer position, in pad coordinates, with its time in the window
/// system's milliseconds (that of pointer events).
struct TPositionDatee {
    quint64 Instant = 0;
    QPoint Point;
};

/// The path a stroke took, when the window system let some of its events go
/// late or left some out; nothing when the events received tell it.
///
/// `Recus` are the press and the moves of the stroke as the pad received
/// them, `Relachement` the release, and `Enregistrees` the window system's
/// record of the pointer, oldest first, each position filed under the time of
/// the move that left it (as the X server files them). A window manager that
/// focuses the window clicked (openbox) holds the pointer from a press until
/// it has handled it; the X server queues the events meanwhile, then lets them
/// go together, each at the pointer's position of that moment, or merged into
/// one. The events received do not tell the path when the record places one
/// of them elsewhere at its time, or has the pointer go farther than the
/// coding's 10 pixels from the straight line between two of them (farther than
/// 2 pixels when moves were merged between them: the record filed more than
/// one position there, and a shallow bend turns the coding's directions):
/// then the path is the record's, from the press (where the record has it,
/// when it came late) to where the record has the pointer at the release.
/// A busy server handles the release and the moves after it in one go, under
/// one time: of the positions filed at the release's time, the one at the
/// release's point (the pointer leaving it) and those after it followed the
/// stroke.
/// Nothing either when the record does not reach back to the press: it keeps
/// a bounded number of positions; nor when it holds fewer positions over the
/// stroke than the moves received: it missed some (Xwayland files only part
/// of them). Events that came late to a program that was stopped carry their
/// own positions and tell the path.
std::optional<std::vector<QPoint>>
CheminEnregistre(const std::vector<TPositionDatee>& Recus, TPositionDatee Relachement,
                 const std::vector<TPositionDatee>& Enregistrees);

/// The record read at a stroke's press and the one read at its release, as
/// one, oldest first: the release's in full, after what the press's held from
/// before the release's first position (the server keeps a bounded number of
/// positions, so by the release the first ones may be gone). Positions filed
/// under one time are not told apart by their time: both reads have them.
std::vector<TPositionDatee>
JoindreEnregistrements(const std::vector<TPositionDatee>& AuAppui,
                       const std::vector<TPositionDatee>& AuRelachement);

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
/// coordinates. On X11, when the window system let the events of a stroke go
/// late or merged them (a window manager holding the pointer), the stroke is
/// coded again at its release along the path the X server recorded
/// (CheminEnregistre), before it is reported.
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
    std::vector<TPositionDatee> FEnregistrees; // the record as the press found it
    bool FDeplacementsEcartes = false;         // a move since the press did not count
};

} // namespace quilby
