// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Envoi.h"

#include "Touches.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace quilby {

std::optional<std::uint32_t> SymboleOctet(unsigned char Octet) {
    // Bytes 0x80 to 0x9f are Latin-1 control codes; they fail this test and end in the default
    // case below.
    if ((Octet >= 0x20 && Octet <= 0x7e) || Octet >= 0xa0) {
        return Octet; // Latin-1 symbols are the code points themselves
    }
    switch (Octet) {
    case 0x08:
        return XK_BackSpace;
    case 0x09:
        return XK_Tab;
    // Line feed and carriage return are mapped separately, so a CR LF pair types Return twice.
    case 0x0a:
    case 0x0d:
        return XK_Return;
    case 0x1b:
        return XK_Escape;
    case 0x7f:
        return XK_Delete;
    default:
        return std::nullopt;
    }
}

std::optional<std::uint32_t> SymboleToucheVirtuelle(std::uint8_t Code) {
    if (const auto Touche = ToucheVirtuelle(Code)) {
        return Touche->Symbole;
    }
    return std::nullopt;
}

QString TexteSymbole(std::uint32_t Symbole) {
    if ((Symbole >= 0x20 && Symbole <= 0x7e) || (Symbole >= 0xa0 && Symbole <= 0xff)) {
        return QString(QChar(static_cast<char16_t>(Symbole)));
    }
    // The low 24 bits hold the code point: 0x010020ac gives 0x20ac, the euro sign.
    if ((Symbole & 0xff000000u) == 0x01000000u) { // Unicode symbols
        const char32_t Point = Symbole & 0x00ffffffu;
        return QString::fromUcs4(&Point, 1);
    }
    // The name belongs to Xlib and must not be freed. A symbol without a name is shown as its
    // value in hexadecimal.
    const char* Nom = XKeysymToString(Symbole);
    return Nom != nullptr ? QString::fromLatin1(Nom) : QStringLiteral("0x%1").arg(Symbole, 0, 16);
}

std::vector<std::uint32_t> SymbolesAction(const TActionReconnue& Action) {
    std::vector<std::uint32_t> Symboles;
    if (Action.Genre == arTexte) {
        // One symbol for each byte, in text order; a byte without a symbol is skipped and the rest
        // of the text is still typed.
        for (const char Octet : Action.Texte) {
            if (const auto Symbole = SymboleOctet(static_cast<unsigned char>(Octet))) {
                Symboles.push_back(*Symbole);
            }
        }
    } else if (Action.Genre == arTouche) {
        if (const auto Symbole = SymboleToucheVirtuelle(Action.Touche)) {
            Symboles.push_back(*Symbole);
        }
    }
    return Symboles;
}

} // namespace quilby
