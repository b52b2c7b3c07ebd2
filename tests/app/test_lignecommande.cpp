// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The command line of quilby: the sending mode, the user's dictionary, the
// teaching window, help, version, usage errors.
#include "LigneCommande.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quilby {
namespace {

// A row states what departs from the defaults, which describe a run that goes on without sending.
// For instance {{"--envoyer"}, true} expects Envoyer set, no status and both texts empty. The
// views point at string literals, so they stay valid however often GoogleTest copies the row.
struct TCasLigne {
    std::vector<std::string_view> Arguments;
    bool Envoyer = false;
    int Statut = -1;            ///< -1: the program goes on
    std::string_view Attendu{}; ///< part of standard output (statut 0) or error (statut 2)
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the row
// type. The brackets keep neighbouring arguments apart: {"--", "--help"} prints as [--][--help].
void PrintTo(const TCasLigne& Cas, std::ostream* Flux) {
    for (const std::string_view a : Cas.Arguments)
        *Flux << '[' << a << ']';
}

// The plain TEST cases further down share this name but not this class: they derive from
// ::testing::Test, while the rows run under the suite name Tables/LigneCommande.
class LigneCommande : public ::testing::TestWithParam<TCasLigne> {};

TEST_P(LigneCommande, ModeStatutEtTextes) {
    const TCasLigne& Cas = GetParam();
    const TLigneCommande R = AnalyserLigneCommande(Cas.Arguments);
    // An absent status becomes -1, so that "goes on" and a real exit status can be compared in one
    // line.
    EXPECT_EQ(R.Statut.value_or(-1), Cas.Statut);
    if (Cas.Statut == -1) {
        // Envoyer is compared only when the program goes on. The row "--envoyer --help --inconnue"
        // holds false there, and nothing checks it.
        EXPECT_EQ(R.Envoyer, Cas.Envoyer);
        EXPECT_EQ(R.Sortie, "");
        EXPECT_EQ(R.Erreur, "");
    } else if (Cas.Statut == 0) {
        // A search for an empty text succeeds at position 0, so a row with status 0 or 2 must fill
        // Attendu for this check to mean anything.
        EXPECT_NE(R.Sortie.find(Cas.Attendu), std::string::npos) << R.Sortie;
        EXPECT_EQ(R.Erreur, "");
    } else {
        // A status other than -1 and 0 lands here and is held to the form of a usage error, with
        // nothing on standard output.
        EXPECT_EQ(R.Sortie, "");
        EXPECT_TRUE(R.Erreur.starts_with("quilby: ")) << R.Erreur;
        EXPECT_NE(R.Erreur.find(Cas.Attendu), std::string::npos) << R.Erreur;
        // GNU: the usage, and where to read more.
        EXPECT_NE(R.Erreur.find("\nUsage : quilby [--envoyer]\n"), std::string::npos) << R.Erreur;
        EXPECT_NE(R.Erreur.find("« quilby --help »"), std::string::npos) << R.Erreur;
    }
}

// Arguments take effect in order: --help before --inconnue gives status 0, the reverse gives
// status 2. After "--" the rest are operands, so "--help" is refused there as one; a lone "-" is
// an operand too, while "-e" is an unknown option. "--valeurs=," holds two empty items and so
// counts as no value at all.
INSTANTIATE_TEST_SUITE_P(
    Tables, LigneCommande,
    ::testing::Values(
        TCasLigne{{}, false}, TCasLigne{{"--envoyer"}, true},
        TCasLigne{{"--env"}, true}, // an unambiguous prefix
        TCasLigne{{"--envoyer", "--"}, true},
        TCasLigne{{"--help"}, false, 0, "Usage : quilby [--envoyer]\n"},
        TCasLigne{{"--h"}, false, 0, "  --envoyer "}, TCasLigne{{"-h"}, false, 0, "  --envoyer "},
        TCasLigne{{"--envoyer", "--help", "--inconnue"}, false, 0, "  --version "},
        TCasLigne{{"--inconnue"}, false, 2, "option inconnue « --inconnue »"},
        TCasLigne{{"--inconnue", "--help"}, false, 2, "option inconnue « --inconnue »"},
        TCasLigne{{"-e"}, false, 2, "option inconnue « -e »"},
        TCasLigne{{"-"}, false, 2, "opérande inattendu « - »"},
        TCasLigne{{"Quilby.dico"}, false, 2, "opérande inattendu « Quilby.dico »"},
        TCasLigne{{"--", "--help"}, false, 2, "opérande inattendu « --help »"},
        TCasLigne{{"--help=oui"}, false, 2, "l'option « --help » ne prend pas d'argument"},
        TCasLigne{{"--envoyer=1"}, false, 2, "l'option « --envoyer » ne prend pas d'argument"},
        TCasLigne{{"--en"}, false, 2, "option ambiguë « --en »"}, // envoyer, enregistrer
        TCasLigne{{"--valeurs=a"}, false, 2, "--valeurs ne sert qu'avec --enregistrer"},
        TCasLigne{
            {"--enregistrer", "--valeurs"}, false, 2, "l'option « --valeurs » demande un argument"},
        TCasLigne{{"--enregistrer", "--valeurs=a,=2"}, false, 2, "valeur illisible « =2 »"},
        TCasLigne{{"--enregistrer", "--valeurs=,"}, false, 2, "au moins une valeur"},
        TCasLigne{{"--envoyer", "--enregistrer"}, false, 2, "s'excluent"}));

// The recording window's values, written as in a gesture file.
TEST(LigneCommande, Enregistrer) {
    // Prefixes work for an option with an argument too. The list splits at its commas into "a",
    // "=2C", an empty item and "=23"; the empty one is dropped, and the two escapes are the bytes
    // 0x2C (comma) and 0x23 (#).
    const std::vector<std::string_view> Arguments{"--enr", "--val=a,=2C,,=23"};
    const TLigneCommande R = AnalyserLigneCommande(Arguments);
    // This tests that the optional holds nothing; a status of 0 would fail here as well.
    EXPECT_FALSE(R.Statut);
    EXPECT_TRUE(R.Enregistrer);
    EXPECT_FALSE(R.Envoyer);
    // Getting "," as a value requires splitting before decoding: decoded first, =2C would be one
    // more separator and vanish.
    EXPECT_EQ(R.ListeValeurs, (std::vector<std::string>{"a", ",", "#"}));
}

// The user's own dictionary, the teaching window and the chart: which go
// together, and --valeurs marking the symbols to teach.
struct TCasPersonnel {
    std::vector<std::string_view> Arguments;
    bool Envoyer = false, Personnel = false, Apprendre = false;
    // When it is not empty, this text also selects the branch of the test: status 2 is expected
    // and the flags of the row are ignored.
    std::string_view Erreur{}; ///< a usage error holding this, or none
    // It comes after Erreur, so an accepted chart row must write {} for the error before it can
    // set this to true.
    bool Planche = false;
};

void PrintTo(const TCasPersonnel& Cas, std::ostream* Flux) {
    for (const std::string_view a : Cas.Arguments)
        *Flux << '[' << a << ']';
}

// A fixture has a single parameter type, hence a second one for these rows. Its two instantiations
// need different prefixes, Tables and Planche.
class LigneCommandePersonnelle : public ::testing::TestWithParam<TCasPersonnel> {};

TEST_P(LigneCommandePersonnelle, Modes) {
    const TCasPersonnel& Cas = GetParam();
    const TLigneCommande R = AnalyserLigneCommande(Cas.Arguments);
    if (!Cas.Erreur.empty()) {
        // An empty optional never equals 2, so a line that was wrongly accepted fails here too.
        EXPECT_EQ(R.Statut, 2);
        EXPECT_NE(R.Erreur.find(Cas.Erreur), std::string::npos) << R.Erreur;
        // The flags left by a refused line are not part of what is checked.
        return;
    }
    EXPECT_FALSE(R.Statut) << R.Erreur;
    EXPECT_EQ(R.Envoyer, Cas.Envoyer);
    EXPECT_EQ(R.Personnel, Cas.Personnel);
    EXPECT_EQ(R.Apprendre, Cas.Apprendre);
    EXPECT_EQ(R.Planche, Cas.Planche);
    // The rows have no column for recording, because no accepted row asks for it.
    EXPECT_FALSE(R.Enregistrer);
}

// --personnel goes with --envoyer but not with --apprendre, and --valeurs needs a window that
// takes values. The messages name the two options in a fixed order, not in the order typed:
// "--apprendre --envoyer" still gives "--envoyer et --apprendre s'excluent".
INSTANTIATE_TEST_SUITE_P(
    Tables, LigneCommandePersonnelle,
    ::testing::Values(TCasPersonnel{{"--personnel"}, false, true},
                      TCasPersonnel{{"--personnel", "--envoyer"}, true, true},
                      TCasPersonnel{{"--pe"}, false, true}, // an unambiguous prefix
                      TCasPersonnel{{"--apprendre"}, false, false, true},
                      TCasPersonnel{{"--a", "--valeurs=o,e"}, false, false, true},
                      TCasPersonnel{{"--enregistrer", "--apprendre"},
                                    false,
                                    false,
                                    false,
                                    "--enregistrer et --apprendre s'excluent"},
                      TCasPersonnel{{"--apprendre", "--envoyer"},
                                    false,
                                    false,
                                    false,
                                    "--envoyer et --apprendre s'excluent"},
                      TCasPersonnel{{"--personnel", "--apprendre"},
                                    false,
                                    false,
                                    false,
                                    "--personnel et --apprendre s'excluent"},
                      TCasPersonnel{{"--personnel", "--valeurs=a"},
                                    false,
                                    false,
                                    false,
                                    "--valeurs ne sert qu'avec --enregistrer ou --apprendre"}));

// The chart alone, which goes with nothing else; "--p" now begins two options.
INSTANTIATE_TEST_SUITE_P(
    Planche, LigneCommandePersonnelle,
    ::testing::Values(
        TCasPersonnel{{"--planche"}, false, false, false, {}, true},
        TCasPersonnel{{"--pl"}, false, false, false, {}, true},
        TCasPersonnel{{"--p"}, false, false, false, "option ambiguë « --p »"},
        TCasPersonnel{
            {"--planche", "--envoyer"}, false, false, false, "--envoyer et --planche s'excluent"},
        TCasPersonnel{{"--personnel", "--planche"},
                      false,
                      false,
                      false,
                      "--personnel et --planche s'excluent"},
        TCasPersonnel{{"--apprendre", "--planche"},
                      false,
                      false,
                      false,
                      "--apprendre et --planche s'excluent"},
        TCasPersonnel{{"--planche", "--valeurs=a"},
                      false,
                      false,
                      false,
                      "--valeurs ne sert qu'avec --enregistrer ou --apprendre"}));

TEST(LigneCommande, ApprendreLesValeursDonnees) {
    const std::vector<std::string_view> Arguments{"--apprendre", "--valeurs=o,08,=2C"};
    const TLigneCommande R = AnalyserLigneCommande(Arguments);
    EXPECT_FALSE(R.Statut);
    // "08" must come back as text with its leading zero; read as a number it would become 8 and no
    // longer match.
    EXPECT_EQ(R.ListeValeurs, (std::vector<std::string>{"o", "08", ","}));
}

// --version prints the version line, then the copyright and the licence as GNU
// programs do in French, whatever follows.
TEST(LigneCommande, Version) {
    // The unknown option after --version would give status 2 if it were read.
    const std::vector<std::string_view> Arguments{"--version", "--inconnue"};
    const TLigneCommande R = AnalyserLigneCommande(Arguments);
    EXPECT_EQ(R.Statut.value_or(-1), 0);
    EXPECT_EQ(R.Erreur, "");
    // The whole text is compared, line ends included. QUILBY_VERSION_ATTENDUE must expand to a
    // string literal, since it is joined to its neighbours at compile time.
    EXPECT_EQ(
        R.Sortie,
        "quilby " QUILBY_VERSION_ATTENDUE "\n"
        "Copyright © 2026 The Quilby developers.\n"
        "Licence GPLv3+ : GNU GPL version 3 ou ultérieure <https://gnu.org/licenses/gpl.html>.\n"
        "Ceci est un logiciel libre. Vous êtes libre de le modifier et de le redistribuer.\n"
        "Ce logiciel n'est accompagné d'ABSOLUMENT AUCUNE GARANTIE, dans les limites\n"
        "permises par la loi.\n");
}

} // namespace
} // namespace quilby
