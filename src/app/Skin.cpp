#include "Skin.h"

#include "UGestionSkin.h"

#include <QLabel>
#include <QPainter>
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
    // The components paint over the picture, and where the window system takes
    // the mask for the pointer only (Wayland) the window's mask cuts nothing
    // of them: each is cut to the outline by a mask of its own.
    for (QWidget* Composant : Fenetre.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect Place = Composant->geometry();
        const QRegion Garde = Region.isEmpty() ? QRegion(Place) : Region & Place;
        if (Garde == QRegion(Place)) {
            Composant->clearMask();
        } else if (Garde.isEmpty()) {
            // An empty mask means none to Qt: one pixel outside keeps it all cut.
            Composant->setMask(QRegion(-1, -1, 1, 1));
        } else {
            Composant->setMask(Garde.translated(-Place.topLeft()));
        }
    }
}

QImage ImageSkin(const QImage& Image, QColor Fond) {
    if (Image.isNull()) {
        return {};
    }
    QImage Peinte(Image.size(), QImage::Format_ARGB32_Premultiplied);
    Peinte.fill(Qt::transparent);
    // Clipped to the very region of the mask, so that what is seen is the same
    // whether the window system honours the mask or the alpha channel.
    const QRegion Region = RegionSkin(Image);
    {
        QPainter Peintre(&Peinte);
        if (!Region.isEmpty()) {
            Peintre.setClipRegion(Region);
        }
        Peintre.fillRect(Peinte.rect(), Fond);
        Peintre.drawImage(0, 0, Image);
    }
    return Peinte;
}

void PreparerSkin(QWidget& Fenetre, QLabel& ImgFond, const QImage& Image, QColor Fond) {
    // Also turns the window's own background off: ImgFond carries its colour.
    Fenetre.setAttribute(Qt::WA_TranslucentBackground);
    ImgFond.setPixmap(QPixmap::fromImage(ImageSkin(Image, Fond)));
    ImgFond.resize(Image.size());
}

} // namespace quilby
