/*
 * Turns a recognised action into X11 key symbols, kept in the order of the action's text.
 * SymbolesAction picks the table by the action's kind: text goes byte by byte through
 * SymboleOctet, while a key goes once through SymboleToucheVirtuelle. Neither table holds state,
 * and both answer nullopt for a code they have no symbol for, which SymbolesAction drops without
 * reporting it.
 */
#include "Envoi.h"

#include <X11/keysym.h>

namespace quilby {

std::optional<std::uint32_t> SymboleOctet(unsigned char Octet) {
    // Bytes 0x80 to 0x9f are control codes in Latin-1: they fail this test, match no case below
    // and give nothing.
    if ((Octet >= 0x20 && Octet <= 0x7e) || Octet >= 0xa0) {
        return Octet; // Latin-1 symbols are the code points themselves
    }
    switch (Octet) {
    case 0x08:
        return XK_BackSpace;
    case 0x09:
        return XK_Tab;
    // LF and CR each give a Return, so a CR LF pair gives two.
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
    const int C = Code;
    if ((C >= '0' && C <= '9') || C == ' ') {
        return static_cast<std::uint32_t>(C);
    }
    // Letters give the lower-case symbol, as the key does without Shift: 65 ('A') becomes 97
    // ('a').
    if (C >= 'A' && C <= 'Z') {
        return static_cast<std::uint32_t>(C - 'A' + 'a');
    }
    // Codes name keys, not characters: 97 is keypad 1 here, not 'a'.
    if (C >= 96 && C <= 105) {
        return static_cast<std::uint32_t>(XK_KP_0 + (C - 96));
    }
    // F1 to F24: 135 gives XK_F1 + 23, which is XK_F24.
    if (C >= 112 && C <= 135) {
        return static_cast<std::uint32_t>(XK_F1 + (C - 112));
    }
    switch (C) {
    case 8:
        return XK_BackSpace;
    case 9:
        return XK_Tab;
    case 13:
        return XK_Return;
    case 27:
        return XK_Escape;
    case 33:
        return XK_Prior;
    case 34:
        return XK_Next;
    case 35:
        return XK_End;
    case 36:
        return XK_Home;
    case 37:
        return XK_Left;
    case 38:
        return XK_Up;
    case 39:
        return XK_Right;
    case 40:
        return XK_Down;
    case 45:
        return XK_Insert;
    case 46:
        return XK_Delete;
    case 106:
        return XK_KP_Multiply;
    case 107:
        return XK_KP_Add;
    case 108:
        return XK_KP_Separator;
    case 109:
        return XK_KP_Subtract;
    case 110:
        return XK_KP_Decimal;
    case 111:
        return XK_KP_Divide;
    case 186:
        return XK_semicolon;
    case 187:
        return XK_equal;
    case 188:
        return XK_comma;
    case 189:
        return XK_minus;
    case 190:
        return XK_period;
    case 191:
        return XK_slash;
    case 192:
        return XK_grave;
    case 219:
        return XK_bracketleft;
    case 220:
        return XK_backslash;
    case 221:
        return XK_bracketright;
    case 222:
        return XK_apostrophe;
    default:
        return std::nullopt;
    }
}

std::vector<std::uint32_t> SymbolesAction(const TActionReconnue& Action) {
    // Stays empty for any other kind of action.
    std::vector<std::uint32_t> Symboles;
    if (Action.Genre == arTexte) {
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
