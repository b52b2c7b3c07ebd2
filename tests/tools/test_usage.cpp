// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// quilby-dico as a whole: help, version and usage errors.
#include "Execution.h"

#include <gtest/gtest.h>

namespace quilby::tests {
namespace {

// Runs the quilby-dico command through Executer and checks its exit code, standard output and
// standard error together. Help and version requests must give code 0 with nothing on standard
// error. The parameterised suite asks for the reverse: code 2, nothing on standard output, and a
// message on standard error. Its table pairs command-line arguments with a fragment that the
// message must contain.
TEST(Usage, AideDocumenteChaqueSousCommande) {
    // The first list names its type because the loop cannot deduce one from a bare {"-h"}; the
    // lists after it then convert to that type.
    for (const std::vector<std::string>& Arguments : {std::vector<std::string>{"--help"},
                                                      {"-h"},
                                                      {"reconnaitre", "--help"},
                                                      {"lister", "-h"}}) {
        const TResultat R = Executer(Arguments);
        SCOPED_TRACE(Arguments.back());
        EXPECT_EQ(R.Code, 0);
        EXPECT_EQ(R.Erreur, "");
        // All four invocations must print the whole list, so "lister -h" shows the other
        // sub-commands too. Every synopsis but the last ends in a newline, so anything added at
        // the end of such a help line breaks the match.
        for (const char* Synopsis :
             {"  chaine\n", "  distance CHAINE1 CHAINE2\n",
              "  reconnaitre [--majuscules] FICHIER [CHAINE]\n", "  lister FICHIER\n",
              "  verifier FICHIER\n",
              "  apprendre [--rapport] [--graine=N] [--variantes=N]\n"
              "            [--echantillons=FICHIER]... [--priorite=X]\n"
              "            [--part-prioritaire=X] [FICHIER...]\n",
              "  enregistrer [--valeurs=LISTE] [FICHIER]\n",
              "aucune | texte<TAB>TEXTE | quitter | touche<TAB>CODE | erreur<TAB>MESSAGE"})
            EXPECT_NE(R.Sortie.find(Synopsis), std::string::npos) << Synopsis;
    }
}

// The version line, then the copyright and the licence, as quilby prints them.
TEST(Usage, VersionDuProjet) {
    const TResultat R = Executer({"--version"});
    EXPECT_EQ(R.Code, 0);
    // The whole output is compared, down to the last newline. QUILBY_VERSION_ATTENDUE must be a
    // string literal, since it is joined to its neighbours by adjacency.
    EXPECT_EQ(
        R.Sortie,
        "quilby-dico " QUILBY_VERSION_ATTENDUE "\n"
        "Copyright © 2026 The Quilby developers.\n"
        "Licence GPLv3+ : GNU GPL version 3 ou ultérieure <https://gnu.org/licenses/gpl.html>.\n"
        "Ceci est un logiciel libre. Vous êtes libre de le modifier et de le redistribuer.\n"
        "Ce logiciel n'est accompagné d'ABSOLUMENT AUCUNE GARANTIE, dans les limites\n"
        "permises par la loi.\n");
    EXPECT_EQ(R.Erreur, "");
}

struct TCasUsage {
    std::vector<std::string> Arguments;
    std::string Attendu; // part of the message on standard error
};

// Shows the arguments in test output instead of dumping the case's bytes.
void PrintTo(const TCasUsage& Cas, std::ostream* Flux) {
    for (const std::string& a : Cas.Arguments)
        *Flux << '[' << a << ']';
}

// Empty on purpose: the class only ties the parameter type to the suite's name.
class ErreursUsage : public ::testing::TestWithParam<TCasUsage> {};

TEST_P(ErreursUsage, MessageSurErreurStandardEtCode2) {
    const TCasUsage& Cas = GetParam();
    const TResultat R = Executer(Cas.Arguments);
    EXPECT_EQ(R.Code, 2);
    EXPECT_EQ(R.Sortie, "");
    EXPECT_NE(R.Erreur.find(Cas.Attendu), std::string::npos) << R.Erreur;
    // Whatever the fault, the message must also point the user to the help.
    EXPECT_NE(R.Erreur.find("quilby-dico --help"), std::string::npos) << R.Erreur;
}

// An empty argument list stands for the bare command. "-1" is expected to be refused as an option,
// not read as a negative chain, and "--valeurs=," counts as a list without values.
INSTANTIATE_TEST_SUITE_P(
    Tables, ErreursUsage,
    ::testing::Values(TCasUsage{{}, "sous-commande manquante"},
                      TCasUsage{{"bidule"}, "sous-commande inconnue « bidule »"},
                      TCasUsage{{"--bidule"}, "option inconnue « --bidule »"},
                      TCasUsage{{"--version", "x"}, "--version"},
                      TCasUsage{{"chaine", "x"}, "chaine : aucun argument"},
                      TCasUsage{{"chaine", "--vite"}, "option inconnue « --vite »"},
                      TCasUsage{{"distance", "1"}, "deux chaînes"},
                      TCasUsage{{"distance", "1", "2", "3"}, "deux chaînes"},
                      TCasUsage{{"distance", "-1", "3"}, "option inconnue « -1 »"},
                      TCasUsage{{"reconnaitre"}, "FICHIER"},
                      TCasUsage{{"reconnaitre", "f", "1", "2"}, "au plus une CHAINE"},
                      TCasUsage{{"reconnaitre", "--minuscules", "f"}, "« --minuscules »"},
                      TCasUsage{{"lister"}, "un FICHIER"},
                      TCasUsage{{"lister", "a", "b"}, "un FICHIER"},
                      TCasUsage{{"verifier"}, "un FICHIER"},
                      TCasUsage{{"verifier", "--strict", "f"}, "« --strict »"},
                      TCasUsage{{"enregistrer", "--valeurs=a,=2"}, "valeur illisible « =2 »"},
                      TCasUsage{{"enregistrer", "--valeurs=,"}, "au moins une valeur"}));

} // namespace
} // namespace quilby::tests
