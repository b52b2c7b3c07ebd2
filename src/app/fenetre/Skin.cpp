// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Skin.h"

#include "UGestionSkin.h"

#include <QLabel>
#include <QPainter>
#include <QWidget>

#include <cstring>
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

void AppliquerSkin(QWidget& Fenetre, QSize Taille, const QRegion& Region) {
    Fenetre.setFixedSize(Taille);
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

namespace {

// The picture laid on `Fond`, then cleared outside `Region`: the very region of
// the mask, so that what is seen is the same whether the window system honours
// the mask or the alpha channel. Copied rectangle by rectangle rather than
// painted through a clip of hundreds of rectangles, which costs several
// milliseconds at start-up.
QImage PeindreSkin(const QImage& Image, const QRegion& Region, QColor Fond) {
    Q_ASSERT(Region.isEmpty() || Image.rect().contains(Region.boundingRect()));
    QImage Composee(Image.size(), QImage::Format_ARGB32_Premultiplied);
    if (Composee.isNull()) {
        return {}; // no memory: the window shows no picture rather than failing
    }
    Composee.fill(Fond);
    {
        QPainter Peintre(&Composee);
        Peintre.drawImage(0, 0, Image);
    }
    if (Region.isEmpty()) {
        return Composee;
    }
    QImage Peinte(Image.size(), QImage::Format_ARGB32_Premultiplied);
    if (Peinte.isNull()) {
        return {};
    }
    Peinte.fill(Qt::transparent);
    constexpr qsizetype OctetsParPixel = 4;
    for (const QRect& R : Region) {
        const qsizetype Debut = qsizetype(R.left()) * OctetsParPixel;
        const qsizetype Longueur = qsizetype(R.width()) * OctetsParPixel;
        for (int Y = R.top(); Y <= R.bottom(); ++Y) {
            std::memcpy(Peinte.scanLine(Y) + Debut, Composee.constScanLine(Y) + Debut,
                        static_cast<std::size_t>(Longueur));
        }
    }
    return Peinte;
}

} // namespace

TSkin CalculerSkin(const QImage& Image, QColor Fond) {
    if (Image.isNull()) {
        return {};
    }
    TSkin Skin;
    Skin.Taille = Image.size();
    Skin.Region = RegionSkin(Image);
    Skin.Peinte = PeindreSkin(Image, Skin.Region, Fond);
    return Skin;
}

void PreparerSkin(QWidget& Fenetre, QLabel& ImgFond, const TSkin& Skin) {
    // Also turns the window's own background off: ImgFond carries its colour.
    Fenetre.setAttribute(Qt::WA_TranslucentBackground);
    ImgFond.setPixmap(QPixmap::fromImage(Skin.Peinte));
    ImgFond.resize(Skin.Taille);
}

} // namespace quilby
