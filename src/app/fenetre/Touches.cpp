// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Touches.h"

#include <X11/keysym.h>

#include <array>

namespace quilby {

namespace {

// One row a key: its code, Qt key, text (0 for none), key symbol; keypad keys
// are marked. Runs of codes (digits, letters, keypad digits, F keys) follow
// in CodesSuivis.
struct TLigne {
    std::uint8_t Code;
    int ToucheQt;
    char Texte;
    std::uint32_t Symbole;
    bool Pave = false;
};

constexpr TLigne Lignes[] = {
    {8, Qt::Key_Backspace, '\b', XK_BackSpace},
    {9, Qt::Key_Tab, '\t', XK_Tab},
    {13, Qt::Key_Return, '\r', XK_Return},
    {27, Qt::Key_Escape, '\x1b', XK_Escape},
    {32, Qt::Key_Space, ' ', XK_space},
    {33, Qt::Key_PageUp, 0, XK_Prior},
    {34, Qt::Key_PageDown, 0, XK_Next},
    {35, Qt::Key_End, 0, XK_End},
    {36, Qt::Key_Home, 0, XK_Home},
    {37, Qt::Key_Left, 0, XK_Left},
    {38, Qt::Key_Up, 0, XK_Up},
    {39, Qt::Key_Right, 0, XK_Right},
    {40, Qt::Key_Down, 0, XK_Down},
    {45, Qt::Key_Insert, 0, XK_Insert},
    {46, Qt::Key_Delete, 0, XK_Delete},
    {106, Qt::Key_Asterisk, '*', XK_KP_Multiply, true},
    {107, Qt::Key_Plus, '+', XK_KP_Add, true},
    {108, Qt::Key_Comma, ',', XK_KP_Separator, true}, // keypads that have a separator key
    {109, Qt::Key_Minus, '-', XK_KP_Subtract, true},
    {110, Qt::Key_Period, '.', XK_KP_Decimal, true},
    {111, Qt::Key_Slash, '/', XK_KP_Divide, true},
    {186, Qt::Key_Semicolon, ';', XK_semicolon},
    {187, Qt::Key_Equal, '=', XK_equal},
    {188, Qt::Key_Comma, ',', XK_comma},
    {189, Qt::Key_Minus, '-', XK_minus},
    {190, Qt::Key_Period, '.', XK_period},
    {191, Qt::Key_Slash, '/', XK_slash},
    {192, Qt::Key_QuoteLeft, '`', XK_grave},
    {219, Qt::Key_BracketLeft, '[', XK_bracketleft},
    {220, Qt::Key_Backslash, '\\', XK_backslash},
    {221, Qt::Key_BracketRight, ']', XK_bracketright},
    {222, Qt::Key_Apostrophe, '\'', XK_apostrophe},
};

// A run of codes whose keys follow one another in all three numberings.
struct TSuite {
    std::uint8_t Premier;
    std::uint8_t Dernier;
    int ToucheQt;
    char Texte; ///< the first key's text, 0 for keys that type nothing
    std::uint32_t Symbole;
    bool Pave = false;
};

constexpr TSuite Suites[] = {
    {'0', '9', Qt::Key_0, '0', XK_0},
    {'A', 'Z', Qt::Key_A, 'a', XK_a},
    {96, 105, Qt::Key_0, '0', XK_KP_0, true},
    {112, 135, Qt::Key_F1, 0, XK_F1},
};

using TTable = std::array<std::optional<TToucheVirtuelle>, 256>;

TToucheVirtuelle Touche(int ToucheQt, char Texte, std::uint32_t Symbole, bool Pave) {
    return TToucheVirtuelle{ToucheQt, Texte != 0 ? QString(QChar::fromLatin1(Texte)) : QString(),
                            Pave ? Qt::KeypadModifier : Qt::NoModifier, Symbole};
}

TTable RemplirTable() {
    TTable Table;
    for (const TLigne& L : Lignes) {
        Table[L.Code] = Touche(L.ToucheQt, L.Texte, L.Symbole, L.Pave);
    }
    for (const TSuite& S : Suites) {
        for (int Code = S.Premier; Code <= S.Dernier; ++Code) {
            const int Rang = Code - S.Premier;
            const char Texte = S.Texte != 0 ? static_cast<char>(S.Texte + Rang) : 0;
            Table[static_cast<std::size_t>(Code)] = Touche(
                S.ToucheQt + Rang, Texte, S.Symbole + static_cast<std::uint32_t>(Rang), S.Pave);
        }
    }
    return Table;
}

} // namespace

std::optional<TToucheVirtuelle> ToucheVirtuelle(std::uint8_t Code) {
    static const TTable Table = RemplirTable();
    return Table[Code];
}

} // namespace quilby
