// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Long options as both programs read them.
#include "Options.h"

#include <gtest/gtest.h>

namespace quilby {
namespace {

using E = TOptionLue::TEtat;

constexpr TOptionLongue Table[] = {{"envoyer"}, {"enregistrer"}, {"valeurs", true}, {"version"}};

struct TCasOption {
    const char* Argument;
    E Etat;
    std::size_t Index; ///< when Reconnue
    const char* Valeur;
};

class LectureOption : public ::testing::TestWithParam<TCasOption> {};

TEST_P(LectureOption, CommeGnu) {
    const TCasOption& Cas = GetParam();
    const TOptionLue Lue = LireOptionLongue(Cas.Argument, Table);
    EXPECT_EQ(Lue.Etat, Cas.Etat);
    if (Cas.Etat == E::Reconnue) {
        EXPECT_EQ(Lue.Index, Cas.Index);
        EXPECT_EQ(Lue.Valeur, Cas.Valeur);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cas, LectureOption,
    ::testing::Values(TCasOption{"--envoyer", E::Reconnue, 0, ""},
                      TCasOption{"--env", E::Reconnue, 0, ""}, // unambiguous prefix
                      TCasOption{"--enr", E::Reconnue, 1, ""},
                      TCasOption{"--en", E::Ambigue, 0, ""}, // envoyer or enregistrer
                      TCasOption{"--v", E::Ambigue, 0, ""},  // valeurs or version
                      TCasOption{"--valeurs=a,b", E::Reconnue, 2, "a,b"},
                      TCasOption{"--val=", E::Reconnue, 2, ""}, // an empty value is a value
                      TCasOption{"--valeurs=x=y", E::Reconnue, 2, "x=y"}, // the first '=' splits
                      TCasOption{"--valeurs", E::ValeurManquante, 0, ""},
                      TCasOption{"--envoyer=1", E::ValeurEnTrop, 0, ""},
                      TCasOption{"--envoyerx", E::Inconnue, 0, ""}, // longer than any name
                      TCasOption{"--aide", E::Inconnue, 0, ""}));

} // namespace
} // namespace quilby
