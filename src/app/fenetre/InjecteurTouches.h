// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Key gestures: a Windows virtual-key code turned into one Qt key press posted
// to the text area, so that it acts after the release handling has returned.
#pragma once

#include <cstdint>

class QWidget;

namespace quilby {

/// Posts one key press (no release) for `Code` to `Cible`; it is handled by the
/// event loop after the caller returns, as one undo step of its own when
/// `Cible` is a text editor. Returns false, posting nothing, for a code without
/// a key or a null target.
bool InjecterTouche(QWidget* Cible, std::uint8_t Code);

} // namespace quilby
