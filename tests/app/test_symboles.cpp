// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The key symbols that quilby --envoyer types for an action.
#include "Envoi.h"
#include "Touches.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace quilby {
namespace {

// The keys sent elsewhere are the keys the text area knows: a code has a
// symbol exactly when it has a Qt key, and a key that types one character
// types the same one when sent.
TEST(Symboles, MemesTouchesQueLaZoneDeTexte) {
    for (int Code = 0; Code < 256; ++Code) {
        SCOPED_TRACE(Code);
        const auto Qt = ToucheVirtuelle(static_cast<std::uint8_t>(Code));
        const auto Symbole = SymboleToucheVirtuelle(static_cast<std::uint8_t>(Code));
        ASSERT_EQ(Qt.has_value(), Symbole.has_value());
        if (!Qt || Qt->Texte.size() != 1) {
            continue;
        }
        const auto Octet = static_cast<unsigned char>(Qt->Texte.front().toLatin1());
        if (Qt->Modificateurs & Qt::KeypadModifier) {
            EXPECT_GE(*Symbole, std::uint32_t{XK_KP_Space});
            EXPECT_LE(*Symbole, std::uint32_t{XK_KP_9});
        } else {
            EXPECT_EQ(Symbole, SymboleOctet(Octet));
        }
    }
}

struct TCasOctet {
    unsigned char Octet;
    std::optional<std::uint32_t> Symbole;
};

class SymboleOctets : public ::testing::TestWithParam<TCasOctet> {};

TEST_P(SymboleOctets, LuCommeLatin1) {
    EXPECT_EQ(SymboleOctet(GetParam().Octet), GetParam().Symbole);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, SymboleOctets,
    ::testing::Values(TCasOctet{'a', XK_a}, TCasOctet{'Z', XK_Z}, TCasOctet{' ', XK_space},
                      TCasOctet{'~', XK_asciitilde}, TCasOctet{0xe9, XK_eacute},
                      TCasOctet{0xa0, XK_nobreakspace}, TCasOctet{0xff, XK_ydiaeresis},
                      TCasOctet{'\b', XK_BackSpace}, TCasOctet{'\t', XK_Tab},
                      TCasOctet{'\n', XK_Return}, TCasOctet{'\r', XK_Return},
                      TCasOctet{0x1b, XK_Escape}, TCasOctet{0x7f, XK_Delete},
                      TCasOctet{0x00, std::nullopt}, TCasOctet{0x07, std::nullopt},
                      TCasOctet{0x80, std::nullopt}, TCasOctet{0x9f, std::nullopt}));

TEST(Symboles, ParGenreDAction) {
    using V = std::vector<std::uint32_t>;
    EXPECT_EQ(SymbolesAction({arAucune, "", 0}), V{});
    EXPECT_EQ(SymbolesAction({arQuitter, "", 0}), V{});
    EXPECT_EQ(SymbolesAction({arTexte, "", 0}), V{});
    EXPECT_EQ(SymbolesAction({arTexte, "H", 0}), V{XK_H});
    EXPECT_EQ(SymbolesAction({arTexte, "\xe9", 0}), V{XK_eacute});
    EXPECT_EQ(SymbolesAction({arTouche, "", 8}), V{XK_BackSpace});
    EXPECT_EQ(SymbolesAction({arTouche, "", 13}), V{XK_Return});
    EXPECT_EQ(SymbolesAction({arTouche, "", 65}), V{XK_a});
    EXPECT_EQ(SymbolesAction({arTouche, "", 7}), V{}); // no key has this code
}

} // namespace
} // namespace quilby
