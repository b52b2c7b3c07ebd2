// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's outline: the runs of the background picture (UGestionSkin)
// turned into a Qt region and handed to the window as its mask, and the
// picture painted transparent outside them.
//
// Both are needed: a Wayland compositor takes the mask for the pointer only
// and shows what is painted, alpha included; an X server without a compositor
// ignores alpha (transparent shows black) and shows only what the mask keeps.
#pragma once

#include <QColor>
#include <QImage>
#include <QRegion>

class QLabel;
class QWidget;

namespace quilby {

/// The union of the runs of `Image`: every pixel whose colour (red, green,
/// blue; alpha ignored) differs from the colour at (0, 0). Empty for a null
/// picture or one entirely of that colour.
QRegion RegionSkin(const QImage& Image);

/// The outline of a background picture: what the window's mask keeps, and the
/// picture as the window paints it.
struct TSkin {
    /// The picture's size, the window's.
    QSize Taille;
    /// RegionSkin of the picture.
    QRegion Region;
    /// The picture fully transparent on every pixel outside Region, elsewhere
    /// laid on the background colour, opaque. A picture with no run is painted
    /// whole, as the window it leaves unshaped shows it.
    QImage Peinte;
};

/// The outline of `Image` on `Fond`, the region computed once for both parts.
/// Needs no window: may run in any thread. Empty for a null picture; the
/// painted picture is null too when there is no memory for it.
TSkin CalculerSkin(const QImage& Image, QColor Fond);

/// Gives `Fenetre` the size `Taille` and cuts it to `Region`: what is seen and
/// what takes the pointer. An empty region leaves the window unshaped (no
/// mask). Its child widgets, in place by then, are cut to the same outline,
/// each by a mask of its own where the outline crosses it.
void AppliquerSkin(QWidget& Fenetre, QSize Taille, const QRegion& Region);

/// Before `Fenetre` is first shown: gives it an alpha channel and no
/// background of its own, so that it shows only what is painted in it, and
/// gives `ImgFond`, which lies at the window's top-left corner, the painted
/// picture of `Skin` at its size. AppliquerSkin then sizes and cuts the window
/// when shown.
void PreparerSkin(QWidget& Fenetre, QLabel& ImgFond, const TSkin& Skin);

} // namespace quilby
