// A drawing pad: it inks lines where it is told to and reports the pointer
// events it receives. What a stroke means is decided by whoever listens.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

namespace quilby {

/// The buttons and keys of one pointer event, as the pads' handlers see them.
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

/// A pad: transparent until first wiped, inked with a solid black pen.
/// It keeps the pen position from one event to the next. While the left
/// button that pressed it is held it holds the pointer, and moves and the
/// release reach it wherever the pointer is, in pad coordinates.
class TPadDessin final : public QWidget {
    Q_OBJECT
public:
    explicit TPadDessin(TRolePad Role, QWidget* Parent = nullptr);

    TRolePad Role() const noexcept { return FRole; }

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
    /// went away): reports a left release at (-1, -1) with nothing held.
    /// Does nothing when no hold is in progress.
    void AnnulerMaintien();

    /// The pad's ink layer, for tests and screenshots.
    const QImage& Encre() const noexcept { return FEncre; }

signals:
    void appui(quilby::TPadDessin* Pad, const quilby::TEtatSouris& Etat, QPoint Point);
    void deplacement(quilby::TPadDessin* Pad, const quilby::TEtatSouris& Etat, QPoint Point);
    void relachement(quilby::TPadDessin* Pad, const quilby::TEtatSouris& Etat, QPoint Point);

protected:
    void mousePressEvent(QMouseEvent* Evenement) override;
    void mouseDoubleClickEvent(QMouseEvent* Evenement) override;
    void mouseMoveEvent(QMouseEvent* Evenement) override;
    void mouseReleaseEvent(QMouseEvent* Evenement) override;
    void paintEvent(QPaintEvent* Evenement) override;
    void resizeEvent(QResizeEvent* Evenement) override;

private:
    void Appui(QMouseEvent* Evenement, bool Double);
    void AjusterEncre();

    TRolePad FRole;
    QImage FEncre; // transparent until wiped; what the pad shows over the window
    QPoint FPlume{0, 0};
    int FLargeurPlume = 1;
    bool FMaintien = false;
};

} // namespace quilby
