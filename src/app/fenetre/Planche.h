// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The gesture chart at hand: every stroke of a gesture file drawn as the
// chart in docs/ draws it (DessinPlanche.h: the pad, the stroke, a dot at the
// press, arrows along the way, the value's name and its chain), in a tool
// window over the pad. It changes nothing in the main window.
#pragma once

#include "DessinPlanche.h"
#include "Gestes.h"

#include <QRect>
#include <QWidget>

#include <optional>
#include <vector>

class QPainter;
class QString;

namespace quilby {

/// Paints `Geste` as the chart does, its pad's top-left corner at `Origine`:
/// the pad, the path in the window's colour with its arrows, the press dot.
/// The one drawing of a stroke for every window that shows one; returns what
/// it drew (DessinerGeste), names included.
apprentissage::TDessinGeste PeindreGeste(QPainter& Peintre, const apprentissage::TGeste& Geste,
                                         QPoint Origine);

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

/// One stroke drawn as the chart draws it, alone in its pad, centred: the
/// model the teaching window shows. Empty until given a stroke.
class TModeleGeste final : public QWidget {
    Q_OBJECT
public:
    explicit TModeleGeste(QWidget* Parent = nullptr);

    void DefinirGeste(const apprentissage::TGeste& Geste);
    const std::optional<apprentissage::TGeste>& Geste() const noexcept { return FGeste; }
    /// Where its pad is drawn, in the widget's pixels.
    QRect Pave() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Evenement) override;

private:
    std::optional<apprentissage::TGeste> FGeste;
};

/// Opens the chart of the gesture file `CheminGestes` (the shipped
/// gestes.txt, installed beside Quilby.dico) as a tool window over `Parent`,
/// scrolled to its top, or as a window of its own without a parent; a second
/// call while it is open raises it. Over a window that takes no focus (the
/// sending mode), it takes none either. Returns the window, or nullptr with
/// `Erreur` set to a French message when the file cannot be read or holds no
/// stroke. The window deletes itself when closed.
QWidget* OuvrirPlanche(QWidget* Parent, const QString& CheminGestes, QString* Erreur = nullptr);

} // namespace quilby
