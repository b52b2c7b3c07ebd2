// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The background picture's way in: bytes saved as "Fond.bmp", read by
// ChargerImageFond, then cut by RegionSkin. A file the reader takes must give a
// picture within the side limit; for a small one, the region must hold exactly
// the pixels whose colour differs from the top-left one, read back through
// QImage::pixel rather than the shell's own conversion.
#include "ImageFond.h"
#include "Skin.h"
#include "Verifier.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegion>

#include <cstdint>
#include <string>
#include <vector>

#include <unistd.h>

using namespace quilby;

namespace {

QString CheminImage() {
    static const QString Chemin = [] {
        const QString Dossier =
            QDir::temp().filePath(QStringLiteral("quilby-fuzz-image-%1").arg(::getpid()));
        QDir().mkpath(Dossier);
        return QDir(Dossier).filePath(QStringLiteral("Fond.bmp"));
    }();
    return Chemin;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Donnees, std::size_t Taille) {
    const QString Chemin = CheminImage();
    {
        QFile Fichier(Chemin);
        fuzz::Exiger(Fichier.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write");
        Fichier.write(reinterpret_cast<const char*>(Donnees), static_cast<qint64>(Taille));
    }
    QImage Image;
    if (!ChargerImageFond(Chemin, Image)) {
        fuzz::Exiger(Image.isNull(), "a refused picture left behind");
        return 0;
    }
    const int L = Image.width(), H = Image.height();
    const std::string Detail = std::to_string(L) + "x" + std::to_string(H);
    fuzz::Exiger(L >= 1 && H >= 1 && L <= CoteMaxImageFond && H <= CoteMaxImageFond,
                 "picture size out of bounds", Detail);

    // Large pictures (a few header bytes can ask for one) cost seconds here
    // and find nothing more than small ones: leave them to the loader's checks.
    if (static_cast<long>(L) * H > 1L << 18)
        return 0;
    const QRegion Region = RegionSkin(Image);
    const QImage Couleurs = Image.convertToFormat(QImage::Format_ARGB32);
    const QRgb Cle = Couleurs.pixel(0, 0) & 0xFFFFFFu;
    // The region's rectangles painted onto a grid: each pixel at most once.
    std::vector<int> Couverture(static_cast<std::size_t>(L) * static_cast<std::size_t>(H), 0);
    for (const QRect& R : Region) {
        fuzz::Exiger(QRect(0, 0, L, H).contains(R), "region outside the picture", Detail);
        for (int y = R.top(); y <= R.bottom(); ++y)
            for (int x = R.left(); x <= R.right(); ++x)
                ++Couverture[static_cast<std::size_t>(y) * static_cast<std::size_t>(L) +
                             static_cast<std::size_t>(x)];
    }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < L; ++x) {
            const int Attendu = (Couleurs.pixel(x, y) & 0xFFFFFFu) != Cle ? 1 : 0;
            fuzz::Exiger(Couverture[static_cast<std::size_t>(y) * static_cast<std::size_t>(L) +
                                    static_cast<std::size_t>(x)] == Attendu,
                         "region and picture differ",
                         Detail + " at " + std::to_string(x) + "," + std::to_string(y));
        }
    return 0;
}
