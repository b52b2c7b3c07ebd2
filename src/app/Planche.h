// The gesture chart at hand: every stroke of a gesture file drawn as the
// chart in docs/ draws it (DessinPlanche.h: the pad, the stroke, a dot at the
// press, arrows along the way, the value's name and its chain), in a tool
// window over the pad. It changes nothing in the main window.
#pragma once

#include "Gestes.h"

#include <QRect>
#include <QWidget>

#include <vector>

class QString;

namespace quilby {

/// The chart of `Gestes` as a widget of its natural size (the SVG chart's
/// cells, without its title).
class TPlanche final : public QWidget {
    Q_OBJECT
public:
    explicit TPlanche(std::vector<apprentissage::TGeste> Gestes, QWidget* Parent = nullptr);

    const std::vector<apprentissage::TGeste>& Gestes() const noexcept { return FGestes; }
    /// Where the pad of stroke `Indice` (in file order) is drawn, in the
    /// widget's pixels, one pad pixel a pixel; empty past the last.
    QRect PaveDe(std::size_t Indice) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Evenement) override;

private:
    std::vector<apprentissage::TGeste> FGestes;
    std::vector<QRect> FPaves; // by stroke, in file order
    QSize FTaille;
};

/// Opens the chart of the gesture file `CheminGestes` (the shipped
/// gestes.txt, installed beside Quilby.dico) as a tool window over `Parent`,
/// scrolled to its top; a second call while it is open raises it. Returns
/// the window, or nullptr with `Erreur` set to a French message when the file
/// cannot be read. The window deletes itself when closed.
QWidget* OuvrirPlanche(QWidget* Parent, const QString& CheminGestes, QString* Erreur = nullptr);

} // namespace quilby
