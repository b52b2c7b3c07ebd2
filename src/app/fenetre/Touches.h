// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The keys a key gesture can press: one table from the Windows virtual-key
// code to the Qt key posted to the text area and to the key symbol sent to
// other applications (X keysyms, which Wayland shares).
#pragma once

#include <QString>
#include <Qt>

#include <cstdint>
#include <optional>

namespace quilby {

/// One key, as both outputs press it.
struct TToucheVirtuelle {
    int ToucheQt = 0; ///< the Qt::Key posted to the text area
    /// The text the key types with no modifier held on a US layout; empty for
    /// keys that type nothing.
    QString Texte;
    /// Qt::KeypadModifier for keypad keys, else none.
    Qt::KeyboardModifiers Modificateurs = Qt::NoModifier;
    std::uint32_t Symbole = 0; ///< the key symbol sent to other applications
};

/// The key of `Code`: 8 Backspace, 9 Tab, 13 Return, 27 Escape, 32 Space,
/// 33-40 Page Up, Page Down, End, Home and the arrows, 45 Insert, 46 Delete,
/// 48-57 digits, 65-90 letters (lowercase text and symbol), 96-111 keypad,
/// 112-135 F1-F24, 186-192 and 219-222 punctuation. No value for any other code.
std::optional<TToucheVirtuelle> ToucheVirtuelle(std::uint8_t Code);

} // namespace quilby
