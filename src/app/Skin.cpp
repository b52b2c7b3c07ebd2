#include "Skin.h"

#include "UGestionSkin.h"

#include <QWidget>

#include <vector>

namespace quilby {

QRegion RegionSkin(const QImage& Image) {
    if (Image.isNull()) {
        return {};
    }
    const QImage Rgb = Image.convertToFormat(QImage::Format_RGB32);
    const auto Runs =
        CalculerRunsSkin(Rgb.width(), Rgb.height(), [&Rgb](std::int32_t X, std::int32_t Y) {
            return static_cast<std::uint32_t>(
                       reinterpret_cast<const QRgb*>(Rgb.constScanLine(Y))[X]) &
                   0xFFFFFFu;
        });
    // Runs come row by row; each row's runs neither touch nor overlap, so a row
    // is a valid banded region by itself, and rows are merged one at a time.
    QRegion Region;
    std::vector<QRect> Ligne;
    auto Fusionner = [&] {
        if (!Ligne.empty()) {
            QRegion Bande;
            Bande.setRects(Ligne.data(), static_cast<int>(Ligne.size()));
            Region += Bande;
            Ligne.clear();
        }
    };
    for (const TRectangleSkin& R : Runs) {
        if (!Ligne.empty() && Ligne.front().top() != R.Haut) {
            Fusionner();
        }
        Ligne.emplace_back(QPoint(R.Gauche, R.Haut), QPoint(R.Droite - 1, R.Bas - 1));
    }
    Fusionner();
    return Region;
}

void AppliquerSkin(QWidget& Fenetre, const QImage& Image) {
    Fenetre.setFixedSize(Image.size());
    const QRegion Region = RegionSkin(Image);
    if (Region.isEmpty()) {
        Fenetre.clearMask();
    } else {
        Fenetre.setMask(Region);
    }
}

} // namespace quilby
