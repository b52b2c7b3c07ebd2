// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The recogniser: choosing an entry and turning its value into an action.
#include "UGestionDico.h"
#include "UGestionOCR.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace quilby {
namespace {

// Entries keep the order they are listed in, and duplicates stay separate, which the tie tests
// below rely on.
TListeDico Dico(std::initializer_list<std::pair<std::string, std::string>> Entrees) {
    TListeDico Liste;
    for (const auto& [Valeur, Directions] : Entrees)
        Liste.Ajouter(Valeur, Directions);
    return Liste;
}

TActionReconnue Texte(std::string T) {
    return {arTexte, std::move(T), 0};
}
TActionReconnue Touche(std::uint8_t Code) {
    return {arTouche, "", Code};
}

// Only EConvertError is caught, so any other exception escapes and fails the test. When nothing is
// thrown, the marker text comes back; it matches none of the expected messages, so a missing
// failure can't pass unnoticed.
std::string MessageDe(const std::function<void()>& Appel) {
    try {
        Appel();
    } catch (const EConvertError& e) {
        return e.Texte();
    }
    return "<aucune erreur>";
}

TEST(ReconnaitreTrace, EmptyDictionaryRecognisesNothing) {
    const TListeDico Vide;
    EXPECT_EQ(ReconnaitreTrace("", Vide, false), TActionReconnue{});
    EXPECT_EQ(ReconnaitreTrace("3", Vide, true), TActionReconnue{});
}

TEST(ReconnaitreTrace, ChoosesTheClosestEntryAndTheEarliestOnATie) {
    const auto AB = Dico({{"a", "3"}, {"b", "37"}});
    EXPECT_EQ(ReconnaitreTrace("3", AB, false), Texte("a"));
    EXPECT_EQ(ReconnaitreTrace("37", AB, false), Texte("b"));
    // Both entries share the 3 and end one step from 5 (4 below, 6 above), so each costs 1 and
    // only the order decides.
    const auto Egalite = Dico({{"a", "34"}, {"b", "36"}});
    EXPECT_EQ(ReconnaitreTrace("35", Egalite, false), Texte("a"));
    // The earliest of two equal entries, whatever comes after.
    const auto Doublons = Dico({{"x", "5"}, {"y", "5"}, {"z", "55"}});
    EXPECT_EQ(ReconnaitreTrace("5", Doublons, false), Texte("x"));
}

TEST(ReconnaitreTrace, EmptyChainsMatchOnlyEmptyDirections) {
    const auto SansVide = Dico({{"a", "3"}, {"b", "5"}});
    EXPECT_EQ(ReconnaitreTrace("", SansVide, false), TActionReconnue{});
    const auto AvecVides = Dico({{"a", "3"}, {"v", ""}, {"w", ""}});
    EXPECT_EQ(ReconnaitreTrace("", AvecVides, false), Texte("v"));
    // An empty chain is out of reach of a non-empty stroke, so "a" wins although it lies 4 steps
    // away; with only empty chains, as below, nothing is chosen.
    EXPECT_EQ(ReconnaitreTrace("7", AvecVides, false), Texte("a"));
    const auto QueDesVides = Dico({{"v", ""}});
    EXPECT_EQ(ReconnaitreTrace("7", QueDesVides, false), TActionReconnue{});
}

TEST(ReconnaitreTrace, NothingAtTheUnreachableDistanceIsChosen) {
    // 4 * 25001 lies beyond the limit, 4 * 24999 just within it.
    const auto Loin = Dico({{"a", std::string(25001, '7')}});
    // Each 7 costs 4 against the single 3: 100004 here is past the limit of 100000, while 99996
    // below still counts.
    EXPECT_EQ(ReconnaitreTrace("3", Loin, false), TActionReconnue{});
    const auto Juste = Dico({{"a", std::string(24999, '7')}});
    EXPECT_EQ(ReconnaitreTrace("3", Juste, false), Texte("a"));
}

struct CasCasse {
    const char* Valeur;
    bool Majuscules;
    const char* Texte;
};

// Values of at most one byte come out as text, so "8" types the digit rather than key code 8. The
// case stored in the dictionary doesn't matter: "E" comes out as "e" when Majuscules is false.
TEST(ReconnaitreTrace, TheCaseFollowsThePadForAsciiLettersOnly) {
    const CasCasse Cas[] = {{"e", true, "E"}, {"e", false, "e"},      {"E", false, "e"},
                            {"E", true, "E"}, {"\xe9", true, "\xe9"}, {"\xe9", false, "\xe9"},
                            {"?", true, "?"}, {"8", false, "8"},      {"", true, ""},
                            {" ", true, " "}, {"z", true, "Z"},       {"@", false, "@"}};
    // The stroke equals the only entry's chain, so that entry is sure to be chosen and only the
    // handling of its value varies.
    for (const auto& C : Cas) {
        const auto Liste = Dico({{C.Valeur, "3"}});
        EXPECT_EQ(ReconnaitreTrace("3", Liste, C.Majuscules), Texte(C.Texte))
            << "'" << C.Valeur << "' " << C.Majuscules;
    }
}

struct CasValeur {
    const char* Valeur;
    TActionReconnue Action;
};

// The whole number is compared with 99 before it is cut to a byte. So "$63" (6 x 16 + 3 = 99)
// quits, but 355, which leaves 99 after subtracting 256, is key 99. Negative values wrap: -99
// gives 256 - 99 = 157.
TEST(ReconnaitreTrace, LongerValuesAreQuitOrKeyCodes) {
    const TActionReconnue Quitter{arQuitter, "", 0};
    const CasValeur Cas[] = {
        {"99", Quitter},     {"099", Quitter},     {"+99", Quitter},           {" 99", Quitter},
        {"$63", Quitter},    {"x63", Quitter},     {"0x63", Quitter},          {"08", Touche(8)},
        {" 8", Touche(8)},   {"13", Touche(13)},   {"+13", Touche(13)},        {"$0D", Touche(13)},
        {"0xd", Touche(13)}, {"-1", Touche(255)},  {"$FFFFFFFF", Touche(255)}, {"264", Touche(8)},
        {"355", Touche(99)}, {"-99", Touche(157)}, {"256", Touche(0)},
    };
    for (const auto& C : Cas) {
        const auto Liste = Dico({{C.Valeur, "3"}});
        EXPECT_EQ(ReconnaitreTrace("3", Liste, false), C.Action) << "'" << C.Valeur << "'";
    }
}

TEST(ReconnaitreTrace, ABadChosenValueFailsNamingTheWholeValue) {
    // Leading blanks are accepted, but not a trailing one or one after the sign. 2147483648 is one
    // past the largest signed 32-bit value and fails in decimal, although $FFFFFFFF converts.
    for (const char* Valeur : {"99 ", "ab", "1.5", "2147483648", "0x", "+ 5"}) {
        const auto Liste = Dico({{Valeur, "3"}});
        EXPECT_EQ(MessageDe([&] { ReconnaitreTrace("3", Liste, false); }), Valeur);
    }
}

// Values are converted only once their entry has been chosen, so a bad one does no harm until a
// stroke lands on it.
TEST(ReconnaitreTrace, ABadValueThatIsNotChosenIsNeverConverted) {
    const auto Liste = Dico({{"ab", "5"}, {"c", "3"}});
    EXPECT_EQ(ReconnaitreTrace("3", Liste, false), Texte("c"));
}

// Chains, unlike values, are converted during the search itself. The exact match on "a" doesn't
// stop it, and the first bad chain in dictionary order gives the message: "x", not the blank of
// the third entry.
TEST(ReconnaitreTrace, AMalformedChainAnywhereFailsEveryNonEmptyStroke) {
    const auto Liste = Dico({{"a", "3"}, {"b", "3x"}, {"c", "3 "}});
    EXPECT_EQ(MessageDe([&] { ReconnaitreTrace("3", Liste, false); }), "x");
    EXPECT_EQ(MessageDe([&] { ReconnaitreTrace("7", Liste, true); }), "x");
    EXPECT_EQ(ReconnaitreTrace("", Liste, false), TActionReconnue{});
    // An entry whose chain is empty converts nothing, even after a bad one.
    const auto VideApres = Dico({{"v", ""}, {"b", "q"}});
    EXPECT_EQ(ReconnaitreTrace("", VideApres, false), Texte("v"));
    EXPECT_EQ(MessageDe([&] { ReconnaitreTrace("1", VideApres, false); }), "q");
}

// The empty entry converts nothing, so the failure comes from "a", the first entry that has to be
// measured against the stroke.
TEST(ReconnaitreTrace, ANonDigitInTheStrokeFailsAtTheFirstNonEmptyEntry) {
    const auto Liste = Dico({{"v", ""}, {"a", "3"}, {"b", "5"}});
    EXPECT_EQ(MessageDe([&] { ReconnaitreTrace("k3", Liste, false); }), "k");
    EXPECT_EQ(MessageDe([&] { ReconnaitreTrace("3k", Liste, false); }), "k");
    // The entry's chain converts before the rest of the stroke.
    const auto Mauvaise = Dico({{"a", "3y"}});
    EXPECT_EQ(MessageDe([&] { ReconnaitreTrace("3k", Mauvaise, false); }), "y");
}

// A search must leave nothing behind in the dictionary that would change the next answer.
TEST(ReconnaitreTrace, GivesTheSameActionTwice) {
    const auto Liste = Dico({{"a", "34"}, {"b", "36"}, {"13", "5"}});
    EXPECT_EQ(ReconnaitreTrace("5", Liste, false), Touche(13));
    EXPECT_EQ(ReconnaitreTrace("5", Liste, false), Touche(13));
}

} // namespace
} // namespace quilby
