// Key gestures: a Windows virtual-key code turned into one Qt key press posted
// to the text area, so that it acts after the release handling has returned.
#pragma once

#include <QString>
#include <Qt>

#include <cstdint>
#include <optional>

class QWidget;

namespace quilby {

/// The Qt key a virtual-key code stands for, with the text the key types with
/// no modifier held on a US layout (keypad keys carry Qt::KeypadModifier).
struct TToucheQt {
    int Touche = 0;
    QString Texte;
    Qt::KeyboardModifiers Modificateurs = Qt::NoModifier;
};

/// The Qt key of `Code`: 8 Backspace, 9 Tab, 13 Return, 27 Escape, 32 Space,
/// 33-40 Page Up, Page Down, End, Home and the arrows, 45 Insert, 46 Delete,
/// 48-57 digits, 65-90 letters (lowercase text), 96-111 keypad, 112-135 F1-F24,
/// 186-192 and 219-222 punctuation. No value for any other code.
std::optional<TToucheQt> TraduireToucheVirtuelle(std::uint8_t Code);

/// Posts one key press (no release) for `Code` to `Cible`; it is handled by the
/// event loop after the caller returns, as one undo step of its own when
/// `Cible` is a text editor. Returns false, posting nothing, for a code without
/// a key or a null target.
bool InjecterTouche(QWidget* Cible, std::uint8_t Code);

} // namespace quilby
