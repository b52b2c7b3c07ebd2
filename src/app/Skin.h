// The window's outline: the runs of the background picture (UGestionSkin)
// turned into a Qt region and handed to the window as its mask.
#pragma once

#include <QImage>
#include <QRegion>

class QWidget;

namespace quilby {

/// The union of the runs of `Image`: every pixel whose colour (red, green,
/// blue; alpha ignored) differs from the colour at (0, 0). Empty for a null
/// picture or one entirely of that colour.
QRegion RegionSkin(const QImage& Image);

/// Gives `Fenetre` the picture's size and cuts it to RegionSkin(Image): what is
/// seen and what takes the pointer. A picture with no run leaves the window
/// unshaped (no mask).
void AppliquerSkin(QWidget& Fenetre, const QImage& Image);

} // namespace quilby
