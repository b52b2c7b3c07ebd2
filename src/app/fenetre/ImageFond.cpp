// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ImageFond.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cstdint>

namespace quilby {

namespace {

std::uint32_t Lire16(const QByteArray& Octets, int Position) {
    return static_cast<std::uint8_t>(Octets[Position]) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(Octets[Position + 1])) << 8);
}

std::uint32_t Lire32(const QByteArray& Octets, int Position) {
    return Lire16(Octets, Position) | (Lire16(Octets, Position + 2) << 16);
}

// Qt's BMP reader fills whatever is missing at the end of the file with zeros,
// so a cut-off file would give a picture, and a window, with a black band.
// The header is checked against the file's size: uncompressed pixel rows must
// all be there, and compressed data as long as the header declares.
bool EnteteBmpCoherente(const QString& Chemin) {
    QFile Fichier(Chemin);
    if (!Fichier.open(QIODevice::ReadOnly)) {
        return false;
    }
    const qint64 TailleFichier = Fichier.size();
    const QByteArray Entete = Fichier.read(54);
    if (Entete.size() < 26 || !Entete.startsWith("BM")) {
        return false;
    }
    const std::int64_t DebutPixels = Lire32(Entete, 10);
    const std::uint32_t TailleEntete = Lire32(Entete, 14);
    std::int64_t Largeur = 0;
    std::int64_t Hauteur = 0;
    std::uint32_t Bits = 0;
    std::uint32_t Compression = 0;
    std::int64_t TailleDonnees = 0;
    if (TailleEntete == 12) { // OS/2 and Windows 2 header: 16-bit sides
        Largeur = Lire16(Entete, 18);
        Hauteur = Lire16(Entete, 20);
        Bits = Lire16(Entete, 24);
    } else if (TailleEntete >= 40 && Entete.size() >= 54) {
        Largeur = static_cast<std::int32_t>(Lire32(Entete, 18));
        Hauteur = static_cast<std::int32_t>(Lire32(Entete, 22)); // negative: rows top down
        Bits = Lire16(Entete, 28);
        Compression = Lire32(Entete, 30);
        TailleDonnees = Lire32(Entete, 34);
    } else {
        return false;
    }
    if (Hauteur < 0) {
        Hauteur = -Hauteur;
    }
    if (Largeur <= 0 || Hauteur <= 0 || Largeur > CoteMaxImageFond || Hauteur > CoteMaxImageFond ||
        DebutPixels < 14 + TailleEntete || DebutPixels > TailleFichier) {
        return false;
    }
    constexpr std::uint32_t SansCompression = 0;
    constexpr std::uint32_t ChampsDeBits = 3;
    if (Compression == SansCompression || Compression == ChampsDeBits) {
        const std::int64_t OctetsParLigne = (Largeur * Bits + 31) / 32 * 4;
        return Bits > 0 && DebutPixels + OctetsParLigne * Hauteur <= TailleFichier;
    }
    return DebutPixels + TailleDonnees <= TailleFichier;
}

} // namespace

bool ChargerImageFond(const QString& Chemin, QImage& Image) {
    Image = QImage();
    const QFileInfo Fichier(Chemin);
    if (!Fichier.isFile()) {
        return false;
    }
    const QByteArray Genre = Fichier.suffix().toLower().toLatin1();
    if (Genre == "bmp" && !EnteteBmpCoherente(Chemin)) {
        return false;
    }
    QImageReader Lecteur(Chemin, Genre);
    Lecteur.setAutoDetectImageFormat(false);
    Lecteur.setAllocationLimit(MemoireMaxImageFondMio);
    // A bitmap stored top row first reports a negative height.
    const QSize Taille = Lecteur.size();
    const std::int64_t Largeur = Taille.width();
    const std::int64_t Hauteur =
        Taille.height() < 0 ? -std::int64_t(Taille.height()) : Taille.height();
    if (Largeur <= 0 || Hauteur <= 0 || Largeur > CoteMaxImageFond || Hauteur > CoteMaxImageFond) {
        return false;
    }
    QImage Lue;
    if (!Lecteur.read(&Lue) || Lue.isNull()) {
        return false;
    }
    Image = std::move(Lue);
    return true;
}

} // namespace quilby
