// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading the background picture, with limits so that a forged header cannot
// make the program reserve gigabytes.
#pragma once

#include <QImage>
#include <QString>

namespace quilby {

/// Largest side accepted for a background picture, in pixels.
inline constexpr int CoteMaxImageFond = 8192;
/// Most memory one picture may take while it is decoded, in MiB.
inline constexpr int MemoireMaxImageFondMio = 128;

/// Loads the picture file `Chemin` into `Image`, as the kind of picture its
/// extension names (no guessing from the content). Returns false, leaving
/// `Image` null, when the file is missing or unreadable, is not a valid picture
/// of that kind, has no width or height, or is larger than CoteMaxImageFond on
/// a side; the size is checked from the header before any pixel is read. A
/// BMP file must also hold all the pixel data its header announces: a
/// truncated file is refused rather than completed with black.
bool ChargerImageFond(const QString& Chemin, QImage& Image);

} // namespace quilby
